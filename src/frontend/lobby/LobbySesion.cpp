// The network session as the lobby's set-up pages show and leave it.
#include "frontend/lobby/LobbySesion.h"

#include "app/Startup.h"
#include "core/runtime/FourCC.h"
#include "core/text/TextTables.h"
#include "frontend/lobby/LobbyText.h"
#include "net/NetPeer.h"
#include "ui/framework/service/GameServices.h"
#include "ui/framework/windows/UIC_Dialogo.h"
#include "ui/widgets/network/UIC_Chat.h"

#include <string>

// Free functions without state of their own, through which a page shows its session, reports its
// loss, listens to it and leaves it. An absent control, box service or peer is skipped and not
// treated as an error, so a page can call them without checking first.
void ShowSessionInfo(CUIC_Dialogo& page, const CNetPeer& peer)
{
    const CNetSessionInfo info = peer.GetSessionInfo();
    SetTextOf(page.GetControl(FourCC("LGNA")), info.m_Name ? info.m_Name : StrHandle(""));
    // A limit of 8 players gives the text "8" followed by a line feed.
    SetTextOf(page.GetControl(FourCC("LNPL")),
              StrHandle((std::to_string(info.m_uMaxPlayers) + "\n").c_str()));
    SetTextOf(page.GetControl(FourCC("L_IP")), info.m_Address ? info.m_Address : StrHandle(""));
}

void ShowConnectionLost(svcCommonMB* pCommonMB, CUIC* pPage)
{
    if (pCommonMB != nullptr)
        pCommonMB->ShowMessageBoxSmall(pPage, FourCC("DIOS"), StrHandle("LTEXT_UI_MAINMENU_MP_ERROR_RED"),
                                       GetLocalizedText(StrHandle("LTEXT_UI_NETWORK_CONNECTIONLOST")),
                                       svcCommonMB::MB_NORMAL, 0xC0000001u, {}, {});
}

bool CloseSessionAndQuitIfLobby(CNetPeer* pPeer)
{
    // Asked before Close, so that the answer cannot depend on what closing does to the peer.
    const bool bLobby = pPeer != nullptr && pPeer->IsLobbyLaunched();
    if (pPeer != nullptr && pPeer->IsInSession())
        pPeer->Close();
    // The quit does not depend on a session having been open.
    if (bLobby)
        RequestQuit();
    return bLobby;
}

CUIC_Chat* LobbyChat(const CUIC_Dialogo& page)
{
    return dynamic_cast<CUIC_Chat*>(InDialogOrFocus(page, FourCC("GF_C"), FourCC("CHAT")));
}

CNetPeer* PeerOf(const CNetListener& listener)
{
    return listener.GetPeer() != nullptr ? listener.GetPeer() : GetNetPeer();
}

void ListenWhileActive(CNetListener& listener, const CUIC_Dialogo& page, bool bActive)
{
    if (bActive)
    {
        listener.Subscribe(0);
        listener.Subscribe(1);
    }
    else
    {
        listener.Unsubscribe(0);
        listener.Unsubscribe(1);
    }
    // The chat is optional: the pointer is null when the page has no such control or when it is of
    // another type.
    if (CUIC_Chat* pChat = LobbyChat(page))
        pChat->SetNetActive(bActive, bActive);
}
