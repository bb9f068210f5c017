// The network battle dialogs: waiting for players and for troop placement, seed lost, player drop and
// disconnection.
#include "battle/hud/windows/UIC_DlgRed.h"

#include "app/services/DatosArranque.h"
#include "battle/hud/screen/BattleControlCodes.h"
#include "campaign/state/EstadoJuegoService.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextTables.h"
#include "net/NetLockstep.h"
#include "ui/framework/controls/UIC_Text.h"
#include "ui/framework/service/UIMsg.h"

#include "platform/Safeguards.h"

namespace
{
// Text controls looked up by id: the first takes the waiting message, the second the names of the
// players who left.
constexpr uint32_t kTXLO = FourCC("TXLO");
constexpr uint32_t kTXWP = FourCC("TXWP");

/// The ready messages of channel 0 of the listener's peer.
template <class F> void EachControl(const CNetListener& listener, F&& handle)
{
    const CNetPeer* pPeer = listener.GetPeer();
    if (pPeer == nullptr)
        return;
    // Messages are handed over in index order, and a slot without a message is skipped.
    for (uint32_t i = 0; i < pPeer->GetMessageCount(CUIC_DlgRedBase::kCanal); ++i)
        if (const SNetMessage* pMsg = pPeer->GetMessage(CUIC_DlgRedBase::kCanal, i))
            handle(*pMsg);
}

/// A lockstep answer only the host may give.
bool FromHost(const SNetMessage& msg, uint8_t uSubtype)
{
    return msg.m_uSubtype == uSubtype && GetNetLockstep().IsFromHost(msg);
}
} // namespace

// Without a process tree both services stay null, and IsNetworkBattle then answers false.
CUIC_DlgRedBase::CUIC_DlgRedBase(CProc* pParent) : CUIC_Dialogo(pParent)
{
    if (const CProcTree* pTree = GetTree())
    {
        m_pEstadoJuego = pTree->FindService<svcEstadoJuego>();
        m_pDatosArranque = pTree->FindService<svcDatosArranque>();
    }
}

void CUIC_DlgRedBase::Stop()
{
    Unsubscribe(kCanal);
    CUIC_Dialogo::Stop();
}

bool CUIC_DlgRedBase::IsNetworkBattle() const
{
    const sEscenarioBatalla* pEscenario = m_pEstadoJuego != nullptr ? m_pEstadoJuego->GetEscenarioBatalla() : nullptr;
    return pEscenario != nullptr && pEscenario->infoEscenarioBatalla.bEnRed;
}

// Having no peer also counts as lost. Callers therefore ask IsNetworkBattle first, or a battle
// without a network would look like a dropped session.
bool CUIC_DlgRedBase::IsSessionLost()
{
    const CNetPeer* pPeer = GetNetPeer();
    return pPeer == nullptr || !pPeer->IsInSession();
}

// SetActive is virtual, so hiding through it also ends the waiting dialogs' subscription before
// the receiver hears of the closing.
void CUIC_DlgRedBase::CloseWith(uint32_t uId)
{
    SetActive(false);
    sUIMsg msg;
    msg.uMsg = MSG_GAME_CLOSE_DIALOGO;
    msg.uSender = uId;
    SendMessage(msg);
}

// ---------------------------------------------------------------------------------------------------------
// Waiting for players

void CUIC_DlgEsperandoJugadores::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    if (!bActive)
    {
        Unsubscribe(kCanal);
        return;
    }
    Subscribe(kCanal);
    if (auto* pTexto = dynamic_cast<CUIC_Text*>(GetControl(kTXLO)))
        pTexto->SetText(GetLocalizedText(StrHandle("LTEXT_UI_WAITINGPLAYERS")));
}

void CUIC_DlgEsperandoJugadores::OnNetMessages(uint8_t)
{
    bool bGranted = false;
    EachControl(*this, [&](const SNetMessage& msg) { bGranted = bGranted || FromHost(msg, 6); });
    // The dialog closes only after the walk over the messages has finished, so the subscription is
    // not dropped in the middle of it. One grant among them is enough.
    if (bGranted && IsActive())
        CloseWith(kEJRE);
}

// A lost session closes with the same id as a grant, so the close message alone does not tell the
// receiver which of the two happened.
void CUIC_DlgEsperandoJugadores::Update()
{
    CUIC_Dialogo::Update();
    if (IsActive() && IsNetworkBattle() && IsSessionLost())
        CloseWith(kEJRE);
}

// ---------------------------------------------------------------------------------------------------------
// Waiting for troop placement

void CUIC_DlgEsperandoColocacionTropas::SetActive(bool bActive)
{
    CUIC_Dialogo::SetActive(bActive);
    if (!bActive)
    {
        Unsubscribe(kCanal);
        return;
    }
    // The order matters: answers from an earlier wait are dropped first, and the dialog listens
    // before it reports being done, so the host's reply cannot arrive unheard.
    m_Respuestas.clear();
    Subscribe(kCanal);
    GetNetLockstep().SendDone();
}

// Only collects the stamped steps; closing is left to Update, which compares them with the
// lockstep's count.
void CUIC_DlgEsperandoColocacionTropas::OnNetMessages(uint8_t)
{
    EachControl(*this,
                [&](const SNetMessage& msg)
                {
                    if (FromHost(msg, 8) && msg.m_uLength == 0)
                        m_Respuestas.push_back(msg.m_uParam);
                });
}

void CUIC_DlgEsperandoColocacionTropas::Update()
{
    CUIC_Dialogo::Update();
    if (!IsActive())
        return;
    // No further answer can be counted on once the session is gone, so the wait ends at once
    // instead of at a stamped step.
    if (IsNetworkBattle() && IsSessionLost())
    {
        CloseWith(kECRE);
        return;
    }
    // The host stamps its answer with a step every machine reaches alike.
    if (!m_Respuestas.empty() && m_Respuestas.front() <= GetNetLockstep().GetTickCount())
    {
        // An answer stamped 120 is left in the queue at tick 118 and closes the dialog at 120, or
        // at the first update after that.
        m_Respuestas.pop_front();
        CloseWith(kECRE);
    }
}

void CUIC_DlgEsperandoColocacionTropas::Stop()
{
    m_Respuestas.clear();
    CUIC_DlgRedBase::Stop();
}

// ---------------------------------------------------------------------------------------------------------
// Armed dialogs

void CUIC_DlgRedArmado::SetActive(bool bActive)
{
    // Deactivating hides the dialog and stops listening but keeps m_bTriggered, so a dialog that
    // has already fired shows itself at the next activation instead of arming again.
    if (!bActive)
    {
        Unsubscribe(kCanal);
        Show(false);
        return;
    }
    if (m_bTriggered)
    {
        Show(true);
        return;
    }
    // Arming goes through Show, which reaches the base activation directly: the dialog stays
    // hidden while it listens.
    Show(false);
    Subscribe(kCanal);
    OnArmed();
}

void CUIC_DlgRedArmado::Trigger()
{
    m_bTriggered = true;
    Show(true);
}

// Cancel asks the receiver to close the dialog under its own id. Accept only hides it and keeps
// the subscription, so later news can bring it up again. Neither button reaches the base handler.
void CUIC_DlgRedArmado::OnChildMessage(sUIMsg& msg)
{
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == BUTTON_CANCELAR)
    {
        sUIMsg close;
        close.uMsg = MSG_GAME_CLOSE_DIALOGO;
        close.uSender = m_uFliID;
        SendMessage(close);
        return;
    }
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == BUTTON_ACEPTAR)
    {
        Show(false);
        return;
    }
    CUIC_Dialogo::OnChildMessage(msg);
}

// Besides construction, this is where the trigger is cleared, so the dialog can arm hidden again
// afterwards.
void CUIC_DlgRedArmado::Stop()
{
    m_bTriggered = false;
    CUIC_DlgRedBase::Stop();
}

void CUIC_DlgSeedLost::OnNetMessages(uint8_t)
{
    bool bLost = false;
    EachControl(*this, [&](const SNetMessage& msg) { bLost = bLost || (FromHost(msg, 10) && msg.m_uLength == 4); });
    if (bLost)
        Trigger();
}

// Once the session is lost this dialog gives way; CUIC_DlgDisconnected reports the loss.
void CUIC_DlgSeedLost::Update()
{
    CUIC_Dialogo::Update();
    if (IsNetworkBattle() && IsSessionLost())
        Show(false);
}

// The names are gathered while the players are still present, because a departure message brings
// only a four-byte id.
void CUIC_DlgPlayerDrop::OnArmed()
{
    CNetPeer* pPeer = GetNetPeer();
    if (!IsNetworkBattle() || pPeer == nullptr || !pPeer->IsInSession())
        return;
    const uint32_t uCount = pPeer->EnumPlayers();
    for (uint32_t i = 0; i < uCount; ++i)
    {
        const uint32_t uId = pPeer->GetPlayerIdAt(i);
        m_Nombres[uId] = pPeer->GetPlayerName(uId);
    }
}

void CUIC_DlgPlayerDrop::OnNetMessages(uint8_t)
{
    EachControl(*this,
                [&](const SNetMessage& msg)
                {
                    if (FromHost(msg, 10) && msg.m_uLength == 4)
                    {
                        // The host's notice of a lost seed takes precedence and hides this dialog.
                        // The return leaves only the handler, so the remaining messages are still
                        // looked at.
                        Show(false);
                        return;
                    }
                    // Departures are this machine's own transport's news, never a peer's word.
                    if (msg.m_uSubtype != 3 || msg.m_uSender != CNetPeer::kNingunJugador || msg.m_uLength != 4)
                        return;
                    // The length test above guarantees the four bytes read here. An id that was
                    // not noted when arming yields an empty name.
                    const auto it = m_Nombres.find(NetLoadU32(msg.m_pData));
                    const std::string nombre = it != m_Nombres.end() ? it->second.Text() : std::string();
                    // While the dialog is on screen names pile up one per line: A, then B, reads
                    // as two lines. Once it has been hidden the next departure starts a fresh
                    // text. IsActive must be read before Trigger, which would make it true.
                    m_Texto = IsActive() ? m_Texto + "\n" + nombre : nombre;
                    if (auto* pTexto = dynamic_cast<CUIC_Text*>(GetControl(kTXWP)))
                        pTexto->SetText(StrHandle(m_Texto.c_str()));
                    Trigger();
                });
}

void CUIC_DlgPlayerDrop::Update()
{
    CUIC_Dialogo::Update();
    if (IsNetworkBattle() && IsSessionLost())
        Show(false);
}

void CUIC_DlgPlayerDrop::Stop()
{
    m_Nombres.clear();
    m_Texto.clear();
    CUIC_DlgRedArmado::Stop();
}

void CUIC_DlgDisconnected::Update()
{
    CUIC_Dialogo::Update();
    // The flag is needed because the session stays lost: without it the dialog would reappear at
    // the next update after the player accepted it. Stop clears it.
    if (!m_bShownOnce && IsNetworkBattle() && IsSessionLost())
    {
        m_bShownOnce = true;
        Trigger();
    }
}

void CUIC_DlgDisconnected::Stop()
{
    m_bShownOnce = false;
    CUIC_DlgRedArmado::Stop();
}

void RegisterNetBattleDialogs()
{
    CObjectFactory::RegisterCreator("UIC_DLGESPERANDOJUGADORES", &CreateProcOf<CUIC_DlgEsperandoJugadores>);
    CObjectFactory::RegisterCreator("UIC_DLGESPERANDOCOLOCACIONTROPAS",
                                    &CreateProcOf<CUIC_DlgEsperandoColocacionTropas>);
    CObjectFactory::RegisterCreator("UIC_DLGSEEDLOST", &CreateProcOf<CUIC_DlgSeedLost>);
    CObjectFactory::RegisterCreator("UIC_DLGPLAYERDROP", &CreateProcOf<CUIC_DlgPlayerDrop>);
    CObjectFactory::RegisterCreator("UIC_DLGDISCONNECTED", &CreateProcOf<CUIC_DlgDisconnected>);
}
