// Whether a player has a technology, or a building in a province, as the rules ask it: a player that does
// not exist has neither.
#include "campaign/rules/EvaluadorReglas.h"

#include "campaign/world/GestorJugadores.h"
#include "campaign/world/Jugador.h"

bool CEvaluadorReglas::TieneTecnologiaJugador(uint32_t uIDJugador, const char* pszClave) const
{
    const CJugador* pJugador =
        m_svcGestorJugadores != nullptr ? m_svcGestorJugadores->GetJugador(uIDJugador) : nullptr;
    return pJugador != nullptr && pJugador->TieneTecnologia(StrHandle(pszClave));
}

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

#include "platform/Safeguards.h"
