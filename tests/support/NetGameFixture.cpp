// The network game over the loopback backend: hosting, joining and the stepped frames.
#include "support/NetGameFixture.h"

#include "platform/ComTypes.h"
#include "platform/Log.h"
#include "platform/dplay/DPlay8.h"
#include "platform/dplay/LoopbackNetwork.h"
#include "platform/threads/Threads.h"

namespace
{
// Runs several network peers in one process and steps them by hand. The constructor joins the
// peers one by one, gives each a timer and a lockstep at the same index, and can then start the
// locksteps under a fake clock. Peer code reads the current peer and lockstep from process-wide
// pointers, so MakeCurrent has to come before work done for a peer. BeginFrame waits for the
// transport, dispatches for each peer and then updates the locksteps; destruction closes the
// session before it frees the objects.
constexpr platform::GUID kFixtureApp = {
    0x3E5D2A40, 0x8C11, 0x4F0B, {0xA2, 0x6E, 0x19, 0x44, 0x07, 0xB3, 0x5C, 0xD8}};
// Longest wait for the transport to go quiet, 10 seconds, before Settle gives up and returns
// false.
constexpr uint32_t kSettleMs = 10000;
} // namespace

CNetGameFixture::CNetGameFixture(uint32_t uPeers, uint32_t uMaxPlayers, bool bRunLockstep)
{
    platform::DirectPlay8SelectBackend("loopback");
    platform::DirectPlay8LoopbackReset();
    for (uint32_t i = 0; i < uPeers; ++i)
        m_Peers.push_back(std::make_unique<CNetPeer>());
    // With three peers and uMaxPlayers 0 the session has room for 3; passing 4 leaves one place
    // for JoinLate.
    m_bReady = Join(uMaxPlayers != 0 ? uMaxPlayers : uPeers);
    if (!m_bReady)
        platform::LogLine("net game fixture: the peers could not all join");
    // The joins told every peer of every player: those control messages are not the tests' business.
    for (int i = 0; i < 2; ++i)
        for (auto& pPeer : m_Peers)
            pPeer->DispatchMessages();
    // The fake clock goes in before the timers are created, so that they start on it and not on
    // real time.
    if (bRunLockstep)
        m_pClockScope = std::make_unique<platform::ScopedClock>(m_Clock);
    for (uint32_t i = 0; i < uPeers; ++i)
        AddLockstep(i);
    if (bRunLockstep)
    {
        // Installed before the handshake starts; the destructor takes it out again only if it is
        // still the one in place.
        SetNetOrderCheck(&m_Check);
        if (m_bReady && !StartLocksteps())
            platform::LogLine("net game fixture: the locksteps did not start");
    }
    ClearCurrent();
}

// Appends to both vectors, so uIndex has to equal their present size; otherwise the peer, timer
// and lockstep of one index would no longer belong together.
void CNetGameFixture::AddLockstep(uint32_t uIndex)
{
    MakeCurrent(uIndex);
    m_Timers.push_back(std::make_unique<CGameTimer>());
    m_Timers.back()->Init(10);
    m_Timers.back()->Start();
    m_Locksteps.push_back(std::make_unique<CNetLockstep>());
    SetCurrentNetLockstep(m_Locksteps.back().get());
    m_Locksteps.back()->SetGameTimer(m_Timers.back().get());
    // The first value matches the timer's Init(10): ten steps a second make 100 ms each, which is
    // kFrameMs.
    m_Locksteps.back()->Configure(10, 5, 2);
}

bool CNetGameFixture::StartLocksteps()
{
    for (uint32_t i = 0; i < GetPeerCount(); ++i)
        SetSide(i + 1, i);
    BeginFrame();
    for (uint32_t i = 0; i < GetPeerCount(); ++i)
    {
        MakeCurrent(i);
        m_Locksteps[i]->SendReady(0);
    }
    // Gives the ready messages up to eight frames, 800 ms of fake time, to go round, and stops
    // early once every lockstep runs.
    for (int iFrame = 0; iFrame < 8 && !IsRunning(); ++iFrame)
        BeginFrame();
    return IsRunning();
}

bool CNetGameFixture::IsRunning() const
{
    for (const auto& pLockstep : m_Locksteps)
        if (!pLockstep->IsRunning())
            return false;
    // The loop finds nothing wrong in an empty list, so a game without locksteps has to be turned
    // down here.
    return !m_Locksteps.empty();
}

void CNetGameFixture::SetSide(uint32_t uPlayerId, uint32_t uSide)
{
    for (auto& pLockstep : m_Locksteps)
        pLockstep->SetPlayerSide(uPlayerId, uSide);
}

bool CNetGameFixture::Join(uint32_t uMaxPlayers)
{
    if (m_Peers.empty())
        return false;
    CNetPeer& host = *m_Peers[0];
    if (!host.Init(kFixtureApp, 0) || !host.Host(StrHandle(), StrHandle(), uMaxPlayers))
        return false;
    const uint32_t uPort = host.GetLocalPort();
    // One at a time, so that the player ids follow the peers' order.
    for (size_t i = 1; i < m_Peers.size(); ++i)
    {
        CNetPeer& guest = *m_Peers[i];
        // The steps run in order and stop at the first failure. Exactly one session must be found,
        // since Connect(0) takes the first, and Settle lets this join finish before the next guest
        // begins.
        if (!guest.Init(kFixtureApp, uPort) || !guest.EnumHosts(StrHandle()) ||
            guest.GetSessionCount() != 1 || !guest.Connect(0, StrHandle()) || !Settle())
            return false;
    }
    const auto uCount = static_cast<uint32_t>(m_Peers.size());
    // Joining is not enough: each peer must also count every player, itself included.
    for (auto& pPeer : m_Peers)
        if (pPeer->EnumPlayers() != uCount)
            return false;
    return true;
}

bool CNetGameFixture::JoinLate()
{
    if (m_Peers.empty())
        return false;
    const uint32_t uPort = m_Peers[0]->GetLocalPort();
    m_Peers.push_back(std::make_unique<CNetPeer>());
    CNetPeer& guest = *m_Peers.back();
    // The new peer must already be in m_Peers, because AddLockstep makes it current by index. Both
    // stay in the fixture even if the join below fails.
    AddLockstep(GetPeerCount() - 1);
    ClearCurrent();
    return guest.Init(kFixtureApp, uPort) && guest.EnumHosts(StrHandle()) && guest.GetSessionCount() == 1 &&
           guest.Connect(0, StrHandle()) && Settle();
}

CNetGameFixture::~CNetGameFixture()
{
    // Clears the process-wide pointers before the objects they may point to are destroyed.
    ClearCurrent();
    Close();
    if (GetNetOrderCheck() == &m_Check)
        SetNetOrderCheck(nullptr);
    // The locksteps leave their peers and clocks before those go.
    m_Locksteps.clear();
    m_Timers.clear();
    m_Peers.clear();
    platform::DirectPlay8LoopbackReset();
    // Later code gets the enet backend, whichever one was selected before the fixture was built.
    platform::DirectPlay8SelectBackend("enet");
}

void CNetGameFixture::MakeCurrent(uint32_t uIndex)
{
    SetCurrentNetPeer(m_Peers[uIndex].get());
    // AddLockstep calls this before the peer's lockstep exists, hence the bounds check and the
    // null.
    SetCurrentNetLockstep(uIndex < m_Locksteps.size() ? m_Locksteps[uIndex].get() : nullptr);
}

void CNetGameFixture::ClearCurrent()
{
    // A current peer that belongs to someone else is left alone, while the lockstep pointer is
    // cleared in every case.
    for (const auto& pPeer : m_Peers)
        if (GetNetPeer() == pPeer.get())
            SetCurrentNetPeer(nullptr);
    SetCurrentNetLockstep(nullptr);
}

bool CNetGameFixture::Settle()
{
    // The loopback backend's threads are the process's workers: once all of them wait with nothing to do,
    // every frame sent has been handed to its peer.
    if (platform::WaitForWorkersIdle(kSettleMs))
        return true;
    platform::LogLine("net game fixture: the transport did not go quiet");
    return false;
}

void CNetGameFixture::BeginFrame()
{
    Settle();
    if (m_pClockScope != nullptr)
        m_Clock.Advance(kFrameMs);
    for (uint32_t i = 0; i < GetPeerCount(); ++i)
    {
        // What an earlier peer answered in its dispatch has arrived before the next one dispatches: the
        // same on every run.
        if (i > 0)
            Settle();
        MakeCurrent(i);
        m_Peers[i]->DispatchMessages();
    }
    // A second loop, so that no lockstep updates until all peers have dispatched this frame's
    // messages.
    for (uint32_t i = 0; i < GetPeerCount(); ++i)
    {
        MakeCurrent(i);
        m_Locksteps[i]->Update();
    }
}

void CNetGameFixture::EndLogicStep(uint32_t uIndex)
{
    if (m_Locksteps[uIndex]->IsRunning() && m_Peers[uIndex]->IsInSession())
        m_Locksteps[uIndex]->OnLogicTick();
}

void CNetGameFixture::Close()
{
    for (auto& pLockstep : m_Locksteps)
        pLockstep->Reset();
    // The guests leave before the host ends the session.
    for (size_t i = m_Peers.size(); i-- > 0;)
    {
        // Counts down to 0: with three peers the order is 2, 1, 0. Settling after each lets the
        // others' transport handle the departure first.
        m_Peers[i]->Close();
        Settle();
    }
}

bool CNetGameFixture::Deliver(const SNetMessage& msg, uint32_t uFrom, uint32_t uTo)
{
    // Finds the sender by its player id, not its index, and skips peers that have left; false also
    // when no peer has that id.
    for (auto& pPeer : m_Peers)
        if (pPeer->IsInSession() && pPeer->GetLocalPlayerId() == uFrom)
            return pPeer->Send(msg, uTo, true);
    return false;
}
