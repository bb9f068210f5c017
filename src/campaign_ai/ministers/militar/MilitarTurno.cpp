// The military minister's turn: the picture rebuilt, the actions planned handed to the president oldest
// first; the report refreshed from the same picture; the border proportion.
#include "campaign_ai/ministers/militar/Militar.h"

#include "campaign/state/DatosIAGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign_ai/President.h"

// Runs one turn of military planning as a fixed sequence over a shared influence graph. Merging
// and the putting to sea of ships take effect at once, while the other steps shown queue actions
// and write the expected result into the graph, so each later step plans on what earlier ones
// left. The queue is then drained into the president. The report and the border proportion read
// the same graph outside that sequence.
bool CAIGestion_Militar::CheckNewTurn()
{
    if (!m_bInit || !CAIGestion_Minister::CheckNewTurn())
        return false;
    m_InfluenceGraph.LimpiarUnidadesConAccion();
    ReconstruirGrafo();
    if (m_bGrafoListo)
    {
        // Merging changes battalions in the military manager directly, so the graph's units are
        // read again before planning; otherwise later steps could work with battalions already
        // merged away.
        FusionarBatallones();
        m_InfluenceGraph.RefrescarUnidades();
    }
    EvaluarSituaciones();
    PlanificarDefensa();
    PlanificarDesacuartelar();
    PlanificarGuarniciones();
    // Planning has moved battalions within the graph since the first evaluation, so the current
    // situation is computed again; the working copy keeps the earlier picture.
    EvaluarSituacion(m_SituacionActual, CAIGestion_EvaluadorSituacionMilitar::kTodo);
    PlanificarAcciones();
    CrearFlotas();
    IAIGestion_President* pPresident = GetPresident();
    // Front to back order matters, as an army's extraction is queued ahead of its refills. Without
    // a president the actions are dropped, so the queue ends empty either way.
    while (!m_AccionesPendientes.empty())
    {
        if (pPresident != nullptr)
            pPresident->AddAction(m_AccionesPendientes.front());
        m_AccionesPendientes.pop_front();
    }
    return true;
}

void CAIGestion_Militar::EvaluarSituaciones()
{
    EvaluarSituacion(m_SituacionActual, CAIGestion_EvaluadorSituacionMilitar::kTodo);
    m_SituacionTrabajo.Assign(m_SituacionActual);
}

void CAIGestion_Militar::EvaluateOrder(uint32_t& uStatus, const TAIGestionOrder& /*orden*/)
{
    uStatus = kStatusOk;
}

void CAIGestion_Militar::GetOrderCost(sRiquezas& coste, const TAIGestionOrder& /*orden*/)
{
    coste = sRiquezas();
}

void CAIGestion_Militar::UpdateReport(bool /*bCompleto*/)
{
    if (!m_bInit || !m_bGrafoListo)
        return;
    // Refreshes the graph instead of rebuilding it, and overwrites the current situation but not
    // the working copy.
    RefrescarGrafo();
    EvaluarSituacion(m_SituacionActual, CAIGestion_EvaluadorSituacionMilitar::kTodo);
    const uint32_t uIDJugador = GetIDJugador();
    CAIGestion_MilitarReport::SContexto c;
    c.pGrafo = &m_InfluenceGraph;
    c.pSituacion = &m_SituacionActual;
    c.uIDJugador = uIDJugador;
    const CJugador* pJugador =
        m_svcGestorJugadores.Get() != nullptr ? m_svcGestorJugadores->GetJugador(uIDJugador) : nullptr;
    c.uIdxDefPais = pJugador != nullptr ? pJugador->GetIdxIDDefPais() : 0;
    c.uTurno = m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetActTurn() : 0;
    c.pConflictos = m_InfluenceGraph.GetEvaluadorConflictos();
    c.pReglas = m_CEvaluadorReglas.Get();
    c.pDefTropas = m_svcDefTropas.Get();
    c.pGestorMilitar = m_svcGestorMilitar.Get();
    c.pMapa = m_svcMapaGestion.Get();
    c.pDefConstrucciones = m_svcDefConstrucciones.Get();
    c.pDefBarcos = m_svcDefBarcos.Get();
    c.pJugadores = m_svcGestorJugadores.Get();
    c.pRelaciones = m_svcGestorRelaciones.Get();
    c.pConfiguracion = &m_svcAIGestion_DatosConfiguracion;
    CDatosIAGestion* pDatos =
        m_svcEstadoJuego.Get() != nullptr ? m_svcEstadoJuego->GetDatosIAGestion() : nullptr;
    // The stored memory is fetched after confirming that this player has an AI entry; otherwise
    // the report gets null.
    c.pMemoria = pDatos != nullptr && pDatos->HayIA(uIDJugador) ? &pDatos->GetIAMilitar(uIDJugador) : nullptr;
    c.fProporcionFrontera = GetProporcionFrontera();
    m_Report.Calcular(c);
}

float CAIGestion_Militar::GetProporcionFrontera()
{
    const uint32_t uIDJugador = GetIDJugador();
    const auto& distancias = m_InfluenceGraph.GetTablaDistancias().m_mapDistanciaAJugador;
    const auto it = distancias.find(uIDJugador);
    const std::vector<TGraphNode>& nodos = m_InfluenceGraph.GetNodes();
    uint32_t a = 0;
    uint32_t b = 0;
    for (const uint32_t uNodo : m_InfluenceGraph.GetTerrestre())
    {
        if (uNodo >= nodos.size())
            continue;
        // Own land nodes whose table distance is not exactly 1 count on neither side; without a
        // distance row for the player, no own node counts.
        if (!nodos[uNodo].data.bPropia)
            ++b;
        else if (it != distancias.end() && uNodo < it->second.size() && it->second[uNodo] == 1)
            ++a;
    }
    // With 3 own nodes at distance 1 and 9 not owned, the result is 3 / 12 = 0.25. When neither
    // kind exists it is 1, which also avoids dividing by zero.
    return a + b == 0 ? 1.0f : static_cast<float>(a) / static_cast<float>(a + b);
}
#include "platform/Safeguards.h"
