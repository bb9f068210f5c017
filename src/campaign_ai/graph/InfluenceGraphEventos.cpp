// CAIGestion_InfluenceGraph: initialisation and reset, and the unit events with which the military minister
// moves, embarks, lands and takes out units, for good or around a what-if, with an exact undo.
#include "campaign_ai/graph/InfluenceGraph.h"

#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/state/records/ConflictRecords.h"

// Prepares the graph for one player and applies unit events to it, real or assumed. An event
// withdraws the unit's entries while its record still holds the old node, then writes the new ones
// and refreshes the ports or derived tables that depend on them. Taking a unit out leaves its
// owner and node in the record, which is what lets the Reponer methods write the same entries
// again. A battle result is undone by passing the same result to the mirror method.
bool CAIGestion_InfluenceGraph::InitGrafo(uint32_t uIDJugador, const std::string& sCarpeta,
                                          CEvaluadorConflictos* pEvaluador)
{
    // Without a player or an evaluator nothing is changed, and the answer is whether the graph was
    // already ready.
    if (uIDJugador == 0 || pEvaluador == nullptr)
        return IsGraphReady();
    m_pEvaluadorConflictos = pEvaluador;
    m_id_jugador = uIDJugador;
    m_GraphPath = sCarpeta;
    // Read for every initialisation, so that a later campaign's rules are the ones used.
    m_uMaxEjercitos =
        m_pReglas != nullptr ? m_pReglas->GetReglasGenerales().reglasCapacidadProvincia.uMaxEjercitos : 0;
    if (Init(sCarpeta))
    {
        // The node count sizes the distance table and is an upper bound for both land lists, so it
        // is taken only after a successful load.
        m_uNumNodes = static_cast<uint32_t>(m_vNodos.size());
        m_TablaDistancias.Init(m_uNumNodes);
        m_vTerrestre.reserve(m_uNumNodes);
        m_vTerrestrePropios.reserve(m_uNumNodes);
        ActualizarNodosMar();
        ActualizarNodosTierra();
        CalcularDistanciasMar();
    }
    return IsGraphReady();
}

void CAIGestion_InfluenceGraph::Reset()
{
    if (!IsGraphReady())
        return;
    CAIGestion_PrecomputedGraph::Reset();
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<TGraphNode>().swap(m_vNodos);
    m_id_jugador = 0;
    m_pEvaluadorConflictos = nullptr;
    m_TablaDistancias.Clear();
}

void CAIGestion_InfluenceGraph::MoverEjercito(uint32_t uIDEjercito, uint32_t uNodo, uint32_t uIDJugador)
{
    if (!ExisteEjercito(uIDEjercito))
        return;
    TInfoEjercito& r = m_mapEjercitos.Get(uIDEjercito);
    const uint32_t uAntes = r.uNodo;
    // The old entries go first, found from the old node; uIDJugador must be the player they were
    // written for.
    PropagarEjercito(uIDEjercito, uIDJugador, uAntes, false);
    PropagarEjercito(uIDEjercito, uIDJugador, uNodo, true);
    r.uNodo = uNodo;
    // A move between two nodes of the player's own empire skips this recalculation; it runs as
    // soon as either end lies outside.
    if (ImperioDe(uNodo) != uIDJugador || ImperioDe(uAntes) != uIDJugador)
        CalcularTablasDerivadas();
}

void CAIGestion_InfluenceGraph::Embarcar(uint32_t uIDFlota, uint32_t uIDEjercito, uint32_t uIDJugador)
{
    if (!ExisteEjercito(uIDEjercito) || !ExisteFlota(uIDFlota))
        return;
    TInfoEjercito& r = m_mapEjercitos.Get(uIDEjercito);
    TInfoFlota& q = m_mapFlotas.Get(uIDFlota);
    const uint32_t uAntes = r.uNodo;
    // The army gets no new land entries while aboard: it takes the fleet's node and its strength
    // is counted in the fleet's record.
    PropagarEjercito(uIDEjercito, uIDJugador, uAntes, false);
    r.uNodo = q.uNodo;
    q.presenciaEjercito = r.presencia;
    q.uIDEjercitoTransportado = uIDEjercito;
    EvaluarPuertos(uIDJugador);
    if (ImperioDe(uAntes) != uIDJugador)
        CalcularTablasDerivadas();
}

void CAIGestion_InfluenceGraph::Desembarcar(uint32_t uIDFlota, uint32_t uIDEjercito, uint32_t uNodo,
                                            uint32_t uIDJugador)
{
    if (!ExisteEjercito(uIDEjercito) || !ExisteFlota(uIDFlota))
        return;
    TInfoFlota& q = m_mapFlotas.Get(uIDFlota);
    // Nothing is withdrawn first, because Embarcar already removed the army's land entries.
    PropagarEjercito(uIDEjercito, uIDJugador, uNodo, true);
    m_mapEjercitos.Get(uIDEjercito).uNodo = uNodo;
    q.presenciaEjercito = TPresenciaMilitar();
    q.uIDEjercitoTransportado = 0;
    EvaluarPuertos(uIDJugador);
    if (ImperioDe(uNodo) != uIDJugador)
        CalcularTablasDerivadas();
}

void CAIGestion_InfluenceGraph::MoverFlota(uint32_t uIDFlota, uint32_t uNodo, uint32_t uIDJugador)
{
    TInfoFlota& q = m_mapFlotas.Get(uIDFlota);
    // An entry with node, turn and player all 0 stands for a fleet that was never recorded.
    if (q.uNodo == 0 && q.uTurno == 0 && q.uIDJugador == 0)
        return;
    // Must run before q.uNodo changes. It also moves the fleet's entry from one sea's naval memory
    // to the other's.
    PropagarFlota(uIDFlota, uIDJugador, q.uNodo, false);
    PropagarFlota(uIDFlota, uIDJugador, uNodo, true);
    q.uNodo = uNodo;
    EvaluarPuertos(uIDJugador);
}

void CAIGestion_InfluenceGraph::RetirarEjercito(uint32_t uIDEjercito)
{
    TInfoEjercito& r = m_mapEjercitos.Get(uIDEjercito);
    // The node and owner stay in the record so that ReponerEjercitos can rebuild these entries;
    // the army must not be moved in between.
    PropagarEjercito(uIDEjercito, r.uIDJugador, r.uNodo, false);
    r.bRetirado = true;
}

void CAIGestion_InfluenceGraph::RetirarEjercitos(const CIdSet& ejercitos)
{
    for (uint32_t uID : ejercitos)
        RetirarEjercito(uID);
}

void CAIGestion_InfluenceGraph::ReponerEjercitos(const CIdSet& ejercitos)
{
    for (uint32_t uID : ejercitos)
    {
        TInfoEjercito& r = m_mapEjercitos.Get(uID);
        PropagarEjercito(uID, r.uIDJugador, r.uNodo, true);
        r.bRetirado = false;
    }
}

void CAIGestion_InfluenceGraph::RetirarFlota(uint32_t uIDFlota)
{
    TInfoFlota& q = m_mapFlotas.Get(uIDFlota);
    // The remembered entry in the sea's memory goes too; ReponerFlota writes it again from the
    // presences kept in the record.
    PropagarFlota(uIDFlota, q.uIDJugador, q.uNodo, false);
    q.bRetirada = true;
}

void CAIGestion_InfluenceGraph::ReponerFlota(uint32_t uIDFlota)
{
    TInfoFlota& q = m_mapFlotas.Get(uIDFlota);
    PropagarFlota(uIDFlota, q.uIDJugador, q.uNodo, true);
    q.bRetirada = false;
}

namespace
{
std::vector<uint32_t> Lista(const CIdSet& ids) { return {ids.begin(), ids.end()}; }
} // namespace

// Result 1 takes out every defending army and result 2 every attacking one. A side not wiped out
// this way loses only its destroyed armies and battalions, so any other result applies losses to
// both.
void CAIGestion_InfluenceGraph::AplicarResultadoBatalla(const TInfoResultadoBatalla& resultado)
{
    const TInfoConflicto& c = resultado.infoConflicto;
    if (resultado.resultado == 1)
        RetirarEjercitos(c.setAgrupDefensoras);
    else
    {
        RetirarEjercitos(c.setAgrupDefensorasDestruidas);
        SacarBatallones(Lista(c.setEfecDefensoresDestruidos));
    }
    if (resultado.resultado == 2)
        RetirarEjercitos(c.setAgrupAtacantes);
    else
    {
        RetirarEjercitos(c.setAgrupAtacantesDestruidas);
        SacarBatallones(Lista(c.setEfecAtacantesDestruidos));
    }
    if (resultado.resultado == 1)
        CalcularTablasDerivadas();
}

// Needs the same result that was applied, since its sets say which armies to put back and which
// battalions to return.
void CAIGestion_InfluenceGraph::DeshacerResultadoBatalla(const TInfoResultadoBatalla& resultado)
{
    const TInfoConflicto& c = resultado.infoConflicto;
    if (resultado.resultado == 1)
        ReponerEjercitos(c.setAgrupDefensoras);
    else
    {
        ReponerEjercitos(c.setAgrupDefensorasDestruidas);
        DevolverBatallones(Lista(c.setEfecDefensoresDestruidos));
    }
    if (resultado.resultado == 2)
        ReponerEjercitos(c.setAgrupAtacantes);
    else
    {
        ReponerEjercitos(c.setAgrupAtacantesDestruidas);
        DevolverBatallones(Lista(c.setEfecAtacantesDestruidos));
    }
    // Runs after the defenders are back, so that the derived tables count them again.
    if (resultado.resultado == 1)
        CalcularTablasDerivadas();
}

#include "platform/Safeguards.h"
