// The table of the order constructors and data functions with their argument counts, and the campaign AI's
// plug-in: its factories and AI constants for the campaign.
#include "app/plugins/Plugins.h"
#include "campaign_ai/AIPresident.h"
#include "campaign_ai/RegisterCampaignAI.h"
#include "campaign_ai/script/CallbacksAIBase.h"

#include <iterator>

namespace
{
using S = svcCallbacksAIBase;
using SNativa = svcCallbacksAIBase::SNativa;
// Binds script names to the C++ handlers that answer them and hooks the campaign AI into the
// plug-in structure. Two tables hold a name, an argument count and a member function pointer per
// row; RegisterFunctions and RegisterQueryFunctions each pass one of them to RegistrarTabla, which
// registers it row by row. The handlers fit one pointer type, so a new one needs the same
// signature: it takes the flat VariantList and returns an int. RegisterCampaignAI is a separate
// entry point that only fills in function pointers; the president and the script service come into
// being when those factories are called.
const SNativa kNativas[] = {
    {"ATACAR_JUGADOR", 5, &S::AtacarJugador},
    {"HOSTIGAR_JUGADOR", 6, &S::HostigarJugador},
    {"CONSTRUIR_EDIFICIO", 8, &S::ConstruirEdificio},
    {"INVESTIGAR_TECNOLOGIA", 6, &S::InvestigarTecnologia},
    {"FORMAR_BATALLON", 8, &S::FormarBatallon},
    {"CURAR_EFECTIVO", 7, &S::CurarEfectivo},
    {"FORMAR_BARCO", 8, &S::FormarBarco},
    {"GENERAR_RUTA_MARITIMA", 6, &S::GenerarRutaMaritima},
    {"CONSTRUIR_BARCO", 6, &S::ConstruirBarco},
    {"set_min_barra_ciencia", 5, &S::SetMinBarraCiencia},
    {"ahorrar_recursos", -1, &S::AhorrarRecursos},
    {"cobrar_quest", -1, &S::CobrarQuest},
    {"ENVIAR_MENSAJE_DIPLOMATICO", -1, &S::EnviarMensajeDiplomatico},
    {"get_preferencia_orden", -1, &S::GetPreferenciaOrden},
    {"LOG", 1, &S::Log},
    {"union_mejoras", -1, &S::UnionMejoras},
    {"get_my_id", 0, &S::GetMyId},
    {"get_jugadores", 0, &S::GetJugadores},
    {"get_paises", 1, &S::GetPaises},
    {"get_all_paises", 0, &S::GetAllPaises},
    {"get_pais_inicial", 1, &S::GetPaisInicial},
    {"get_provincias", 1, &S::GetProvincias},
    {"get_jugador_of_pais", 1, &S::GetJugadorOfPais},
    {"get_vr", 0, &S::GetVR},
    {"get_vr_normalizado", 0, &S::GetVRNormalizado},
    {"get_vr_of_jugador", 1, &S::GetVROfJugador},
    {"get_saldo", 0, &S::GetSaldo},
    {"get_saldo_of_jugador", 1, &S::GetSaldoOfJugador},
    {"get_produccion", 0, &S::GetProduccion},
    {"get_produccion_of_jugador", 1, &S::GetProduccionOfJugador},
    {"get_produccion_of_pais", 1, &S::GetProduccionOfPais},
    {"get_coste_mantenimiento", 0, &S::GetCosteMantenimiento},
    {"get_perfil", 0, &S::GetPerfil},
    {"get_grado_relacion", 2, &S::GetGradoRelacion},
    {"get_grado_hostilidad", 2, &S::GetGradoHostilidad},
    {"get_aliados_of_jugador", 1, &S::GetAliadosOfJugador},
    {"get_enemigos_of_jugador", 1, &S::GetEnemigosOfJugador},
    {"get_edificios", 0, &S::GetEdificios},
    {"get_tecnologias", 0, &S::GetTecnologias},
    {"get_tropas", 0, &S::GetTropas},
    {"get_barcos", 0, &S::GetBarcos},
    {"get_idx_edificio", 1, &S::GetIdxEdificio},
    {"get_name_edificio", 1, &S::GetNameEdificio},
    {"get_idx_tecnologia", 1, &S::GetIdxTecnologia},
    {"get_name_tecnologia", 1, &S::GetNameTecnologia},
    {"get_turnos_rebelion_deuda", 0, &S::GetTurnosRebelionDeuda},
    {"get_equivalencia_ciencia_riqueza", 0, &S::GetEquivalenciaCienciaRiqueza},
    {"get_min_barra_ciencia", 0, &S::GetMinBarraCiencia},
    {"get_nivel_influencia_militar", 0, &S::GetNivelInfluenciaMilitar},
    {"get_nivel_influencia_geografica", 0, &S::GetNivelInfluenciaGeografica},
    {"get_nivel_influencia_expansionista", 0, &S::GetNivelInfluenciaExpansionista},
    {"notify_incidencia", 3, &S::NotifyIncidencia},
    {"get_presupuesto_riqueza", 3, &S::GetPresupuestoRiqueza},
    {"get_prioridad_ponderada", 3, &S::GetPrioridadPonderada},
    {"push_state_virtual", 0, &S::PushStateVirtual},
    {"pop_state_virtual", 0, &S::PopStateVirtual},
    // Trade, the military report, quests and diplomacy.
    {"get_rutas_terrestres", 0, &S::GetRutasTerrestres},
    {"get_rutas_maritimas", 1, &S::GetRutasMaritimas},
    {"get_flotas_comerciales", 0, &S::GetFlotasComerciales},
    {"get_provincias_con_puerto", 1, &S::GetProvinciasConPuerto},
    {"get_flotas_construibles_en_puerto", 1, &S::GetFlotasConstruiblesEnPuerto},
    {"get_rutas_maritimas_construibles", 2, &S::GetRutasMaritimasConstruibles},
    {"get_cuarteles", 0, &S::GetCuarteles},
    {"get_puertos_militares", 0, &S::GetPuertosMilitares},
    {"get_paises_sin_cuartel", 0, &S::GetPaisesSinCuartel},
    {"get_provincias_sin_puerto", 0, &S::GetProvinciasSinPuerto},
    {"get_efectivos_danados", 0, &S::GetEfectivosDanados},
    {"get_barcos_danados", 0, &S::GetBarcosDanados},
    {"get_necesidad_mejorar_visibilidad_militar", 0, &S::GetNecesidadMejorarVisibilidadMilitar},
    {"get_jugadores_peticion_ayuda", 0, &S::GetJugadoresPeticionAyuda},
    {"get_batallones_para_envio", 1, &S::GetBatallonesParaEnvio},
    {"get_prioridad_quest_por_recompensa", 1, &S::GetPrioridadQuestPorRecompensa},
    {"tiene_quest_habilitado", 2, &S::TieneQuestHabilitado},
    {"get_jugador_ganador_quest", 1, &S::GetJugadorGanadorQuest},
    {"puede_cobrar_recompensa_quest", 2, &S::PuedeCobrarRecompensaQuest},
    {"cumple_requerimientos_quest", -1, &S::CumpleRequerimientosQuest},
    {"get_numero_requerimientos_quest", 1, &S::GetNumeroRequerimientosQuest},
    {"get_tipo_requerimiento_quest", 2, &S::GetTipoRequerimientoQuest},
    {"get_requerimiento_quest", 2, &S::GetRequerimientoQuest},
    {"pop_mensaje_diplomatico", 0, &S::Nada},
    {"puede_enviar_mensaje_diplomatico_por_tipo", -1, &S::PuedeEnviarMensajeDiplomaticoPorTipo},
    {"puede_enviar_mensaje_diplomatico", -1, &S::PuedeEnviarMensajeDiplomatico},
    {"puede_activar_mensaje_diplomatico_por_tipo", -1, &S::PuedeActivarMensajeDiplomaticoPorTipo},
    {"get_precio_of_tratado", -1, &S::GetPrecioOfTratado},
    {"get_valor_of_tratado", 1, &S::GetValorOfTratado},
};

// Second table, registered by its own call to RegisterQueryFunctions. Some names differ from rows
// of kNativas only in word order and lead to other methods: get_edificio_name here calls
// GetEdificioName, while get_name_edificio there calls GetNameEdificio, so check the table before
// renaming or merging. The count in a row does not replace the handler's own check.
// get_batallones_para_envio, for instance, is listed with 1, and its handler also reads exactly
// one number and refuses anything after it, so a changed signature has to be changed in both
// places. The value -1 cannot be a count; it reaches Registrar like the others.
const SNativa kConsultas[] = {
    {"get_name", 1, &S::GetName},
    {"get_pais_name", 1, &S::GetPaisName},
    {"get_tecnologia_name", 1, &S::GetTecnologiaName},
    {"get_edificio_name", 1, &S::GetEdificioName},
    {"get_tropa_name", 1, &S::GetTropaName},
    {"get_efectivo_idx", 1, &S::GetEfectivoIdx},
    {"get_nivel_atacante", -1, &S::GetNivelAtacante},
    {"get_nivel_defensivo", -1, &S::GetNivelDefensivo},
    {"get_nivel_defensivo_attack", -1, &S::GetNivelDefensivoAttack},
    {"get_distancia_pais", 1, &S::GetDistanciaPais},
    {"get_distancia_paises", 2, &S::GetDistanciaPaises},
    {"get_distancia_jugador", 1, &S::GetDistanciaJugador},
    {"get_distancia_jugadores", 2, &S::GetDistanciaJugadores},
    {"get_importancia_economica", 1, &S::GetImportanciaEconomica},
    {"get_distancia_tecnologia", 1, &S::GetDistanciaTecnologia},
    {"get_preferencia_tropa", 2, &S::GetPreferenciaTropa},
    {"get_preferencia_barco", 2, &S::GetPreferenciaBarco},
    {"get_preferencia_danado", 1, &S::GetPreferenciaDanado},
    {"get_preferencia_barco_danado", 1, &S::GetPreferenciaBarcoDanado},
    {"get_preferencia_pais_sin_cuartel", 1, &S::GetPreferenciaPaisSinCuartel},
    {"get_potencia_militar_relativa", 1, &S::GetPotenciaMilitarRelativa},
    {"get_afinidad_politica_receptor", 1, &S::GetAfinidadPoliticaReceptor},
    {"get_afinidad_politica_emisor", 1, &S::GetAfinidadPoliticaEmisor},
    {"get_valor_real_edificio", 1, &S::GetValorRealEdificio},
    {"get_valor_ruta_terrestre", 2, &S::GetValorRutaTerrestre},
    {"get_valor_ruta_maritima", 2, &S::GetValorRutaMaritima},
    {"get_valor_ruta_maritima_construible", 2, &S::GetValorRutaMaritimaConstruible},
    {"get_pais_of_capital_idx", 1, &S::GetPaisOfCapitalIdx},
    {"get_puerto_comercial_of_provincia", 1, &S::GetPuertoComercialOfProvincia},
    {"get_preferencia_cuartel", 1, &S::GetPreferenciaCuartel},
    {"get_pais_of_cuartel", 1, &S::GetPaisOfCuartel},
    {"get_pais_of_provincia", 1, &S::GetPaisOfProvincia},
    {"get_provincia_of_puerto", 1, &S::GetProvinciaOfPuerto},
    {"get_porcentaje_turnos_sin_atacar", 1, &S::GetPorcentajeTurnosSinAtacar},
    {"get_jugador_asediando", 1, &S::GetJugadorAsediando},
    {"get_valor_minimo_conversion_ciencia", 1, &S::Nada},
    {"set_valor_minimo_conversion_ciencia", 2, &S::Nada},
    {"get_valor_actual_conversion_ciencia", 1, &S::GetValorActualConversionCiencia},
    {"get_idx_tecnologia_requerida_por_mensaje", -1, &S::GetIdxTecnologiaRequeridaPorMensaje},
    {"get_idx_tecnologia_requerida_por_edificio", 1, &S::GetIdxTecnologiaRequeridaPorEdificio},
    {"get_idx_edificio_of_tecnologia", 1, &S::GetIdxEdificioOfTecnologia},
    {"get_capital_idx_of_pais", 1, &S::GetCapitalIdxOfPais},
    {"get_numero_efectivos_terrestres_of_tipo", 3, &S::GetNumeroEfectivosTerrestresOfTipo},
    {"get_numero_efectivos_maritimos_of_tipo", 3, &S::GetNumeroEfectivosMaritimosOfTipo},
    {"get_numero_rutas_terrestres", 1, &S::GetNumeroRutasTerrestres},
    {"get_numero_rutas_maritimas", 1, &S::GetNumeroRutasMaritimas},
    {"get_preferencia_provincia_sin_puerto", 1, &S::GetPreferenciaProvinciaSinPuerto},
};

// Matches the factory pointer the plug-in structure expects, which is why it takes an owner it
// does not use. The new object is handed out as a raw interface pointer and nothing here keeps a
// copy, so releasing it is up to the receiving side.
ICampaignAIPresident* CrearPresidente(CProc* /*pOwner*/)
{
    return new CAIGestion_President();
}

// Same contract as CrearPresidente: the owner is ignored and each call makes a fresh service that
// is not remembered here. The service made this way is the class whose members fill both tables
// above.
ICampaignAIScriptService* CrearServicioScript(CProc* /*pOwner*/)
{
    return new svcCallbacksAIBase();
}
} // namespace

// Registers uNum rows in table order and stops at the first one Registrar refuses. Rows before the
// refused one are not taken back and rows after it are not tried: if row 3 of 10 fails, the first
// two have gone through, the last seven have not, and the result is false. A count of zero
// registers nothing and succeeds.
bool svcCallbacksAIBase::RegistrarTabla(const SNativa* pNativas, size_t uNum)
{
    // The row is stored as name, count, function but Registrar takes function, count, name. The
    // row {"get_grado_relacion", 2, &S::GetGradoRelacion} therefore becomes
    // Registrar(&S::GetGradoRelacion, 2, "get_grado_relacion").
    for (size_t i = 0; i < uNum; ++i)
        if (!Registrar(pNativas[i].pfn, pNativas[i].iArgs, pNativas[i].szNombre))
            return false;
    return true;
}

// The result is that of the whole table, so false means at least one name, and possibly many after
// it, is not available to the script.
bool svcCallbacksAIBase::RegisterFunctions()
{
    // The count is taken from the array itself, so adding or removing a row needs no other edit.
    // It has to be taken here, because inside RegistrarTabla the table is only a pointer and its
    // length is lost.
    return RegistrarTabla(kNativas, std::size(kNativas));
}

// Independent of RegisterFunctions: neither calls the other, so both must run before a script can
// use names from both tables.
bool svcCallbacksAIBase::RegisterQueryFunctions()
{
    return RegistrarTabla(kConsultas, std::size(kConsultas));
}

// Writes four pointers into plugins.campaignAI and creates nothing. It can be repeated without
// effect, since it stores the same addresses again, but it has to run before anyone calls through
// these fields.
void RegisterCampaignAI(SPlugins& plugins)
{
    plugins.campaignAI.pfnCreatePresident = &CrearPresidente;
    plugins.campaignAI.pfnCreateScriptService = &CrearServicioScript;
    // The constants are loaded and cleared through functions of the president's class, not through
    // a president made by the factory above, so these two pointers do not depend on
    // pfnCreatePresident having been called.
    plugins.campaignAI.pfnLoadIAConstants = &CAIGestion_President::LoadIAConstants;
    plugins.campaignAI.pfnClearIAConstants = &CAIGestion_President::ClearIAConstants;
}
