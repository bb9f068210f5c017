// CNetLockstep: the lockstep of logic steps between the machines of a network game, as far as it is built:
// its running state and step count, the host's relay of orders as stamped batches, the pings that measure
// the lag to the host and the one observer of their results.
#pragma once

#include "net/NetPeer.h"

#include <cstdint>
#include <memory>
#include <vector>

/// One lag measurement, in milliseconds.
struct SNetLagInfo
{
    uint32_t uLatencia = 0;  ///< the transport's round trip to the host; 0 when unavailable
    uint32_t uIdaVuelta = 0; ///< the ping's round trip; all ones after a time-out
    uint32_t uAdelanto = 0;  ///< how far the granted steps run ahead of the ones run
    uint32_t uTotal = 0;     ///< lead plus round trip; all ones after a time-out
};

/// Receives every lag measurement while it is the lockstep's observer; destroyed, it leaves the lockstep
/// without an observer when it was the registered one.
class CNetLagObserver
{
public:
    CNetLagObserver();
    virtual ~CNetLagObserver();
    CNetLagObserver(const CNetLagObserver&) = delete;
    CNetLagObserver& operator=(const CNetLagObserver&) = delete;

    virtual void OnLagInfo(const SNetLagInfo& info) = 0;
};

class CNetLockstep final : public CNetListener
{
public:
    /// Steps between the frame in which the host relays a batch and the step that runs it: a message
    /// reaches its listeners two frames after it is sent.
    static constexpr uint32_t kRetardoLote = 2;
    /// Batch message: channel 3, subtype 0; relayed single orders come back on channel 1.
    static constexpr uint8_t kCanalOrdenes = 2;
    static constexpr uint8_t kCanalLotes = 3;
    static constexpr uint8_t kSubtipoRelevo = 29;

    /// Control messages travel on channel 0; a peer announces with subtype 4 that its battle is loaded.
    static constexpr uint8_t kCanalControl = 0;
    static constexpr uint8_t kSubtipoListo = 4;

    static constexpr uint32_t kSinRespuesta = 0xFFFFFFFFu;
    /// 0 waiting for a session, 1 starting, 2 running.
    enum EState : int32_t
    {
        STATE_ESPERA = 0,
        STATE_INICIO = 1,
        STATE_EN_MARCHA = 2,
    };

    CNetLockstep() { Reset(); }
    ~CNetLockstep() override;

    /// Channel 2 on the host: orders for the next batch (29 is relayed at once).
    void OnNetMessages(uint8_t uChannel) override;
    /// Per frame after the dispatch: the host sends the orders queued since the last frame as one batch
    /// stamped kRetardoLote steps ahead.
    void Update();
    /// After every logic step run while running: counts it.
    bool OnLogicTick();
    uint32_t GetQueuedOrderCount() const { return static_cast<uint32_t>(m_QueuedOrders.size()); }
    /// Keeps the local player's byte and tells the host, guaranteed, that this peer's battle is loaded;
    /// false when the message could not go (no session).
    bool SendReady(uint8_t uData);
    /// The byte last given to SendReady; 0 after a reset.
    uint8_t GetReadyData() const { return m_uReadyData; }

    /// Once at start-up with the configured steps per second, steps granted at the start and steps between
    /// grants: keeps them and listens for control messages and orders. A reset puts the two counts back to
    /// their defaults, so other values hold only until the first session ends.
    bool Configure(uint32_t uTicksPerSecond, uint32_t uInitialTicks, uint32_t uTicksBetweenSends);
    bool IsConfigured() const { return m_bConfigured; }
    uint32_t GetTicksPerSecond() const { return m_uTicksPerSecond; }
    uint32_t GetInitialTicks() const { return m_uInitialTicks; }
    uint32_t GetTicksBetweenSends() const { return m_uTicksBetweenSends; }

    /// Back to waiting with the default counts and no observer.
    void Reset();
    bool IsRunning() const { return m_iState == STATE_EN_MARCHA; }
    int32_t GetState() const { return m_iState; }
    uint32_t GetTickCount() const { return m_uTickCount; }

    /// One observer at a time; a new one replaces the previous one.
    void SetLagObserver(CNetLagObserver* pObserver) { m_pLagObserver = pObserver; }
    void ClearLagObserver() { m_pLagObserver = nullptr; }
    CNetLagObserver* GetLagObserver() const { return m_pLagObserver; }
    const SNetLagInfo& GetLagInfo() const { return m_LagInfo; }

    // A session of one machine that is its own host: what the transport will drive once it exists.
    /// Enters the running state as a session whose players are all ready; the host (or a machine without a
    /// peer) listens for orders on channel 2 of the current peer.
    void StartLoopback();
    /// Leaves the session: reset.
    void StopLoopback() { Reset(); }
    /// The ping schedule of a frame at `uNow` ms: a new ping when none is outstanding and the interval has
    /// passed (its number, else 0), and the time-out of an outstanding one, reported to the observer.
    uint32_t UpdatePings(uint32_t uNow);
    /// The host's reply to ping `uNumero` sent at `uEnviado`, arriving at `uNow`; replies to older pings and
    /// replies when none is outstanding are ignored.
    void OnPingReply(uint32_t uNumero, uint32_t uEnviado, uint32_t uNow, uint32_t uLatencia = 0);
    /// Steps granted to this machine and run by it, from which the lead is measured.
    void SetTicks(uint32_t uAllowedTick, uint32_t uTickCount, uint32_t uMsPorPaso);

private:
    void Notify();
    void FlushOrders(uint32_t uTick);

    bool m_bConfigured = false;
    int32_t m_iState = STATE_ESPERA;
    uint32_t m_uTicksPerSecond = 10;
    uint32_t m_uInitialTicks = 5;
    uint32_t m_uTicksBetweenSends = 2;
    uint32_t m_uAllowedTick = 0;
    uint32_t m_uTickCount = 0;
    uint32_t m_uMsPorPaso = 100;
    uint32_t m_uPingNumber = 0;
    uint32_t m_uPingReference = 0;
    uint32_t m_uPingInterval = 2000;
    uint32_t m_uPingTimeout = 5000;
    bool m_bPingOutstanding = false;
    SNetLagInfo m_LagInfo;
    CNetLagObserver* m_pLagObserver = nullptr;
    std::vector<std::unique_ptr<SNetMessage>> m_QueuedOrders;
    uint8_t m_uReadyData = 0;
};

/// The singleton, created on first use.
CNetLockstep& GetNetLockstep();
/// Frees the singleton; the next GetNetLockstep makes a new one.
void DestroyNetLockstep();
/// Makes GetNetLockstep answer this lockstep (a loopback peer's) until cleared with null.
void SetCurrentNetLockstep(CNetLockstep* pLockstep);
