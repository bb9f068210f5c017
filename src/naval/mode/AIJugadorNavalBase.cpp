// The naval player base.
#include "naval/mode/AIJugadorNavalBase.h"

#include "campaign/state/EstadoJuegoService.h"
#include "core/procs/ProcTree.h"

CAIJugadorNavalBase::CAIJugadorNavalBase(CProc* pParent) : CProc(pParent)
{
    if (const CProcTree* pTree = GetTree())
        m_pEstadoJuego = pTree->FindService<svcEstadoJuego>();
}
