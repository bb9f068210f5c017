// The players, empires and sides of the readiness page.
#include "frontend/lobby/EjercitosRed.h"

#include <algorithm>

// Keeps one table of player entries and, for each side, a list of ids that refer to it. The lists
// decide who is on a side; an entry's bAtacante only records the side joined last. Bando and
// Quitar take a player off a side through Salir, which also drops his readiness. The pointers
// handed out point into the table's vector, so they hold only until an entry is added or removed.
CEjercitosRed::SJugador* CEjercitosRed::Entrada(uint32_t uId)
{
    for (SJugador& jugador : m_Jugadores)
        if (jugador.uId == uId)
            return &jugador;
    return nullptr;
}

const CEjercitosRed::SJugador* CEjercitosRed::Jugador(uint32_t uId) const
{
    return const_cast<CEjercitosRed*>(this)->Entrada(uId);
}

void CEjercitosRed::Asegurar(uint32_t uId)
{
    if (Entrada(uId) == nullptr)
        m_Jugadores.push_back({uId});
}

void CEjercitosRed::Quitar(uint32_t uId)
{
    // No side may keep the id of an erased entry, because Bando dereferences the entry of a side's
    // first player.
    Salir(uId, true);
    Salir(uId, false);
    std::erase_if(m_Jugadores, [uId](const SJugador& jugador) { return jugador.uId == uId; });
}

void CEjercitosRed::Vaciar()
{
    m_Jugadores.clear();
    m_Defensores.clear();
    m_Atacantes.clear();
}

bool CEjercitosRed::Salir(uint32_t uId, bool bAtacante)
{
    std::vector<uint32_t>& lado = LadoDe(bAtacante);
    const auto it = std::find(lado.begin(), lado.end(), uId);
    if (it == lado.end())
        return false;
    lado.erase(it);
    // A player on no side is never ready, or a refused change of side would leave him counted.
    if (SJugador* pJugador = Entrada(uId))
        pJugador->bListo = false;
    return true;
}

bool CEjercitosRed::ImperioDeUnPrimero(uint32_t uImperio) const
{
    // Looking at the first player is enough: Bando gives a second one the same empire, and Imperio
    // changes the whole side.
    for (const std::vector<uint32_t>* pLado : {&m_Atacantes, &m_Defensores})
        if (!pLado->empty() && Jugador(pLado->front()) != nullptr && Jugador(pLado->front())->uImperio == uImperio)
            return true;
    return false;
}

bool CEjercitosRed::Bando(uint32_t uId, bool bAtacante, uint32_t uImperio)
{
    Asegurar(uId);
    // Comes before the checks, so a refused player ends on neither side. It also frees his empire:
    // a lone attacker playing 3 can move to the empty defenders with 3, because no first player
    // holds it any more.
    Salir(uId, !bAtacante);
    std::vector<uint32_t>& lado = LadoDe(bAtacante);
    if (std::find(lado.begin(), lado.end(), uId) != lado.end())
        return false;
    if ((lado.empty() && ImperioDeUnPrimero(uImperio)) || lado.size() >= kMaxPorBando)
        return false;
    SJugador& jugador = *Entrada(uId);
    jugador.uImperio = lado.empty() ? uImperio : Jugador(lado.front())->uImperio;
    jugador.bAtacante = bAtacante;
    jugador.bListo = false;
    lado.push_back(uId);
    return true;
}

bool CEjercitosRed::Imperio(bool bAtacante, uint32_t uImperio)
{
    if (ImperioDeUnPrimero(uImperio))
        return false;
    bool bCambio = false;
    for (uint32_t uId : LadoDe(bAtacante))
        if (SJugador* pJugador = Entrada(uId); pJugador != nullptr && pJugador->uImperio != uImperio)
        {
            pJugador->uImperio = uImperio;
            pJugador->bListo = false;
            bCambio = true;
        }
    return bCambio;
}

bool CEjercitosRed::Listo(uint32_t uId)
{
    Asegurar(uId);
    const bool bEnLado = std::find(m_Atacantes.begin(), m_Atacantes.end(), uId) != m_Atacantes.end() ||
                         std::find(m_Defensores.begin(), m_Defensores.end(), uId) != m_Defensores.end();
    if (bEnLado)
        Entrada(uId)->bListo = true;
    return bEnLado;
}

bool CEjercitosRed::TodosListos(const std::vector<uint32_t>& sesion) const
{
    if (m_Jugadores.size() <= 1)
        return false;
    size_t uAtacantes = 0;
    size_t uDefensores = 0;
    for (size_t i = 0; i < m_Jugadores.size() && i < sesion.size(); ++i)
    {
        const SJugador* pJugador = Jugador(sesion[i]);
        if (pJugador == nullptr || !pJugador->bListo)
            return false;
        // The flag is current here: a ready player is on a side, and Bando wrote it when he
        // joined.
        ++(pJugador->bAtacante ? uAtacantes : uDefensores);
    }
    return uAtacantes > 0 && uDefensores > 0;
}
