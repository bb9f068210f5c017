// CAIGestion_InfluenceGraph: the hop searches over the players' land and over the sea, landings, sea routes
// and the derived distance tables.
#include "campaign_ai/graph/InfluenceGraph.h"

#include "campaign/world/provinces/Capital.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/map/MapaGestion.h"
#include "campaign/world/provinces/Provincia.h"
#include "campaign_ai/graph/MilitarRelaciones.h"

// Fills the distance table in two stages. Breadth-first searches first write the base rows, one
// set for each player over land and one for the sea. CalcularTablasDerivadas then combines those
// rows with the ports into landings, sea routes and the distances to players, countries, capitals
// and enemies, so it must run after the searches and after the ports are known. The searches share
// m_vCola as their work queue, so one must end before the next begins. A negative distance means
// there is no path.
CAIGestion_InfluenceGraph::CAIGestion_InfluenceGraph(const SServiciosInfluencia& servicios)
    : CAIGestion_PrecomputedGraph(servicios.grafo), m_pRelaciones(servicios.pRelaciones),
      m_pEstado(servicios.pEstado), m_pControl(servicios.pControl),
      m_pReglas(servicios.pReglas), m_pConfiguracion(servicios.pConfiguracion),
      m_pGestorRelaciones(servicios.pGestorRelaciones), m_pMilitar(servicios.pMilitar),
      m_pGeneradorTropas(servicios.pGeneradorTropas), m_pDefTropas(servicios.pDefTropas),
      m_pMapaSupuestos(servicios.pMapaSupuestos), m_pDefConstrucciones(servicios.pDefConstrucciones),
      m_pDefTecnologias(servicios.pDefTecnologias), m_TablaDistancias(servicios.grafo.pGestorJugadores)
{
    // The tree is given the address of this object's own table, not a copy of it.
    m_Arbol.Attach(&m_TablaDistancias);
}

// Walks the nodes in order and returns the first match. If the province isn't found the result is
// the number of nodes, an index that the range tests in methods such as GetVecinos and PuedeEntrar
// turn away.
uint32_t CAIGestion_InfluenceGraph::BuscarNodoProvincia(uint32_t uIDProvincia) const
{
    for (const TGraphNode& nodo : m_vNodos)
        if (nodo.data.uIDProvincia == uIDProvincia)
            return nodo.uIndice;
    return static_cast<uint32_t>(m_vNodos.size());
}

// Appends to out and keeps what it already holds. Nothing is added for an index outside the graph.
void CAIGestion_InfluenceGraph::GetVecinos(uint32_t uNodo, int32_t iTipo, bool bSoloPropios,
                                           std::vector<uint32_t>& out) const
{
    if (uNodo >= m_vNodos.size())
        return;
    const std::vector<TGraphEdge>& aristas = m_vNodos[uNodo].vAristas;
    out.reserve(out.size() + aristas.size());
    for (const TGraphEdge& arista : aristas)
    {
        const TGraphNodeData& destino = arista.pDestino->data;
        if (destino.iTipo == iTipo && (!bSoloPropios || destino.bPropia))
            out.push_back(arista.pDestino->uIndice);
    }
}

// The player may enter its own land, land where it has right of passage, and land of an enemy.
// Without the relations service only its own land is left.
bool CAIGestion_InfluenceGraph::PuedeEntrar(uint32_t uNodo, uint32_t uIDJugador) const
{
    if (uNodo >= m_vNodos.size())
        return false;
    const uint32_t uDueno = m_vNodos[uNodo].data.uIDJugador;
    if (uDueno == uIDJugador)
        return true;
    return m_pRelaciones != nullptr &&
           (m_pRelaciones->TienePermisoPaso(uIDJugador, uDueno) || m_pRelaciones->SonEnemigos(uIDJugador, uDueno));
}

// Stores one byte for each node so that a search doesn't ask for the relations again at each edge.
// The result is a snapshot: it must be rebuilt when a node's owner, a right of passage or a war
// changes.
void CAIGestion_InfluenceGraph::CalcularEntradas(uint32_t uIDJugador, std::vector<uint8_t>& out) const
{
    out.resize(m_vNodos.size());
    for (uint32_t i = 0; i < m_vNodos.size(); ++i)
        out[i] = PuedeEntrar(i, uIDJugador) ? 1 : 0;
}

// Searches from a single node for a single player. It doesn't reset the row, so the old distances
// must have been cleared beforehand; see BuscarJugador. For many nodes CalcularDistanciasJugadores
// is cheaper, as it builds the entry list once for each player.
void CAIGestion_InfluenceGraph::CalcularDistanciasJugadorDesde(uint32_t uNodo, uint32_t uIDJugador)
{
    const svcGestorJugadores* pJugadores = GetServicios().pGestorJugadores;
    std::vector<uint8_t> entra;
    CalcularEntradas(uIDJugador, entra);
    BuscarJugador(uNodo, uIDJugador, pJugadores != nullptr && pJugadores->CheckPaisInicialJugador(uIDJugador),
                  entra);
}

// Expects a row of negative distances. A neighbour that already holds an equal or shorter distance
// isn't queued, so with old values in the row the search could stop at once. entra must come from
// CalcularEntradas for this same player and graph.
void CAIGestion_InfluenceGraph::BuscarJugador(uint32_t uNodo, uint32_t uIDJugador, bool bPotencia,
                                              const std::vector<uint8_t>& entra)
{
    if (uNodo >= m_vNodos.size())
        return;
    const TGraphNodeData& origen = m_vNodos[uNodo].data;
    // A minor player's search never starts in another empire's capital province.
    if (!bPotencia && origen.bCapital && origen.uIDJugadorImperio != uIDJugador)
        return;
    // Leaving here keeps the row untouched, so a node the player can't enter has no distances of
    // its own, not even 0 to itself.
    if (entra[uNodo] == 0)
        return;
    int32_t* pFila = m_TablaDistancias.GetFilaMatriz(uIDJugador, uNodo);
    // The row is indexed by node number, so a table sized for another number of nodes would be
    // written past its end.
    if (pFila == nullptr || m_TablaDistancias.GetNumNodos() != m_vNodos.size())
        return;
    pFila[uNodo] = 0;
    m_vCola.clear();
    m_vCola.push_back(uNodo);
    // Unit steps taken first in first out: a node's first distance is its shortest, so a node is queued
    // only when its distance drops, once per search.
    for (size_t uFrente = 0; uFrente < m_vCola.size(); ++uFrente)
    {
        const uint32_t c = m_vCola[uFrente];
        const TGraphNodeData& actual = m_vNodos[c].data;
        const int32_t d = pFila[c];
        for (const TGraphEdge& arista : m_vNodos[c].vAristas)
        {
            const TGraphNodeData& vecino = arista.pDestino->data;
            if (vecino.iTipo != NODO_TIERRA || !vecino.bPropia)
                continue;
            const uint32_t n = arista.pDestino->uIndice;
            // A step is refused only between two closed nodes of different owners. From open land
            // the search may step into closed land of player 2 and go on through that player's
            // land, but not from there into closed land of player 3.
            if (entra[c] == 0 && entra[n] == 0 && actual.uIDJugador != vecino.uIDJugador)
                continue;
            const int32_t e = pFila[n];
            // A minor player doesn't enter another empire's capital province either, so its paths
            // must go round it. For a player with bPotencia this condition drops out.
            if ((e < 0 || d + 1 < e) &&
                (bPotencia || !vecino.bCapital || vecino.uIDJugadorImperio == uIDJugador))
            {
                pFila[n] = d + 1;
                m_vCola.push_back(n);
            }
        }
    }
}

// Works like the land search but without owners or rights of passage: the sea rows are the same
// for all players. It also needs a row that has been reset.
void CAIGestion_InfluenceGraph::CalcularDistanciasMarDesde(uint32_t uNodo)
{
    int32_t* pFila = m_TablaDistancias.GetFilaMatriz(CAIGestion_TablaDistancias::kMar, uNodo);
    if (pFila == nullptr || uNodo >= m_vNodos.size() || m_TablaDistancias.GetNumNodos() != m_vNodos.size())
        return;
    pFila[uNodo] = 0;
    m_vCola.clear();
    m_vCola.push_back(uNodo);
    for (size_t uFrente = 0; uFrente < m_vCola.size(); ++uFrente)
    {
        const uint32_t c = m_vCola[uFrente];
        const int32_t d = pFila[c];
        for (const TGraphEdge& arista : m_vNodos[c].vAristas)
        {
            if (arista.pDestino->data.iTipo != NODO_MAR)
                continue;
            const uint32_t n = arista.pDestino->uIndice;
            if (pFila[n] < 0 || d + 1 < pFila[n])
            {
                pFila[n] = d + 1;
                m_vCola.push_back(n);
            }
        }
    }
}

// Covers one starting node for all players. Without a players' service the list stays empty and
// nothing is done.
void CAIGestion_InfluenceGraph::CalcularDistanciasDesde(uint32_t uNodo)
{
    std::vector<uint32_t> jugadores;
    if (GetServicios().pGestorJugadores != nullptr)
        GetServicios().pGestorJugadores->GetIDsJugadores(jugadores);
    for (const uint32_t uIDJugador : jugadores)
        CalcularDistanciasJugadorDesde(uNodo, uIDJugador);
}

void CAIGestion_InfluenceGraph::CalcularDistanciasJugadores()
{
    m_TablaDistancias.ResetDistanciasJugadores();
    const svcGestorJugadores* pJugadores = GetServicios().pGestorJugadores;
    std::vector<uint32_t> jugadores;
    if (pJugadores != nullptr)
        pJugadores->GetIDsJugadores(jugadores);
    // Each player's entry test and class are taken once for all its searches; the results do not depend
    // on the order of the searches, which fill separate rows.
    std::vector<uint8_t> entra;
    for (const uint32_t uIDJugador : jugadores)
    {
        CalcularEntradas(uIDJugador, entra);
        // pJugadores needs no test here: when it is null the list of players is empty and the loop
        // isn't entered.
        const bool bPotencia = pJugadores->CheckPaisInicialJugador(uIDJugador);
        for (const TGraphNode& nodo : m_vNodos)
            if (nodo.data.iTipo == NODO_TIERRA && nodo.data.bPropia)
                BuscarJugador(nodo.uIndice, uIDJugador, bPotencia, entra);
    }
}

// Clears the sea rows first, as the search needs, and starts only from sea nodes.
void CAIGestion_InfluenceGraph::CalcularDistanciasMar()
{
    m_TablaDistancias.ResetDistanciasMar();
    for (const TGraphNode& nodo : m_vNodos)
        if (nodo.data.iTipo == NODO_MAR)
            CalcularDistanciasMarDesde(nodo.uIndice);
}

// Tries the ports of the land's owner and adds sea hops, one hop for landing and the hops inland,
// these last measured with the owner's own distances. Two sea hops and one on land give 2 + 1 + 1
// = 4. Test iHops for -1 to see whether there is a landing; uPuerto is 0 in that case.
void CAIGestion_InfluenceGraph::CalcularDesembarque(uint32_t uMar, uint32_t uTierra, int32_t& iHops,
                                                    uint32_t& uPuerto) const
{
    iHops = -1;
    uPuerto = 0;
    if (uTierra >= m_vNodos.size())
        return;
    const uint32_t uDueno = m_vNodos[uTierra].data.uIDJugador;
    for (const auto& [uNodoPuerto, puerto] : m_mapPuertos.Find(uDueno).GetMapa())
    {
        const int32_t d = m_TablaDistancias.GetDistancia(uMar, puerto.uNodoMar, CAIGestion_TablaDistancias::kMar);
        const int32_t f = m_TablaDistancias.GetDistancia(uNodoPuerto, uTierra, uDueno);
        // The landing step counts as one hop; on a tie the first port stays.
        if (d >= 0 && f >= 0 && (iHops < 0 || f + d + 1 < iHops))
        {
            iHops = f + d + 1;
            uPuerto = uNodoPuerto;
        }
    }
}

// For each port of uIDJugador, adds the hops to reach it, one hop to embark and the best landing
// from its sea. With one hop to the port and a landing of 4 the route takes 1 + 1 + 4 = 6. The
// landing uses ports of the owner of uHasta, so without one there is no route and iHops stays at
// -1.
void CAIGestion_InfluenceGraph::CalcularRutaMaritima(uint32_t uDesde, uint32_t uHasta, uint32_t uIDJugador,
                                                     int32_t& iHops, uint32_t& uEmbarque,
                                                     uint32_t& uDesembarque) const
{
    iHops = -1;
    uEmbarque = 0;
    uDesembarque = 0;
    for (const auto& [uNodoPuerto, puerto] : m_mapPuertos.Find(uIDJugador).GetMapa())
    {
        const int32_t e = m_TablaDistancias.GetDistancia(uDesde, uNodoPuerto, uIDJugador);
        if (e < 0)
            continue;
        int32_t g = -1;
        uint32_t uLlegada = 0;
        CalcularDesembarque(puerto.uNodoMar, uHasta, g, uLlegada);
        if (g < 0)
            continue;
        const int32_t iTotal = g + e + 1;
        if (iHops < 0 || iTotal < iHops)
        {
            iHops = iTotal;
            uEmbarque = uNodoPuerto;
            uDesembarque = uLlegada;
        }
    }
}

// Handles the ordered pair from uA to uB, seen by the owner of uA; the opposite direction is a
// separate call. The better of the land path and the sea route feeds the distance tables, and the
// relation between the owners then decides whether it also counts as contact with an enemy or with
// others.
void CAIGestion_InfluenceGraph::EvaluarPar(uint32_t uA, uint32_t uB)
{
    if (uA >= m_vNodos.size() || uB >= m_vNodos.size())
        return;
    const TGraphNodeData& a = m_vNodos[uA].data;
    const TGraphNodeData& b = m_vNodos[uB].data;
    const uint32_t A = a.uIDJugador;
    const uint32_t B = b.uIDJugador;
    const uint32_t S = b.uIDJugadorAsedio;

    int32_t iRuta = -1;
    uint32_t uEmbarque = 0;
    uint32_t uDesembarque = 0;
    CalcularRutaMaritima(uA, uB, A, iRuta, uEmbarque, uDesembarque);
    // The route is stored even when it is -1, and before it is compared with the land path, so the
    // sea table doesn't depend on which of the two is shorter.
    m_TablaDistancias.SetRutaMaritima(uA, uB, iRuta, uEmbarque, uDesembarque, a.uIDJugadorImperio);

    // Compared as unsigned numbers, -1 loses to any hop count.
    const int32_t iTierra = m_TablaDistancias.GetDistancia(uA, uB, A);
    // With no land path and a route of 6, the cast makes -1 the larger number and c is 6. When
    // both are -1, c stays at -1 and the tables below are left alone.
    const int32_t c = static_cast<uint32_t>(iTierra) < static_cast<uint32_t>(iRuta) ? iTierra : iRuta;
    if (c >= 0)
    {
        m_TablaDistancias.SetDistanciaJugadorNodo(uA, A, B, c);
        m_TablaDistancias.SetDistanciaEntrePaises(a.uIDPaisInicial, b.uIDPaisInicial, c);
        // A besieger counts as present in the province, so the distance is entered for it as well
        // as for the owner.
        if (S != 0)
            m_TablaDistancias.SetDistanciaJugadorNodo(uA, A, S, c);

        const svcMapaGestion* pMapa = GetServicios().pMapaGestion;
        const CProvincia* pProvincia = pMapa != nullptr ? pMapa->GetProvincia(b.uIDProvincia) : nullptr;
        const CCapital* pCapital = pProvincia != nullptr ? pProvincia->GetCapital() : nullptr;
        // Only a capital held by the empire player of uA counts, so a capital taken by someone
        // else gives no distance.
        if (a.iTipo == NODO_TIERRA && pCapital != nullptr && pCapital->GetIDJugador() == a.uIDJugadorImperio)
            m_TablaDistancias.SetDistanciaACapital(uA, c, A);
    }

    if (m_pRelaciones == nullptr)
        return;
    for (const uint32_t uOtro : {B, S})
    {
        // A besieger of 0 means there is no siege, and 0 must not be taken for a player.
        if (uOtro == S && S == 0)
            continue;
        // Contact goes both ways: a minor may not step into a great power's capital beside it, yet the
        // great power's armies there march out against it all the same.
        const int32_t d = c >= 0 ? c : m_TablaDistancias.GetDistancia(uB, uA, uOtro);
        if (d < 0)
            continue;
        if (m_pRelaciones->SonEnemigos(A, uOtro))
            m_TablaDistancias.SetDistanciaEnemigo(uA, d);
        else if (!m_pRelaciones->TieneProteccion(A, uOtro) && A != uOtro)
            m_TablaDistancias.SetDistanciaOtros(uA, d);
    }
    // A province held by an enemy of its own empire is in contact with the enemy.
    if (A != a.uIDJugadorImperio && m_pRelaciones->SonEnemigos(A, a.uIDJugadorImperio))
        m_TablaDistancias.SetDistanciaEnemigo(uA, 0);
}

// Empties the derived tables before refilling them, so no values from earlier owners or sieges
// remain. The cost grows with the square of the land nodes, multiplied by the pairs of ports tried
// inside CalcularRutaMaritima.
void CAIGestion_InfluenceGraph::CalcularTablasDerivadas()
{
    ++m_uRecalculosDerivadas;
    m_TablaDistancias.ResetDistanciasAJugador();
    m_TablaDistancias.ClearDistanciasEntrePaises();
    m_TablaDistancias.ResetDistanciasACapital();
    m_TablaDistancias.ClearRutasMaritimas();
    m_TablaDistancias.ClearDistanciaEnemigo();
    m_TablaDistancias.ClearDistanciaOtros();
    for (const uint32_t uA : m_vTerrestre)
        for (const uint32_t uB : m_vTerrestre)
            EvaluarPar(uA, uB);
    for (const uint32_t uMar : m_vMaritimo)
        for (const auto& [uIDJugador, puertos] : m_mapPuertos.GetMapa())
            for (const auto& entrada : puertos.GetMapa())
            {
                int32_t iHops = -1;
                uint32_t uPuerto = 0;
                CalcularDesembarque(uMar, entrada.first, iHops, uPuerto);
                // Seas have no owner to measure from, so player 0 stands in that place. The sea
                // next to a port gets 0 + 0 + 1 = 1, as the landing counts as a hop.
                if (iHops >= 0)
                    m_TablaDistancias.SetDistanciaJugadorNodo(uMar, 0, uIDJugador, iHops);
            }
}

#include "platform/Safeguards.h"
