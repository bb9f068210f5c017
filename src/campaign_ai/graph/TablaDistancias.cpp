// CAIGestion_TablaDistancias: sizing, minimal setters, resets and lookups.
#include "campaign_ai/graph/TablaDistancias.h"

#include "campaign/world/players/GestorJugadores.h"

#include <algorithm>

namespace
{
/// Keeps the smaller hop count, -1 being larger than any; a negative value changes nothing.
void Minimo(int32_t& iGuardado, int32_t iHops)
{
    // Must come first: a negative count would otherwise pass the "smaller than" test below and
    // wipe out a stored distance.
    if (iHops < 0)
        return;
    if (iGuardado < 0 || iHops < iGuardado)
        iGuardado = iHops;
}

// Map version of Minimo. A missing key is first inserted as -1, which the comparison then
// replaces, so hops 5, 3 and 4 in that order leave 3. Negative counts return before the insertion
// and so create no entry.
void MinimoEnMapa(std::map<uint32_t, int32_t>& mapa, uint32_t uClave, int32_t iHops)
{
    if (iHops < 0)
        return;
    Minimo(mapa.try_emplace(uClave, -1).first->second, iHops);
}

int32_t Leer(const std::map<uint32_t, std::vector<int32_t>>& mapa, uint32_t uClave, size_t uIndice)
{
    const auto found = mapa.find(uClave);
    // The size test covers tables that are shorter than the index asked for, so a bad node index
    // reads as -1 instead of past the end of the vector.
    return found != mapa.end() && uIndice < found->second.size() ? found->second[uIndice] : -1;
}

void Llenar(std::map<uint32_t, std::vector<int32_t>>& mapa)
{
    // Overwrites the cells in place and keeps every vector's size; the setters test against that
    // size, so clearing the vectors here would make them drop each later value.
    for (auto& entrada : mapa)
        std::fill(entrada.second.begin(), entrada.second.end(), -1);
}
} // namespace

bool CAIGestion_TablaDistancias::Init(uint32_t uNumNodos)
{
    m_uNumNodos = uNumNodos;
    // Widened to size_t before multiplying, because N * N in 32 bits overflows from 65536 nodes
    // on.
    const size_t uCeldas = static_cast<size_t>(uNumNodos) * uNumNodos;
    std::vector<uint32_t> jugadores;
    if (m_pGestorJugadores != nullptr)
        m_pGestorJugadores->GetIDsJugadores(jugadores);
    // Each listed player gets one N x N matrix and two rows of N cells. Keys outside the present
    // list are not touched, so call Clear before sizing again for a different N or another set of
    // players.
    for (const uint32_t uID : jugadores)
    {
        m_mapDistancias[uID].assign(uCeldas, -1);
        m_mapDistanciaAJugador[uID].assign(uNumNodos, -1);
        m_mapDistanciaACapital[uID].assign(uNumNodos, -1);
    }
    // The sea matrix shares the map with the players, so no player may use the ID kMar. It is
    // created even when there is no player manager or the list is empty.
    m_mapDistancias[kMar].assign(uCeldas, -1);
    m_bInit = true;
    return true;
}

void CAIGestion_TablaDistancias::Clear()
{
    // Without an earlier Init nothing is emptied, not even the maps that the setters fill without
    // needing any sizing.
    if (!m_bInit)
        return;
    m_mapDistancias.clear();
    m_mapDistanciaAJugador.clear();
    m_mapDistanciaACapital.clear();
    m_mapDistanciaEntreJugadores.clear();
    m_mapDistanciaEntrePaises.clear();
    m_mapRutasMaritimas.Clear();
    m_mapDistanciaEnemigo.clear();
    m_mapDistanciaOtros.clear();
    m_bInit = false;
    m_uNumNodos = 0;
}

int32_t* CAIGestion_TablaDistancias::GetFilaMatriz(uint32_t uIDJugador, uint32_t uDesde)
{
    const auto found = m_mapDistancias.find(uIDJugador);
    if (found == m_mapDistancias.end() || uDesde >= m_uNumNodos)
        return nullptr;
    // Rows lie one after another: with N = 4, row 2 starts at cell 8 and holds cells 8 to 11.
    // Writes through this pointer bypass Minimo, so the caller must keep the smaller value itself,
    // and the pointer must not be used after Clear or another Init.
    return found->second.data() + static_cast<size_t>(uDesde) * m_uNumNodos;
}

void CAIGestion_TablaDistancias::SetDistancia(uint32_t uDesde, uint32_t uHasta, int32_t iHops, uint32_t uIDJugador)
{
    int32_t* pFila = GetFilaMatriz(uIDJugador, uDesde);
    // GetFilaMatriz has already checked the player and the origin; the destination is checked
    // here, since a larger uHasta would land in the next row.
    if (pFila != nullptr && uHasta < m_uNumNodos)
        Minimo(pFila[uHasta], iHops);
}

void CAIGestion_TablaDistancias::SetDistanciaAJugador(uint32_t uNodo, uint32_t uIDJugador, int32_t iHops)
{
    const auto found = m_mapDistanciaAJugador.find(uIDJugador);
    if (found != m_mapDistanciaAJugador.end() && uNodo < found->second.size())
        Minimo(found->second[uNodo], iHops);
}

void CAIGestion_TablaDistancias::SetDistanciaACapital(uint32_t uNodo, int32_t iHops, uint32_t uIDJugador)
{
    const auto found = m_mapDistanciaACapital.find(uIDJugador);
    if (found != m_mapDistanciaACapital.end() && uNodo < found->second.size())
        Minimo(found->second[uNodo], iHops);
}

void CAIGestion_TablaDistancias::SetDistanciaEntreJugadores(uint32_t uA, uint32_t uB, int32_t iHops)
{
    // Tested here as well as in MinimoEnMapa, because operator[] would already have created an
    // empty inner map for uA by the time that function is entered. Only the order uA, uB is
    // stored; the opposite one needs its own call.
    if (iHops >= 0)
        MinimoEnMapa(m_mapDistanciaEntreJugadores[uA], uB, iHops);
}

void CAIGestion_TablaDistancias::SetDistanciaEntrePaises(uint32_t uA, uint32_t uB, int32_t iHops)
{
    if (iHops >= 0)
        MinimoEnMapa(m_mapDistanciaEntrePaises[uA], uB, iHops);
}

void CAIGestion_TablaDistancias::SetDistanciaJugadorNodo(uint32_t uNodo, uint32_t uA, uint32_t uB, int32_t iHops)
{
    // One search result feeds two tables: the hops from the node to uB, and the hops from uA to
    // uB. Repeated over several nodes, the second ends up as the minimum over them all.
    SetDistanciaAJugador(uNodo, uB, iHops);
    SetDistanciaEntreJugadores(uA, uB, iHops);
}

void CAIGestion_TablaDistancias::SetRutaMaritima(uint32_t uDesde, uint32_t uHasta, int32_t iHops, uint32_t uEmbarque,
                                                 uint32_t uDesembarque, uint32_t uIDJugador)
{
    if (iHops < 0)
        return;
    TRutaMaritima& ruta = m_mapRutasMaritimas.Get(uDesde).Get(uHasta);
    // One route is kept per pair of nodes, whichever player it belongs to. On equal hops the first
    // one stays; a shorter one replaces the whole record, so player, ports and hops always come
    // from the same route.
    if (ruta.iHops < 0 || ruta.iHops > iHops)
        ruta = {uIDJugador, uEmbarque, uDesembarque, iHops};
}

void CAIGestion_TablaDistancias::SetDistanciaEnemigo(uint32_t uNodo, int32_t iHops)
{
    MinimoEnMapa(m_mapDistanciaEnemigo, uNodo, iHops);
}

void CAIGestion_TablaDistancias::SetDistanciaOtros(uint32_t uNodo, int32_t iHops)
{
    MinimoEnMapa(m_mapDistanciaOtros, uNodo, iHops);
}

void CAIGestion_TablaDistancias::ResetDistanciasJugadores()
{
    for (auto& entrada : m_mapDistancias)
        if (entrada.first != kMar)
            std::fill(entrada.second.begin(), entrada.second.end(), -1);
}

void CAIGestion_TablaDistancias::ResetDistanciasMar()
{
    // Uses find instead of operator[] so that a reset before Init does not create an empty sea
    // matrix.
    const auto found = m_mapDistancias.find(kMar);
    if (found != m_mapDistancias.end())
        std::fill(found->second.begin(), found->second.end(), -1);
}

void CAIGestion_TablaDistancias::ResetDistanciasAJugador()
{
    Llenar(m_mapDistanciaAJugador);
    // SetDistanciaJugadorNodo fills both tables together, so both are reset together. This one is
    // a sparse map, where a missing entry already reads as -1.
    m_mapDistanciaEntreJugadores.clear();
}

void CAIGestion_TablaDistancias::ResetDistanciasACapital()
{
    Llenar(m_mapDistanciaACapital);
}

int32_t CAIGestion_TablaDistancias::GetDistancia(uint32_t uDesde, uint32_t uHasta, uint32_t uIDJugador) const
{
    // Both indices are checked separately because the flat index alone can look valid: with N = 4,
    // the pair (1, 5) gives 1 * 4 + 5 = 9, which is really the cell of (2, 1).
    if (uDesde >= m_uNumNodos || uHasta >= m_uNumNodos)
        return -1;
    return Leer(m_mapDistancias, uIDJugador, static_cast<size_t>(uDesde) * m_uNumNodos + uHasta);
}

const TRutaMaritima& CAIGestion_TablaDistancias::GetRuta(uint32_t uDesde, uint32_t uHasta) const
{
    return m_mapRutasMaritimas.Find(uDesde).Find(uHasta);
}

int32_t CAIGestion_TablaDistancias::GetRutaMaritima(uint32_t uDesde, uint32_t uHasta, uint32_t uIDJugador) const
{
    const TRutaMaritima& ruta = GetRuta(uDesde, uHasta);
    // Only the best route of the pair is stored. If player 7 holds it with 4 hops, player 3 gets
    // -1, even if a 6-hop route of player 3 was offered earlier or later.
    return ruta.uIDJugador == uIDJugador ? ruta.iHops : -1;
}

int32_t CAIGestion_TablaDistancias::GetDistanciaAJugador(uint32_t uNodo, uint32_t uIDJugador) const
{
    return Leer(m_mapDistanciaAJugador, uIDJugador, uNodo);
}

int32_t CAIGestion_TablaDistancias::GetDistanciaACapital(uint32_t uNodo, uint32_t uIDJugador) const
{
    return Leer(m_mapDistanciaACapital, uIDJugador, uNodo);
}

int32_t CAIGestion_TablaDistancias::GetDistanciaEnemigo(uint32_t uNodo) const
{
    const auto found = m_mapDistanciaEnemigo.find(uNodo);
    return found != m_mapDistanciaEnemigo.end() ? found->second : -1;
}

int32_t CAIGestion_TablaDistancias::GetDistanciaOtros(uint32_t uNodo) const
{
    const auto found = m_mapDistanciaOtros.find(uNodo);
    return found != m_mapDistanciaOtros.end() ? found->second : -1;
}

int32_t CAIGestion_TablaDistancias::GetDistanciaEntreJugadores(uint32_t uA, uint32_t uB) const
{
    const auto found = m_mapDistanciaEntreJugadores.find(uA);
    // Looked up in two steps with find, so that asking about an unknown player or pair adds
    // nothing to the maps.
    if (found == m_mapDistanciaEntreJugadores.end())
        return -1;
    const auto par = found->second.find(uB);
    return par != found->second.end() ? par->second : -1;
}

int32_t CAIGestion_TablaDistancias::GetDistanciaEntrePaises(uint32_t uA, uint32_t uB) const
{
    const auto found = m_mapDistanciaEntrePaises.find(uA);
    if (found == m_mapDistanciaEntrePaises.end())
        return -1;
    const auto par = found->second.find(uB);
    return par != found->second.end() ? par->second : -1;
}

#include "platform/Safeguards.h"
