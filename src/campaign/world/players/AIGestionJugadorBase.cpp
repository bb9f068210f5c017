// The player controllers: binding, turn start and end, and the computer player's step.
#include "campaign/world/players/AIGestionJugadorBase.h"

#include "app/plugins/Plugins.h"
#include "campaign/turn/driver/AIGestionControl.h"
#include "campaign/world/players/CampaignAIPresident.h"
#include "campaign/world/players/Jugador.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/GameTimer.h"
#include "platform/Log.h"

namespace
{
// Binds a controller to a campaign player and carries it through its turns. Init binds the player
// and leaves the computer controller suspended; IniciarTurno resumes it, which also has the
// president begin its turn. Update then runs one president step at a time and, once no work
// remains, reports the end through the control interface; FinalizarTurno suspends the node again.
// Turn and minister calls pass through ConIA, whereas diplomatic messages need only a president.
std::unique_ptr<ICampaignAIPresident> CrearPresidente(CProc* pOwner)
{
    const auto pfnCrear = Plugins().campaignAI.pfnCreatePresident;
    if (pfnCrear == nullptr)
    {
        platform::LogLine("campaign AI: none is registered, computer players end their turns at once");
        return nullptr;
    }
    // The unique_ptr takes ownership, so the president is deleted through the interface's virtual
    // destructor.
    return std::unique_ptr<ICampaignAIPresident>(pfnCrear(pOwner));
}
} // namespace

CAIGestionJugadorBase::CAIGestionJugadorBase(CProc* pParent) : CProc(pParent)
{
    // Without a tree m_pControl stays null, which makes ConIA false.
    if (GetTree() != nullptr)
        m_pControl = GetTree()->FindService<IAIGestionControl>();
    m_AIPresident = CrearPresidente(this);
}

CAIGestionJugadorBase::CAIGestionJugadorBase(CProc* pParent, IAIGestionControl* pControl,
                                             std::unique_ptr<ICampaignAIPresident> pPresident)
    : CProc(pParent), m_pControl(pControl), m_AIPresident(std::move(pPresident))
{
}

CAIGestionJugadorBase::~CAIGestionJugadorBase()
{
    m_bInitd = false;
    m_AIPresident.reset();
}

bool CAIGestionJugadorBase::ConIA() const
{
    return m_pControl != nullptr && m_pControl->IsConIA() && m_AIPresident != nullptr;
}

void CAIGestionJugadorBase::Stop()
{
    m_bInitd = false;
}

void CAIGestionJugadorBase::Resume()
{
    CProc::Resume();
    if (ConIA())
        m_AIPresident->BeginTurn();
}

void CAIGestionJugadorBase::Suspend()
{
    CProc::Suspend();
}

bool CAIGestionJugadorBase::Init(uint32_t uIDJugador, const CSBNode& defsIA, bool bIniciarPresidente)
{
    // Only a successful Init blocks another: after a failure or a Stop the flag is false and the
    // call binds anew.
    if (m_bInitd)
        return m_bInitd;
    m_uIDJugador = uIDJugador;
    CGameTimer& reloj = GetGameTimer();
    if (!reloj.IsStarted())
        reloj.Start();
    reloj.Reset();
    bool bOk = true;
    // Tests the pointer rather than ConIA, so the president is prepared even while the AI is off.
    // With no president, or none wanted, bOk stays true and the controller still counts as
    // initialised.
    if (bIniciarPresidente && m_AIPresident != nullptr)
        bOk = m_AIPresident->Init(uIDJugador, defsIA);
    m_bInitd = bOk;
    return m_bInitd;
}

bool CAIGestionJugadorBase::IniciarTurno()
{
    Resume();
    // Resume has already called BeginTurn, so decisions start on a fresh turn. With the AI off
    // this is false, yet the node still runs.
    return ConIA() && m_AIPresident->StartTurnDecisions();
}

void CAIGestionJugadorBase::FinalizarTurno()
{
    Suspend();
}

void CAIGestionJugadorBase::CambiarJugador(uint32_t uIDJugador, const CSBNode& defsIA)
{
    m_uIDJugador = uIDJugador;
    if (!ConIA())
        return;
    // A president in use must drop its state before Init prepares it for the new player.
    if (m_AIPresident->IsInitialised())
        m_AIPresident->Release();
    m_AIPresident->Init(uIDJugador, defsIA);
}

bool CAIGestionJugadorBase::PausarMinistro(uint32_t uMinistro, bool bPausa)
{
    if (!ConIA())
        return false;
    m_AIPresident->SetMinisterPause(uMinistro, bPausa);
    return true;
}

bool CAIGestionJugadorBase::MinistroEnPausa(uint32_t uMinistro) const
{
    return !ConIA() || m_AIPresident->IsMinisterPaused(uMinistro);
}

bool CAIGestionJugadorBase::ActualizarMinistro(uint32_t uMinistro)
{
    return !ConIA() || m_AIPresident->UpdateMinisterReport(uMinistro);
}

void CAIGestionJugadorOrdenador::Update()
{
    // The order matters: UpdateTurn runs only when a turn is pending. If it gives true, true,
    // false over three updates, the first two return here and the third ends the turn.
    if (ConIA() && m_AIPresident->HasTurnPending() && m_AIPresident->UpdateTurn())
        return;
    if (m_pControl != nullptr)
        m_pControl->FinTurnoJugador();
}

bool CAIGestionJugadorOrdenador::Init(uint32_t uIDJugador, const CSBNode& defsIA, bool bIniciarPresidente)
{
    const bool bOk = CAIGestionJugadorBase::Init(uIDJugador, defsIA, bIniciarPresidente);
    // Left running, the node could reach Update before its turn and end a turn it never started.
    if (bOk)
        CAIGestionJugadorBase::Suspend();
    else
        Stop();
    return bOk;
}

uint32_t CAIGestionJugadorOrdenador::RecibirMensajeDiplomatico(const TMensajeDiplomatico& mensaje)
{
    // Does not ask ConIA, so a president answers even while the AI is off.
    return m_AIPresident != nullptr ? m_AIPresident->EvaluarMensajeDiplomatico(mensaje) : 0;
}

void CAIGestionJugadorOrdenador::EnviarAviso(uint32_t uValor)
{
    if (m_AIPresident != nullptr)
        m_AIPresident->SetAvisoPendiente(uValor);
}

void CAIGestionJugadorOrdenador::OnRespuestaMensajeDiplomatico(uint32_t uRespuesta)
{
    if (m_AIPresident != nullptr)
        m_AIPresident->SetRespuestaMensajeDiplomatico(uRespuesta);
}

void RegisterCampaignWorldCreators()
{
    CObjectFactory::RegisterCreator("JUGADOR_GESTION", &CreateProcOf<CJugador>);
    CObjectFactory::RegisterCreator("JUGADOR_LOCAL_ORDENADOR_GESTION", &CreateProcOf<CAIGestionJugadorOrdenador>);
}
