// The network half of the army and fleet selection pages, made for both.
#include "frontend/setup/PaginaSeleccionRed.h"

#include "app/procs/GameMode.h"
#include "app/services/DatosArranque.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "frontend/LanzadorPartidaRapida.h"
#include "frontend/lobby/LobbySesion.h"
#include "frontend/setup/DlgSelectArmy.h"
#include "frontend/setup/DlgSelectNavy.h"
#include "frontend/setup/SelectionPanel.h"
#include "net/NetMessage.h"
#include "platform/Log.h"
#include "ui/framework/service/GameServices.h"
#include "ui/widgets/network/UIC_Chat.h"
#include "ui/widgets/network/UIC_ListaJugRed.h"

#include <algorithm>
#include <limits>
#include <string>

using namespace seleccion_red;

namespace
{
// Markers are looked up with the numbers 1 to 4; players beyond the fourth get none.
constexpr uint32_t kReadyMarkers = 4;
} // namespace

template <class TPagina> CPaginaSeleccionRed<TPagina>::CPaginaSeleccionRed(CProc* pParent) : TPagina(pParent)
{
    // Without a process tree the message box service stays null, and ShowConnectionLost receives
    // it that way.
    if (const CProcTree* pTree = this->GetTree())
        m_pCommonMB = pTree->template FindService<svcCommonMB>();
}

template <class TPagina> CPaginaSeleccionRed<TPagina>::~CPaginaSeleccionRed()
{
    // A page can be destroyed without having been stopped, so both channels are released here too.
    Unsubscribe(0);
    Unsubscribe(1);
}

template <class TPagina> void CPaginaSeleccionRed<TPagina>::Stop()
{
    // A stopped page hears nothing more, whether or not it was left first.
    Unsubscribe(0);
    Unsubscribe(1);
    TPagina::Stop();
}

template <class TPagina> CNetPeer* CPaginaSeleccionRed<TPagina>::Peer() const
{
    return PeerOf(*this);
}

template <class TPagina> void CPaginaSeleccionRed<TPagina>::SetActive(bool bActive)
{
    // The dialog's activation is called directly, bypassing the quick battle page's own, because
    // the steps below replace it. Update does the same.
    CUIC_Dialogo::SetActive(bActive);
    // This comes before the early return so that a deactivated page also stops listening.
    ListenWhileActive(*this, *this, bActive);
    if (!bActive)
    {
        KillPurchaseButtons();
        return;
    }
    this->Reset();
    // A fresh state keeps readiness and forces of an earlier visit from counting towards the next
    // battle.
    m_Estado = SEstado{};
    if (CUIC* pEspera = this->GetControl(FourCC("MBWA")))
        pEspera->SetActive(false);
    const svcDatosArranque* pArranque = this->m_pDatosArranque;
    const uint32_t uCreditos = pArranque != nullptr ? pArranque->m_SPartidaRed.uCreditosAtacante : 0;
    // The credits are unsigned but the page counts in signed numbers, so they are capped:
    // 3000000000 becomes 2147483647 instead of turning negative. Both sides use the attacker's
    // amount.
    ShowOwnPlayer(static_cast<int32_t>(std::min<uint32_t>(uCreditos, std::numeric_limits<int32_t>::max())));
    SuspendPurchase(false);
    if (CUIC_Chat* pChat = LobbyChat(*this))
        pChat->Resume();
}

template <class TPagina> void CPaginaSeleccionRed<TPagina>::SuspendInput(bool bChat)
{
    // A lost connection suspends the chat as well; once the own final force is stored only the
    // purchase stops, and the players can go on talking.
    SuspendPurchase(true);
    if (CUIC_Chat* pChat = LobbyChat(*this); bChat && pChat != nullptr)
        pChat->Suspend();
}

template <class TPagina> void CPaginaSeleccionRed<TPagina>::UpdateAcceptButton()
{
    // Accepting needs at least one purchase and ends once the final force is sent, since the
    // purchase can no longer change.
    if (CUIC* pAccept = this->GetControl(Pagina().uAceptar))
        pAccept->Enable(!this->m_Compras.empty() && !m_Estado.bFuerzaEnviada);
}

template <class TPagina> void CPaginaSeleccionRed<TPagina>::ShowReadyMarkers()
{
    const auto* pLista = dynamic_cast<const CUIC_ListaJugRed*>(this->GetControl(FourCC("LJRE")));
    // Without the player list the count is 0, which hides every marker.
    const uint32_t uJugadores = pLista != nullptr ? pLista->GetPlayerCount() : 0;
    for (uint32_t i = 0; i < kReadyMarkers; ++i)
    {
        const uint32_t uId = selection::NumberedId("RDY", i + 1);
        CUIC* pMarca = this->GetControl(uId);
        if (pMarca == nullptr)
            continue;
        // With two players, markers 1 and 2 are shown and 3 and 4 are hidden. The hidden ones are
        // skipped before the list is asked for a player.
        pMarca->SetActive(i < uJugadores);
        if (i >= uJugadores)
            continue;
        const CUIC_ListaJugRed::sUser* pUser = pLista->GetPlayerAt(i);
        // Readiness is looked up by the player's key, not by his row, so it stays with him if the
        // list's order changes.
        selection::ShowChecked(
            *this, uId, pUser != nullptr && IsIn(m_Estado.listos, static_cast<uint32_t>(pUser->m_iClave)));
    }
}

template <class TPagina> void CPaginaSeleccionRed<TPagina>::Update()
{
    CUIC_Dialogo::Update();
    if (!this->IsActive())
        return;
    CNetPeer* pPeer = Peer();
    // Input is suspended even if the box was already marked as shown; m_bErrorShown only holds
    // back the box.
    if (IsNewlyLost(pPeer, m_Estado))
    {
        SuspendInput(true);
        if (!this->m_bErrorShown)
        {
            this->m_bErrorShown = true;
            ShowConnectionLost(m_pCommonMB, this);
        }
    }
    UpdateAcceptButton();
    ShowReadyMarkers();
    if (pPeer != nullptr)
        SayAllReady(*pPeer, m_Estado);
    if (ShouldLaunch(m_Estado))
    {
        const uint32_t uMode = this->m_pGameMode != nullptr ? this->m_pGameMode->GetModeCode() : 0;
        // A missing launcher counts as a failed launch, and a failure is only logged.
        if (this->m_pLanzador == nullptr || !this->m_pLanzador->Launch(uMode, 1))
            platform::LogLine(std::string(Pagina().pszNombre) + ": the battle could not be launched");
    }
}

template <class TPagina> void CPaginaSeleccionRed<TPagina>::Cancel(bool& bPassOn)
{
    bPassOn = false;
    // On this path the session is closed on purpose. Marking the error as shown keeps Update from
    // reporting a lost connection, and no leave message is sent to the menu.
    if (CloseSessionAndQuitIfLobby(Peer()))
    {
        this->m_bErrorShown = true;
        return;
    }
    sUIMsg leave;
    leave.uMsg = MSG_GAME_BUTTON_RELEASE;
    leave.uSender = Pagina().uSalir;
    this->SendMessage(leave);
}

template <class TPagina> void CPaginaSeleccionRed<TPagina>::Accept(bool& bPassOn)
{
    bPassOn = false;
    CNetPeer* pPeer = Peer();
    // Pressing accept again does not withdraw readiness. The list is filled from the host's
    // relays, so the player counts as ready only when his own declaration has come back.
    if (pPeer != nullptr && !IsIn(m_Estado.listos, pPeer->GetLocalPlayerId()))
        SendReady(*pPeer, true, OwnSide(), OwnPlayer());
}

template <class TPagina> void CPaginaSeleccionRed<TPagina>::OnIconRightClick(uint32_t uIdIcono, bool& bPassOn)
{
    bPassOn = false;
    // The icon stays on the page until the echo comes back and ApplyAction removes the ship.
    SendSideRequest(Peer(), SUB_QUITAR, OwnSide(), {uIdIcono});
}

template <class TPagina>
void CPaginaSeleccionRed<TPagina>::SetExperience(uint32_t uNivel, uint32_t uIdIcono, bool& bPassOn)
{
    bPassOn = false;
    // Icon 0 stands for the selected ship. It is resolved now, so the request keeps its target
    // even if the selection changes before the echo arrives.
    SendSideRequest(Peer(), SUB_EXPERIENCIA, OwnSide(),
                    {uIdIcono != 0 ? uIdIcono : this->m_uIdSelected, uNivel});
}

template <class TPagina> void CPaginaSeleccionRed<TPagina>::ClearPurchase()
{
    SendSideRequest(Peer(), SUB_VACIAR, OwnSide(), {});
}

template <class TPagina> void CPaginaSeleccionRed<TPagina>::OnNetMessages(uint8_t uChannel)
{
    CNetPeer* pPeer = this->GetPeer();
    // Purchase, readiness and final force messages are read from channel 1 only.
    if (pPeer == nullptr || uChannel != 1)
        return;
    const STamanos& tamanos = Pagina().tamanos;
    // This trial read lets RelayRequest check a final force with the page's own rules; what it
    // reads is thrown away.
    const FFinalValido bValido = [this](const SNetMessage& msg)
    {
        SFinal final;
        return ReadFinal(msg, final);
    };
    const uint32_t uCount = pPeer->GetMessageCount(uChannel);
    for (uint32_t i = 0; i < uCount; ++i)
    {
        const SNetMessage* pMsg = pPeer->GetMessage(uChannel, i);
        // Requests are tried first, and one that RelayRequest takes is finished here. Its effect
        // on the page comes with the relay, so the host's own purchases follow the same path as
        // the other player's.
        if (pMsg == nullptr || RelayRequest(*pPeer, *pMsg, tamanos, m_Estado, bValido))
            continue;
        if (IsValidRelay(*pPeer, *pMsg, tamanos))
            ApplyRelay(*pMsg);
    }
}

template <class TPagina> void CPaginaSeleccionRed<TPagina>::ApplyRelay(const SNetMessage& msg)
{
    switch (msg.m_uSubtype)
    {
    case SUB_LISTO:
        ApplyReady(m_Estado, msg);
        return;
    case SUB_TODOS_LISTOS:
        // The flag is set before sending, so a repeated announcement sends no second force. It
        // also makes ApplyEcho ignore later changes, keeping the purchase equal to what was sent.
        if (!m_Estado.bFuerzaEnviada)
        {
            m_Estado.bFuerzaEnviada = true;
            SendFinal();
        }
        return;
    case SUB_FINAL:
        ApplyFinal(msg);
        return;
    default:
        ApplyEcho(msg);
        return;
    }
}

template <class TPagina> void CPaginaSeleccionRed<TPagina>::ApplyEcho(const SNetMessage& msg)
{
    // The order matters: ApplyAction changes the page, so it runs only after the late echoes and
    // those of the other side are ruled out. An attacker acts on a first byte of 1 and ignores 0.
    if (m_Estado.bFuerzaEnviada || msg.m_pData[0] != (OwnSide() ? 1 : 0) || !ApplyAction(msg))
        return;
    // Any change withdraws the player's readiness.
    if (CNetPeer* pPeer = Peer())
        SendReady(*pPeer, false, OwnSide(), OwnPlayer());
}

template <class TPagina> void CPaginaSeleccionRed<TPagina>::ApplyFinal(const SNetMessage& msg)
{
    SFinal final;
    // StoreFinal writes to the start data without a check of its own, so its absence must end the
    // work here.
    if (this->m_pDatosArranque == nullptr || !ReadFinal(msg, final))
        return;
    // A player's own force also comes back through the relay; the side alone tells it from the
    // opponent's.
    const bool bPropio = final.uLado == (OwnSide() ? 1 : 0);
    if (!TakeFinal(m_Estado, bPropio))
        return;
    StoreFinal(final, bPropio);
    // The opponent's force is only stored. The player's own marks the start data as a network game
    // and closes the purchase controls.
    if (!bPropio)
        return;
    this->m_pDatosArranque->m_bPartidaRed = true;
    SuspendInput(false);
}

// The template's bodies are in this source file, so each page built on it needs its instantiation
// here, or it will not link.
template class CPaginaSeleccionRed<CUIC_DlgSelectArmy>;
template class CPaginaSeleccionRed<CUIC_DlgSelectNavy>;

#include "platform/Safeguards.h"
