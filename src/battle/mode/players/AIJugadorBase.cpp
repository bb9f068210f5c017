// CAIJugadorBase: identifier and side of a battle player.
#include "battle/mode/players/AIJugadorBase.h"

#include "campaign/state/EstadoJuegoService.h"
#include "core/procs/ProcTree.h"

// Ties a battle player to a campaign player by identifier alone; the side is looked up in the
// campaign state at each GetBando call, so a changed identifier takes effect at once.
CAIJugadorBase::CAIJugadorBase(CProc* pParent) : CProc(pParent)
{
    if (CProcTree* pTree = GetTree())
        m_svcEstadoJuego = pTree->FindService<svcEstadoJuego>();
}

CAIJugadorBase::~CAIJugadorBase() = default;

bool CAIJugadorBase::Init(uint32_t uIDJugador, const CSBNode& /*params*/)
{
    m_uIDJugador = uIDJugador;
    return true;
}

void CAIJugadorBase::SetIDJugador(uint32_t uIDJugador)
{
    m_uIDJugador = uIDJugador;
}

void CAIJugadorBase::OnBattleEnd(uint32_t /*uIDGanador*/) {}

uint32_t CAIJugadorBase::GetBando() const
{
    const SJugador* jugador =
        m_svcEstadoJuego != nullptr ? m_svcEstadoJuego->GetJugador(m_uIDJugador) : nullptr;
    // A missing state, player or side record ends in 3, which equals neither side.
    const SBando* bando = jugador != nullptr ? m_svcEstadoJuego->GetBando(jugador->uIDBando) : nullptr;
    return bando != nullptr ? bando->Tipo : 3u;
}

#include "platform/Safeguards.h"
