// Whether a player has a technology, or a building in a province, as the rules ask it (a player that does
// not exist has neither), and the effects that need a technology with a building in the home capital.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"

// Elimination is not considered: an eliminated player that the service still returns keeps its
// technologies here. Callers that need an active player combine this with GetJugadorEnJuego.
bool CEvaluadorReglas::TieneTecnologiaJugador(uint32_t uIDJugador, const char* pszClave) const
{
    const CJugador* pJugador =
        m_svcGestorJugadores != nullptr ? m_svcGestorJugadores->GetJugador(uIDJugador) : nullptr;
    return pJugador != nullptr && pJugador->TieneTecnologia(StrHandle(pszClave));
}

// Asks about one exact province, so callers looking for a building in a capital must find the
// capital first. Like the technology test, it does not exclude eliminated players.
bool CEvaluadorReglas::TieneConstruccionJugador(uint32_t uIDJugador, const char* pszClave,
                                                uint32_t uIDProvincia) const
{
    const CJugador* pJugador =
        m_svcGestorJugadores != nullptr ? m_svcGestorJugadores->GetJugador(uIDJugador) : nullptr;
    return pJugador != nullptr && pJugador->HasConstruccionEnProvincia(StrHandle(pszClave), uIDProvincia);
}

bool CEvaluadorReglas::HasCuerpoVoluntarios(uint32_t uIDJugador) const
{
    return TieneTecnologiaJugador(uIDJugador, "CUERPO_VOLUNTARIOS");
}

bool CEvaluadorReglas::HasNacionalismo(uint32_t uIDJugador) const
{
    return TieneTecnologiaJugador(uIDJugador, "NACIONALISMO");
}

// The common filter for rules that concern active players: null covers a missing service, an
// unknown ID and an eliminated player alike. The pointer is the one the players' service handed
// out, so callers must not delete it.
const CJugador* CEvaluadorReglas::GetJugadorEnJuego(uint32_t uIDJugador) const
{
    const CJugador* pJugador =
        m_svcGestorJugadores != nullptr ? m_svcGestorJugadores->GetJugador(uIDJugador) : nullptr;
    return pJugador != nullptr && !pJugador->IsEliminado() ? pJugador : nullptr;
}

bool CEvaluadorReglas::CanSubversion(uint32_t uIDJugador) const
{
    // The technology alone is not enough; the map is needed next to find the capital.
    if (!TieneTecnologiaJugador(uIDJugador, "SUBVERSION") || m_svcMapaGestion == nullptr)
        return false;
    const uint32_t uIDCapital = m_svcMapaGestion->GetIDProvinciaCapitalJugador(uIDJugador);
    // A player without a capital gets 0, which is rejected before it can be used as a province ID.
    return uIDCapital != 0 && TieneConstruccionJugador(uIDJugador, "CENTRAL_INTELIGENCIA", uIDCapital);
}

// Tells only whether the player may borrow at all. The amount comes from the bank's rule and is
// weighed in CanPagarConPrestamo.
bool CEvaluadorReglas::CanPrestamoBanco(uint32_t uIDJugador) const
{
    if (GetJugadorEnJuego(uIDJugador) == nullptr ||
        !TieneTecnologiaJugador(uIDJugador, "INGENIERIA_FISCAL") || m_svcMapaGestion == nullptr)
        return false;
    const uint32_t uIDCapital = m_svcMapaGestion->GetIDProvinciaCapitalJugador(uIDJugador);
    // The bank must stand in the player's own capital; one in another province does not open
    // loans.
    return uIDCapital != 0 && TieneConstruccionJugador(uIDJugador, "BANCO", uIDCapital);
}

#include "platform/Safeguards.h"
