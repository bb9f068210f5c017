// The script's data functions about ports, the military report, requests for help and quest priorities. The
// military report's lists do not ask for a bound president: the script calls them only during a turn.
#include "campaign/state/DatosIAGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign_ai/AIPresident.h"
#include "campaign_ai/ministers/militar/Militar.h"
#include "campaign_ai/reports/MilitarReport.h"
#include "campaign_ai/script/CallbacksAIBase.h"
#include "campaign_ai/script/ScriptArgs.h"
#include "campaign_ai/script/ScriptResults.h"
#include "core/containers/KeyedPoolList.h"

#include <map>
#include <vector>

// Answers the script's questions about ports, the military report, help requests and quest
// priorities. Each query checks its arguments and the objects it depends on, and returns a plain 0
// when something is missing; otherwise it gathers its values and passes them to one of the
// Devolver helpers. InformeMilitar is the common source for the six key lists and the visibility
// figure, and gives null while no president is bound, which turns those queries into the same
// plain 0.
const IAIGestion_MilitarReport* svcCallbacksAIBase::InformeMilitar() const
{
    return m_pPresident != nullptr ? m_pPresident->GetMilitarReport() : nullptr;
}

namespace
{
/// The keys of one of the military report's maps, in key order.
template <class V>
int ClavesInforme(const IAIGestion_MilitarReport* pReport,
                  std::map<uint32_t, V> TAIGestionMilitarReport::*pMapa)
{
    // The member pointer picks the map, so one body serves maps with different value types: only
    // the keys are read. An empty map still goes through DevolverClaves, whereas a missing report
    // returns 0 directly.
    return pReport != nullptr ? DevolverClaves(pReport->GetData()->*pMapa) : 0;
}
} // namespace

// Shared by several script names that stay callable but give no answer. Arguments are ignored, and
// 0 is what the other queries return when they cannot answer.
int svcCallbacksAIBase::Nada(const VariantList& /*args*/)
{
    return 0;
}

// Walks the player's countries, then each country's provinces, and keeps those with a port in the
// order met. A player without ports still gets an empty list through Devolver, which is not the
// same path as the 0 for bad input.
int svcCallbacksAIBase::GetProvinciasConPuerto(const VariantList& args)
{
    const CJugador* pJugador = JugadorDelArgumento(args);
    if (pJugador == nullptr || m_svcMapaGestion.Get() == nullptr)
        return 0;
    CKeyedPoolList paises(true);
    pJugador->GetPaisesControlados(paises);
    // Collected apart from the result so that an early return drops everything: if the third
    // province is unknown, the two ports already found are not reported.
    std::vector<uint32_t> conPuerto;
    for (const CKeyedPoolList::SNode* pPais = paises.GetFirst(); pPais != nullptr; pPais = pPais->m_pNext)
    {
        CKeyedPoolList provincias(true);
        m_svcMapaGestion->GetProvinciasDePais(pPais->m_data, provincias, false);
        for (const CKeyedPoolList::SNode* p = provincias.GetFirst(); p != nullptr; p = p->m_pNext)
        {
            // A partial list would read as the whole: a missing province gives none at all.
            if (m_svcMapaGestion->GetProvincia(p->m_data) == nullptr)
                return 0;
            if (m_svcMapaGestion->HasPuertoProvincia(p->m_data))
                conPuerto.push_back(p->m_data);
        }
    }
    VariantList valores;
    AnadirLista(valores, conPuerto);
    return Devolver(valores);
}

// The barracks are the keys of datosBatallones; datosCuarteles feeds GetPaisesSinCuartel instead.
// Ports follow the same pattern, with datosBarcos here and datosPuertos for provinces without one.
// An unexpected argument replaces the report with null and so gives 0.
int svcCallbacksAIBase::GetCuarteles(const VariantList& args)
{
    return ClavesInforme(args.empty() ? InformeMilitar() : nullptr,
                         &TAIGestionMilitarReport::datosBatallones);
}

int svcCallbacksAIBase::GetPuertosMilitares(const VariantList& args)
{
    return ClavesInforme(args.empty() ? InformeMilitar() : nullptr, &TAIGestionMilitarReport::datosBarcos);
}

int svcCallbacksAIBase::GetPaisesSinCuartel(const VariantList& args)
{
    return ClavesInforme(args.empty() ? InformeMilitar() : nullptr, &TAIGestionMilitarReport::datosCuarteles);
}

int svcCallbacksAIBase::GetProvinciasSinPuerto(const VariantList& args)
{
    return ClavesInforme(args.empty() ? InformeMilitar() : nullptr, &TAIGestionMilitarReport::datosPuertos);
}

int svcCallbacksAIBase::GetEfectivosDanados(const VariantList& args)
{
    return ClavesInforme(args.empty() ? InformeMilitar() : nullptr,
                         &TAIGestionMilitarReport::mejoraBatallones);
}

int svcCallbacksAIBase::GetBarcosDanados(const VariantList& args)
{
    return ClavesInforme(args.empty() ? InformeMilitar() : nullptr, &TAIGestionMilitarReport::mejoraBarcos);
}

int svcCallbacksAIBase::GetNecesidadMejorarVisibilidadMilitar(const VariantList& args)
{
    const IAIGestion_MilitarReport* pReport = args.empty() ? InformeMilitar() : nullptr;
    // A figure of 0.0 is still returned through DevolverFloat; only a missing report or a stray
    // argument skips it.
    return pReport != nullptr ? DevolverFloat(pReport->GetData()->fComplementoFrontera) : 0;
}

int svcCallbacksAIBase::GetJugadoresPeticionAyuda(const VariantList& args)
{
    // The tests run left to right, so the service is not touched until it is known to exist.
    CDatosIAGestion* pDatos = m_pPresident != nullptr && args.empty() && m_svcEstadoJuego.Get() != nullptr
                                  ? m_svcEstadoJuego->GetDatosIAGestion()
                                  : nullptr;
    if (pDatos == nullptr)
        return 0;
    // Rejected requests are left out. A sender with two open requests is added twice, as nothing
    // here removes duplicates.
    std::vector<uint32_t> jugadores;
    for (const auto& peticion : pDatos->GetIADiplomatica(m_pPresident->GetIDJugador()).lPeticionesAyuda)
        if (!peticion.bRechazada)
            jugadores.push_back(peticion.uIDJugadorEmisor);
    VariantList valores;
    AnadirLista(valores, jugadores);
    return Devolver(valores);
}

int svcCallbacksAIBase::GetBatallonesParaEnvio(const VariantList& args)
{
    CScriptLector lector(args);
    uint32_t uX = 0;
    // The cast gives null both for an absent minister and for one of another class, so the single
    // test below covers both.
    auto* pMilitar = m_pPresident != nullptr
                         ? dynamic_cast<CAIGestion_Militar*>(m_pPresident->GetMinister(MINISTER_MILITAR))
                         : nullptr;
    // Natural must come before Completo, which only holds once the cursor has passed the last
    // value.
    if (pMilitar == nullptr || !lector.Natural(uX) || !lector.Completo())
        return 0;
    std::vector<uint32_t> batallones;
    pMilitar->GetBatallonesParaEnvio(uX, batallones);
    VariantList valores;
    AnadirLista(valores, batallones);
    return Devolver(valores);
}

int svcCallbacksAIBase::GetPrioridadQuestPorRecompensa(const VariantList& args)
{
    CScriptLector lector(args);
    int32_t iIniciativa = 0;
    if (m_pPresident == nullptr || !lector.Entero(iIniciativa) || !lector.Completo())
        return 0;
    // The script passes an initiative number, such as 28 for TINI_QUEST_CARTOGRAFIA, which is
    // turned into a quest key before the president rates it.
    return DevolverFloat(m_pPresident->GetPrioridadQuest(GetQuestKeyByInitiative(iIniciativa)));
}

#include "platform/Safeguards.h"
