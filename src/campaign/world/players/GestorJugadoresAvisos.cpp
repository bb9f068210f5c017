// The players service as the rule applier reaches it: notices by kind and code, and the live players.
#include "campaign/world/players/GestorJugadores.h"
#include "campaign/world/players/Jugador.h"

void svcGestorJugadores::AddNotificacion(uint32_t uIDJugadorDest, uint32_t uIDJugadorSrc, int32_t iTipo,
                                         const StrHandle& hCodigo, const std::vector<uint32_t>& params,
                                         const std::vector<StrHandle>& hTextos)
{
    AddNotificacion(uIDJugadorDest, uIDJugadorSrc, iTipo, hCodigo, params, hTextos, StrHandle());
}

void svcGestorJugadores::GetIDsJugadoresVivos(std::vector<uint32_t>& out) const
{
    out.clear();
    for (const CJugador* pJugador : m_Jugadores)
        if (!pJugador->IsEliminado())
            out.push_back(pJugador->GetIDJugador());
}
