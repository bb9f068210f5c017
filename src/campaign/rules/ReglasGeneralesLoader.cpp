// The general rules file: limits, upkeep by place, discharge refunds, annexation, sieges and rebellion,
// negative balance, ship cost shares, regeneration discounts, science equivalence and wealth on
// annexation; its diplomacy section has a loader of its own.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/defs/IdxDefsConverter.h"
#include "campaign/defs/JugadorDefs.h"
#include "campaign/defs/MapDefs.h"
#include "campaign/defs/TropaDefs.h"
#include "campaign/rules/ReglasLectura.h"
#include "campaign/conflicts/EvaluadorConflictos.h"

namespace
{
/// The two reference troop types of the largest power in one province: single bits 5 and 23.
constexpr uint32_t kTipoReferenciaInfanteria = 0x20u;
constexpr uint32_t kTipoReferenciaCaballeria = 0x800000u;
// The same 4 that Rango returns for the highest threshold; the reference troops are weighed at the
// top rank.
constexpr uint32_t kRangoElite = 4;

// These percentages stay as written, so 50 is stored as 50 and whoever applies them has to divide
// by 100.
void LeerLicencia(const CSBNode& seccion, TPorcentajeDevolucionLicencia& licencia)
{
    licencia.fPorcentajeOro = ReadRuleFloat(seccion, "PORCENTAJE_DEVOLUCION_ORO", 0.0f);
    licencia.fPorcentajePoblacion = ReadRuleFloat(seccion, "PORCENTAJE_DEVOLUCION_POBLACION", 0.0f);
    licencia.fPorcentajeRecursos = ReadRuleFloat(seccion, "PORCENTAJE_DEVOLUCION_RECURSOS", 0.0f);
}

// Reads how one kind of cost is split over a ship's parts. The crew key TRIPULACION fills
// fPoblacion; the other two match their fields.
void LeerInvertibles(const CSBNode& bloque, TReglasPorcentajeInversionBarco::TInvertibles& invertibles)
{
    invertibles.fPoblacion = ReadRuleFloat(bloque, "TRIPULACION", 0.0f);
    invertibles.fCasco = ReadRuleFloat(bloque, "CASCO", 0.0f);
    invertibles.fVelamen = ReadRuleFloat(bloque, "VELAMEN", 0.0f);
}
} // namespace

// Turns a list of items, each with a GOBIERNO name and one number, into a table by government. The
// key of the number is a parameter because the lists differ: most use FACTOR, the science list
// uses EQUIVALENCIA. An item without the number gets 0, and an empty list adds nothing and still
// returns true.
bool CEvaluadorReglas::LoadFactoresPorGobierno(const CSBNode& lista, TFactoresPorGobierno& mapa,
                                               const char* pszClaveValor)
{
    const uint32_t uItems = lista.GetCount();
    for (uint32_t i = 0; i < uItems; ++i)
    {
        const CSBNode item = lista.GetChildAt(i);
        // emplace keeps the first item of a name.
        mapa.emplace(ReadRuleText(item, "GOBIERNO"), ReadRuleFloat(item, pszClaveValor, 0.0f));
    }
    return true;
}

// VALORES_GENERALES, the three discharge sections and VALORES_DIPLOMACIA are required; the other
// sections fall back to defaults. Fields are written directly into m_ReglasGen while reading, so a
// failure halfway leaves the earlier sections already replaced. The order matters where one step
// uses the result of another, as the annexation values do.
bool CEvaluadorReglas::LoadReglasGenerales(const StrHandle& hFile)
{
    CSBNode root;
    if (!LoadRuleFile(hFile, root))
        return false;
    sReglasGenerales& reglas = m_ReglasGen;

    const CSBNode generales = RuleSection(root, "VALORES_GENERALES");
    if (generales.IsEmpty())
        return FaltaSeccion("VALORES_GENERALES");
    reglas.valoresGenerales.uMaxBarcosEnFlota = ReadRuleUnsigned(generales, "MAX_BARCOS_EN_FLOTA", 0);
    reglas.valoresGenerales.uTurnosPPasoPorCambioJugOfPais =
        ReadRuleUnsigned(generales, "TURNOS_PPASO_POR_CAMBIO_JUG_DE_PAIS", 0);
    reglas.valoresGenerales.uMaxTropasTitulares = ReadRuleUnsigned(generales, "MAX_TROPAS_TITULARES", 0);

    // Upkeep figures that are missing read 100 instead of the usual 0, so leaving a place out of
    // the file does not make upkeep there vanish.
    const CSBNode batallon = RuleSection(root, "MANTENIMIENTO_BATALLON_POR_UBICACION");
    reglas.reglasMantenimientoBatallonUbic.fAcuartelado = ReadRuleFloat(batallon, "ACUARTELADO", 100.0f);
    reglas.reglasMantenimientoBatallonUbic.fProvPropia = ReadRuleFloat(batallon, "PROVINCIA_PROPIA", 100.0f);
    reglas.reglasMantenimientoBatallonUbic.fPropAjena = ReadRuleFloat(batallon, "PROVINCIA_AJENA", 100.0f);
    reglas.reglasMantenimientoBatallonUbic.fEmbarcado = ReadRuleFloat(batallon, "EMBARCADO", 100.0f);
    reglas.reglasMantenimientoBarcoUbic.fAcuartelado =
        ReadRuleFloat(RuleSection(root, "MANTENIMIENTO_BARCO_POR_UBICACION"), "ACUARTELADO", 100.0f);
    const CSBNode desercion = RuleSection(root, "DESERCION_POR_LIBERACION_PAIS");
    reglas.reglasDesercionPorLiberacion.fPorcentajeMinimo =
        ReadRuleFloat(desercion, "PORCENTAJE_MINIMO", 0.0f);
    reglas.reglasDesercionPorLiberacion.fPorcentajeMaximo =
        ReadRuleFloat(desercion, "PORCENTAJE_MAXIMO", 0.0f);
    // Has to be read before CalcularValoresAnexion runs below, which multiplies by uMaxEjercitos.
    const CSBNode capacidad = RuleSection(root, "CAPACIDAD_PROVINCIAS");
    reglas.reglasCapacidadProvincia.uMaxEjercitos = ReadRuleUnsigned(capacidad, "MAX_EJERCITOS", 0);
    reglas.reglasCapacidadProvincia.uMaxFlotas = ReadRuleUnsigned(capacidad, "MAX_FLOTAS", 0);
    reglas.reglasCapacidadProvincia.uMaxEjercitosRefuerzo =
        ReadRuleUnsigned(capacidad, "MAX_EJERCITOS_REFUERZO", 0);

    static const char* const kLicencias[] = {"LICENCIA_BATALLONES", "LICENCIA_BARCOS", "LICENCIA_ARTILLERIA"};
    // All three are checked before any is read, so a missing one leaves every discharge refund as
    // it was.
    for (const char* pszLicencia : kLicencias)
        if (RuleSection(root, pszLicencia).IsEmpty())
            return FaltaSeccion(pszLicencia);
    LeerLicencia(RuleSection(root, "LICENCIA_BATALLONES"), reglas.reglasLicencia.batallones);
    LeerLicencia(RuleSection(root, "LICENCIA_ARTILLERIA"), reglas.reglasLicencia.artilleria);
    LeerLicencia(RuleSection(root, "LICENCIA_BARCOS"), reglas.reglasLicencia.barcos);

    const CSBNode pesos =
        RuleSection(RuleSection(root, "VALORES_ANEXION_BELICA"), "PESOS_FORMULA_RESISTENCIA");
    reglas.reglasAnexMilitar.fPesoCapital = ReadRuleFloat(pesos, "CAPITAL", 0.0f);
    reglas.reglasAnexMilitar.fPesoPuerto = ReadRuleFloat(pesos, "PUERTO", 0.0f);
    reglas.reglasAnexMilitar.fPesoProduccion = ReadRuleFloat(pesos, "PRODUCCION", 0.0f);
    // Fills the two maxima that go with the weights just read; they are computed from the
    // definitions, not taken from the file.
    CalcularValoresAnexion();

    const CSBNode asedios = RuleSection(root, "ASEDIOS");
    LeerDuracionAsedios(RuleSection(asedios, "DURACION"));
    const CSBNode rebeliones = RuleSection(asedios, "REBELIONES");
    LoadFactoresPorGobierno(RuleSection(rebeliones, "FACTOR_MODIFICADOR_ENFADO_POR_GOBIERNO"),
                            reglas.reglasAsedio.factorReduccionEnfado, "FACTOR");
    reglas.reglasAsedio.uNumMaxEjercitosRebeldes = ReadRuleUnsigned(rebeliones, "MAX_EJERCITOS_REBELDES", 0);
    // The two military power figures are stored as fractions, so 150 becomes 1.5, while the anger
    // factors by government above keep the file's number.
    reglas.reglasAsedio.fPoderMilitarProporcional =
        ReadRuleFloat(rebeliones, "PODER_MILITAR_PROPORCIONAL", 0.0f) / 100.0f;
    reglas.reglasAsedio.fPoderMilitarRebeldeMinimo =
        ReadRuleFloat(rebeliones, "PODER_MILITAR_REBELDE_MINIMO", 0.0f) / 100.0f;

    const CSBNode saldo = RuleSection(root, "SALDO_NEGATIVO");
    TReglasSaldoNegativo& negativo = reglas.reglasSaldoNegativo;
    negativo.uValorMaximoEnfado = ReadRuleUnsigned(saldo, "VALOR_MAXIMO_ENFADO", 0);
    negativo.uIncEnfadoRiquezaNegativa = ReadRuleUnsigned(saldo, "INCREMENTO_ENFADO_RIQUEZA_NEGATIVA", 0);
    // Signed, unlike its neighbours, so the file may give a negative modifier.
    negativo.iModIncEnfadoProduccionPostiva =
        ReadRuleInt(saldo, "MODIFICADOR_INCREMENTO_ENFADO_PRODUCCION_POSITIVA", 0);
    negativo.uDecEnfadoRiquezaPostiva = ReadRuleUnsigned(saldo, "DECREMENTO_ENFADO_RIQUEZA_POSITIVA", 0);
    // Defaults to 2 and not 0, so a file without the key still allows some discharges; a written 0
    // is kept as 0.
    negativo.uMaxEfecLicenciadosAlarmaComida =
        ReadRuleUnsigned(saldo, "MAX_EFECTIVOS_LICENCIADOS_ALARMA_COMIDA", 2);
    const CSBNode rebelion = RuleSection(saldo, "PROBABILIDAD_REBELION");
    // Without this section both fields keep the values they had, where the other fields of this
    // block would be set to their defaults.
    if (!rebelion.IsEmpty())
    {
        negativo.rebelion.uDe = ReadRuleUnsigned(rebelion, "DE", 0);
        negativo.rebelion.uEntre = ReadRuleUnsigned(rebelion, "ENTRE", 0);
    }

    const CSBNode inversion = RuleSection(root, "PORCENTAJES_INVERSION_BARCO");
    LeerInvertibles(RuleSection(inversion, "DINERO"), reglas.reglasPorcentajeInversionBarco.dinero);
    LeerInvertibles(RuleSection(inversion, "MAT_PRIMAS"), reglas.reglasPorcentajeInversionBarco.matPrimas);
    LeerInvertibles(RuleSection(inversion, "POBLACION"), reglas.reglasPorcentajeInversionBarco.poblacion);
    // One key serves both discounts: the file has none of its own for ships.
    const float fRebaja =
        ReadRuleFloat(RuleSection(root, "PORCENTAJE_REBAJA_REGENERACION"), "BATALLONES", 0.0f);
    reglas.reglasPorcentajeRebajaRegeneracion.fCuracion = fRebaja;
    reglas.reglasPorcentajeRebajaRegeneracion.fReparacion = fRebaja;
    // The science equivalence is a table by government too, only with another key for its number.
    LoadFactoresPorGobierno(RuleSection(RuleSection(root, "EQUIVALENCIA_CIENCIA"), "DINERO"),
                            reglas.reglasEquivalenciaCiencia.equivalenciaOro, "EQUIVALENCIA");

    const CSBNode diplomacia = RuleSection(root, "VALORES_DIPLOMACIA");
    if (diplomacia.IsEmpty())
        return FaltaSeccion("VALORES_DIPLOMACIA");
    // Fills reglasDiplomacia in place. When it fails the whole load fails, and the wealth shares
    // below are not read.
    if (!LoadReglasDiplomacia(diplomacia, reglas.reglasDiplomacia))
        return false;

    const CSBNode riquezas = RuleSection(root, "RIQUEZAS_ASUMIDAS_POR_ANEXION_LIBERACION");
    const CSBNode anexion = RuleSection(riquezas, "ANEXION");
    reglas.reglasRiquezaAnexionLiberacion.anexion.fMilitar = ReadRuleFloat(anexion, "MILITAR", 0.0f);
    reglas.reglasRiquezaAnexionLiberacion.anexion.fDiplomatica = ReadRuleFloat(anexion, "DIPLOMATICA", 0.0f);
    LoadFactoresPorGobierno(RuleSection(riquezas, "LIBERACION"),
                            reglas.reglasRiquezaAnexionLiberacion.liberacion.factorPorGobierno, "FACTOR");
    return true;
}

// Works out the two reference maxima for military annexation: the highest initial production of
// any province, and the strength of a province full of top-rank troops. Both are set to 0 before
// they are computed, so a repeated call does not keep an old maximum.
void CEvaluadorReglas::CalcularValoresAnexion()
{
    TReglasAnexionMilitar& anexion = m_ReglasGen.reglasAnexMilitar;
    anexion.fProdMaxima = 0.0f;
    if (m_Servicios.pDefProvincias != nullptr)
        for (const auto& pDef : m_Servicios.pDefProvincias->GetDefs())
        {
            const sRiquezas& prod = pDef->prodInicial;
            // Each resource is converted before adding, so the sum is made in floating point and
            // cannot overflow an integer. For example 100 + 50 + 80 + 20 + 10 gives 260.
            const float fSuma = static_cast<float>(prod.iDinero) + static_cast<float>(prod.iMatPrimas) +
                                static_cast<float>(prod.iComida) + static_cast<float>(prod.iPoblacion) +
                                static_cast<float>(prod.iCiencia);
            // The small margin ignores differences that are mere rounding. Sums of 260, 310 and
            // 290 leave 310; if no province produces anything the maximum stays 0, so a division
            // by it needs a check.
            if (fSuma - anexion.fProdMaxima > 0.000001f)
                anexion.fProdMaxima = fSuma;
        }

    // Without a conflict evaluator (a tool, a test) there is nothing to weigh the troops with.
    anexion.fPotenciaMaxEnProv = 0.0f;
    // The marshal's definition is needed for its troop limit, the largest army assumed in the
    // formula below.
    const sDefTropa* pMariscal = m_Servicios.pDefTropas != nullptr
                                     ? m_Servicios.pDefTropas->GetDefByID(StrHandle("MARISCAL"))
                                     : nullptr;
    // Leaves the military maximum at 0, while the production maximum above is already valid.
    if (m_svcEvaluadorConflictos == nullptr || pMariscal == nullptr)
        return;
    TPresenciaMilitar infanteria;
    TPresenciaMilitar caballeria;
    m_svcEvaluadorConflictos->GetValorCombateTipoTropa(infanteria, kTipoReferenciaInfanteria, kRangoElite);
    m_svcEvaluadorConflictos->GetValorCombateTipoTropa(caballeria, kTipoReferenciaCaballeria, kRangoElite);
    // The mean of the two troop values stands for one average unit. With values 40 and 60, 20
    // troops per marshal and 3 armies per province, the result is 50 * 20 * 3 = 3000.
    const float fMedia = (infanteria.fValorBando + caballeria.fValorBando) * 0.5f;
    anexion.fPotenciaMaxEnProv = fMedia * static_cast<float>(pMariscal->uMaxTropas) *
                                 static_cast<float>(m_ReglasGen.reglasCapacidadProvincia.uMaxEjercitos);
}

// Gives each defined player a siege length, its own or the default. Without player definitions
// there is nothing to index by and the table is left alone.
void CEvaluadorReglas::LeerDuracionAsedios(const CSBNode& duracion)
{
    if (m_Servicios.pDefJugadores == nullptr)
        return;
    const uint32_t uDefecto = ReadRuleUnsigned(duracion, "DEFAULT", 0);
    for (const auto& pDef : m_Servicios.pDefJugadores->GetDefs())
    {
        // Without a converter the index cannot be turned into a name; the handle stays empty, no
        // entry is looked up and the player gets the default.
        const StrHandle hID =
            m_Servicios.pIdxDefsConverter != nullptr
                ? m_Servicios.pIdxDefsConverter->GetIDFromIdx(pDef->uIdxIDThis, DEFCTX_JUGADORES)
                : StrHandle();
        const CSBNode propio = hID ? duracion.GetChild(hID) : CSBNode();
        // With DEFAULT at 5, an entry of 8 gives 8, a missing or non-numeric one gives 5, and a
        // negative one gives 0 rather than the default.
        m_ReglasGen.reglasAsedio.tiempoAsedio[pDef->uIdxIDThis] = RuleNodeUnsigned(propio, uDefecto);
    }
}

#include "platform/Safeguards.h"
