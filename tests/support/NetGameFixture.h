// A network game of several peers in one process, over the transport's loopback backend: peer 0 hosts, the
// others find and join its session, and each has its own lockstep, running. Frames are stepped by the test:
// every message sent during a frame has reached its peers' incoming lists before the next frame dispatches.
#pragma once

#include "net/NetLockstep.h"
#include "net/NetPeer.h"

#include <cstdint>
#include <memory>
#include <vector>

class CNetGameFixture final
{
public:
    /// `uMaxPlayers` 0 means as many as the peers. The host's player id is 1, the others follow in order.
    explicit CNetGameFixture(uint32_t uPeers, uint32_t uMaxPlayers = 0);
    ~CNetGameFixture();
    CNetGameFixture(const CNetGameFixture&) = delete;
    CNetGameFixture& operator=(const CNetGameFixture&) = delete;

    /// Whether every peer joined and sees every player.
    bool IsReady() const { return m_bReady; }
    uint32_t GetPeerCount() const { return static_cast<uint32_t>(m_Peers.size()); }
    CNetPeer& GetPeer(uint32_t uIndex) { return *m_Peers[uIndex]; }
    CNetLockstep& GetLockstep(uint32_t uIndex) { return *m_Locksteps[uIndex]; }
    /// GetNetPeer and GetNetLockstep answer this peer's objects until the next call.
    void MakeCurrent(uint32_t uIndex);
    /// Neither GetNetPeer nor GetNetLockstep answer a peer of the game any more.
    void ClearCurrent();

    /// Waits until the transport has handed everything sent so far to its peers; false when it does not
    /// go quiet in time.
    bool Settle();
    /// The first half of a frame: the messages sent have arrived, then every peer dispatches its messages
    /// and updates its lockstep.
    void BeginFrame();
    /// The second half: each peer, made current in turn, runs its logic step, then its lockstep counts it.
    template <class F> void RunLogic(F&& logic)
    {
        for (uint32_t i = 0; i < GetPeerCount(); ++i)
        {
            MakeCurrent(i);
            logic(i);
            EndLogicStep(i);
        }
    }
    /// Every peer leaves the game; their locksteps are reset.
    void Close();

    /// The peer of player `uFrom` sends the message to player `uTo` (or CNetPeer::kTodos), guaranteed.
    bool Deliver(const SNetMessage& msg, uint32_t uFrom, uint32_t uTo);

private:
    bool Join(uint32_t uMaxPlayers);
    void EndLogicStep(uint32_t uIndex);

    std::vector<std::unique_ptr<CNetPeer>> m_Peers;
    std::vector<std::unique_ptr<CNetLockstep>> m_Locksteps;
    bool m_bReady = false;
};
