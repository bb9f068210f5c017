// The naval player base.
#include "naval/mode/AIJugadorNavalBase.h"

#include "campaign/state/EstadoJuegoService.h"
#include "core/procs/ProcTree.h"
#include "campaign/state/records/PlayerRecords.h"
#include "campaign/state/records/TurnRecords.h"

// Ties a naval player to its campaign player. The constructor looks up the campaign state through
// the tree, Init keeps the identifier, and TipoBando answers from that state for any campaign
// player.
CAIJugadorNavalBase::CAIJugadorNavalBase(CProc* pParent) : CProc(pParent)
{
    if (const CProcTree* pTree = GetTree())
        m_pEstadoJuego = pTree->FindService<svcEstadoJuego>();
}

bool CAIJugadorNavalBase::Init(uint32_t uIDJugador, const CSBNode& /*params*/)
{
    if (m_uIDJugador == 0)
        m_uIDJugador = uIDJugador;
    return true;
}

void CAIJugadorNavalBase::EndBattle(uint32_t /*uIDGanador*/)
{
    Suspend();
}

int32_t CAIJugadorNavalBase::TipoBando(uint32_t uIDJugador) const
{
    // pJugador can be non-null only when the service exists, which is why the next line uses
    // m_pEstadoJuego untested.
    const SJugador* pJugador = m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetJugador(uIDJugador) : nullptr;
    const SBando* pBando = pJugador != nullptr ? m_pEstadoJuego->GetBando(pJugador->uIDBando) : nullptr;
    return pBando != nullptr ? static_cast<int32_t>(pBando->Tipo) : -1;
}
