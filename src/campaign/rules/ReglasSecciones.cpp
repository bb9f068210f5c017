/*
 * Binds the section and value keys of the technology and building rule files to byte offsets
 * inside the rule records, so that one generic reader can fill either record type. Small helpers
 * build the rows of two constant tables from a key, the offset of a variant in the record and the
 * offset of a field in that variant. LeerSeccion looks up the section's block, stamps the section
 * key on the record and passes each field of the row to EscribirCampo, which reads the value by
 * its type and copies it into place. The look-up functions return pointers into those rows, and
 * LeerCampoComoFloat reads a single field straight from a section without needing a record.
 */
#include "campaign/rules/ReglasSecciones.h"

#include "campaign/rules/ReglasLectura.h"
#include "campaign/rules/ReglasRecords.h"

#include <cstddef>
#include <cstring>

namespace
{
// Offsets of a variant within its record and of a field within its variant.
#define VARIANTE_TEC(variante) static_cast<uint32_t>(offsetof(TReglaTecnologia, variante))
// Use this one in building rows only. A row does not say which record its offsets belong to, so an
// offset of the technology record here would compile and write to the wrong bytes.
#define VARIANTE_CONS(variante) static_cast<uint32_t>(offsetof(TReglaConstruccion, variante))
// Tipo has to be the type of the variant the row names, because the result is added to that
// variant's offset.
#define CAMPO(Tipo, campo) static_cast<uint32_t>(offsetof(Tipo, campo))

// The stored offset counts from the start of the whole record: a variant at byte 8 with a field at
// byte 4 gives 12.
constexpr SCampoRegla Float(const char* pszClave, uint32_t uVariante, uint32_t uCampo)
{
    return {pszClave, false, uVariante + uCampo};
}
// Marks the target as a uint32_t. The flag picks both the reader and the bit pattern written, so
// it must agree with the member's declared type.
constexpr SCampoRegla Entero(const char* pszClave, uint32_t uVariante, uint32_t uCampo)
{
    return {pszClave, true, uVariante + uCampo};
}
/// A section whose variant is one float.
constexpr SSeccionRegla UnFloat(const char* pszSeccion, const char* pszClave, uint32_t uVariante)
{
    // The variant is the value itself, hence field offset 0. The four remaining slots of aCampos
    // are zeroed and are not visited, since the count is 1.
    return {pszSeccion, 1, {Float(pszClave, uVariante, 0)}};
}
/// A section whose variant is one unsigned integer.
constexpr SSeccionRegla UnEntero(const char* pszSeccion, const char* pszClave, uint32_t uVariante)
{
    return {pszSeccion, 1, {Entero(pszClave, uVariante, 0)}};
}
// CUERPO_VOLUNTARIOS and NACIONALISMO share this layout, and only uVariante keeps their values
// apart in the record.
constexpr SSeccionRegla ReduccionCoste(const char* pszSeccion, uint32_t uVariante)
{
    using T = TReglaTecReduccionCoste;
    // The count has to match the list below it. A smaller one would silently leave fields unread,
    // and a larger one would hand a null key to the reader.
    return {pszSeccion,
            3,
            {Float("PORCENTAJE_REDUCCION_DINERO", uVariante, CAMPO(T, fPorcReduccionDinero)),
             Float("PORCENTAJE_REDUCCION_MAT_PRIMAS", uVariante, CAMPO(T, fPorcReduccionMatPrimas)),
             Float("PORCENTAJE_REDUCCION_POBLACION", uVariante, CAMPO(T, fPorcReduccionPoblacion))}};
}
// Five fields fill aCampos completely; a row with a sixth does not compile until the array in
// SSeccionRegla grows.
constexpr SSeccionRegla Produccion(const char* pszSeccion, uint32_t uVariante)
{
    using T = TReglaConsAumentoProduccion;
    return {pszSeccion,
            5,
            {Float("DINERO", uVariante, CAMPO(T, fDinero)),
             Float("MATERIAS_PRIMAS", uVariante, CAMPO(T, fMatPrimas)),
             Float("COMIDA", uVariante, CAMPO(T, fComida)),
             Float("POBLACION", uVariante, CAMPO(T, fPoblacion)),
             Float("CIENCIA", uVariante, CAMPO(T, fCiencia))}};
}
constexpr SSeccionRegla Amistad(const char* pszSeccion, uint32_t uVariante)
{
    using T = TReglaConsMejoraAmistad;
    // Both values lie in the same variant, which ReglaAmistad later reaches through a member
    // pointer rather than through these offsets.
    return {pszSeccion,
            2,
            {Float("BONUS_AMISTAD_INICIAL", uVariante, CAMPO(T, fBonusAmistadInicial)),
             Float("BONUS_AMISTAD_TURNO", uVariante, CAMPO(T, fBonusAmistadTurno))}};
}
/// Named in the reading order, without a rule.
constexpr SSeccionRegla SinRegla(const char* pszSeccion)
{
    // With a count of 0 the technology loader skips the row before creating a record. LeerSeccion
    // itself makes no such test: given such a row and an existing block, it would set the key and
    // return true.
    return {pszSeccion, 0, {}};
}
} // namespace

// Row order matters. The loader appends records in this order, and its result depends on the last
// row alone, so moving ALTO_MANDO from the end changes which missing section fails the load. The
// array size must equal the number of rows, because a spare row would have a null key and
// FindSeccionTecnologia passes the keys to strcmp.
const SSeccionRegla kSeccionesTecnologias[kNumSeccionesTecnologias] = {
    UnFloat("REPRESION", "PORCENTAJE_REDUCCION_ANEX_MILITAR", VARIANTE_TEC(represion)),
    UnFloat("MECENAZGO", "PORCENTAJE_AUMENTO_PROD_CIENCIA", VARIANTE_TEC(mecenazgo)),
    UnFloat("ILUSTRACION", "PORCENTAJE_AUMENTO_PROD_CIENCIA", VARIANTE_TEC(ilustracion)),
    UnFloat("CATASTRO", "PORCENTAJE_AUMENTO_PROD_ORO", VARIANTE_TEC(catastro)),
    UnFloat("CAPITALISMO", "PORCENTAJE_AUMENTO_PROD_ORO", VARIANTE_TEC(capitalismo)),
    UnFloat("SINDICALISMO", "PORCENTAJE_AUMENTO_PROD_RECURSOS", VARIANTE_TEC(sindicalismo)),
    UnFloat("REVOLUCION_INDUSTRIAL", "PORCENTAJE_AUMENTO_PROD_RECURSOS", VARIANTE_TEC(revIndustrial)),
    UnFloat("DIEZMO", "PORCENTAJE_AUMENTO_PROD_COMIDA", VARIANTE_TEC(diezmo)),
    UnFloat("PREFECTURA", "PORCENTAJE_AUMENTO_PROD_COMIDA", VARIANTE_TEC(prefectura)),
    UnFloat("PROTECCIONISMO", "PORCENTAJE_AUMENTO", VARIANTE_TEC(proteccionismo)),
    UnFloat("LIBERALISMO", "PORCENTAJE_AUMENTO", VARIANTE_TEC(liberalismo)),
    ReduccionCoste("CUERPO_VOLUNTARIOS", VARIANTE_TEC(cuerpoVoluntarios)),
    ReduccionCoste("NACIONALISMO", VARIANTE_TEC(nacionalismo)),
    {"RECLUTAMIENTO_FORZOSO",
     3,
     {Entero("TURNOS_ESPERA", VARIANTE_TEC(reclutamientoForzoso),
             CAMPO(TReglaTecReclutamientoForzoso, uTurnosEspera)),
      Entero("TURNOS_ACTIVO", VARIANTE_TEC(reclutamientoForzoso),
             CAMPO(TReglaTecReclutamientoForzoso, uTurnosActivos)),
      Float("PORCENTAJE_AHORRO", VARIANTE_TEC(reclutamientoForzoso),
            CAMPO(TReglaTecReclutamientoForzoso, fPorcentajeAhorro))}},
    SinRegla("INFANTERIA_ELITE"),
    SinRegla("INFANTERIA_AVANZADA"),
    SinRegla("INFANTERIA_BASICA"),
    UnEntero("INFRAESTRUCTURA_NAVAL", "ESPACIO_PUERTO", VARIANTE_TEC(infraestructuraNaval)),
    UnEntero("ARMADA_MODERNA", "ESPACIO_PUERTO", VARIANTE_TEC(armadaModerna)),
    UnFloat("CONTRABANDO", "PORCENTAJE_EXPLOTACION_RUTAS_BLOQUEADAS", VARIANTE_TEC(contrabando)),
    UnFloat("PIRATERIA", "PORCENTAJE_EXPLOTACION_RUTAS_BLOQUEADAS", VARIANTE_TEC(pirateria)),
    {"MANIOBRAS_MILITARES",
     3,
     {Entero("EXP_INICIAL", VARIANTE_TEC(maniobrasMilitares),
             CAMPO(TReglaTecManiobrasMilitares, uExpInicial)),
      Float("MEJORA_RESISTENCIA_CUERPO_A_CUERPO", VARIANTE_TEC(maniobrasMilitares),
            CAMPO(TReglaTecManiobrasMilitares, fPorcentajeMejoraResCuerpoCuerpo)),
      Float("MEJORA_DANYO_DIST_FUSILES", VARIANTE_TEC(maniobrasMilitares),
            CAMPO(TReglaTecManiobrasMilitares, fPorcentajeMejoraDanyoDistFusiles))}},
    UnEntero("MANIOBRAS_NAVALES", "EXP_INICIAL", VARIANTE_TEC(maniobrasNavales)),
    {"MANIOBRAS_NACIONALES",
     3,
     {Entero("EXP_INICIAL", VARIANTE_TEC(maniobrasNacionales),
             CAMPO(TReglaTecManiobrasNacionales, uExpInicial)),
      Float("MEJORA_AREA_DANYO_ARTILLERIA", VARIANTE_TEC(maniobrasNacionales),
            CAMPO(TReglaTecManiobrasNacionales, fPorcentajeMejoraAreaDanyoArtilleria)),
      Float("MEJORA_RESISTENCIA_ARTILLERIA", VARIANTE_TEC(maniobrasNacionales),
            CAMPO(TReglaTecManiobrasNacionales, fPorcentajeMejoraResistenciaArtilleria))}},
    UnEntero("ORGANIZACION_NAVAL", "ESPACIO_PUERTO", VARIANTE_TEC(organizacionNaval)),
    UnFloat("INSTRUCCION_OFICIALES", "MEJORA_DANYO_CARGA", VARIANTE_TEC(instruccionOficiales)),
    {"ALTO_MANDO",
     2,
     {Float("MEJORA_DANYO_CUERPO_A_CUERPO", VARIANTE_TEC(altoMando),
            CAMPO(TReglaTecAltoMando, fPorcentajeMejoraDanyoCuerpoCuerpo)),
      Float("MEJORA_DANYO_CARGA", VARIANTE_TEC(altoMando),
            CAMPO(TReglaTecAltoMando, fPorcentajeMejoraDanyoCarga))}},
};

// Value keys need to be unique only within a row: ESPACIO_CUARTEL serves three sections, and each
// row sends it to a different variant.
const SSeccionRegla kSeccionesConstrucciones[kNumSeccionesConstrucciones] = {
    Produccion("OFICINA_RECAUDACION", VARIANTE_CONS(oficinaRecaudacion)),
    Produccion("DPTO_TESORO", VARIANTE_CONS(dptoTesoro)),
    Produccion("ASERRADERO", VARIANTE_CONS(aserradero)),
    UnEntero("CUARTEL_BASICO", "ESPACIO_CUARTEL", VARIANTE_CONS(cuartelBasico)),
    UnEntero("CUARTEL_AVANZADO", "ESPACIO_CUARTEL", VARIANTE_CONS(cuartelAvanzado)),
    UnEntero("CUARTEL_ELITE", "ESPACIO_CUARTEL", VARIANTE_CONS(cuartelElite)),
    Produccion("MINAS_PROFUNDIDAD", VARIANTE_CONS(minasProfundidad)),
    Produccion("ALTOS_HORNOS", VARIANTE_CONS(altosHornos)),
    Produccion("ALMACEN_VIVERES", VARIANTE_CONS(almacenViveres)),
    Produccion("REGADIOS", VARIANTE_CONS(regadios)),
    Produccion("MINISTERIO_AGRICULTURA", VARIANTE_CONS(ministerioAgricultura)),
    Produccion("HOSPITAL_LOCAL", VARIANTE_CONS(hospitalLocal)),
    Produccion("HOSPITAL_MODERNO", VARIANTE_CONS(hospitalModerno)),
    Produccion("CASA_ALISTAMIENTO", VARIANTE_CONS(casaAlistamiento)),
    Produccion("ESCUELA_BASICA", VARIANTE_CONS(escuelaBasica)),
    Produccion("LICEO", VARIANTE_CONS(liceo)),
    Produccion("UNIVERSIDAD", VARIANTE_CONS(universidad)),
    Amistad("CONSULADO", VARIANTE_CONS(consulado)),
    Amistad("PERIODICO", VARIANTE_CONS(periodico)),
    Amistad("CTO_CULTURAL", VARIANTE_CONS(ctoCultural)),
    Amistad("BOLETIN_ARMADA", VARIANTE_CONS(boletinArmada)),
    Amistad("INFRAESTRUCTURAS", VARIANTE_CONS(infraestructuras)),
    UnFloat("COMISARIA", "PORCENTAJE_REDUCCION_ANEX_MILITAR", VARIANTE_CONS(comisaria)),
    UnEntero("BANCO", "MAX_DINERO_PRESTAMO", VARIANTE_CONS(banco)),
};

#undef VARIANTE_TEC
#undef VARIANTE_CONS
#undef CAMPO

namespace
{
/// Writes the field's 4 bytes at its offset of the record.
void EscribirCampo(const CSBNode& seccion, const SCampoRegla& campo, unsigned char* pRegla)
{
    // The two kinds differ in their bits, not just in their type: the integer 3 is stored as
    // 0x00000003 and the float 3.0 as 0x40400000. A wrong flag would therefore leave an unrelated
    // number in the record.
    if (campo.bEntero)
    {
        const uint32_t uValor = ReadRuleUnsigned(seccion, campo.pszClave, 0);
        // Copying bytes avoids writing through a cast pointer, so no alignment or aliasing rule is
        // broken whatever the offset is.
        std::memcpy(pRegla + campo.uOffset, &uValor, sizeof(uValor));
    }
    else
    {
        const float fValor = ReadRuleFloat(seccion, campo.pszClave, 0.0f);
        std::memcpy(pRegla + campo.uOffset, &fValor, sizeof(fValor));
    }
}

// One body serves both record types, which need only an hIdxDefRegla member. The compiler cannot
// tell whether the row comes from the table of TRegla, so the caller must pair them correctly.
template <class TRegla> bool LeerSeccion(const CSBNode& root, const SSeccionRegla& seccion, TRegla& regla)
{
    const CSBNode nodo = RuleSection(root, seccion.pszSeccion);
    if (nodo.IsEmpty())
        return false;
    // The handle made from the section key is also what the technology loader uses to index the
    // record, so it has to be set before the record is stored.
    regla.hIdxDefRegla = StrHandle(seccion.pszSeccion);
    // A key missing from the block does not stop the loop or change the result. Its field is
    // overwritten with 0, even if the record held another value before.
    for (uint32_t i = 0; i < seccion.uCampos; ++i)
        EscribirCampo(nodo, seccion.aCampos[i], reinterpret_cast<unsigned char*>(&regla));
    return true;
}
} // namespace

// Compares exact text, including case, and needs a non-null key. The row belongs to the static
// table, so the pointer stays valid and must not be freed.
const SSeccionRegla* FindSeccionTecnologia(const char* pszSeccion)
{
    for (const SSeccionRegla& seccion : kSeccionesTecnologias)
        if (std::strcmp(seccion.pszSeccion, pszSeccion) == 0)
            return &seccion;
    return nullptr;
}

// The result points into the given row and lives as long as that row does; for a table row this is
// the whole run of the program.
const SCampoRegla* FindCampo(const SSeccionRegla& seccion, const char* pszClave)
{
    for (uint32_t i = 0; i < seccion.uCampos; ++i)
        if (std::strcmp(seccion.aCampos[i].pszClave, pszClave) == 0)
            return &seccion.aCampos[i];
    return nullptr;
}

// These two overloads are the only way into the template from outside, which limits it to the two
// record types it is meant for.
bool LeerSeccionRegla(const CSBNode& root, const SSeccionRegla& seccion, TReglaTecnologia& regla)
{
    return LeerSeccion(root, seccion, regla);
}

bool LeerSeccionRegla(const CSBNode& root, const SSeccionRegla& seccion, TReglaConstruccion& regla)
{
    return LeerSeccion(root, seccion, regla);
}

float LeerCampoComoFloat(const CSBNode& seccion, const SCampoRegla& campo)
{
    // Integers are exact as floats only up to 16777216; 16777217 would come back as 16777216.
    return campo.bEntero ? static_cast<float>(ReadRuleUnsigned(seccion, campo.pszClave, 0))
                         : ReadRuleFloat(seccion, campo.pszClave, 0.0f);
}

#include "platform/Safeguards.h"
