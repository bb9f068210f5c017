// CLobbyPlayerDrop: while the menu runs a network game, a player who leaves it (or whom the transport drops
// after its time-out, when he stops answering) is named in a box on every other machine, whatever lobby page
// is on show. The host's own departure ends the session instead, which the pages say themselves.
#pragma once

#include "core/runtime/FourCC.h"
#include "core/strings/StrHandle.h"
#include "net/NetPeer.h"

#include <cstdint>
#include <map>

class CUI;
class svcCommonMB;

class CLobbyPlayerDrop final : public CNetListener
{
public:
    static constexpr uint32_t kBoxId = FourCC("MBPL");

    /// Listens to the session's control channel and keeps its players' names while there is a session;
    /// once a frame.
    void Update(CNetPeer* pPeer);
    /// Where the box opens.
    void SetBox(svcCommonMB* pCommonMB, CUI* pScreen);

    void OnNetMessages(uint8_t uChannel) override;

private:
    void Remember(CNetPeer& peer, uint32_t uId);

    svcCommonMB* m_pCommonMB = nullptr;
    CUI* m_pScreen = nullptr;
    /// The names of the session's players: a player who has gone has no name in the session any more.
    std::map<uint32_t, StrHandle> m_Names;
};
