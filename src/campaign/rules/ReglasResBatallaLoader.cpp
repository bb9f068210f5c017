// The battle-resolution rules file: combat difficulty, experience gained and required, and the rules of
// retreat, pursuit, ambush and prisoners. No section is required.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/rules/ReglasLectura.h"

namespace
{
// Serves both the land and the sea section. A key left out gives 0, which means no experience for
// that outcome.
void LeerIncExp(const CSBNode& bloque, TIncExpCombates& inc)
{
    inc.uIncExpVictoriaFacil = ReadRuleUnsigned(bloque, "COMBATE_FACIL_VICTORIA", 0);
    inc.uIncExpVictoriaMedia = ReadRuleUnsigned(bloque, "COMBATE_MEDIO_VICTORIA", 0);
    inc.uIncExpVictoriaDificil = ReadRuleUnsigned(bloque, "COMBATE_DIFICIL_VICTORIA", 0);
    inc.uIncExpHuida = ReadRuleUnsigned(bloque, "COMBATE_HUIDA", 0);
}

// The same five grades are read for battalions and for ship crews, so a renamed key must change in
// both sections of the file.
void LeerRangos(const CSBNode& bloque, TExpOfRangos& rangos)
{
    rangos.uExpReqOfNovato = ReadRuleUnsigned(bloque, "NOVATO", 0);
    rangos.uExpReqOfMedio = ReadRuleUnsigned(bloque, "MEDIO", 0);
    rangos.uExpReqOfExperimentado = ReadRuleUnsigned(bloque, "EXPERIMENTADO", 0);
    rangos.uExpReqOfVeterano = ReadRuleUnsigned(bloque, "VETERANO", 0);
    rangos.uExpReqOfElite = ReadRuleUnsigned(bloque, "ELITE", 0);
}

// Fills either the escape or the pursuit factors, depending on the section passed in. An arm left
// out gets 0 and still lowers the army's average, because its battalions are counted.
void LeerFactorExito(const CSBNode& bloque, TCapturasPorHuida::TFactorExitoDesplazamientoEjercito& factor)
{
    factor.fCaballeria = ReadRuleFloat(bloque, "CABALLERIA", 0.0f);
    factor.fInfanteria = ReadRuleFloat(bloque, "INFANTERIA", 0.0f);
    factor.fArtilleria = ReadRuleFloat(bloque, "ARTILLERIA", 0.0f);
}
} // namespace

// Returns false only when the file itself cannot be loaded. A missing or misspelled key passes
// silently and leaves its 0, so a wrong number in battle is worth tracing back to the key's
// spelling.
bool CEvaluadorReglas::LoadReglasResBatalla(const StrHandle& hFile)
{
    CSBNode root;
    if (!LoadRuleFile(hFile, root))
        return false;
    // Bound by reference, so each read lands directly in the evaluator's rules. On a second load,
    // a key dropped from the file goes back to 0 and does not keep its former value.
    sReglasResolucionBatalla& reglas = m_ReglasResBatalla;
    reglas.rangoDificultad.fRango =
        ReadRuleFloat(RuleSection(root, "RANGO_DIFICULTAD_COMBATE"), "RANGO", 0.0f);
    LeerIncExp(RuleSection(root, "INC_EXP_COMBATES_TIERRA"), reglas.incExpCombatesTierra);
    LeerIncExp(RuleSection(root, "INC_EXP_COMBATES_MAR"), reglas.incExpCombatesMar);
    // Read from the root and not from a section of its own, although the record wraps it in a
    // struct.
    reglas.incMoralMandos.uIncMoral = ReadRuleUnsigned(root, "INC_MORAL_MANDOS", 0);
    const CSBNode mandos = RuleSection(root, "EXP_RANGOS_MANDOS");
    reglas.expOfRangosMandos.uExpReqOfTeniente = ReadRuleUnsigned(mandos, "TENIENTE", 0);
    reglas.expOfRangosMandos.uExpReqOfCapitan = ReadRuleUnsigned(mandos, "CAPITAN", 0);
    reglas.expOfRangosMandos.uExpReqOfGeneral = ReadRuleUnsigned(mandos, "GENERAL", 0);
    reglas.expOfRangosMandos.uExpReqOfMariscal = ReadRuleUnsigned(mandos, "MARISCAL", 0);
    // The two sections have different names but the same grades; the first feeds the land
    // battalions and the second the ship crews.
    LeerRangos(RuleSection(root, "EXP_RANGOS_BATALLON"), reglas.expOfRangosBatallonesTerrestres);
    LeerRangos(RuleSection(root, "EXP_CALIDAD_TRIPULACION"), reglas.expOfRangosBatallonesMar);

    // The sections below are looked up inside this one, not at the root, so without it every
    // retreat, ambush and prisoner value ends up 0.
    const CSBNode capturas = RuleSection(root, "CAPTURAS_POR_HUIDA");
    TCapturasPorHuida& huida = reglas.capturasPorHuida;
    // The factor must go to the escape set and the next to the pursuit set:
    // GetProbabilidadRetirada adds the one and subtracts the other, so swapping them would turn
    // the result around.
    LeerFactorExito(RuleSection(capturas, "FACTOR_EXITO_HUIDA"), huida.porcentajeExitoHuida);
    LeerFactorExito(RuleSection(capturas, "FACTOR_EXITO_PERSECUCION"), huida.porcentajeExitoPersecucion);
    // Own and foreign provinces have separate values for origin and destination. One of each pair
    // is added to the retreat result, so a value missing here simply adds nothing.
    const CSBNode modificadores = RuleSection(capturas, "MODIFICADORES_PROBABILIDAD_EXITO_HUIDA_EJERCITO");
    huida.modificadoresExitoHuida.fProvDestinoPropia =
        ReadRuleFloat(modificadores, "PROVINCIA_DESTINO_PROPIA", 0.0f);
    huida.modificadoresExitoHuida.fProvDestinoNoPropia =
        ReadRuleFloat(modificadores, "PROVINCIA_DESTINO_NO_PROPIA", 0.0f);
    huida.modificadoresExitoHuida.fProvOrigenPropia =
        ReadRuleFloat(modificadores, "PROVINCIA_ORIGEN_PROPIA", 0.0f);
    huida.modificadoresExitoHuida.fProvOrigenNoPropia =
        ReadRuleFloat(modificadores, "PROVINCIA_ORIGEN_NO_PROPIA", 0.0f);
    const CSBNode emboscada = RuleSection(capturas, "EMBOSCADA");
    huida.emboscada.fProbabilidad = ReadRuleFloat(emboscada, "PROBABILIDAD", 0.0f);
    // Crosswise: the ambush takes the minimum field as its loss, and the file's maximum is what it means.
    huida.emboscada.fPorcentajeBajasUnidadesMinimas =
        ReadRuleFloat(emboscada, "BAJAS_MAXIMAS_UNIDADES", 0.0f);
    huida.emboscada.fPorcentajeBajasUnidadesMaximas =
        ReadRuleFloat(emboscada, "BAJAS_MINIMAS_UNIDADES", 0.0f);
    // Values for executed and banished prisoners are independent, and the return share concerns
    // only the banished ones.
    const CSBNode prisioneros = RuleSection(capturas, "TRATAMIENTO_PRISIONEROS");
    huida.tratamientoPrisioneros.fHostilidadPorUnidadAjusticiada =
        ReadRuleFloat(prisioneros, "HOSTILIDAD_UNIDAD_AJUSTICIADA", 0.0f);
    huida.tratamientoPrisioneros.fHostilidadPorUnidadDesterrada =
        ReadRuleFloat(prisioneros, "HOSTILIDAD_UNIDAD_DESTERRADA", 0.0f);
    huida.tratamientoPrisioneros.fPorcentajeRegresoUnidadesDesterradas =
        ReadRuleFloat(prisioneros, "PORCENTAJE_REGRESO_UNIDADES_DESTERRADAS", 0.0f);
    return true;
}

#include "platform/Safeguards.h"
