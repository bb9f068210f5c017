// The common ground of the lobby's set-up pages.
#include "frontend/lobby/LobbyPage.h"

#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "frontend/lobby/LobbySesion.h"
#include "frontend/lobby/LobbyText.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/widgets/network/UIC_Chat.h"

// Gives a set-up page its life cycle around one listener on channels 0 and 1. Start resets the
// derived page's state and reads the picture settings; SetLobbyActive subscribes or unsubscribes,
// and messages then reach the derived page's OnNetMessages. Stop ends the listening and resets the
// state again, but only when m_bInit is set. The picture, the error flag and the last start button
// state are protected members that derived pages share with these methods.
CLobbyPage::CLobbyPage(CProc* pParent) : CUIC_Dialogo(pParent)
{
    if (const CProcTree* pTree = GetTree())
        m_pCommonMB = pTree->FindService<svcCommonMB>();
}

CNetPeer* CLobbyPage::Peer() const
{
    return m_Listener.GetPeer() != nullptr ? m_Listener.GetPeer() : GetNetPeer();
}

bool CLobbyPage::Start(const CSBNode& params)
{
    if (!CUIC_Dialogo::Start(params))
        return false;
    ResetState();
    const CSBNode& ruta = params.GetChild("RUTA");
    m_hRuta = !ruta.IsEmpty() ? ruta.GetValueHandle() : StrHandle("Game/UI/Comun/Minimapas/");
    const CSBNode& img = params.GetChild("IMG");
    // A missing IMG fails the start, while a missing RUTA only selects the default folder.
    return !img.IsEmpty() && ReadBitmapParams(img, m_Img);
}

void CLobbyPage::Stop()
{
    if (m_bInit)
    {
        StopListening();
        ResetState();
        m_pMapa = nullptr;
    }
    CUIC_Dialogo::Stop();
}

void CLobbyPage::StopListening()
{
    m_Listener.Unsubscribe(0);
    m_Listener.Unsubscribe(1);
}

void CLobbyPage::SetLobbyActive(bool bActive)
{
    auto* pChat = dynamic_cast<CUIC_Chat*>(InDialogOrFocus(*this, FourCC("GF_C"), FourCC("CHAT")));
    if (bActive)
    {
        m_Listener.Subscribe(0);
        m_Listener.Subscribe(1);
    }
    else
    {
        StopListening();
        // The picture is only switched off here; MakePicture activates a new one itself.
        if (m_pMapa != nullptr)
            m_pMapa->SetActive(false);
    }
    if (pChat != nullptr)
        pChat->SetNetActive(bActive, true);
}

void CLobbyPage::KillPicture()
{
    if (m_pMapa == nullptr)
        return;
    m_pMapa->SetActive(false);
    RemoveControl(m_pMapa);
    m_pMapa->Kill();
    m_pMapa = nullptr;
}

bool CLobbyPage::MakePicture(const CUIC_Bitmap::sUICBitmapInitParams& params)
{
    // The old picture goes first, so a failure below leaves the page with none and m_pMapa null.
    KillPicture();
    auto* pMapa = dynamic_cast<CUIC_Bitmap*>(CreateControlUnder(StrHandle("UIC_BITMAP"), this, FourCC("MMAP")));
    if (pMapa == nullptr)
        return false;
    if (!pMapa->Init(params))
    {
        // KillPicture could not reach this bitmap, which is not in m_pMapa yet.
        pMapa->Kill();
        return false;
    }
    AddControl(pMapa, params.iXPos, params.iYPos);
    pMapa->SetActive(true);
    m_pMapa = pMapa;
    return true;
}

void CLobbyPage::CheckConnection()
{
    const CNetPeer* pPeer = Peer();
    if ((pPeer == nullptr || !pPeer->IsInSession()) && m_bMensajeError == 0)
    {
        m_bMensajeError = 1;
        ShowConnectionLost(m_pCommonMB, this);
    }
}

void CLobbyPage::ShowStartable(uint32_t uButton, bool bPuede)
{
    CUIC* pEmpezar = GetControl(uButton);
    // The initial -1 equals neither 0 nor 1, so the first call with a button present reaches
    // Enable. A missing button leaves m_iEmpezar untouched, and the state is applied once the
    // button is found.
    if (pEmpezar == nullptr || m_iEmpezar == static_cast<int8_t>(bPuede))
        return;
    m_iEmpezar = static_cast<int8_t>(bPuede);
    pEmpezar->Enable(bPuede);
}

void CLobbyPage::Leave(uint32_t uButton)
{
    if (CloseSessionAndQuitIfLobby(Peer()))
    {
        // The session was closed on purpose: the raised flag keeps CheckConnection from reporting
        // it as lost.
        m_bMensajeError = 1;
        return;
    }
    sUIMsg msg;
    msg.uMsg = MSG_GAME_BUTTON_RELEASE;
    msg.uSender = uButton;
    SendMessage(msg);
}
