// CAIGestion_InfluenceGraph: military buildings and garrisoned battalions in the nodes' buckets: who could
// have a battalion where, and how soon.
#include "campaign_ai/graph/InfluenceGraph.h"

// Keeps, in each land node, lists of the buildings and battalions that could act there, filed by
// delay and then by player; a delay outside 0 to kNumCubetas - 1 is dropped. The two Propagar
// methods walk the land nodes and either add or remove an ID. Removal works out the same buckets
// again, so it must run before the distances, the node or the building's turns change, or old
// entries stay behind.
void CAIGestion_InfluenceGraph::AnadirACubeta(TCubetas& cubetas, int32_t iHops, uint32_t uIDJugador, uint32_t uID)
{
    if (iHops >= 0 && iHops < static_cast<int32_t>(kNumCubetas))
        cubetas[static_cast<size_t>(iHops)][uIDJugador].insert(uID);
}

// Removing an ID that isn't there does nothing. A player's set is erased once it is empty, so a
// player found in a bucket has at least one unit in it.
void CAIGestion_InfluenceGraph::QuitarDeCubeta(TCubetas& cubetas, int32_t iHops, uint32_t uIDJugador, uint32_t uID)
{
    if (iHops < 0 || iHops >= static_cast<int32_t>(kNumCubetas))
        return;
    auto& cubeta = cubetas[static_cast<size_t>(iHops)];
    const auto it = cubeta.find(uIDJugador);
    if (it == cubeta.end())
        return;
    it->second.erase(uID);
    if (it->second.empty())
        cubeta.erase(it);
}

// Clears the lists of this node alone; the building and battalion records stay as they are.
void CAIGestion_InfluenceGraph::ResetBucketsEdificios(uint32_t uNodo)
{
    if (uNodo >= m_vNodos.size())
        return;
    TGraphNodeData& d = m_vNodos[uNodo].data;
    d.vEdificios = TCubetas();
    d.vGuarniciones = TCubetas();
}

// The bucket is the hops plus the building's turns: with uTurnos 2, a node one hop away lists it
// in bucket 3.
void CAIGestion_InfluenceGraph::PropagarEdificio(uint32_t uIDEdificio, uint32_t uIDJugador, uint32_t uNodo,
                                                 bool bAnadir)
{
    const uint32_t uTurnos = m_mapEdificios.Find(uIDEdificio).uTurnos;
    for (uint32_t c : m_vTerrestre)
    {
        const int32_t iHops = m_TablaDistancias.GetDistancia(uNodo, c, uIDJugador);
        if (iHops < 0 || c >= m_vNodos.size())
            continue;
        // Added in 64 bits so that a very large uTurnos can't wrap round to a low bucket.
        const int64_t iTotal = int64_t{iHops} + uTurnos;
        if (iTotal >= static_cast<int64_t>(kNumCubetas))
            continue;
        TCubetas& cubetas = m_vNodos[c].data.vEdificios;
        if (bAnadir)
            AnadirACubeta(cubetas, static_cast<int32_t>(iTotal), uIDJugador, uIDEdificio);
        else
            QuitarDeCubeta(cubetas, static_cast<int32_t>(iTotal), uIDJugador, uIDEdificio);
    }
}

void CAIGestion_InfluenceGraph::PropagarGuarnicion(uint32_t uIDBatallon, uint32_t uIDJugador, uint32_t uNodo,
                                                   bool bAnadir)
{
    // Remembers the player used for listing, so that RetirarGuarnicion can take the entries out
    // under the same one.
    if (bAnadir)
        m_mapGuarniciones.Get(uIDBatallon).uIDJugadorCubetas = uIDJugador;
    for (uint32_t c : m_vTerrestre)
    {
        const int32_t iHops = m_TablaDistancias.GetDistancia(uNodo, c, uIDJugador);
        if (iHops < 0 || c >= m_vNodos.size())
            continue;
        TCubetas& cubetas = m_vNodos[c].data.vGuarniciones;
        if (bAnadir)
            AnadirACubeta(cubetas, iHops, uIDJugador, uIDBatallon);
        else
            QuitarDeCubeta(cubetas, iHops, uIDJugador, uIDBatallon);
    }
}

void CAIGestion_InfluenceGraph::RetirarGuarnicion(uint32_t uIDBatallon)
{
    // Taken out under the player it was listed under, which may be its province's empire player rather than
    // its owner: otherwise its entries would stay behind.
    TInfoGuarnicion& g = m_mapGuarniciones.Get(uIDBatallon);
    PropagarGuarnicion(uIDBatallon, g.uIDJugadorCubetas, g.uNodo, false);
    g.bRetirada = true;
}

// Lists the battalion again from the node its record holds now, under the player noted when it was
// last added. To move one, withdraw it, change its node and then call this.
void CAIGestion_InfluenceGraph::ReponerGuarnicion(uint32_t uIDBatallon)
{
    TInfoGuarnicion& g = m_mapGuarniciones.Get(uIDBatallon);
    PropagarGuarnicion(uIDBatallon, g.uIDJugadorCubetas, g.uNodo, true);
    g.bRetirada = false;
}

#include "platform/Safeguards.h"
