// A player's score: holding its capital and home provinces, the capitals and countries of others it
// holds, its quests and its places in the three rankings.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/diplomacy/GestorQuests.h"
#include "campaign/world/GestorJugadores.h"
#include "campaign/world/Jugador.h"

namespace
{
uint32_t PuntosPorPosicion(uint32_t uPosicion,
                           const CEvaluadorReglas::TReglasPuntuacion::TPuntosRanking& puntos)
{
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
} // namespace

uint32_t CEvaluadorReglas::GetPuntuacionJugador(uint32_t uIDJugador) const
{
    const svcGestorJugadores* pJugadores = m_svcGestorJugadores;
    const CJugador* pJugador = pJugadores != nullptr ? pJugadores->GetJugador(uIDJugador) : nullptr;
    if (pJugador == nullptr || !pJugador->CheckPaisInicial())
        return 0;
    const TReglasPuntuacion& reglas = m_ReglasPuntuacion;
    // Unsigned arithmetic throughout: a sum past 2^32 wraps, as the score's type does.
    uint32_t uPuntos = 0;
    if (pJugador->HasCapitalPaisInicial())
        uPuntos += reglas.uPuntosConservarCapital;
    if (pJugador->HasProvinciasPaisInicial())
        uPuntos += reglas.uPuntosConservarProvincias;
    uPuntos += pJugador->CuentaCapitalesPotencias() * reglas.uPuntosDominarCapitalImperial;
    uPuntos += pJugador->CuentaCapitalesMenores() * reglas.uPuntosDominarCapitalNeutral;
    uPuntos += pJugador->CuentaPaisesPotencias() * reglas.uPuntosDominarTerritorioImperial;
    uPuntos += pJugador->CuentaPaisesMenores() * reglas.uPuntosDominarTerritorioNeutral;
    if (m_svcGestorQuests != nullptr)
        uPuntos += m_svcGestorQuests->GetNumQuestsGanados(uIDJugador) * reglas.uPuntosQuestRealizado;
    uPuntos +=
        PuntosPorPosicion(pJugadores->GetPosicionBanderas(uIDJugador), reglas.uPuntosBanderasCapturadas);
    uPuntos += PuntosPorPosicion(pJugadores->GetPosicionValorMilitar(uIDJugador), reglas.uPuntosPoderMilitar);
    uPuntos += PuntosPorPosicion(pJugadores->GetPosicionRiqueza(uIDJugador), reglas.uPuntosPoderEconomico);
    return uPuntos;
}

#include "platform/Safeguards.h"
