// The players' controllers, until they play: each ends its turn at once.
#include "campaign/world/AIGestionJugadorBase.h"

#include "campaign/turn/AIGestionControl.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"

// Passes a player's turn straight through: IniciarTurno raises the turn flag and resumes the proc,
// then Update lowers the flag and reports the end to the control service looked up at
// construction. Without that service a started turn stays open until FinalizarTurno.
CAIGestionJugadorBase::CAIGestionJugadorBase(CProc* pParent) : CProc(pParent)
{
    if (const CProcTree* pTree = GetTree())
        m_pControl = pTree->FindService<IAIGestionControl>();
}

bool CAIGestionJugadorBase::Init(uint32_t uIDJugador, const CSBNode& /*aiDefs*/, bool bConIA)
{
    m_uIDJugador = uIDJugador;
    m_bConIA = bConIA;
    return true;
}

bool CAIGestionJugadorBase::Reiniciar(uint32_t uIDJugador, const CSBNode& /*aiDefs*/)
{
    // m_bConIA keeps the value that Init gave it.
    m_uIDJugador = uIDJugador;
    return true;
}

void CAIGestionJugadorBase::IniciarTurno()
{
    m_bEnTurno = true;
    Resume();
}

void CAIGestionJugadorBase::FinalizarTurno()
{
    m_bEnTurno = false;
    Suspend();
}

void CAIGestionJugadorBase::Update()
{
    if (!m_bEnTurno || m_pControl == nullptr)
        return;
    // Cleared before the call, so that a turn started again from inside FinTurnoJugador keeps its
    // flag.
    m_bEnTurno = false;
    m_pControl->FinTurnoJugador();
}

void RegisterCampaignControllerCreators()
{
    CObjectFactory::RegisterCreator("JUGADOR_LOCAL_HUMANO_GESTION", &CreateProcOf<CAIGestionJugadorBase>);
    CObjectFactory::RegisterCreator("JUGADOR_LOCAL_ORDENADOR_GESTION", &CreateProcOf<CAIGestionJugadorBase>);
}

#include "platform/Safeguards.h"
