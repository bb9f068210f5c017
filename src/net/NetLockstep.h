// CNetLockstep: the lockstep of logic steps between the machines of a network game. The host turns real time
// into steps it grants every peer, batches the orders all peers send it and stamps each batch with the step
// that runs it; it also holds the ready and done handshakes, compares the peers' random states every hundred
// steps and answers the pings that measure each peer's lag.
#pragma once

#include "core/runtime/GameTimer.h"
#include "net/NetPeer.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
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
    static constexpr uint8_t kCanalControl = 0;
    static constexpr uint8_t kCanalRelevos = 1;
    static constexpr uint8_t kCanalOrdenes = 2;
    static constexpr uint8_t kCanalLotes = 3;

    /// Control subtypes (channel 0).
    static constexpr uint8_t kSubtipoFinSesion = 1;
    static constexpr uint8_t kSubtipoJugadorNuevo = 2;
    static constexpr uint8_t kSubtipoJugadorFuera = 3;
    static constexpr uint8_t kSubtipoListo = 4;
    static constexpr uint8_t kSubtipoInicio = 5;
    static constexpr uint8_t kSubtipoPermiso = 6;
    static constexpr uint8_t kSubtipoHecho = 7;
    static constexpr uint8_t kSubtipoTodosHecho = 8;
    static constexpr uint8_t kSubtipoSemilla = 9;
    static constexpr uint8_t kSubtipoSemillaPerdida = 10;
    static constexpr uint8_t kSubtipoPing = 11;
    static constexpr uint8_t kSubtipoRespuestaPing = 12;

    /// Order subtypes (channel 2): a group's order, a group's composition, one troop's move.
    static constexpr uint8_t kSubtipoOrdenGrupo = 27;
    static constexpr uint8_t kSubtipoSeleccion = 28;
    static constexpr uint8_t kSubtipoRelevo = 29;
    /// Troop id, then the target point as two 32-bit values.
    static constexpr uint32_t kBytesRelevo = 12;
    /// The troop message a group order carries.
    static constexpr uint32_t kBytesOrdenTropa = 28;

    /// Seed checks run on every step that is a multiple of this.
    static constexpr uint32_t kPasosSemilla = 100;
    static constexpr uint32_t kSinRespuesta = 0xFFFFFFFFu;
    static constexpr uint32_t kSinBando = 0xFFFFFFFFu;

    /// 0 waiting for a session, 1 starting, 2 running.
    enum EState : int32_t
    {
        STATE_ESPERA = 0,
        STATE_INICIO = 1,
        STATE_EN_MARCHA = 2,
    };

    CNetLockstep();
    ~CNetLockstep() override;

    /// Once at start-up with the configured steps per second, steps granted at the start and steps between
    /// grants: keeps them and listens for control messages and orders. The counts outlive every reset.
    bool Configure(uint32_t uTicksPerSecond, uint32_t uInitialTicks, uint32_t uTicksBetweenSends);
    bool IsConfigured() const { return m_bConfigured; }
    uint32_t GetTicksPerSecond() const { return m_uTicksPerSecond; }
    uint32_t GetInitialTicks() const { return m_uInitialTicks; }
    uint32_t GetTicksBetweenSends() const { return m_uTicksBetweenSends; }

    /// Per frame right after the peer's dispatch: follows the session, starts the battle on the host once
    /// every player is ready, and then pings and, on the host, grants steps.
    void Update();
    /// After every logic step run while in a session and running: counts it, reports the random state every
    /// hundred steps and lets a client that trails its grants catch up.
    bool OnLogicTick();
    void OnNetMessages(uint8_t uChannel) override;

    /// The battle is loaded: the game clock runs only granted steps from here on, and the host hears that
    /// this peer is ready. False when the message could not go (no session).
    bool SendReady(uint8_t uData);
    /// The byte last given to SendReady; 0 after a reset.
    uint8_t GetReadyData() const { return m_uReadyData; }
    /// This peer has finished the current waiting step; the host answers once every player has.
    bool SendDone();

    /// Back to waiting: no session state, no sides, no observer; the configured counts stay.
    void Reset();
    bool IsRunning() const { return m_iState == STATE_EN_MARCHA; }
    int32_t GetState() const { return m_iState; }
    uint32_t GetTickCount() const { return m_uTickCount; }
    uint32_t GetAllowedTick() const { return m_uAllowedTick; }
    /// Host: the last step granted to every peer.
    uint32_t GetSendTick() const { return m_uSendTick; }
    uint32_t GetQueuedOrderCount() const { return static_cast<uint32_t>(m_QueuedOrders.size()); }
    /// Host: seed records still open.
    uint32_t GetSeedRecordCount() const { return static_cast<uint32_t>(m_SeedRecords.size()); }
    /// Host: the latest seed-check step every player has reported, so every machine has run it; 0 before any.
    uint32_t GetSettledTick() const { return m_uSettledTick; }

    /// The side a player of the game commands, fixed before its battle; kSinBando when none.
    void SetPlayerSide(uint32_t uPlayerId, uint32_t uSide) { m_Sides[uPlayerId] = uSide; }
    uint32_t GetPlayerSide(uint32_t uPlayerId) const;

    /// One observer at a time; a new one replaces the previous one.
    void SetLagObserver(CNetLagObserver* pObserver) { m_pLagObserver = pObserver; }
    void ClearLagObserver() { m_pLagObserver = nullptr; }
    CNetLagObserver* GetLagObserver() const { return m_pLagObserver; }
    const SNetLagInfo& GetLagInfo() const { return m_LagInfo; }

    /// The game clock this lockstep holds in step mode; null for the program's own.
    void SetGameTimer(CGameTimer* pTimer) { m_pGameTimer = pTimer; }
    CGameTimer& GameTimer() const { return m_pGameTimer != nullptr ? *m_pGameTimer : GetGameTimer(); }

    /// Whether a message that only the host may send came from the session's host.
    bool IsFromHost(const SNetMessage& msg) const;
    /// Logs a dropped message once per sender, so a hostile peer cannot flood the log.
    void DropForged(const SNetMessage& msg, const char* pszWhy);

private:
    struct SSeedRecord
    {
        uint32_t uTick;
        uint32_t uSeed;
        std::set<uint32_t> reporters;
    };

    void Begin(CNetPeer& peer);
    void Leave();
    void HostTicks(CNetPeer& peer);
    void UpdatePings(CNetPeer& peer, uint32_t uNow);
    void OnControl(CNetPeer& peer, const SNetMessage& msg);
    void OnHostControl(CNetPeer& peer, const SNetMessage& msg);
    void OnOrder(CNetPeer& peer, const SNetMessage& msg);
    void Grant(uint32_t uTick);
    void SeedCheck(CNetPeer& peer, uint32_t uSender, uint32_t uSeed, uint32_t uTick);
    void NoteSettled(CNetPeer& peer, uint32_t uTick);
    void PingReply(CNetPeer& peer, uint32_t uNumber, uint32_t uSent, uint32_t uNow);
    void FlushOrders(CNetPeer& peer, uint32_t uTick);
    bool SendControl(CNetPeer& peer, uint8_t uSubtype, const uint32_t* pWords, uint32_t uWords, uint32_t uParam,
                     uint32_t uTo, bool bGuaranteed);
    bool IsPlayer(CNetPeer& peer, uint32_t uPlayerId);
    uint32_t NowMs() const;

    bool m_bConfigured = false;
    int32_t m_iState = STATE_ESPERA;
    uint32_t m_uTicksPerSecond = 10;
    CGameTimer m_Clock;
    uint32_t m_uInitialTicks = 5;
    uint32_t m_uTicksBetweenSends = 2;
    uint32_t m_uSendTick = 0;
    uint32_t m_uCurrentTick = 0;
    uint32_t m_uStartTime = 0;
    uint32_t m_uLastPruneTime = 0;
    uint32_t m_uSettledTick = 0;
    uint32_t m_uElapsed = 0;
    uint32_t m_uAllowedTick = 0;
    uint32_t m_uTickCount = 0;
    uint32_t m_uPingNumber = 0;
    uint32_t m_uPingReference = 0;
    uint32_t m_uPingInterval = 2000;
    uint32_t m_uPingTimeout = 5000;
    bool m_bPingOutstanding = false;
    std::vector<uint32_t> m_ReadyPlayers;
    std::vector<uint32_t> m_DonePlayers;
    std::vector<SSeedRecord> m_SeedRecords;
    std::vector<std::unique_ptr<SNetMessage>> m_QueuedOrders;
    SNetLagInfo m_LagInfo;
    uint8_t m_uReadyData = 0;
    CNetLagObserver* m_pLagObserver = nullptr;
    std::map<uint32_t, uint32_t> m_Sides;
    std::set<uint32_t> m_LoggedSenders;
    CGameTimer* m_pGameTimer = nullptr;
};

/// The singleton, created on first use.
CNetLockstep& GetNetLockstep();
/// Frees the singleton; the next GetNetLockstep makes a new one.
void DestroyNetLockstep();
/// Makes GetNetLockstep answer this lockstep (one peer's of a game in one process) until cleared with null.
void SetCurrentNetLockstep(CNetLockstep* pLockstep);
