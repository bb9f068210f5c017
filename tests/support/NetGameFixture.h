// A network game of several peers in one process, over the transport's loopback backend: peer 0 hosts, the
// others find and join its session, and each has its own lockstep and game clock. Unless asked otherwise the
// locksteps are started through their real handshake under a fake clock that every frame moves one step
// length on. Frames are stepped by the test: every message sent during a frame has reached its peers'
// incoming lists before the next frame dispatches.
#pragma once

#include "core/runtime/GameTimer.h"
#include "net/NetLockstep.h"
#include "net/NetOrderCheck.h"
#include "net/NetPeer.h"
#include "platform/Clock.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class CNetGameFixture final
{
public:
    /// Milliseconds of fake time a frame lasts: one logic step at the configured ten a second.
    static constexpr uint32_t kFrameMs = 100;

    /// `uMaxPlayers` 0 means as many as the peers. The host's player id is 1, the others follow in order;
    /// player i + 1 commands side i. Without `bRunLockstep` the locksteps stay waiting and real time runs.
    explicit CNetGameFixture(uint32_t uPeers, uint32_t uMaxPlayers = 0, bool bRunLockstep = true);
    ~CNetGameFixture();
    CNetGameFixture(const CNetGameFixture&) = delete;
    CNetGameFixture& operator=(const CNetGameFixture&) = delete;

    /// Whether every peer joined and sees every player.
    bool IsReady() const { return m_bReady; }
    uint32_t GetPeerCount() const { return static_cast<uint32_t>(m_Peers.size()); }
    CNetPeer& GetPeer(uint32_t uIndex) { return *m_Peers[uIndex]; }
    CNetLockstep& GetLockstep(uint32_t uIndex) { return *m_Locksteps[uIndex]; }
    CGameTimer& GetTimer(uint32_t uIndex) { return *m_Timers[uIndex]; }
    /// The fake time of the game (moves only while the locksteps run).
    platform::FakeClock& GetClock() { return m_Clock; }
    /// Whether every lockstep reached the running state.
    bool IsRunning() const;
    /// Every peer's lockstep gives player `uPlayerId` side `uSide`.
    void SetSide(uint32_t uPlayerId, uint32_t uSide);
    /// The troops the host's order check knows; while none is given every troop is of every side.
    void SetTroopSide(uint32_t uTroopId, uint32_t uSide) { m_Check.m_Sides[uTroopId] = uSide; }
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
    /// The second half: each peer, made current in turn, runs the logic steps its game clock grants (one a
    /// frame while the locksteps do not run), and its lockstep counts each.
    template <class F> void RunLogic(F&& logic)
    {
        for (uint32_t i = 0; i < GetPeerCount(); ++i)
        {
            MakeCurrent(i);
            const uint32_t uSteps = m_pClockScope != nullptr ? m_Timers[i]->Tick() : 1;
            for (uint32_t s = 0; s < uSteps; ++s)
            {
                logic(i);
                EndLogicStep(i);
            }
        }
    }
    /// Every peer leaves the game; their locksteps are reset.
    void Close();
    /// One more peer finds and joins the host's session, which must have room for it (`uMaxPlayers`), with a
    /// lockstep that stays waiting; the others learn of it in the next frames. False when it cannot join.
    bool JoinLate();

    /// The peer of player `uFrom` sends the message to player `uTo` (or CNetPeer::kTodos), guaranteed.
    bool Deliver(const SNetMessage& msg, uint32_t uFrom, uint32_t uTo);

private:
    struct SOrderCheck final : INetOrderCheck
    {
        bool IsTroopOfSide(uint32_t uTroopId, uint32_t uSide) const override
        {
            const auto it = m_Sides.find(uTroopId);
            return m_Sides.empty() || (it != m_Sides.end() && it->second == uSide);
        }
        std::map<uint32_t, uint32_t> m_Sides;
    };

    bool Join(uint32_t uMaxPlayers);
    bool StartLocksteps();
    /// Peer uIndex's game clock and lockstep, the lockstep configured and made current.
    void AddLockstep(uint32_t uIndex);
    void EndLogicStep(uint32_t uIndex);

    platform::FakeClock m_Clock{1000};
    std::unique_ptr<platform::ScopedClock> m_pClockScope;
    SOrderCheck m_Check;
    std::vector<std::unique_ptr<CNetPeer>> m_Peers;
    std::vector<std::unique_ptr<CGameTimer>> m_Timers;
    std::vector<std::unique_ptr<CNetLockstep>> m_Locksteps;
    bool m_bReady = false;
};
