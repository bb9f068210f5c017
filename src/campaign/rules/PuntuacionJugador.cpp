// A player's score: holding its capital and home provinces, the capitals and countries of others it
// holds, its quests and its places in the three rankings.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"

namespace
{
uint32_t PuntosPorPosicion(uint32_t uPosicion,
                           const CEvaluadorReglas::TReglasPuntuacion::TPuntosRanking& puntos)
{
    // Places count from 1. Place 0, which stands for no ranking, and places from 4 on earn
    // nothing.
    switch (uPosicion)
    {
    case 1:
        return puntos.uPrimero;
    case 2:
        return puntos.uSegundo;
    case 3:
        return puntos.uTercero;
    default:
        return 0;
    }
}

/// The player's place in a ranking; 0 without a players service.
uint32_t Posicion(const svcGestorJugadores* pJugadores,
                  uint32_t (svcGestorJugadores::*pRanking)(uint32_t) const, uint32_t uIDJugador)
{
    // The ranking is passed as a pointer to a member function, so the three ranking scores share
    // this single null test.
    return pJugadores != nullptr ? (pJugadores->*pRanking)(uIDJugador) : 0;
}
} // namespace

// Eliminated players are not filtered out, unlike in GetJugadorEnJuego, so they can still be
// scored.
const CJugador* CEvaluadorReglas::GetJugadorPuntuado(uint32_t uIDJugador) const
{
    return m_svcGestorJugadores != nullptr ? m_svcGestorJugadores->GetJugador(uIDJugador) : nullptr;
}

uint32_t CEvaluadorReglas::GetPuntosConservarCapital(uint32_t uIDJugador) const
{
    const CJugador* pJugador = GetJugadorPuntuado(uIDJugador);
    // All or nothing: the full points while the player holds the capital of its initial country,
    // otherwise 0.
    return pJugador != nullptr && pJugador->HasCapitalPaisInicial()
               ? m_ReglasPuntuacion.uPuntosConservarCapital
               : 0;
}

uint32_t CEvaluadorReglas::GetPuntosConservarProvincias(uint32_t uIDJugador) const
{
    const CJugador* pJugador = GetJugadorPuntuado(uIDJugador);
    // Decided separately from the capital, so a player can earn one of the two rewards without the
    // other.
    return pJugador != nullptr && pJugador->HasProvinciasPaisInicial()
               ? m_ReglasPuntuacion.uPuntosConservarProvincias
               : 0;
}

// Unsigned arithmetic throughout: a sum past 2^32 wraps, as the score's type does.

uint32_t CEvaluadorReglas::GetPuntosDominarCapitales(uint32_t uIDJugador) const
{
    const CJugador* pJugador = GetJugadorPuntuado(uIDJugador);
    if (pJugador == nullptr)
        return 0;
    // Capitals of powers and of minor countries have their own prices. With prices of 100 and 20,
    // two of the first and three of the second give 2 * 100 + 3 * 20 = 260.
    return pJugador->CuentaCapitalesPotencias() * m_ReglasPuntuacion.uPuntosDominarCapitalImperial +
           pJugador->CuentaCapitalesMenores() * m_ReglasPuntuacion.uPuntosDominarCapitalNeutral;
}

uint32_t CEvaluadorReglas::GetPuntosDominarTerritorios(uint32_t uIDJugador) const
{
    const CJugador* pJugador = GetJugadorPuntuado(uIDJugador);
    if (pJugador == nullptr)
        return 0;
    // Counts countries instead of capitals, with prices of its own, so the same conquest can score
    // here and in GetPuntosDominarCapitales.
    return pJugador->CuentaPaisesPotencias() * m_ReglasPuntuacion.uPuntosDominarTerritorioImperial +
           pJugador->CuentaPaisesMenores() * m_ReglasPuntuacion.uPuntosDominarTerritorioNeutral;
}

// Goes straight to the quests' service without looking the player up; GetPuntuacionJugador makes
// that check before adding this part.
uint32_t CEvaluadorReglas::GetPuntosQuests(uint32_t uIDJugador) const
{
    return m_svcGestorQuests != nullptr
               ? m_svcGestorQuests->GetNumQuestsGanados(uIDJugador) * m_ReglasPuntuacion.uPuntosQuestRealizado
               : 0;
}

uint32_t CEvaluadorReglas::GetPuntosBanderas(uint32_t uIDJugador) const
{
    // The place is found first and then priced with the flags' own table, so changing those prices
    // leaves the other two rankings alone.
    return PuntosPorPosicion(
        Posicion(m_svcGestorJugadores, &svcGestorJugadores::GetPosicionBanderas, uIDJugador),
        m_ReglasPuntuacion.uPuntosBanderasCapturadas);
}

uint32_t CEvaluadorReglas::GetPuntosPoderMilitar(uint32_t uIDJugador) const
{
    return PuntosPorPosicion(
        Posicion(m_svcGestorJugadores, &svcGestorJugadores::GetPosicionValorMilitar, uIDJugador),
        m_ReglasPuntuacion.uPuntosPoderMilitar);
}

uint32_t CEvaluadorReglas::GetPuntosPoderEconomico(uint32_t uIDJugador) const
{
    return PuntosPorPosicion(
        Posicion(m_svcGestorJugadores, &svcGestorJugadores::GetPosicionRiqueza, uIDJugador),
        m_ReglasPuntuacion.uPuntosPoderEconomico);
}

// Adds the eight partial scores. Each one looks up what it needs by ID and can be called alone, so
// their order does not matter.
uint32_t CEvaluadorReglas::GetPuntuacionJugador(uint32_t uIDJugador) const
{
    const CJugador* pJugador = GetJugadorPuntuado(uIDJugador);
    // This gate applies to the total only: a player failing CheckPaisInicial scores 0 here even if
    // some partial scores would not be 0.
    if (pJugador == nullptr || !pJugador->CheckPaisInicial())
        return 0;
    return GetPuntosConservarCapital(uIDJugador) + GetPuntosConservarProvincias(uIDJugador) +
           GetPuntosDominarCapitales(uIDJugador) + GetPuntosDominarTerritorios(uIDJugador) +
           GetPuntosQuests(uIDJugador) + GetPuntosBanderas(uIDJugador) + GetPuntosPoderMilitar(uIDJugador) +
           GetPuntosPoderEconomico(uIDJugador);
}

#include "platform/Safeguards.h"
