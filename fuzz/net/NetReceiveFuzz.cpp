// Bytes as one datagram received from another player: through the receive path, then frames of
// dispatch to every listener of a hosting peer. A datagram that is kept must write out to the same bytes,
// the sender word aside.
#include "net/NetLockstep.h"
#include "net/NetPeer.h"
#include "net/NetWire.h"

#include "platform/ComTypes.h"
#include "platform/dplay/DPlay8.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
constexpr uint32_t kRemotePlayer = 2;

void CheckRoundTrip(const uint8_t* data, size_t size)
{
    const auto pMsg = NetWireDecode(data, static_cast<uint32_t>(size), kRemotePlayer);
    if (!pMsg)
        return;
    std::vector<uint8_t> out(kNetMaxWireBytes);
    const uint32_t uBytes = NetWireEncode(*pMsg, out.data(), static_cast<uint32_t>(out.size()));
    if (uBytes != size || std::memcmp(out.data(), data, 2) != 0 ||
        std::memcmp(out.data() + 6, data + 6, size - 6) != 0 || pMsg->m_uSender != kRemotePlayer)
        std::abort();
}

constexpr platform::GUID kFuzzApp = {
    0x51C0E7A2, 0x2B3D, 0x4E19, {0x8F, 0x60, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0x6F}};

CNetPeer* g_pPeer = nullptr;

/// At exit, before the statics the transport's threads wait on are destroyed under them: a thread left
/// waiting on a condition variable that is being destroyed hangs the exit.
void ShutDownPeer()
{
    SetCurrentNetPeer(nullptr);
    g_pPeer->Shutdown();
    delete g_pPeer;
    g_pPeer = nullptr;
}

/// A peer hosting a session on the loopback backend, with its lockstep listening: made once, as hosting
/// starts the transport's threads.
CNetPeer& HostingPeer()
{
    static CNetPeer* s_pPeer = []
    {
        platform::DirectPlay8SelectBackend("loopback");
        auto* pPeer = new CNetPeer();
        if (!pPeer->Init(kFuzzApp, 0) || !pPeer->Host(StrHandle(), StrHandle(), 2))
            std::abort();
        g_pPeer = pPeer;
        std::atexit(ShutDownPeer);
        SetCurrentNetPeer(pPeer);
        // Listening on the control and order channels, with the remote player given a side, so that its
        // messages reach every check.
        GetNetLockstep().Configure(10, 5, 2);
        GetNetLockstep().SetPlayerSide(kRemotePlayer, 0);
        GetNetLockstep().Update();
        return pPeer;
    }();
    return *s_pPeer;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kNetMaxWireBytes + 64)
        return 0;
    CheckRoundTrip(data, size);

    // The peer hosts a running session, so every listener built so far is subscribed.
    CNetPeer& peer = HostingPeer();
    std::vector<uint8_t> bytes(data, data + size);
    platform::DPNMSG_RECEIVE msg{};
    msg.dwSize = sizeof(msg);
    msg.dpnidSender = kRemotePlayer;
    msg.pReceiveData = bytes.data();
    msg.dwReceiveDataSize = static_cast<uint32_t>(bytes.size());
    peer.HandleTransportMessage(platform::DPN_MSGID_RECEIVE, &msg);
    for (int frame = 0; frame < 3; ++frame)
    {
        peer.DispatchMessages();
        GetNetLockstep().Update();
        GetNetLockstep().OnLogicTick();
    }
    return 0;
}
