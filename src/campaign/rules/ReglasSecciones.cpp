#include "campaign/rules/ReglasSecciones.h"

#include "campaign/rules/ReglasLectura.h"
#include "campaign/rules/ReglasRecords.h"

#include <cstddef>
#include <cstring>

// offsetof of a field of one variant of the record.
#define CAMPO_TEC(variante, Tipo, campo)                                                                     \
    static_cast<uint32_t>(offsetof(TReglaTecnologia, variante) + offsetof(Tipo, campo))
#define CAMPO_CONS(variante, Tipo, campo)                                                                    \
    static_cast<uint32_t>(offsetof(TReglaConstruccion, variante) + offsetof(Tipo, campo))
#define PRODUCCION(variante)                                                                                 \
    5,                                                                                                       \
    {                                                                                                        \
        {"DINERO", false, CAMPO_CONS(variante, TReglaConsAumentoProduccion, fDinero)},                       \
            {"MATERIAS_PRIMAS", false, CAMPO_CONS(variante, TReglaConsAumentoProduccion, fMatPrimas)},       \
            {"COMIDA", false, CAMPO_CONS(variante, TReglaConsAumentoProduccion, fComida)},                   \
            {"POBLACION", false, CAMPO_CONS(variante, TReglaConsAumentoProduccion, fPoblacion)},             \
        {                                                                                                    \
            "CIENCIA", false, CAMPO_CONS(variante, TReglaConsAumentoProduccion, fCiencia)                    \
        }                                                                                                    \
    }
#define AMISTAD(variante)                                                                                    \
    2,                                                                                                       \
    {                                                                                                        \
        {"BONUS_AMISTAD_INICIAL", false,                                                                     \
         CAMPO_CONS(variante, TReglaConsMejoraAmistad, fBonusAmistadInicial)},                               \
        {                                                                                                    \
            "BONUS_AMISTAD_TURNO", false, CAMPO_CONS(variante, TReglaConsMejoraAmistad, fBonusAmistadTurno)  \
        }                                                                                                    \
    }
#define REDUCCION_COSTE(variante)                                                                            \
    3,                                                                                                       \
    {                                                                                                        \
        {"PORCENTAJE_REDUCCION_DINERO", false,                                                               \
         CAMPO_TEC(variante, TReglaTecReduccionCoste, fPorcReduccionDinero)},                                \
            {"PORCENTAJE_REDUCCION_MAT_PRIMAS", false,                                                       \
             CAMPO_TEC(variante, TReglaTecReduccionCoste, fPorcReduccionMatPrimas)},                         \
        {                                                                                                    \
            "PORCENTAJE_REDUCCION_POBLACION", false,                                                         \
                CAMPO_TEC(variante, TReglaTecReduccionCoste, fPorcReduccionPoblacion)                        \
        }                                                                                                    \
    }

const SSeccionRegla kSeccionesTecnologias[kNumSeccionesTecnologias] = {
    {"REPRESION",
     1,
     {{"PORCENTAJE_REDUCCION_ANEX_MILITAR", false,
       CAMPO_TEC(represion, TReglaTecRepresion, fPorcentajeReduccionAnexMilitar)}}},
    {"MECENAZGO",
     1,
     {{"PORCENTAJE_AUMENTO_PROD_CIENCIA", false,
       CAMPO_TEC(mecenazgo, TReglaTecAumentoCiencia, fPorcentajeAumentoProdCiencia)}}},
    {"ILUSTRACION",
     1,
     {{"PORCENTAJE_AUMENTO_PROD_CIENCIA", false,
       CAMPO_TEC(ilustracion, TReglaTecAumentoCiencia, fPorcentajeAumentoProdCiencia)}}},
    {"CATASTRO",
     1,
     {{"PORCENTAJE_AUMENTO_PROD_ORO", false,
       CAMPO_TEC(catastro, TReglaTecAumentoOro, fPorcentajeAumentoProdOro)}}},
    {"CAPITALISMO",
     1,
     {{"PORCENTAJE_AUMENTO_PROD_ORO", false,
       CAMPO_TEC(capitalismo, TReglaTecAumentoOro, fPorcentajeAumentoProdOro)}}},
    {"SINDICALISMO",
     1,
     {{"PORCENTAJE_AUMENTO_PROD_RECURSOS", false,
       CAMPO_TEC(sindicalismo, TReglaTecAumentoRecursos, fPorcentajeAumentoProdRecursos)}}},
    {"REVOLUCION_INDUSTRIAL",
     1,
     {{"PORCENTAJE_AUMENTO_PROD_RECURSOS", false,
       CAMPO_TEC(revIndustrial, TReglaTecAumentoRecursos, fPorcentajeAumentoProdRecursos)}}},
    {"DIEZMO",
     1,
     {{"PORCENTAJE_AUMENTO_PROD_COMIDA", false,
       CAMPO_TEC(diezmo, TReglaTecAumentoComida, fPorcentajeAumentoProdComida)}}},
    {"PREFECTURA",
     1,
     {{"PORCENTAJE_AUMENTO_PROD_COMIDA", false,
       CAMPO_TEC(prefectura, TReglaTecAumentoComida, fPorcentajeAumentoProdComida)}}},
    {"PROTECCIONISMO",
     1,
     {{"PORCENTAJE_AUMENTO", false,
       CAMPO_TEC(proteccionismo, TReglaTecAumentoComercio, fPorcentajeAumentoValorComercial)}}},
    {"LIBERALISMO",
     1,
     {{"PORCENTAJE_AUMENTO", false,
       CAMPO_TEC(liberalismo, TReglaTecAumentoComercio, fPorcentajeAumentoValorComercial)}}},
    {"CUERPO_VOLUNTARIOS", REDUCCION_COSTE(cuerpoVoluntarios)},
    {"NACIONALISMO", REDUCCION_COSTE(nacionalismo)},
    {"RECLUTAMIENTO_FORZOSO",
     3,
     {{"TURNOS_ESPERA", true, CAMPO_TEC(reclutamientoForzoso, TReglaTecReclutamientoForzoso, uTurnosEspera)},
      {"TURNOS_ACTIVO", true, CAMPO_TEC(reclutamientoForzoso, TReglaTecReclutamientoForzoso, uTurnosActivos)},
      {"PORCENTAJE_AHORRO", false,
       CAMPO_TEC(reclutamientoForzoso, TReglaTecReclutamientoForzoso, fPorcentajeAhorro)}}},
    {"INFANTERIA_ELITE", 0, {}},
    {"INFANTERIA_AVANZADA", 0, {}},
    {"INFANTERIA_BASICA", 0, {}},
    {"INFRAESTRUCTURA_NAVAL",
     1,
     {{"ESPACIO_PUERTO", true, CAMPO_TEC(infraestructuraNaval, TReglaPtoMilitar, uMaxEspacioPuerto)}}},
    {"ARMADA_MODERNA",
     1,
     {{"ESPACIO_PUERTO", true, CAMPO_TEC(armadaModerna, TReglaPtoMilitar, uMaxEspacioPuerto)}}},
    {"CONTRABANDO",
     1,
     {{"PORCENTAJE_EXPLOTACION_RUTAS_BLOQUEADAS", false,
       CAMPO_TEC(contrabando, TReglaTecRutasBloqueadas, fPorcentajeExplotacionRutasBloqueadas)}}},
    {"PIRATERIA",
     1,
     {{"PORCENTAJE_EXPLOTACION_RUTAS_BLOQUEADAS", false,
       CAMPO_TEC(pirateria, TReglaTecRutasBloqueadas, fPorcentajeExplotacionRutasBloqueadas)}}},
    {"MANIOBRAS_MILITARES",
     3,
     {{"EXP_INICIAL", true, CAMPO_TEC(maniobrasMilitares, TReglaTecManiobrasMilitares, uExpInicial)},
      {"MEJORA_RESISTENCIA_CUERPO_A_CUERPO", false,
       CAMPO_TEC(maniobrasMilitares, TReglaTecManiobrasMilitares, fPorcentajeMejoraResCuerpoCuerpo)},
      {"MEJORA_DANYO_DIST_FUSILES", false,
       CAMPO_TEC(maniobrasMilitares, TReglaTecManiobrasMilitares, fPorcentajeMejoraDanyoDistFusiles)}}},
    {"MANIOBRAS_NAVALES",
     1,
     {{"EXP_INICIAL", true, CAMPO_TEC(maniobrasNavales, TReglaTecManiobrasNavales, uExpInicial)}}},
    {"MANIOBRAS_NACIONALES",
     3,
     {{"EXP_INICIAL", true, CAMPO_TEC(maniobrasNacionales, TReglaTecManiobrasNacionales, uExpInicial)},
      {"MEJORA_AREA_DANYO_ARTILLERIA", false,
       CAMPO_TEC(maniobrasNacionales, TReglaTecManiobrasNacionales, fPorcentajeMejoraAreaDanyoArtilleria)},
      {"MEJORA_RESISTENCIA_ARTILLERIA", false,
       CAMPO_TEC(maniobrasNacionales, TReglaTecManiobrasNacionales,
                 fPorcentajeMejoraResistenciaArtilleria)}}},
    {"ORGANIZACION_NAVAL",
     1,
     {{"ESPACIO_PUERTO", true, CAMPO_TEC(organizacionNaval, TReglaPtoMilitar, uMaxEspacioPuerto)}}},
    {"INSTRUCCION_OFICIALES",
     1,
     {{"MEJORA_DANYO_CARGA", false,
       CAMPO_TEC(instruccionOficiales, TReglaTecInstruccionOficiales, fPorcentajeMejoraDanyoCarga)}}},
    {"ALTO_MANDO",
     2,
     {{"MEJORA_DANYO_CUERPO_A_CUERPO", false,
       CAMPO_TEC(altoMando, TReglaTecAltoMando, fPorcentajeMejoraDanyoCuerpoCuerpo)},
      {"MEJORA_DANYO_CARGA", false, CAMPO_TEC(altoMando, TReglaTecAltoMando, fPorcentajeMejoraDanyoCarga)}}},
};

const SSeccionRegla kSeccionesConstrucciones[kNumSeccionesConstrucciones] = {
    {"OFICINA_RECAUDACION", PRODUCCION(oficinaRecaudacion)},
    {"DPTO_TESORO", PRODUCCION(dptoTesoro)},
    {"ASERRADERO", PRODUCCION(aserradero)},
    {"CUARTEL_BASICO",
     1,
     {{"ESPACIO_CUARTEL", true, CAMPO_CONS(cuartelBasico, TReglaConsCuartel, uMaxEspacioCuartel)}}},
    {"CUARTEL_AVANZADO",
     1,
     {{"ESPACIO_CUARTEL", true, CAMPO_CONS(cuartelAvanzado, TReglaConsCuartel, uMaxEspacioCuartel)}}},
    {"CUARTEL_ELITE",
     1,
     {{"ESPACIO_CUARTEL", true, CAMPO_CONS(cuartelElite, TReglaConsCuartel, uMaxEspacioCuartel)}}},
    {"MINAS_PROFUNDIDAD", PRODUCCION(minasProfundidad)},
    {"ALTOS_HORNOS", PRODUCCION(altosHornos)},
    {"ALMACEN_VIVERES", PRODUCCION(almacenViveres)},
    {"REGADIOS", PRODUCCION(regadios)},
    {"MINISTERIO_AGRICULTURA", PRODUCCION(ministerioAgricultura)},
    {"HOSPITAL_LOCAL", PRODUCCION(hospitalLocal)},
    {"HOSPITAL_MODERNO", PRODUCCION(hospitalModerno)},
    {"CASA_ALISTAMIENTO", PRODUCCION(casaAlistamiento)},
    {"ESCUELA_BASICA", PRODUCCION(escuelaBasica)},
    {"LICEO", PRODUCCION(liceo)},
    {"UNIVERSIDAD", PRODUCCION(universidad)},
    {"CONSULADO", AMISTAD(consulado)},
    {"PERIODICO", AMISTAD(periodico)},
    {"CTO_CULTURAL", AMISTAD(ctoCultural)},
    {"BOLETIN_ARMADA", AMISTAD(boletinArmada)},
    {"INFRAESTRUCTURAS", AMISTAD(infraestructuras)},
    {"COMISARIA",
     1,
     {{"PORCENTAJE_REDUCCION_ANEX_MILITAR", false,
       CAMPO_CONS(comisaria, TReglaConsComisaria, fPorcentajeReduccionAnexion)}}},
    {"BANCO", 1, {{"MAX_DINERO_PRESTAMO", true, CAMPO_CONS(banco, TReglaConsBanco, uMaxDineroPrestado)}}},
};

#undef CAMPO_TEC
#undef CAMPO_CONS
#undef PRODUCCION
#undef AMISTAD
#undef REDUCCION_COSTE

namespace
{
/// Writes the field's 4 bytes at its offset of the record.
void EscribirCampo(const CSBNode& seccion, const SCampoRegla& campo, unsigned char* pRegla)
{
    if (campo.bEntero)
    {
        const uint32_t uValor = ReadRuleUnsigned(seccion, campo.pszClave, 0);
        std::memcpy(pRegla + campo.uOffset, &uValor, sizeof(uValor));
    }
    else
    {
        const float fValor = ReadRuleFloat(seccion, campo.pszClave, 0.0f);
        std::memcpy(pRegla + campo.uOffset, &fValor, sizeof(fValor));
    }
}

template <class TRegla> bool LeerSeccion(const CSBNode& root, const SSeccionRegla& seccion, TRegla& regla)
{
    const CSBNode nodo = RuleSection(root, seccion.pszSeccion);
    if (nodo.IsEmpty())
        return false;
    regla.hIdxDefRegla = StrHandle(seccion.pszSeccion);
    for (uint32_t i = 0; i < seccion.uCampos; ++i)
        EscribirCampo(nodo, seccion.aCampos[i], reinterpret_cast<unsigned char*>(&regla));
    return true;
}
} // namespace

const SSeccionRegla* FindSeccionTecnologia(const char* pszSeccion)
{
    for (const SSeccionRegla& seccion : kSeccionesTecnologias)
        if (std::strcmp(seccion.pszSeccion, pszSeccion) == 0)
            return &seccion;
    return nullptr;
}

const SCampoRegla* FindCampo(const SSeccionRegla& seccion, const char* pszClave)
{
    for (uint32_t i = 0; i < seccion.uCampos; ++i)
        if (std::strcmp(seccion.aCampos[i].pszClave, pszClave) == 0)
            return &seccion.aCampos[i];
    return nullptr;
}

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
    return campo.bEntero ? static_cast<float>(ReadRuleUnsigned(seccion, campo.pszClave, 0))
                         : ReadRuleFloat(seccion, campo.pszClave, 0.0f);
}

#include "platform/Safeguards.h"
