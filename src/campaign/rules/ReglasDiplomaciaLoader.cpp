// The diplomacy section of the general rules file: hostility of actions and messages, treaty lengths,
// mutual-protection limits, the global relation change, distance factors and the difficulty and ranking
// modifiers.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/rules/ReglasLectura.h"

namespace
{
// Ties a key to the address of the field it fills, so that long blocks can be written as tables.
// The fields need to live only as long as the LeerFloats call.
struct SFloatKey
{
    const char* pszClave;
    float* pfCampo;
};

// Each listed field is written, with 0 when its key is missing or is not a number, so no earlier
// value survives a load.
void LeerFloats(const CSBNode& bloque, std::initializer_list<SFloatKey> claves)
{
    for (const SFloatKey& clave : claves)
        *clave.pfCampo = ReadRuleFloat(bloque, clave.pszClave, 0.0f);
}

// Used for the difficulty block and for the ranking block, which share these three keys.
void LeerModificador(const CSBNode& bloque, TReglasDiplomacia::TModificadorHostilidadNivelDificultad& mod)
{
    LeerFloats(bloque, {{"EASY", &mod.fEasy}, {"MEDIUM", &mod.fMedium}, {"HARD", &mod.fHard}});
}
} // namespace

// Called by LoadReglasGenerales with the VALORES_DIPLOMACIA block, and fills the rules it is
// handed. The required blocks are all checked before the first field is written, so a missing one
// returns with the diplomacy rules untouched.
bool CEvaluadorReglas::LoadReglasDiplomacia(const CSBNode& seccion, TReglasDiplomacia& reglas)
{
    // FACTOR_HOSTILIDAD_POR_DISTANCIA is read further down but is not listed here, so a file
    // without it still loads. A new block that must be present belongs in this list.
    static const char* const kRequeridos[] = {
        "BONUS_HOSTILIDAD_ACCIONES",
        "BONUS_HOSTILIDAD_MENSAJES_DIPLOMATICOS",
        "CAMBIO_RELACION_GLOBAL",
        "TURNOS_TRATADOS_DIPLOMATICOS",
        "CFG_PROTECCION_MUTUA",
        "MISC",
        "MODIFICADOR_HOSTILIDAD_NIVEL_DIFICULTAD",
        "MODIFICADOR_HOSTILIDAD_POR_PUNTUACION",
    };
    // RuleSection also gives an empty node for a key that holds a plain value, so that fails like
    // a missing block. The name is reported with its parent, for example VALORES_DIPLOMACIA/MISC.
    for (const char* pszBloque : kRequeridos)
        if (RuleSection(seccion, pszBloque).IsEmpty())
            return FaltaSeccion(std::string("VALORES_DIPLOMACIA/") + pszBloque);

    // Hostility values are kept as written, not divided by 100 like the percentages below. Keys
    // and field names do not always match letter for letter, so pair them by this table and not by
    // spelling.
    auto& acciones = reglas.bonusHostilidadAcciones;
    LeerFloats(
        RuleSection(seccion, "BONUS_HOSTILIDAD_ACCIONES"),
        {{"EJERCITO_PERMISO_PASO_AMENAZA", &acciones.fEjercitoPermisoPasoAmenza},
         {"CAMBIO_GOBIERNO_AFIN", &acciones.fCambioGobiernoAfin},
         {"CAMBIO_GOBIERNO_NO_AFIN", &acciones.fCambioGobiernoNoAfin},
         {"COMPETENCIA_ANEXION_POR_DECLARACION_GUERRA", &acciones.fCompetenciaAnexDeclaracionGuerra},
         {"COMPETENCIA_ANEXION_POR_CONSTRUCCION_EDIFICIO", &acciones.fCompetenciaAnexConstruccionEdificio},
         {"COMPETENCIA_ANEXION_POR_MEJORA_RELACIONES", &acciones.fCompetenciaAnexionPorMejoraRelaciones},
         {"DECLARACION_GUERRA_TEMPRANA", &acciones.fDeclaracionGuerraTemprana},
         {"LIBERACION_PAIS_NEUTRAL", &acciones.fLiberacionPaisNeutral},
         {"TRAICION_POR_LIBERACION_PAIS_NEUTRAL", &acciones.fTraicionPorLiberacionPaisNeutral},
         {"CONOCIMIENTO_SABOTAJE", &acciones.fConocimientoSabotaje}});

    auto& mensajes = reglas.bonusHostilidadMsj;
    LeerFloats(RuleSection(seccion, "BONUS_HOSTILIDAD_MENSAJES_DIPLOMATICOS"),
               {{"PERMISO_PASO", &mensajes.fPermisoPaso},
                {"MEJORA_RELACION", &mensajes.fMejoraRelaciones},
                {"DECLARACION_GUERRA_NO_DIPLOMATICA", &mensajes.fDeclaracionGuerraNoDiplomatica},
                {"DECLARACION_GUERRA", &mensajes.fDeclaracionGuerra},
                {"PROPOSICION_TREGUA", &mensajes.fProposicionTregua},
                {"PROPOSICION_ARMISTICIO", &mensajes.fProposicionArmisticio},
                {"PROTECCION_MUTUA", &mensajes.fProteccionMutua},
                {"TRATO_COMERCIAL_ESPECIAL", &mensajes.fTratoComercialEspecial},
                {"PROPOSICION_MATRIMONIO", &mensajes.fProposicionMatrimonio},
                {"ALIANZAS_CONTRA_TERCEROS", &mensajes.fAlianzaContraTerceros},
                {"ENVIO_EFECTIVOS", &mensajes.fEnvioEfectivos},
                {"SOLICITUD_AYUDA_MILITAR", &mensajes.fSolicitudAyudaMilitar},
                {"ULTIMATUM", &mensajes.fUltimatum},
                {"RECHAZO_OFERTA", &mensajes.fRechazo}});

    // Both percentages become fractions: a written 50 is stored as 0.5.
    const CSBNode cambio = RuleSection(seccion, "CAMBIO_RELACION_GLOBAL");
    reglas.cambioRelacionGlobal.fPorcentajeMaxCambioRelGlobal =
        ReadRuleFloat(cambio, "PORCENTAJE_MAXIMO", 0.0f) / 100.0f;
    reglas.cambioRelacionGlobal.fPorcentajeAplicacionCambioRelGlobal =
        ReadRuleFloat(cambio, "PORCENTAJE_APLICACION", 0.0f) / 100.0f;

    // Three separate tables, one per zone of influence, each giving a factor by the name of the
    // government.
    const CSBNode distancia = RuleSection(seccion, "FACTOR_HOSTILIDAD_POR_DISTANCIA");
    auto& factores = reglas.factorHostilidadPorDistancia;
    LoadFactoresPorGobierno(RuleSection(distancia, "ZONA_INFLUENCIA_1"),
                            factores.factorHostilidadZonaInfluencia1, "FACTOR");
    LoadFactoresPorGobierno(RuleSection(distancia, "ZONA_INFLUENCIA_2"),
                            factores.factorHostilidadZonaInfluencia2, "FACTOR");
    LoadFactoresPorGobierno(RuleSection(distancia, "ZONA_INFLUENCIA_3"),
                            factores.factorHostilidadZonaInfluencia3, "FACTOR");

    // Lengths are read as unsigned: a missing or non-numeric entry gives 0, and so does a negative
    // one.
    const CSBNode turnos = RuleSection(seccion, "TURNOS_TRATADOS_DIPLOMATICOS");
    reglas.maxTurnosTratos.uProteccionMutua = ReadRuleUnsigned(turnos, "PROTECCION_MUTUA", 0);
    reglas.maxTurnosTratos.uPermisoPaso = ReadRuleUnsigned(turnos, "PERMISO_PASO", 0);
    reglas.maxTurnosTratos.uMatrimonio = ReadRuleUnsigned(turnos, "MATRIMONIO", 0);
    reglas.maxTurnosTratos.uArmisticioConsolidado = ReadRuleUnsigned(turnos, "ARMISTICIO_CONSOLIDADO", 0);

    const CSBNode proteccion = RuleSection(seccion, "CFG_PROTECCION_MUTUA");
    reglas.cfgProteccionMutua.uMaxImperios = ReadRuleUnsigned(proteccion, "MAX_IMPERIOS", 0);
    reglas.cfgProteccionMutua.uMaxPaisesNeutrales = ReadRuleUnsigned(proteccion, "MAX_PAISES_NEUTRALES", 0);
    reglas.cfgProteccionMutua.uMaxJugadores = ReadRuleUnsigned(proteccion, "MAX_JUGADORES", 0);
    // The key speaks of alliances, but the value fills the limit on protections.
    reglas.cfgProteccionMutua.uMaxProtecciones = ReadRuleUnsigned(proteccion, "MAX_ALIANZAS", 0);

    const CSBNode misc = RuleSection(seccion, "MISC");
    reglas.misc.fPorcentajeHostilidadSituacionGuerra =
        ReadRuleFloat(misc, "PORCENTAJE_HOSTILIDAD_SITUACION_GUERRA", 0.0f) / 100.0f;
    // Read as signed, so a negative number in the file is kept here, while the unsigned limits
    // above would turn it into 0.
    reglas.misc.iValorMaximoTratadosComerciales = ReadRuleInt(misc, "VALOR_MAXIMO_TRATADOS_COMERCIALES", 0);
    reglas.misc.fPorcentajeDesercionPorGuerra =
        ReadRuleFloat(misc, "PORCENTAJE_DESERCION_BATALLONES_CEDIDOS_GUERRA", 0.0f) / 100.0f;

    LeerModificador(RuleSection(seccion, "MODIFICADOR_HOSTILIDAD_NIVEL_DIFICULTAD"),
                    reglas.modificadorPorDificultad);
    // This block holds both the ranking position and the three modifiers, so the same node is read
    // twice: once for POSICION_RANKING_APLICABLE and once by LeerModificador.
    const CSBNode puntuacion = RuleSection(seccion, "MODIFICADOR_HOSTILIDAD_POR_PUNTUACION");
    reglas.uMaxPosicionPorPuntos = ReadRuleUnsigned(puntuacion, "POSICION_RANKING_APLICABLE", 0);
    LeerModificador(puntuacion, reglas.modificadorPorPosicionPuntos);
    return true;
}

#include "platform/Safeguards.h"
