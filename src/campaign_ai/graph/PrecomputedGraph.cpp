// CAIGestion_PrecomputedGraph: services, Init and building the nodes and edges from the map.
#include "campaign_ai/graph/PrecomputedGraph.h"

#include "campaign/state/EstadoJuegoService.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/map/PosicionesMapa.h"
#include "campaign/world/provinces/Provincia.h"
#include "core/containers/KeyedPoolList.h"

namespace
{
// Turns the map's provinces into graph nodes and links each node to its neighbours, unless a cache
// file that fits the map supplies both. Init works out the player's cache path and InitRuta picks
// between loading and building. Nodes are built first, land then sea, and edges after them,
// because an edge holds a pointer into the node vector. That vector and the player's id come from
// the derived class through virtual calls.
constexpr float kAlturaNodo = 50.0f;
constexpr uint32_t kVecinosTierra = 0x9E;
constexpr uint32_t kVecinosMar = 0x6E;

/// The middle of the province's usable cells; (0, 0) for a row without cells.
TVector2 PosicionProvincia(const svcPosicionesMapa* pPosiciones, int32_t iFila)
{
    const svcPosicionesMapa::SRejilla* pRejilla = pPosiciones != nullptr ? pPosiciones->GetRejilla(iFila) : nullptr;
    if (pRejilla == nullptr || pRejilla->vUtilizables.empty())
        return {0.0f, 0.0f};
    // Sums in double and narrows only the final mean. Corners (0, 0) and (10, 4) give (5, 2).
    double x = 0.0;
    double y = 0.0;
    for (const uint32_t uCelda : pRejilla->vUtilizables)
    {
        const TVector2 esquina = pRejilla->Esquina(uCelda);
        x += static_cast<double>(esquina.x);
        y += static_cast<double>(esquina.y);
    }
    const double n = static_cast<double>(pRejilla->vUtilizables.size());
    return {static_cast<float>(x / n), static_cast<float>(y / n)};
}
} // namespace

// The handles are declared before m_Servicios in the class, so they are constructed before their
// pointers are copied here; moving m_Servicios above them would read them too early.
CAIGestion_PrecomputedGraph::CAIGestion_PrecomputedGraph()
    : m_Servicios{m_MapaGestion.Get(), m_GestorJugadores.Get(), m_PosicionesMapa.Get(), m_EstadoJuego.Get()}
{
}

CAIGestion_PrecomputedGraph::CAIGestion_PrecomputedGraph(const SServicios& servicios) : m_Servicios(servicios) {}

CAIGestion_PrecomputedGraph::~CAIGestion_PrecomputedGraph()
{
    m_bGraphReady = false;
}

// Without a player or a definition key the key part stays empty, so folder "ai" gives
// "ai/Graph.GRF"; with key "X" it gives "ai/GraphX.GRF".
std::string CAIGestion_PrecomputedGraph::GetRutaCache(const std::string& sCarpeta) const
{
    std::string sClave;
    const CJugador* pJugador =
        m_Servicios.pGestorJugadores != nullptr ? m_Servicios.pGestorJugadores->GetJugador(GetIDJugador()) : nullptr;
    if (pJugador != nullptr)
    {
        const StrHandle hClave = pJugador->GetDefJugador();
        if (hClave)
            sClave = hClave.Text();
    }
    return sCarpeta + "/" + "Graph" + sClave + "." + "GRF";
}

bool CAIGestion_PrecomputedGraph::Init(const std::string& sCarpeta)
{
    return InitRuta(GetRutaCache(sCarpeta));
}

bool CAIGestion_PrecomputedGraph::InitRuta(const std::string& sRuta)
{
    if (LoadCache(sRuta))
        m_eOrigen = ORIGEN_CARGADO;
    else
    {
        // Land before sea is the order ListarProvincias uses, and CompararConMapa matches a cached
        // file against it place by place. Changing the order in one spot only would make written
        // caches be refused on the next load.
        BuildNodes(NODO_TIERRA);
        BuildNodes(NODO_MAR);
        BuildEdges();
        // A failed write costs only the file: the graph in memory is complete and is marked ready
        // all the same.
        m_eOrigen = SaveCache(sRuta) ? ORIGEN_CONSTRUIDO : ORIGEN_MEMORIA;
    }
    m_bGraphReady = true;
    return true;
}

// The returned reference lasts only until the next append, which may move the vector. Edges keep
// pointers to nodes, so appending after edges exist could leave them dangling.
TGraphNode& CAIGestion_PrecomputedGraph::AppendNode()
{
    std::vector<TGraphNode>& nodos = GetNodes();
    nodos.emplace_back();
    // The index equals the node's place in the vector; the cache writes it as the target of an
    // edge.
    nodos.back().uIndice = static_cast<uint32_t>(nodos.size() - 1);
    return nodos.back();
}

std::vector<CAIGestion_PrecomputedGraph::SProvinciaMapa> CAIGestion_PrecomputedGraph::ListarProvincias() const
{
    std::vector<SProvinciaMapa> provincias;
    if (m_Servicios.pMapaGestion == nullptr)
        return provincias;
    for (const int32_t iTipo : {NODO_TIERRA, NODO_MAR})
    {
        CKeyedPoolList ids(true);
        m_Servicios.pMapaGestion->GetProvinciasDeTipo(static_cast<uint32_t>(iTipo), ids);
        for (const CKeyedPoolList::SNode* p = ids.GetFirst(); p != nullptr; p = p->m_pNext)
        {
            const CProvincia* pProvincia = m_Servicios.pMapaGestion->GetProvincia(p->m_data);
            // A province that cannot be looked up still takes its place, with definition index 0,
            // so the count and the later places do not shift.
            provincias.push_back({p->m_data, iTipo, pProvincia != nullptr ? pProvincia->GetIdxIDDef() : 0});
        }
    }
    return provincias;
}

void CAIGestion_PrecomputedGraph::BuildNodes(int32_t iTipo)
{
    if (m_Servicios.pMapaGestion == nullptr)
        return;
    CKeyedPoolList ids(true);
    m_Servicios.pMapaGestion->GetProvinciasDeTipo(static_cast<uint32_t>(iTipo), ids);
    for (const CKeyedPoolList::SNode* p = ids.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        TGraphNodeData& data = AppendNode().data;
        data.uIDProvincia = p->m_data;
        if (const CProvincia* pProvincia = m_Servicios.pMapaGestion->GetProvincia(p->m_data))
        {
            data.uIdxIDDef = pProvincia->GetIdxIDDef();
            data.bCapital = pProvincia->GetCapital() != nullptr;
            data.uIDJugador = pProvincia->GetIDJugador();
            const TVector2 pos = PosicionProvincia(m_Servicios.pPosicionesMapa, pProvincia->GetFilaRejilla());
            // The map's second coordinate goes into the third component; the middle one is a fixed
            // height. A centre of (5, 2) becomes (5, 50, 2).
            data.vPos = {pos.x, kAlturaNodo, pos.y};
        }
        data.iTipo = iTipo;
    }
}

void CAIGestion_PrecomputedGraph::BuildEdges()
{
    for (TGraphNode& nodo : GetNodes())
        BuildNodeEdges(nodo);
}

void CAIGestion_PrecomputedGraph::BuildNodeEdges(TGraphNode& nodo)
{
    if (m_Servicios.pMapaGestion == nullptr)
        return;
    std::vector<TGraphNode>& nodos = GetNodes();
    CKeyedPoolList vecinos(true);
    m_Servicios.pMapaGestion->GetProvinciasVecinas(
        nodo.data.uIDProvincia, nodo.data.iTipo == NODO_TIERRA ? kVecinosTierra : kVecinosMar, 1, vecinos);
    for (const CKeyedPoolList::SNode* p = vecinos.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        TGraphNode* pDestino = nullptr;
        // Maps the neighbour's province id to its node by a linear search, so building the edges
        // costs about nodes times neighbours times nodes.
        for (TGraphNode& otro : nodos)
            if (otro.data.uIDProvincia == p->m_data)
            {
                pDestino = &otro;
                break;
            }
        // A neighbour the map does not list by kind has no node to point at.
        if (pDestino == nullptr || pDestino == &nodo)
            continue;
        // Different kinds at the two ends make a coast edge, whichever end is land; otherwise the
        // shared kind decides. ReadEdges applies the same rule to a file, so the two must change
        // together.
        const int32_t iTipo = pDestino->data.iTipo != nodo.data.iTipo ? ARISTA_COSTA
                              : nodo.data.iTipo == NODO_TIERRA        ? ARISTA_TIERRA
                                                                      : ARISTA_MAR;
        nodo.vAristas.push_back({pDestino, iTipo});
    }
}

#include "platform/Safeguards.h"
