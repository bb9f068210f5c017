// The trade route network: the searches of the capital and port graphs and the status of each route.
#include "campaign/state/records/TurnRecords.h"
#include "campaign/world/comercio/GestorComercial.h"
#include "campaign/world/comercio/MundoComercio.h"

#include <algorithm>
#include <deque>
#include <set>
#include <unordered_set>

using enum TRutaComercial::EEstado;

namespace
{
/// An edge's key, the same in either order.
uint64_t Arista(uint32_t a, uint32_t b)
{
    // The smaller index goes to the high 32 bits, so 3 and 7 give (3 << 32) | 7 whichever comes
    // first. The widening must precede the shift, as a 32-bit value cannot be shifted by 32.
    return a < b ? (uint64_t{a} << 32) | b : (uint64_t{b} << 32) | a;
}

// The list must be in ascending order, which GetProvinciasConocidas provides. On an unsorted list
// the search could miss a province that is there.
bool ContieneRed(const std::vector<uint32_t>& ordenado, uint32_t uID)
{
    return std::binary_search(ordenado.begin(), ordenado.end(), uID);
}

/// A breadth-first walk: each node is queued at most once.
class CCola
{
public:
    // The seen set is never reduced, so a node already taken out is not queued again. This is what
    // ends the walks on graphs with cycles.
    void Poner(uint32_t uIdx)
    {
        if (m_Vistos.insert(uIdx).second)
            m_Cola.push_back(uIdx);
    }
    bool Vacia() const { return m_Cola.empty(); }
    // Call it only after Vacia has returned false, since an empty queue has no front.
    uint32_t Sacar()
    {
        const uint32_t u = m_Cola.front();
        m_Cola.pop_front();
        return u;
    }

private:
    std::deque<uint32_t> m_Cola;
    std::unordered_set<uint32_t> m_Vistos;
};

/// What the classification of one player reads about each end, kept for the three passes.
class CVistaJugador
{
public:
    // Keeps references to the world and to the known provinces, so both must outlive the view.
    // Callers therefore declare their TConocidas map before it.
    CVistaJugador(const IMundoComercio& mundo, uint32_t uTipo, uint32_t uIDJugador,
                  const std::vector<uint32_t>& conocidas)
        : m_Mundo(mundo), m_uTipo(uTipo), m_uIDJugador(uIDJugador), m_Conocidas(conocidas)
    {
    }
    // The kind chooses between capital and port, so the searches can share the tests that work on
    // provinces. The result is 0 for an end whose province is unknown.
    uint32_t Provincia(uint32_t uIdx) const
    {
        return m_uTipo == RUTA_TERRESTRE ? m_Mundo.GetProvinciaCapital(uIdx) : m_Mundo.GetProvinciaPuerto(uIdx);
    }
    uint32_t Dueno(uint32_t uIDProvincia) const
    {
        return uIDProvincia == 0 ? 0 : m_Mundo.GetJugadorPais(m_Mundo.GetPaisProvincia(uIDProvincia));
    }
    // The test against 0 keeps an end without a province from ever counting as owned.
    bool Propia(uint32_t uIDProvincia) const { return uIDProvincia != 0 && Dueno(uIDProvincia) == m_uIDJugador; }
    bool Conocida(uint32_t uIDProvincia) const { return ContieneRed(m_Conocidas, uIDProvincia); }
    /// War with the owner of the province; a province of nobody is at peace.
    bool Guerra(uint32_t uIDProvincia) const
    {
        const uint32_t uDueno = Dueno(uIDProvincia);
        return uDueno != 0 && uDueno != m_uIDJugador && m_Mundo.IsEnGuerra(m_uIDJugador, uDueno);
    }
    bool Presencia(uint32_t uIDProvincia) const
    {
        return uIDProvincia != 0 && m_Mundo.TieneEdificioComercial(m_uIDJugador, uIDProvincia);
    }
    // Looks at the sea province beside the port, not at the land province it stands in. A port
    // with no sea province has no enemies.
    bool Enemigos(uint32_t uIdxPuerto) const
    {
        const uint32_t uMar = m_Mundo.GetProvinciaMarPuerto(uIdxPuerto);
        return uMar != 0 && m_Mundo.HayEnemigos(uMar, m_uIDJugador);
    }
    const TInfoDestinoRutaMaritima* Destino(uint32_t uIdxPuerto) const
    {
        return m_Mundo.GetDestino(m_uIDJugador, uIdxPuerto);
    }
    // A destination counts as active once its countdown has reached 0. While turns remain it
    // exists but links nothing.
    bool DestinoActivo(uint32_t uIdxPuerto) const
    {
        const TInfoDestinoRutaMaritima* p = Destino(uIdxPuerto);
        return p != nullptr && p->uTurnosRestantesActivacion == 0;
    }
    // Asks who owns the port building, which Propia does not: that one asks who holds the
    // province's country.
    bool EdificioPuertoPropio(uint32_t uIdxPuerto) const
    {
        return m_Mundo.GetJugadorEdificioPuerto(uIdxPuerto) == m_uIDJugador;
    }
    void Vecinos(uint32_t uIdx, std::vector<uint32_t>& out) const { m_Mundo.GetAdyacentes(uIdx, out, m_uTipo); }

private:
    const IMundoComercio& m_Mundo;
    uint32_t m_uTipo;
    uint32_t m_uIDJugador;
    const std::vector<uint32_t>& m_Conocidas;
};

// Returns a reference, so the empty answer has to be a static vector; a local one would be gone by
// the time the view reads it.
const std::vector<uint32_t>& ConocidasDe(const svcGestorComercial::TConocidas& conocidas, uint32_t uIDJugador)
{
    static const std::vector<uint32_t> kNinguna;
    const auto it = conocidas.find(uIDJugador);
    return it != conocidas.end() ? it->second : kNinguna;
}

/// The classified edges in status order (stable), those in the mask appended.
void Emitir(std::vector<TRutaComercial>& rutas, std::vector<TRutaComercial>& out, uint32_t uMascara)
{
    // The states are single bits, which serve both as the sort key here and as the filter below.
    // Stability keeps routes of equal state in the order the walk found them.
    std::stable_sort(rutas.begin(), rutas.end(),
                     [](const TRutaComercial& a, const TRutaComercial& b) { return a.estado < b.estado; });
    for (const TRutaComercial& r : rutas)
        if ((r.estado & uMascara) != 0)
            out.push_back(r);
}

/// Walks the component of the start nodes breadth-first and classifies every edge once, from the end
/// reached first.
template <class F>
void Clasificar(const CVistaJugador& vista, const std::vector<uint32_t>& inicio, uint32_t uIDJugador,
                uint32_t uTipo, std::vector<TRutaComercial>& rutas, F estado)
{
    CCola cola;
    for (const uint32_t u : inicio)
        cola.Poner(u);
    // The node queue alone does not prevent repeats, because an edge is met from both ends. With
    // start 1 and neighbours 2 and 3 that are also joined, edge 2-3 is stored once, as 2 to 3, and
    // skipped when 3 is taken out.
    std::unordered_set<uint64_t> aristas;
    std::vector<uint32_t> vecinos;
    while (!cola.Vacia())
    {
        const uint32_t x = cola.Sacar();
        vista.Vecinos(x, vecinos);
        for (const uint32_t y : vecinos)
        {
            // Neighbours are queued whatever the state of the edge, so the walk also covers parts
            // the player cannot use and gives them a state.
            cola.Poner(y);
            if (!aristas.insert(Arista(x, y)).second)
                continue;
            rutas.push_back(TRutaComercial{x, y, uIDJugador, uTipo, estado(x, y)});
        }
    }
}
} // namespace

// Fills the map with every node reachable from the player's starting ends, each marked false. It
// ignores ownership, war and knowledge; the classifiers set the links afterwards. An unknown kind
// or a missing world leaves the map as it was.
void svcGestorComercial::ExplorarRed(uint32_t uIDJugador, uint32_t uTipo, std::map<uint32_t, bool>& red) const
{
    if (m_pMundo == nullptr || uTipo > RUTA_MARITIMA)
        return;
    std::vector<uint32_t> inicio;
    if (uTipo == RUTA_TERRESTRE)
    {
        if (const uint32_t uCapital = m_pMundo->GetCapitalInicial(uIDJugador); uCapital != 0)
            inicio.push_back(uCapital);
    }
    else
        GetPuertosJugador(uIDJugador, inicio);
    CCola cola;
    for (const uint32_t u : inicio)
        cola.Poner(u);
    std::vector<uint32_t> vecinos;
    while (!cola.Vacia())
    {
        const uint32_t x = cola.Sacar();
        // emplace leaves an existing entry alone, so a mark already in the map is not reset.
        red.emplace(x, false);
        m_pMundo->GetAdyacentes(x, vecinos, uTipo);
        for (const uint32_t y : vecinos)
            cola.Poner(y);
    }
}

// Appends the player's ports. A player without any gets the first port definition, so that the sea
// searches still have a starting node.
void svcGestorComercial::GetPuertosJugador(uint32_t uIDJugador, std::vector<uint32_t>& out) const
{
    if (m_pMundo == nullptr)
        return;
    // The output may already hold entries, so the size before the call, not emptiness, tells
    // whether ports were added.
    const size_t uAntes = out.size();
    m_pMundo->GetPuertosPropios(uIDJugador, out);
    if (out.size() == uAntes)
        if (const uint32_t uPrimero = m_pMundo->GetPrimeraDefinicion(RUTA_MARITIMA); uPrimero != 0)
            out.push_back(uPrimero);
}

// Works in three passes: list the reachable capitals, mark those linked to the player's network,
// then give each edge a state from the marks of its two ends. Without a home capital there is no
// starting node and nothing is added.
void svcGestorComercial::ClasificarRutasTerrestres(uint32_t uIDJugador, const TConocidas& conocidas,
                                                   std::vector<TRutaComercial>& out, uint32_t uMascara) const
{
    if (m_pMundo == nullptr)
        return;
    const uint32_t uCapital = m_pMundo->GetCapitalInicial(uIDJugador);
    if (uCapital == 0)
        return;
    const CVistaJugador vista(*m_pMundo, RUTA_TERRESTRE, uIDJugador, ConocidasDe(conocidas, uIDJugador));
    std::map<uint32_t, bool> red;
    ExplorarRed(uIDJugador, RUTA_TERRESTRE, red);

    // Linking: the network spreads through own provinces and those of peaceful owners with the player's
    // trade building.
    red[uCapital] = vista.Propia(vista.Provincia(uCapital));
    // The capital is queued even when it is no longer the player's, so the network can still
    // spread from it to neighbours that qualify.
    CCola cola;
    cola.Poner(uCapital);
    std::vector<uint32_t> vecinos;
    while (!cola.Vacia())
    {
        vista.Vecinos(cola.Sacar(), vecinos);
        for (const uint32_t r : vecinos)
        {
            const uint32_t s = vista.Provincia(r);
            // An own capital links with no building. A foreign one must be known, at peace and
            // hold a trade building, and only linked capitals are queued, so the network does not
            // pass through one that fails.
            if (vista.Propia(s) || (vista.Conocida(s) && !vista.Guerra(s) && vista.Presencia(s)))
            {
                red[r] = true;
                cola.Poner(r);
            }
        }
    }

    const bool bBloqueo = m_pMundo->IsImperioBloqueado(uIDJugador);
    // Looks the node up without inserting it; an absent node counts as not linked.
    auto enlazado = [&red](uint32_t u)
    {
        const auto it = red.find(u);
        return it != red.end() && it->second;
    };
    std::vector<TRutaComercial> rutas;
    Clasificar(vista, {uCapital}, uIDJugador, RUTA_TERRESTRE, rutas,
               [&](uint32_t x, uint32_t y) -> uint32_t
               {
                   const uint32_t px = vista.Provincia(x);
                   const uint32_t py = vista.Provincia(y);
                   // Tested before the links and the blockade, so a route between two own
                   // provinces stays internal while the empire is blockaded.
                   if (vista.Propia(px) && vista.Propia(py))
                       return RUTA_INTERNA;
                   const bool bX = enlazado(x);
                   const bool bY = enlazado(y);
                   if (bX && bY)
                       return bBloqueo ? RUTA_BLOQUEADA : RUTA_ACTIVA;
                   if (bX != bY)
                   {
                       // The unlinked end decides. Say 1 is linked and 2 is not: a trade building
                       // at 2 gives blocked in war and otherwise no link, while with no building
                       // the route can be opened if 2 is known and at peace.
                       const uint32_t u = bX ? py : px;
                       if (vista.Presencia(u))
                           return vista.Guerra(u) ? RUTA_BLOQUEADA : RUTA_SIN_ENLACE;
                       return vista.Conocida(u) && !vista.Guerra(u) ? RUTA_ABRIBLE : RUTA_NO_DISPONIBLE;
                   }
                   // Neither end is linked, so the route is cut off from the network. It matters
                   // only if the player has trade buildings at both ends.
                   if (vista.Presencia(px) && vista.Presencia(py))
                       return vista.Guerra(px) || vista.Guerra(py) ? RUTA_BLOQUEADA : RUTA_SIN_ENLACE;
                   return RUTA_NO_DISPONIBLE;
               });
    Emitir(rutas, out, uMascara);
}

// Follows the same passes as the land version, but the walk starts from several ports and a link
// depends on active destinations and on enemies in the adjacent sea.
void svcGestorComercial::ClasificarRutasMaritimas(uint32_t uIDJugador, const TConocidas& conocidas,
                                                  std::vector<TRutaComercial>& out, uint32_t uMascara) const
{
    if (m_pMundo == nullptr)
        return;
    const CVistaJugador vista(*m_pMundo, RUTA_MARITIMA, uIDJugador, ConocidasDe(conocidas, uIDJugador));
    std::vector<uint32_t> propios;
    GetPuertosJugador(uIDJugador, propios);
    std::map<uint32_t, bool> red;
    ExplorarRed(uIDJugador, RUTA_MARITIMA, red);

    CCola cola;
    for (const uint32_t u : propios)
    {
        // A port under enemy presence, or the fallback port of a player without ports, starts
        // unlinked. It is queued all the same, so its neighbours are still tested.
        red[u] = vista.Propia(vista.Provincia(u)) && !vista.Enemigos(u);
        cola.Poner(u);
    }
    std::vector<uint32_t> vecinos;
    while (!cola.Vacia())
    {
        vista.Vecinos(cola.Sacar(), vecinos);
        for (const uint32_t b : vecinos)
        {
            const uint32_t n = vista.Provincia(b);
            const uint32_t uDueno = vista.Dueno(n);
            bool bEnlaza = false;
            // An own port needs only a sea clear of enemies. A foreign one must also be known, at
            // peace and hold an active destination of the player, and a port whose province has no
            // owner never links.
            if (uDueno == uIDJugador && n != 0)
                bEnlaza = !vista.Enemigos(b);
            else if (uDueno != 0)
                bEnlaza = vista.Conocida(n) && !vista.Guerra(n) && !vista.Enemigos(b) && vista.DestinoActivo(b);
            if (bEnlaza)
            {
                red[b] = true;
                cola.Poner(b);
            }
        }
    }

    const bool bBloqueo = m_pMundo->IsImperioBloqueado(uIDJugador);
    auto enlazado = [&red](uint32_t u)
    {
        const auto it = red.find(u);
        return it != red.end() && it->second;
    };
    // True while the destination still has turns to run. DestinoActivo is false both in this case
    // and when there is no destination, so it cannot serve here.
    auto esperando = [&vista](uint32_t u)
    {
        const TInfoDestinoRutaMaritima* p = vista.Destino(u);
        return p != nullptr && p->uTurnosRestantesActivacion != 0;
    };
    std::vector<TRutaComercial> rutas;
    Clasificar(vista, propios, uIDJugador, RUTA_MARITIMA, rutas,
               [&](uint32_t y, uint32_t v) -> uint32_t
               {
                   // Comes first, so one pending destination marks every route that touches its
                   // port as activating, even one between two own ports.
                   if (esperando(y) || esperando(v))
                       return RUTA_ACTIVANDOSE;
                   const uint32_t py = vista.Provincia(y);
                   const uint32_t pv = vista.Provincia(v);
                   if (vista.Propia(py) && vista.Propia(pv))
                       return RUTA_INTERNA;
                   const bool bY = enlazado(y);
                   const bool bV = enlazado(v);
                   if (bY && bV)
                       return bBloqueo ? RUTA_BLOQUEADA : RUTA_ACTIVA;
                   if (bY != bV)
                   {
                       // w is the unlinked port and u its province: war is judged by the province,
                       // destinations and enemy presence by the port.
                       const uint32_t w = bY ? v : y;
                       const uint32_t u = bY ? pv : py;
                       // Pending destinations were handled above, so this one is active and its
                       // port fails for another reason. War or enemies at sea make the route
                       // blocked, and otherwise it only lacks a link.
                       if (vista.Destino(w) != nullptr)
                           return vista.Guerra(u) || vista.Enemigos(w) ? RUTA_BLOQUEADA : RUTA_SIN_ENLACE;
                       return vista.Conocida(u) && !vista.Guerra(u) && !vista.Enemigos(w) ? RUTA_ABRIBLE
                                                                                           : RUTA_NO_DISPONIBLE;
                   }
                   const bool bDy = vista.Destino(y) != nullptr;
                   const bool bDv = vista.Destino(v) != nullptr;
                   // Each end needs a foothold: a destination at both, or an own port building at
                   // one and a destination at the other. Anything less is not available.
                   if ((bDy && bDv) || (vista.EdificioPuertoPropio(y) && bDv) || (vista.EdificioPuertoPropio(v) && bDy))
                       return vista.Guerra(py) || vista.Guerra(pv) || vista.Enemigos(y) || vista.Enemigos(v)
                                  ? RUTA_BLOQUEADA
                                  : RUTA_SIN_ENLACE;
                   return RUTA_NO_DISPONIBLE;
               });
    Emitir(rutas, out, uMascara);
}

// Appends the capitals within reach, nearest first, beginning with the home capital. Nothing is
// added if the player no longer holds the home capital's province.
void svcGestorComercial::GetCapitalesAlcanzables(uint32_t uIDJugador, std::vector<uint32_t>& out) const
{
    if (m_pMundo == nullptr)
        return;
    const uint32_t uCapital = m_pMundo->GetCapitalInicial(uIDJugador);
    TConocidas conocidas;
    Conocidas(uIDJugador, conocidas);
    const CVistaJugador vista(*m_pMundo, RUTA_TERRESTRE, uIDJugador, ConocidasDe(conocidas, uIDJugador));
    if (uCapital == 0 || !vista.Propia(vista.Provincia(uCapital)))
        return;
    // Kept apart from the queue because a capital can be a result without being passed through.
    std::set<uint32_t> resultado{uCapital};
    out.push_back(uCapital);
    CCola cola;
    cola.Poner(uCapital);
    std::vector<uint32_t> vecinos;
    while (!cola.Vacia())
    {
        vista.Vecinos(cola.Sacar(), vecinos);
        for (const uint32_t m : vecinos)
        {
            const uint32_t t = vista.Provincia(m);
            if (resultado.count(m) != 0 || !vista.Conocida(t) || vista.Guerra(t))
                continue;
            resultado.insert(m);
            out.push_back(m);
            // A known capital at peace is in the result either way, but the walk goes on only from
            // an own one or one with a trade building. If 2 is next to 1 and has no building, 2 is
            // listed and what lies behind it is not reached through it.
            if (vista.Propia(t) || vista.Presencia(t))
                cola.Poner(m);
        }
    }
}

// Runs the whole search on each call, so callers with many capitals to test do better to fetch the
// list once.
bool svcGestorComercial::EsCapitalAlcanzable(uint32_t uIDJugador, uint32_t uIdxCapital) const
{
    std::vector<uint32_t> alcanzables;
    GetCapitalesAlcanzables(uIDJugador, alcanzables);
    return std::find(alcanzables.begin(), alcanzables.end(), uIdxCapital) != alcanzables.end();
}

// Keeps the reachable capitals whose province another player, or nobody, holds.
void svcGestorComercial::GetCapitalesAjenasAlcanzables(uint32_t uIDJugador, std::vector<uint32_t>& out) const
{
    std::vector<uint32_t> alcanzables;
    GetCapitalesAlcanzables(uIDJugador, alcanzables);
    // Without a world the list is empty, so the loop never touches the null pointer.
    for (const uint32_t u : alcanzables)
    {
        const uint32_t uProvincia = m_pMundo->GetProvinciaCapital(u);
        if (m_pMundo->GetJugadorPais(m_pMundo->GetPaisProvincia(uProvincia)) != uIDJugador)
            out.push_back(u);
    }
}

// Searches outward from the given port, which need not be the player's and is not required to be
// known. It must have a province, be at peace and have no enemies at sea, or nothing is added.
void svcGestorComercial::GetPuertosAlcanzables(uint32_t uIDJugador, uint32_t uIdxPuerto,
                                               std::vector<uint32_t>& out) const
{
    if (m_pMundo == nullptr)
        return;
    TConocidas conocidas;
    Conocidas(uIDJugador, conocidas);
    const CVistaJugador vista(*m_pMundo, RUTA_MARITIMA, uIDJugador, ConocidasDe(conocidas, uIDJugador));
    if (vista.Provincia(uIdxPuerto) == 0 || vista.Guerra(vista.Provincia(uIdxPuerto)) || vista.Enemigos(uIdxPuerto))
        return;
    std::set<uint32_t> resultado{uIdxPuerto};
    out.push_back(uIdxPuerto);
    CCola cola;
    cola.Poner(uIdxPuerto);
    std::vector<uint32_t> vecinos;
    while (!cola.Vacia())
    {
        vista.Vecinos(cola.Sacar(), vecinos);
        for (const uint32_t b : vecinos)
        {
            const uint32_t f = vista.Provincia(b);
            if (resultado.count(b) != 0 || !vista.Conocida(f) || vista.Guerra(f) || vista.Enemigos(b))
                continue;
            resultado.insert(b);
            out.push_back(b);
            // Ports at peace are listed, but only those with an own building or an active
            // destination are passed through. A pending destination does not extend the reach.
            if (vista.EdificioPuertoPropio(b) || vista.DestinoActivo(b))
                cola.Poner(b);
        }
    }
}

// Filters the reachable ports down to those where this ship could open a destination or improve an
// existing one. The starting port goes through the same filter.
void svcGestorComercial::GetDestinosPosibles(uint32_t uIDJugador, uint32_t uIdxDefBarco, uint32_t uIdxPuerto,
                                             std::vector<uint32_t>& out) const
{
    if (m_pMundo == nullptr)
        return;
    const uint32_t uNivel = NivelFlotaDeTipo(m_pMundo->GetTipoDefBarco(uIdxDefBarco));
    std::vector<uint32_t> alcanzables;
    GetPuertosAlcanzables(uIDJugador, uIdxPuerto, alcanzables);
    for (const uint32_t b : alcanzables)
    {
        if (m_pMundo->GetJugadorEdificioPuerto(b) == uIDJugador)
            continue;
        const TInfoDestinoRutaMaritima* pDestino = m_pMundo->GetDestino(uIDJugador, b);
        // The level must be strictly higher. A type 5 ship has level 1, so it is offered a port
        // whose destination has level 0 but not one with level 1; a type 4 ship has level 0 and is
        // offered only ports without a destination.
        if (pDestino == nullptr || pDestino->tipoFlotaComercial < uNivel)
            out.push_back(b);
    }
}

// Types outside 4 to 6 get the highest level, and that includes the -1 of an unknown ship
// definition.
uint32_t svcGestorComercial::NivelFlotaDeTipo(int32_t tipo)
{
    switch (tipo)
    {
    case 4:
        return 0;
    case 5:
        return 1;
    case 6:
        return 2;
    default:
        return 3;
    }
}

// Indexing creates the player's entry and the world fills it in place. Without a world no entry is
// made, and ConocidasDe then answers with its empty list.
void svcGestorComercial::Conocidas(uint32_t uIDJugador, TConocidas& out) const
{
    if (m_pMundo != nullptr)
        m_pMundo->GetProvinciasConocidas(uIDJugador, out[uIDJugador]);
}

// Common path of the route queries: the known provinces are gathered first because both
// classifiers read them. Any kind other than land goes to the sea classifier.
void svcGestorComercial::Rutas(uint32_t uTipo, uint32_t uIDJugador, std::vector<TRutaComercial>& out,
                               uint32_t uMascara) const
{
    TConocidas conocidas;
    Conocidas(uIDJugador, conocidas);
    if (uTipo == RUTA_TERRESTRE)
        ClasificarRutasTerrestres(uIDJugador, conocidas, out, uMascara);
    else
        ClasificarRutasMaritimas(uIDJugador, conocidas, out, uMascara);
}

void svcGestorComercial::GetRutasTerrestres(uint32_t uIDJugador, std::vector<TRutaComercial>& out,
                                            uint32_t uMascara) const
{
    Rutas(RUTA_TERRESTRE, uIDJugador, out, uMascara);
}

void svcGestorComercial::GetRutasMaritimas(uint32_t uIDJugador, std::vector<TRutaComercial>& out,
                                           uint32_t uMascara) const
{
    Rutas(RUTA_MARITIMA, uIDJugador, out, uMascara);
}

// Counts by running the full classification; nothing is kept between calls, so repeated counts
// repeat the searches.
uint32_t svcGestorComercial::GetNumRutasTerrestres(uint32_t uIDJugador, uint32_t uMascara) const
{
    std::vector<TRutaComercial> rutas;
    GetRutasTerrestres(uIDJugador, rutas, uMascara);
    return static_cast<uint32_t>(rutas.size());
}

uint32_t svcGestorComercial::GetNumRutasMaritimas(uint32_t uIDJugador, uint32_t uMascara) const
{
    std::vector<TRutaComercial> rutas;
    GetRutasMaritimas(uIDJugador, rutas, uMascara);
    return static_cast<uint32_t>(rutas.size());
}

uint32_t svcGestorComercial::GetNumRutas(uint32_t uIDJugador, uint32_t uMascara) const
{
    return GetNumRutasTerrestres(uIDJugador, uMascara) + GetNumRutasMaritimas(uIDJugador, uMascara);
}

// An edge is stored once, with the direction the walk gave it, so the capital has to be looked for
// at both ends.
bool svcGestorComercial::TieneRutaTerrestreEn(uint32_t uIDJugador, uint32_t uIdxCapital, uint32_t uMascara) const
{
    std::vector<TRutaComercial> rutas;
    GetRutasTerrestres(uIDJugador, rutas, uMascara);
    return std::any_of(rutas.begin(), rutas.end(), [uIdxCapital](const TRutaComercial& r)
                       { return r.uIdxOrigen == uIdxCapital || r.uIdxDestino == uIdxCapital; });
}

bool svcGestorComercial::TieneRutaMaritimaEn(uint32_t uIDJugador, uint32_t uIdxPuerto, uint32_t uMascara) const
{
    std::vector<TRutaComercial> rutas;
    GetRutasMaritimas(uIDJugador, rutas, uMascara);
    return std::any_of(rutas.begin(), rutas.end(), [uIdxPuerto](const TRutaComercial& r)
                       { return r.uIdxOrigen == uIdxPuerto || r.uIdxDestino == uIdxPuerto; });
}

// Gives the state of each route by its pair of ends, for lookup in either direction.
void svcGestorComercial::GetRutasTerrestres(uint32_t uIDJugador,
                                            std::map<std::pair<uint32_t, uint32_t>, uint32_t>& out) const
{
    std::vector<TRutaComercial> rutas;
    GetRutasTerrestres(uIDJugador, rutas, MASCARA_RUTAS_TODAS);
    for (const TRutaComercial& r : rutas)
    {
        // A route from 2 to 5 is entered as (2, 5) and as (5, 2). emplace keeps pairs already in
        // the output, so pass an empty map to get the current states.
        out.emplace(std::make_pair(r.uIdxOrigen, r.uIdxDestino), r.estado);
        out.emplace(std::make_pair(r.uIdxDestino, r.uIdxOrigen), r.estado);
    }
}

// Same double entry as the land version. Land and sea indices are separate numberings, so one map
// should not receive both kinds.
void svcGestorComercial::GetRutasMaritimas(uint32_t uIDJugador,
                                           std::map<std::pair<uint32_t, uint32_t>, uint32_t>& out) const
{
    std::vector<TRutaComercial> rutas;
    GetRutasMaritimas(uIDJugador, rutas, MASCARA_RUTAS_TODAS);
    for (const TRutaComercial& r : rutas)
    {
        out.emplace(std::make_pair(r.uIdxOrigen, r.uIdxDestino), r.estado);
        out.emplace(std::make_pair(r.uIdxDestino, r.uIdxOrigen), r.estado);
    }
}

#include "platform/Safeguards.h"
