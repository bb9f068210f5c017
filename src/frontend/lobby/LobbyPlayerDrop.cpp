// The box that names a player who left a network game while the menu runs.
#include "frontend/lobby/LobbyPlayerDrop.h"

#include "core/text/TextTables.h"
#include "net/NetMessage.h"
#include "platform/Log.h"
#include "ui/framework/service/GameServices.h"

#include <string>

namespace
{
// Tells the player at this machine who has left the session. Update keeps the listener on the
// control channel and copies the names of the present players into m_Names. OnNetMessages picks
// out the departures, takes the name from that map, logs it and opens a box on the screen given to
// SetBox. A name is therefore known only if an Update saw it before the player went.
constexpr uint8_t kControlChannel = 0;
constexpr uint8_t kPlayerLeft = 3;
constexpr uint32_t kOkAlone = 0xC0000001u;
} // namespace

void CLobbyPlayerDrop::SetBox(svcCommonMB* pCommonMB, CUI* pScreen)
{
    m_pCommonMB = pCommonMB;
    m_pScreen = pScreen;
}

void CLobbyPlayerDrop::Update(CNetPeer* pPeer)
{
    const bool bSession = pPeer != nullptr && pPeer->IsInSession();
    if (!bSession)
    {
        if (IsSubscribed(kControlChannel))
            Unsubscribe(kControlChannel);
        // Names do not outlive their session, so an id used again in the next one cannot bring up
        // an old name.
        m_Names.clear();
        return;
    }
    // A session closed and opened again has forgotten its listeners.
    if (!IsSubscribed(kControlChannel))
    {
        Subscribe(kControlChannel);
        // The same holds when the session was replaced between two frames, with no Update in
        // between to see it closed.
        m_Names.clear();
    }
    // A name may reach this machine after its player: the names are read again every frame.
    const uint32_t uPlayers = pPeer->EnumPlayers();
    for (uint32_t i = 0; i < uPlayers; ++i)
        Remember(*pPeer, pPeer->GetPlayerIdAt(i));
}

void CLobbyPlayerDrop::Remember(CNetPeer& peer, uint32_t uId)
{
    if (uId == 0)
        return;
    const StrHandle hName = peer.GetPlayerName(uId);
    // A name that is missing or empty never overwrites one stored earlier.
    if (hName && hName.Text() != nullptr && hName.Text()[0] != '\0')
        m_Names[uId] = hName;
}

void CLobbyPlayerDrop::OnNetMessages(uint8_t uChannel)
{
    CNetPeer* pPeer = GetPeer();
    if (pPeer == nullptr || uChannel != kControlChannel)
        return;
    const uint32_t uCount = pPeer->GetMessageCount(uChannel);
    for (uint32_t i = 0; i < uCount; ++i)
    {
        const SNetMessage* pMsg = pPeer->GetMessage(uChannel, i);
        // The payload is one 32-bit player id, so the length is checked before NetLoadU32 reads
        // it.
        if (pMsg == nullptr || pMsg->m_uLength != 4 || pMsg->m_pData == nullptr)
            continue;
        const uint32_t uId = NetLoadU32(pMsg->m_pData);
        // The host's departure ends the session, which the page on show says.
        if (pMsg->m_uSubtype != kPlayerLeft || !pPeer->IsInSession() || uId == pPeer->GetHostPlayerId() ||
            uId == pPeer->GetLocalPlayerId())
            continue;
        const auto it = m_Names.find(uId);
        // The text is copied before the erase below, which destroys the stored handle. A player
        // whose name never arrived gives an empty string, and the box is still asked for.
        const std::string sName = it != m_Names.end() && it->second.Text() != nullptr ? it->second.Text() : "";
        m_Names.erase(uId);
        const StrHandle hDrop = GetLocalizedText(StrHandle("LTEXT_UI_PLAYERDROP"));
        const std::string sBody = std::string(hDrop.Text() != nullptr ? hDrop.Text() : "") + " " + sName;
        platform::LogLine("lobby: player " + std::to_string(uId) + " (" + sName + ") left the game");
        // The pointers are tested before the call, and a box that cannot open costs only a log
        // line: the loop goes on to the next message.
        if (m_pCommonMB == nullptr || m_pScreen == nullptr ||
            !m_pCommonMB->ShowMessageBox(m_pScreen, kBoxId, StrHandle("LTEXT_UI_MAINMENU_MP_ERROR_RED"),
                                         StrHandle(sBody.c_str()), svcCommonMB::MB_NORMAL, kOkAlone, {}, {}))
            platform::LogLine("lobby: the box naming the player who left could not be shown");
    }
}
