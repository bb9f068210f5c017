// The table of the order constructors and data functions with their argument counts, and the campaign AI's
// plug-in: its factories and AI constants for the campaign.
#include "app/plugins/Plugins.h"
#include "campaign_ai/AIPresident.h"
#include "campaign_ai/RegisterCampaignAI.h"
#include "campaign_ai/script/CallbacksAIBase.h"

namespace
{
struct SNativa
{
    const char* szNombre;
    int iArgs;
    svcCallbacksAIBase::Native pfn;
};

using S = svcCallbacksAIBase;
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
};

ICampaignAIPresident* CrearPresidente(CProc* /*pOwner*/)
{
    return new CAIGestion_President();
}

ICampaignAIScriptService* CrearServicioScript(CProc* /*pOwner*/)
{
    return new svcCallbacksAIBase();
}
} // namespace

bool svcCallbacksAIBase::RegisterFunctions()
{
    for (const SNativa& nativa : kNativas)
        if (!Registrar(nativa.pfn, nativa.iArgs, nativa.szNombre))
            return false;
    return true;
}

void RegisterCampaignAI(SPlugins& plugins)
{
    plugins.campaignAI.pfnCreatePresident = &CrearPresidente;
    plugins.campaignAI.pfnCreateScriptService = &CrearServicioScript;
    plugins.campaignAI.pfnLoadIAConstants = &CAIGestion_President::LoadIAConstants;
    plugins.campaignAI.pfnClearIAConstants = &CAIGestion_President::ClearIAConstants;
}
