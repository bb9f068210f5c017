// The sides of a custom network battle.
#include "frontend/lobby/BandosRed.h"

#include <algorithm>

// Keeps two ordered player lists, a list of ready players and one nation per side, and changes
// them through calls that refuse invalid requests by returning false. A player is on one side at
// most, and whoever is ready is on a side: joining, changing nation and leaving all withdraw
// readiness to keep this true. The two sides cannot hold the same nation.
void CBandosRed::Reset()
{
    m_Atacantes.clear();
    m_Defensores.clear();
    m_Listos.clear();
    m_uNacionAtacante = 0;
    m_uNacionDefensora = 4;
}

bool CBandosRed::Quitar(std::vector<uint32_t>& lista, uint32_t uJugador)
{
    const auto it = std::find(lista.begin(), lista.end(), uJugador);
    if (it == lista.end())
        return false;
    lista.erase(it);
    return true;
}

bool CBandosRed::EstaListo(uint32_t uJugador) const
{
    return std::find(m_Listos.begin(), m_Listos.end(), uJugador) != m_Listos.end();
}

int32_t CBandosRed::BandoDe(uint32_t uJugador) const
{
    for (uint8_t uBando : {kAtacante, kDefensor})
    {
        const std::vector<uint32_t>& lista = Jugadores(uBando);
        if (std::find(lista.begin(), lista.end(), uJugador) != lista.end())
            return uBando;
    }
    return -1;
}

bool CBandosRed::Unirse(uint32_t uJugador, uint8_t uBando)
{
    // BandoDe gives -1 for a player on no side, which equals neither side number, so a newcomer
    // passes.
    if (uBando > kAtacante || BandoDe(uJugador) == uBando)
        return false;
    Lista(uBando).push_back(uJugador);
    Quitar(Lista(uBando == kAtacante ? kDefensor : kAtacante), uJugador);
    Quitar(m_Listos, uJugador);
    return true;
}

bool CBandosRed::CambiarNacion(uint8_t uBando, uint32_t uNacion)
{
    if (uBando > kAtacante || uNacion >= kNaciones ||
        uNacion == Nacion(uBando == kAtacante ? kDefensor : kAtacante))
        return false;
    (uBando == kAtacante ? m_uNacionAtacante : m_uNacionDefensora) = uNacion;
    for (uint32_t uJugador : Jugadores(uBando))
        Quitar(m_Listos, uJugador);
    return true;
}

bool CBandosRed::Listo(uint32_t uJugador, uint8_t uBando, uint32_t uNacion)
{
    if (uBando > kAtacante || uNacion != Nacion(uBando) || BandoDe(uJugador) != uBando || EstaListo(uJugador))
        return false;
    m_Listos.push_back(uJugador);
    return true;
}

bool CBandosRed::Salir(uint32_t uJugador)
{
    // Stopping at the first list that held the player is enough, as nobody is on both sides.
    const bool bEstaba = Quitar(m_Atacantes, uJugador) || Quitar(m_Defensores, uJugador);
    Quitar(m_Listos, uJugador);
    return bEstaba;
}

bool CBandosRed::PuedeEmpezar(uint32_t uJugadoresSesion) const
{
    // Comparing counts works because Listo refuses duplicates: with 3 in the session and 2 ready,
    // the battle cannot start.
    return uJugadoresSesion > 0 && m_Listos.size() == uJugadoresSesion && !m_Atacantes.empty() &&
           !m_Defensores.empty();
}
