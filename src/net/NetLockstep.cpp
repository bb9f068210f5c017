// CNetLockstep: the states, the host's grants, the steps counted and the pings.
#include "net/NetLockstep.h"

#include "core/procs/LogicStepCounter.h"
#include "core/runtime/Random.h"
#include "platform/Log.h"

#include <algorithm>
#include <limits>
#include <string>

#include "platform/Safeguards.h"

namespace
{
// Hands out the owning pointer itself by reference, so GetNetLockstep can fill it and
// DestroyNetLockstep can empty it. Looking at it creates no lockstep, which CNetLagObserver's
// destructor relies on at shutdown.
std::unique_ptr<CNetLockstep>& Instance()
{
    static std::unique_ptr<CNetLockstep> s_pLockstep;
    return s_pLockstep;
}

// Not owned. While set it hides the singleton from GetNetLockstep, and a lockstep destroyed while
// current clears it itself.
CNetLockstep* s_pCurrent = nullptr;
} // namespace

void SetCurrentNetLockstep(CNetLockstep* pLockstep)
{
    s_pCurrent = pLockstep;
}

CNetLockstep& GetNetLockstep()
{
    if (s_pCurrent != nullptr)
        return *s_pCurrent;
    std::unique_ptr<CNetLockstep>& pLockstep = Instance();
    if (!pLockstep)
        pLockstep = std::make_unique<CNetLockstep>();
    return *pLockstep;
}

void DestroyNetLockstep()
{
    Instance().reset();
}

CNetLagObserver::CNetLagObserver() = default;

CNetLagObserver::~CNetLagObserver()
{
    // Only its own registration: another observer may hold the lockstep now.
    if (Instance() && Instance()->GetLagObserver() == this)
        Instance()->ClearLagObserver();
    if (s_pCurrent != nullptr && s_pCurrent->GetLagObserver() == this)
        s_pCurrent->ClearLagObserver();
}

CNetLockstep::CNetLockstep()
{
    Reset();
}

CNetLockstep::~CNetLockstep()
{
    // Leave releases step mode on its own way back to waiting; this covers a lockstep destroyed
    // while starting or running.
    if (m_iState != STATE_ESPERA)
        GameTimer().SetStepMode(false);
    m_Clock.Stop();
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

// Leaves the chosen game timer, its step mode and m_Clock untouched; Leave is the call that also
// lets the game clock run freely again. Sides and the lag observer are dropped, so they have to be
// set again for the next session.
void CNetLockstep::Reset()
{
    m_iState = STATE_ESPERA;
    m_uSendTick = 0;
    m_uCurrentTick = 0;
    m_uStartTime = 0;
    m_uLastPruneTime = 0;
    m_uSettledTick = 0;
    m_uElapsed = 0;
    m_uAllowedTick = 0;
    m_uTickCount = 0;
    m_uPingNumber = 0;
    m_uPingReference = 0;
    m_uPingInterval = 2000;
    m_uPingTimeout = 5000;
    m_bPingOutstanding = false;
    m_ReadyPlayers.clear();
    m_DonePlayers.clear();
    m_SeedRecords.clear();
    m_QueuedOrders.clear();
    m_LagInfo = SNetLagInfo();
    m_pLagObserver = nullptr;
    m_uReadyData = 0;
    m_Sides.clear();
    m_LoggedSenders.clear();
}

bool CNetLockstep::Configure(uint32_t uTicksPerSecond, uint32_t uInitialTicks, uint32_t uTicksBetweenSends)
{
    m_uTicksPerSecond = uTicksPerSecond;
    m_uInitialTicks = uInitialTicks;
    // The host divides by it.
    m_uTicksBetweenSends = uTicksBetweenSends != 0 ? uTicksBetweenSends : 1;
    Subscribe(kCanalControl);
    Subscribe(kCanalOrdenes);
    m_bConfigured = true;
    return true;
}

uint32_t CNetLockstep::GetPlayerSide(uint32_t uPlayerId) const
{
    const auto it = m_Sides.find(uPlayerId);
    return it != m_Sides.end() ? it->second : kSinBando;
}

// Pings are timed on the game clock because m_Clock is started only on the host.
uint32_t CNetLockstep::NowMs() const
{
    return static_cast<uint32_t>(GameTimer().GetTimeMs());
}

// The shared writer must be closed and the message freed on failure too, so both results are
// folded into bSent instead of returning early. The writer ends last, which keeps its buffer open
// for as long as the message is in use. pWords may be null when uWords is 0.
bool CNetLockstep::SendControl(CNetPeer& peer, uint8_t uSubtype, const uint32_t* pWords, uint32_t uWords,
                               uint32_t uParam, uint32_t uTo, bool bGuaranteed)
{
    NetWriter::Begin();
    for (uint32_t i = 0; i < uWords; ++i)
        NetWriter::WriteU32(pWords[i]);
    SNetMessage msg;
    const bool bSent = msg.Set(kCanalControl, uSubtype, NetWriter::GetData(), NetWriter::GetLength(), uParam) &&
                       peer.Send(msg, uTo, bGuaranteed);
    msg.Free();
    NetWriter::End();
    return bSent;
}

bool CNetLockstep::SendReady(uint8_t uData)
{
    // The clock enters step mode and the byte is stored before the session is checked, so a false
    // result still leaves both changes in place.
    CGameTimer& timer = GameTimer();
    timer.SetStepMode(true);
    timer.Reset();
    m_uReadyData = uData;
    CNetPeer* pPeer = GetNetPeer();
    if (pPeer == nullptr || !pPeer->IsInSession())
        return false;
    pPeer->SetPlayerData(&uData, 1);
    return SendControl(*pPeer, kSubtipoListo, nullptr, 0, 0, pPeer->GetHostPlayerId(), true);
}

bool CNetLockstep::SendDone()
{
    CNetPeer* pPeer = GetNetPeer();
    if (pPeer == nullptr || !pPeer->IsInSession())
        return false;
    return SendControl(*pPeer, kSubtipoHecho, nullptr, 0, 0, pPeer->GetHostPlayerId(), true);
}

// Empties whatever the lists gathered before the session was noticed. The tick counters are not
// touched here; they are expected to be zero already from Reset.
void CNetLockstep::Begin(CNetPeer& peer)
{
    (void)peer;
    Subscribe(kCanalControl);
    Subscribe(kCanalOrdenes);
    m_iState = STATE_INICIO;
    m_SeedRecords.clear();
    m_QueuedOrders.clear();
    m_ReadyPlayers.clear();
    m_DonePlayers.clear();
}

void CNetLockstep::Leave()
{
    Reset();
    GameTimer().SetStepMode(false);
}

// Makes at most one state change per call: joining a session, starting the battle and the first
// pings and grants fall in separate frames.
void CNetLockstep::Update()
{
    CNetPeer* pPeer = GetPeer() != nullptr ? GetPeer() : GetNetPeer();
    if (pPeer == nullptr)
        return;
    const bool bInSession = pPeer->IsInSession();
    if (m_iState == STATE_ESPERA)
    {
        if (bInSession)
            Begin(*pPeer);
        return;
    }
    if (!bInSession)
    {
        Leave();
        return;
    }
    if (m_iState == STATE_INICIO)
    {
        // The empty test keeps a player count of zero from matching an empty list. Only the sizes
        // are compared, so a player must appear in the list no more than once.
        if (!pPeer->IsHost() || m_ReadyPlayers.empty() || m_ReadyPlayers.size() != pPeer->EnumPlayers())
            return;
        // Both counters start level at the initial steps, so the first regular grant waits until
        // the clock has earned a full send interval beyond them.
        m_uCurrentTick += m_uInitialTicks;
        m_uSendTick += m_uInitialTicks;
        m_Clock.Init(m_uTicksPerSecond);
        m_Clock.Reset();
        m_Clock.Start();
        m_uStartTime = static_cast<uint32_t>(m_Clock.GetTimeMs());
        SendControl(*pPeer, kSubtipoInicio, &m_uInitialTicks, 1, 0, CNetPeer::kTodos, true);
        m_iState = STATE_EN_MARCHA;
        return;
    }
    UpdatePings(*pPeer, NowMs());
    if (pPeer->IsHost())
        HostTicks(*pPeer);
}

void CNetLockstep::HostTicks(CNetPeer& peer)
{
    // The step is recomputed from the total elapsed time on every call, so rounding does not build
    // up. With 10 steps per second and 5 initial steps, 300 ms gives 5 + 3 = step 8.
    m_uElapsed = static_cast<uint32_t>(m_Clock.GetTimeMs()) - m_uStartTime;
    // In 64 bits: a long battle must not wrap the product.
    m_uCurrentTick =
        m_uInitialTicks + static_cast<uint32_t>(uint64_t{m_uElapsed} * m_uTicksPerSecond / 1000u);
    if (m_uCurrentTick >= m_uSendTick + m_uTicksBetweenSends)
    {
        // The batch goes out before the grant that lets any peer reach its step.
        FlushOrders(peer, m_uSendTick + 1);
        // Rounds down to a whole number of send intervals, so a slow frame catches up with a
        // single grant. With an interval of 2, a last grant of 5 and a current step of 8, the
        // remainder is 1 and step 7 is granted.
        m_uSendTick = m_uCurrentTick - ((m_uCurrentTick - m_uSendTick) % m_uTicksBetweenSends);
        SendControl(peer, kSubtipoPermiso, &m_uSendTick, 1, 1, CNetPeer::kTodos, true);
    }
    if (m_uElapsed - m_uLastPruneTime >= 5000)
    {
        m_uLastPruneTime = m_uElapsed;
        const uint32_t uPlayers = peer.EnumPlayers();
        // A tick is settled once every player reported it, whether or not they agreed.
        std::vector<uint32_t> settled;
        // Peers that disagree leave several records for the same tick, so their reporters are
        // added up. With three players, two reporting one seed and one another, 2 + 1 reaches 3
        // and both records go. Reaching more than the player count also settles a tick, as when a
        // player left after reporting.
        for (const SSeedRecord& record : m_SeedRecords)
        {
            size_t uReporters = 0;
            for (const SSeedRecord& other : m_SeedRecords)
                if (other.uTick == record.uTick)
                    uReporters += other.reporters.size();
            if (uReporters >= uPlayers)
                settled.push_back(record.uTick);
        }
        m_SeedRecords.erase(std::remove_if(m_SeedRecords.begin(), m_SeedRecords.end(),
                                           [&](const SSeedRecord& r)
                                           { return std::count(settled.begin(), settled.end(), r.uTick) != 0; }),
                            m_SeedRecords.end());
    }
    // Clearing the list after the answer opens the next round; otherwise the same answer would go
    // out again on the next update.
    if (!m_DonePlayers.empty() && m_DonePlayers.size() == peer.EnumPlayers())
    {
        SendControl(peer, kSubtipoTodosHecho, nullptr, 0, m_uSendTick + 1, CNetPeer::kTodos, true);
        m_DonePlayers.clear();
    }
}

// Grants carry absolute step numbers, and only the difference is added to the clock's budget:
// going from 5 to 7 adds 2. A repeated grant adds nothing and an older one is ignored. The clamp
// keeps the signed budget argument from turning negative.
void CNetLockstep::Grant(uint32_t uTick)
{
    if (uTick < m_uAllowedTick)
        return;
    const uint32_t uSteps = uTick - m_uAllowedTick;
    const auto uMax = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
    GameTimer().AddStepBudget(static_cast<int32_t>(uSteps < uMax ? uSteps : uMax));
    m_uAllowedTick = uTick;
}

bool CNetLockstep::OnLogicTick()
{
    ++m_uTickCount;
    CNetPeer* pPeer = GetPeer() != nullptr ? GetPeer() : GetNetPeer();
    const bool bInSession = pPeer != nullptr && pPeer->IsInSession();
    if (bInSession && m_uTickCount % kPasosSemilla == 0)
    {
        // Read after the step has been counted, so every peer samples its random state at the same
        // step number.
        const uint32_t words[2] = {RandomGetSeed(), m_uTickCount};
        SendControl(*pPeer, kSubtipoSemilla, words, 2, 0, pPeer->GetHostPlayerId(), true);
    }
    if (bInSession && !pPeer->IsHost())
    {
        // A client far behind its grants runs up to the clock's step-mode limit until it trails by about
        // the initial steps again.
        CGameTimer& timer = GameTimer();
        const float fStep = timer.GetStepLength();
        // Whole steps the remainder already covers are not counted as backlog again. With 100 ms
        // steps, a budget of 12, a remainder of 200 ms and 5 initial steps, n is 12 - 2 - 5 = 5
        // and the remainder grows by 400 ms. Signed 64-bit arithmetic lets n fall below zero when
        // there is nothing to catch up.
        const auto iUnrun = static_cast<int64_t>(timer.GetRemainder() / fStep);
        const int64_t n = int64_t{timer.GetStepBudget()} - iUnrun - int64_t{m_uInitialTicks};
        if (n > 0)
            timer.SetRemainder(timer.GetRemainder() + static_cast<float>(n - 1) * fStep);
    }
    return true;
}

// One ping is in flight at a time. Both the interval and the time-out count from m_uPingReference,
// the moment of the last reply or time-out, not from the sending. By default a ping leaves just
// after 2000 ms and is given up just after 5000 ms on that same count.
void CNetLockstep::UpdatePings(CNetPeer& peer, uint32_t uNow)
{
    if (!m_bPingOutstanding)
    {
        if (uNow - m_uPingReference > m_uPingInterval)
        {
            ++m_uPingNumber;
            const uint32_t words[2] = {m_uPingNumber, uNow};
            SendControl(peer, kSubtipoPing, words, 2, 0, peer.GetHostPlayerId(), false);
            m_bPingOutstanding = true;
        }
        return;
    }
    // Zero means no reference yet. Without this, the first ping would be measured against the
    // clock's whole running time and could time out at once.
    if (m_uPingReference == 0)
        m_uPingReference = uNow;
    if (uNow - m_uPingReference > m_uPingTimeout)
    {
        m_bPingOutstanding = false;
        m_uPingReference = uNow;
        m_LagInfo.uIdaVuelta = kSinRespuesta;
        m_LagInfo.uTotal = kSinRespuesta;
        if (m_pLagObserver != nullptr)
            m_pLagObserver->OnLagInfo(m_LagInfo);
    }
}

void CNetLockstep::PingReply(CNetPeer& peer, uint32_t uNumber, uint32_t uSent, uint32_t uNow)
{
    // A reply that arrives after its time-out, or that answers an earlier ping, is ignored.
    if (!m_bPingOutstanding || uNumber != m_uPingNumber)
        return;
    m_uPingReference = uNow;
    m_bPingOutstanding = false;
    CNetConnectionStats stats;
    const uint32_t uLatency = peer.GetConnectionInfo(peer.GetHostPlayerId(), stats) ? stats.m_uLatencyMs : 0;
    // Steps granted beyond the usual hold-back are time this machine has yet to run.
    const uint32_t uAhead = m_uAllowedTick - m_uTickCount;
    const auto uMsPerStep = static_cast<uint32_t>(GameTimer().GetStepLength());
    // The first comparison must hold before uAhead means anything, since the unsigned subtraction
    // wraps when more steps have run than were granted. With 27 granted, 12 run, 5 initial and 100
    // ms steps, the lead is (15 - 5) * 100 = 1000 ms.
    const uint32_t uLead = m_uAllowedTick >= m_uTickCount && uAhead >= m_uInitialTicks
                               ? (uAhead - m_uInitialTicks) * uMsPerStep
                               : 0;
    m_LagInfo.uLatencia = uLatency;
    m_LagInfo.uIdaVuelta = uNow - uSent;
    m_LagInfo.uAdelanto = uLead;
    m_LagInfo.uTotal = uLead + m_LagInfo.uIdaVuelta;
    if (m_pLagObserver != nullptr)
        m_pLagObserver->OnLagInfo(m_LagInfo);
}

bool CNetLockstep::IsFromHost(const SNetMessage& msg) const
{
    const CNetPeer* pPeer = GetPeer() != nullptr ? GetPeer() : GetNetPeer();
    // Without the first test on the sender, a message from no player would pass whenever the host
    // id held that same value.
    return pPeer != nullptr && msg.m_uSender != CNetPeer::kNingunJugador &&
           msg.m_uSender == pPeer->GetHostPlayerId();
}

// Only writes the log line; the caller has to discard the message itself. One line covers a sender
// whatever the type or reason, until Reset forgets the senders.
void CNetLockstep::DropForged(const SNetMessage& msg, const char* pszWhy)
{
    if (!m_LoggedSenders.insert(msg.m_uSender).second)
        return;
    platform::LogLine("net: a message " + std::to_string(msg.m_uType) + "/" + std::to_string(msg.m_uSubtype) +
                      " from player " + std::to_string(msg.m_uSender) + " was dropped: " + pszWhy +
                      " (further ones from this player are dropped silently)");
}
