// The military minister's targets and what-ifs: a change made tentatively, a list evaluated, the change
// undone, and a score of the list read.
#include "campaign_ai/ministers/militar/Militar.h"

#include "campaign_ai/ministers/militar/EstadoVirtual.h"

#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/defs/TecnologiaDefs.h"
#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/records/DiplomacyRecords.h"
#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign/world/players/CampaignAIPresident.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_ai/President.h"

namespace
{
// Answers what-if questions for the military minister: how a war, a mutual protection, a building
// or a technology would change the situation. Diplomatic trials are made inside the scope of a
// CEstadoVirtual and evaluated before it closes; the allied war changes just the relations of its
// own list, and the construction trial touches the real province and player and takes its changes
// back by hand. The results go to local lists, so m_SituacionActual stays the base of comparison.
constexpr uint32_t kMascaraGuerra = 6;
constexpr uint32_t kMascaraProteccion = 4;
constexpr uint32_t kTiposGananciaConstruccion = 32694;
} // namespace

// The own player is answered directly, without the control. For others the result is null when
// there is no control, no president of the expected class or no military minister, so callers must
// check it.
CAIGestion_Militar* CAIGestion_Militar::MinistroDe(uint32_t uX)
{
    if (uX == GetIDJugador())
        return this;
    auto* pPresidente = m_IAIGestionControl.Get() != nullptr
                            ? dynamic_cast<IAIGestion_President*>(m_IAIGestionControl->GetPresidente(uX))
                            : nullptr;
    return pPresidente != nullptr
               ? dynamic_cast<CAIGestion_Militar*>(pPresidente->GetMinister(MINISTER_MILITAR))
               : nullptr;
}

// Passage granted in either direction, or a protection, rules a player out even if the two are at
// war. Otherwise a war counts whether it stands in the minister's relations or just in those of
// the current situation.
bool CAIGestion_Militar::EsObjetivoValido(uint32_t uIDJugador) const
{
    const uint32_t uA = GetIDJugador();
    const CAIGestion_MilitarRelaciones& r = m_svcMilitarRelaciones;
    if (r.TienePermisoPaso(uA, uIDJugador) || r.TienePermisoPaso(uIDJugador, uA) ||
        r.TieneProteccion(uIDJugador, uA))
        return false;
    return r.SonEnemigos(uIDJugador, uA) || m_SituacionActual.GetRelaciones().SonEnemigos(uIDJugador, uA);
}

float CAIGestion_Militar::EvaluarGuerra(uint32_t uA, const std::set<uint32_t>& S)
{
    CAIGestion_ListaSituacionMilitar lista(uA, 500);
    {
        // The inner block sets the life of the virtual state: the evaluation must run before it
        // closes, or it would not see the declared wars. The score needs only the list and can be
        // read afterwards.
        const CEstadoVirtual virtual_(m_svcGestorDiplomacia.Get());
        if (m_svcGestorDiplomacia.Get() != nullptr)
            for (const uint32_t uB : S)
                if (uB != uA)
                    m_svcGestorDiplomacia->DeclararGuerra(uA, uB, true, false, true, false);
        EvaluarSituacion(lista, kMascaraGuerra);
    }
    return lista.ScoreFirstGroup(uA);
}

float CAIGestion_Militar::EvaluarProteccionMutua(uint32_t uA, const std::set<uint32_t>& S)
{
    // With no partner to add, the own player's value is already in the report, so no evaluation is
    // run. Another player with an empty set still goes through the full path.
    if (uA == GetIDJugador() && S.empty())
        return m_Report.GetData()->nivelDefensivo;
    CAIGestion_ListaSituacionMilitar lista(uA, 500);
    {
        const CEstadoVirtual virtual_(m_svcGestorDiplomacia.Get());
        if (m_svcGestorDiplomacia.Get() != nullptr)
        {
            // The treaty lasts the maximum number of turns the rules allow for mutual protection,
            // or 0 when there is no rules evaluator.
            const uint32_t uTurnos = m_CEvaluadorReglas.Get() != nullptr
                                         ? m_CEvaluadorReglas->GetReglasGenerales()
                                               .reglasDiplomacia.maxTurnosTratos.uProteccionMutua
                                         : 0;
            for (const uint32_t uB : S)
            {
                if (uB == uA)
                    continue;
                TMensajeDiplomatico m;
                m.uIDJugadorEmisor = uA;
                m.uIDJugadorReceptor = uB;
                m.tipo = svcGestorDiplomacia::MD_PROTECCIONMUTUA;
                m.uTurnos = uTurnos;
                m_svcGestorDiplomacia->AplicarProteccionMutua(m);
            }
        }
        EvaluarSituacion(lista, kMascaraProteccion);
    }
    return lista.ScoreSecondGroup(uA);
}

// Adds protection partners to S. With S = {5} and 5 protected with 3 and 8, both are inserted; 8
// lies ahead, so its partners are added too, while 3 lies behind the walk and its own partners are
// not followed.
std::set<uint32_t> CAIGestion_Militar::CierreAliados(const std::set<uint32_t>& S) const
{
    std::set<uint32_t> cierre = S;
    // A set's iterators stay valid while it grows, and the walk reaches the members inserted above the one
    // being visited: exactly the partners that are visited in turn.
    for (auto it = cierre.begin(); it != cierre.end(); ++it)
    {
        const auto socios = m_svcMilitarRelaciones.m_proteccion.find(*it);
        if (socios == m_svcMilitarRelaciones.m_proteccion.end())
            continue;
        for (const auto& socio : socios->second)
            cierre.insert(socio.id_jugador);
    }
    return cierre;
}

float CAIGestion_Militar::EvaluarGuerraConAliados(uint32_t uA, const std::set<uint32_t>& S)
{
    CAIGestion_ListaSituacionMilitar lista(uA, 500);
    // The enemies are written into this list's own relations, so there is no diplomatic state to
    // restore.
    lista.GetRelaciones().AddEnemigosDe(uA, CierreAliados(S));
    EvaluarSituacion(lista, kMascaraProteccion);
    return lista.ScoreSecondGroup(uA);
}

// Index 0 means no building or no technology, so either can be tried alone or both together. The
// return value is the relative gain over the current situation, or 0 when the graph is not ready.
float CAIGestion_Militar::EvaluarConstruccion(uint32_t uIdxEdificio, uint32_t uIdxTecnologia,
                                              uint32_t uIDProvincia)
{
    if (!m_bGrafoListo)
        return 0.0f;
    CProvincia* pProvincia = uIdxEdificio != 0 && m_svcMapaGestion.Get() != nullptr
                                 ? m_svcMapaGestion->GetProvincia(uIDProvincia)
                                 : nullptr;
    CJugador* pJugador = uIdxTecnologia != 0 && m_svcGestorJugadores.Get() != nullptr
                             ? m_svcGestorJugadores->GetJugadorMutable(GetIDJugador())
                             : nullptr;
    // A non-zero id implies a province, and a set handle implies a player. The tests on them below
    // therefore also guard the pointers, both when applying the trial and when undoing it.
    const uint32_t uIDEdificio = pProvincia != nullptr && m_svcDefConstrucciones.Get() != nullptr
                                     ? m_svcDefConstrucciones->GetIDFromIdx(uIdxEdificio).Id()
                                     : 0;
    const StrHandle hTecnologia = pJugador != nullptr && m_svcDefTecnologias.Get() != nullptr
                                      ? m_svcDefTecnologias->GetIDFromIdx(uIdxTecnologia)
                                      : StrHandle();
    if (uIDEdificio != 0)
        pProvincia->AddConstruccionTentativa(uIDEdificio);
    if (hTecnologia)
        pJugador->SuponerTecnologia(hTecnologia);
    // The graph must take in the tentative building before the evaluation reads it.
    m_InfluenceGraph.ActualizarEdificios();
    CAIGestion_ListaSituacionMilitar copia(GetIDJugador(), 500);
    copia.Assign(m_SituacionActual);
    EvaluarSituacion(copia, CAIGestion_EvaluadorSituacionMilitar::kTodo);
    const float g = m_SituacionActual.RelativeGain(copia, kTiposGananciaConstruccion);
    if (uIDEdificio != 0)
        pProvincia->QuitarConstruccionTentativa();
    if (hTecnologia)
        pJugador->RetirarTecnologiaSupuesta();
    // Refreshed again so that nothing of the trial stays in the picture.
    m_InfluenceGraph.ActualizarEdificios();
    return g;
}
#include "platform/Safeguards.h"
