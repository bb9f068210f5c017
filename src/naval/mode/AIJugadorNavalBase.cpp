// The naval player base.
#include "naval/mode/AIJugadorNavalBase.h"

#include "campaign/state/EstadoJuegoService.h"
#include "core/procs/ProcTree.h"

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
