// Sessions over both backends, in one table: hosting, enumeration, joins and refusals, players, sends and
// their order, names and data, the session's end, the lobby's launch settings, and Close stopping the
// network threads. ENet runs on 127.0.0.1 with ports the system picks.
#include "platform/dplay/DPlay8.h"
#include "platform/dplay/LoopbackNetwork.h"
#include "platform/dplay/Transport.h"
#include "platform/threads/Threads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace sessiontest
{
using namespace platform;

// Plays whole sessions inside one process and checks what each participant is told. CPlayer wraps
// a peer and SLog records for a client or server; their handlers store incoming messages under a
// mutex, and the tests read copies of that record, polling with WaitFor because messages arrive on
// other threads. Sessions runs its tests once per backend, selected in SetUp before any object is
// created. CRawLink goes below the DirectPlay interface to send hand-made frames, and
// LoopbackNetwork steers the in-process network. Backend choice and lobby command line are global
// to the process, so tests must put them back.
constexpr GUID kApp = {0x5A1E0001, 0x2B3C, 0x4D5E, {0x61, 0x72, 0x83, 0x94, 0xA5, 0xB6, 0xC7, 0xD8}};
// Differs from kApp in a single digit, enough for a host to treat the joiner as another game.
constexpr GUID kOtherApp = {0x5A1E0002, 0x2B3C, 0x4D5E, {0x61, 0x72, 0x83, 0x94, 0xA5, 0xB6, 0xC7, 0xD8}};
constexpr uint32_t kWaitMs = 8000;

/// Polls a condition for at most kWaitMs; tests never wait without a bound.
bool WaitFor(const std::function<bool()>& condition)
{
    // The steady clock does not jump when the system time is changed. The condition is tested
    // before the clock, so one that already holds returns at once without sleeping.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Counts the threads of this process: Linux keeps one entry per thread in /proc/self/task.
size_t ThreadCount()
{
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// Builds a TCP/IP address that the caller must release. A null host or a port of 0 leaves that
// component out altogether, which is how the tests let the system pick a port.
IDirectPlay8Address* Address(const char16_t* host, DWORD port)
{
    IDirectPlay8Address* address = nullptr;
    EXPECT_EQ(DirectPlay8AddressCreate(&address), DPN_OK);
    address->SetSP(&CLSID_DP8SP_TCPIP);
    if (host != nullptr)
        address->AddComponent(DPNA_KEY_HOSTNAME, host,
                              static_cast<DWORD>((std::u16string(host).size() + 1) * sizeof(char16_t)),
                              DPNA_DATATYPE_STRING);
    if (port != 0)
        address->AddComponent(DPNA_KEY_PORT, &port, sizeof(port), DPNA_DATATYPE_DWORD);
    return address;
}

// Answers 0 when the address has no port component, so 0 doubles as "none named". It takes no
// reference and releases none.
DWORD PortOf(IDirectPlay8Address* address)
{
    DWORD port = 0;
    DWORD size = sizeof(port);
    DWORD type = 0;
    return platform::SUCCEEDED(address->GetComponentByName(DPNA_KEY_PORT, &port, &size, &type)) ? port : 0;
}

// One enumeration answer, copied out of the message so that it can be read after the handler has
// returned.
struct SFound
{
    GUID instance;
    std::u16string name;
    DWORD maxPlayers;
    DWORD currentPlayers;
    DWORD port;
};

/// One player: a peer object and what its handler saw.
class CPlayer
{
public:
    // The object hands its own address to the peer as the handler's context, so it must stay where
    // it was built. The name is set before any Host or Join, so the others learn it together with
    // the player.
    explicit CPlayer(std::u16string name) : m_name(std::move(name))
    {
        EXPECT_EQ(DirectPlay8PeerCreate(&m_peer), DPN_OK);
        EXPECT_EQ(m_peer->Initialize(this, &CPlayer::Handler, DPNINITIALIZE_DISABLEPARAMVAL), DPN_OK);
        SetInfo(m_name, {});
    }
    // Close comes first, while the lock and the lists that Handler writes to still exist; the peer
    // is released after that.
    ~CPlayer()
    {
        m_peer->Close(0);
        m_peer->Release();
    }

    IDirectPlay8Peer* Peer() { return m_peer; }

    // Both info flags are set on each call, so name and data are replaced together: passing empty
    // data clears what was there. The call is synchronous and returns the final result, which the
    // tests use to see a name refused.
    HRESULT SetInfo(const std::u16string& name, std::vector<uint8_t> data)
    {
        DPN_PLAYER_INFO info{};
        info.dwSize = sizeof(info);
        info.dwInfoFlags = DPNINFO_NAME | DPNINFO_DATA;
        info.pwszName = const_cast<WCHAR*>(name.c_str());
        info.pvData = data.empty() ? nullptr : data.data();
        info.dwDataSize = static_cast<DWORD>(data.size());
        return m_peer->SetPeerInfo(&info, nullptr, nullptr, DPNSETPEERINFO_SYNC);
    }

    /// Hosts on 127.0.0.1 at a port the system picks; answers that port.
    DWORD Host(const char16_t* session, const char16_t* password = nullptr, DWORD maxPlayers = 0)
    {
        DPN_APPLICATION_DESC desc{};
        desc.dwSize = kDpnApplicationDescSize;
        desc.guidApplication = kApp;
        // A limit of 0 means no limit. The host counts as a player, so a limit of 1 is a session
        // that is already full.
        desc.dwMaxPlayers = maxPlayers;
        desc.pwszSessionName = const_cast<WCHAR*>(session);
        // The password counts only together with its flag; without one, both stay unset and the
        // session is open.
        if (password != nullptr)
        {
            desc.dwFlags = DPNSESSION_REQUIREPASSWORD;
            desc.pwszPassword = const_cast<WCHAR*>(password);
        }
        // No port goes into the device address, so the real port is known only once hosting has
        // begun and has to be read back from the local host addresses.
        IDirectPlay8Address* device = Address(u"127.0.0.1", 0);
        EXPECT_EQ(m_peer->Host(&desc, &device, 1, nullptr, nullptr, nullptr, 0), DPN_OK);
        device->Release();
        IDirectPlay8Address* addresses[4] = {};
        DWORD count = 4;
        EXPECT_EQ(m_peer->GetLocalHostAddresses(addresses, &count, 0), DPN_OK);
        // The first address supplies the port; every returned address carries a reference that the
        // loop below gives back. A count of 0 yields port 0, which callers can check for.
        const DWORD port = count > 0 ? PortOf(addresses[0]) : 0;
        for (DWORD i = 0; i < count; ++i)
            addresses[i]->Release();
        return port;
    }

    // Connects synchronously, so the result is the host's verdict itself: DPN_OK or the reason for
    // the refusal. The password goes in without a flag, and a null one means none is offered.
    HRESULT Join(DWORD port, const char16_t* password = nullptr, const GUID& app = kApp)
    {
        DPN_APPLICATION_DESC desc{};
        desc.dwSize = kDpnApplicationDescSize;
        desc.guidApplication = app;
        desc.pwszPassword = const_cast<WCHAR*>(password);
        IDirectPlay8Address* host = Address(u"127.0.0.1", port);
        IDirectPlay8Address* device = Address(nullptr, 0);
        const HRESULT hr = m_peer->Connect(&desc, host, device, nullptr, nullptr, nullptr, 0, nullptr,
                                           nullptr, nullptr, DPNCONNECT_SYNC);
        host->Release();
        device->Release();
        return hr;
    }

    std::vector<SFound> Enumerate(DWORD port)
    {
        {
            // The lock covers just the clearing. Holding it across the synchronous EnumHosts below
            // would block Handler, which needs the same mutex to store the answers.
            std::lock_guard<std::mutex> lock(m_lock);
            m_found.clear();
        }
        DPN_APPLICATION_DESC desc{};
        desc.dwSize = kDpnApplicationDescSize;
        desc.guidApplication = kApp;
        IDirectPlay8Address* host = Address(u"127.0.0.1", port);
        IDirectPlay8Address* device = Address(nullptr, 0);
        // Sends 2 queries 100 ms apart and waits 200 ms for answers, so one host may well appear
        // twice in m_found.
        EXPECT_EQ(m_peer->EnumHosts(&desc, host, device, nullptr, 0, 2, 100, 200, nullptr, nullptr,
                                    DPNENUMHOSTS_SYNC),
                  DPN_OK);
        host->Release();
        device->Release();
        std::lock_guard<std::mutex> lock(m_lock);
        return m_found;
    }

    // Sends the characters without a terminator; the receiver rebuilds the string from the size.
    // The send is asynchronous, so success shows as DPNSUCCESS_PENDING instead of DPN_OK.
    HRESULT Send(DPNID to, const std::string& text, bool guaranteed = true)
    {
        DPN_BUFFER_DESC buffer{static_cast<DWORD>(text.size()),
                               reinterpret_cast<uint8_t*>(const_cast<char*>(text.data()))};
        DPNHANDLE handle = 0;
        return m_peer->SendTo(to, &buffer, 1, 0, nullptr, &handle, guaranteed ? DPNSEND_GUARANTEED : 0);
    }

    // Stays 0 until Handler has seen the create message of the local player. Like the getters
    // below, it returns a copy taken under the lock, so a caller can go through it while more
    // messages come in.
    DPNID Id()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_localId;
    }
    std::set<DPNID> Created()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_created;
    }
    std::vector<DPNID> Destroyed()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_destroyed;
    }
    std::vector<std::pair<DPNID, std::string>> Received()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_received;
    }
    HRESULT Terminated()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_terminated;
    }
    // Takes effect on the next join request; the flag is atomic because the test sets it without
    // the lock while Handler may be reading it.
    void RefuseConnections(bool refuse) { m_bRefuse = refuse; }

    /// A player's name and data as this player sees them.
    std::pair<std::u16string, std::vector<uint8_t>> InfoOf(DPNID id)
    {
        // The first call, with no buffer, only asks for the size; an unknown player gives another
        // error and ends in an empty pair.
        DWORD size = 0;
        if (m_peer->GetPeerInfo(id, nullptr, &size, 0) != DPNERR_BUFFERTOOSMALL)
            return {};
        // Words of 8 bytes keep the structure aligned, and the extra one covers the remainder: 100
        // bytes give 100 / 8 + 1 = 13 words, or 104 bytes.
        std::vector<uint64_t> block(size / 8 + 1);
        auto* info = reinterpret_cast<DPN_PLAYER_INFO*>(block.data());
        if (platform::FAILED(m_peer->GetPeerInfo(id, info, &size, 0)))
            return {};
        const auto* data = static_cast<const uint8_t*>(info->pvData);
        // The name and data pointers lead to memory that is gone once block is, so both are copied
        // into the result.
        return {info->pwszName, std::vector<uint8_t>(data, data + info->dwDataSize)};
    }

private:
    // Called by the peer for each message, and holds m_lock throughout. It answers DPN_OK to
    // everything but a connect request that the test wants refused, since there the return value
    // decides whether the joiner gets in.
    static HRESULT Handler(void* context, DWORD type, void* message)
    {
        auto* self = static_cast<CPlayer*>(context);
        std::lock_guard<std::mutex> lock(self->m_lock);
        switch (type)
        {
        case DPN_MSGID_CREATE_PLAYER:
        {
            const DPNID id = static_cast<DPNMSG_CREATE_PLAYER*>(message)->dpnidPlayer;
            self->m_created.insert(id);
            DWORD size = 0;
            // The local player is flagged as such, as a handler learns its own id.
            std::vector<uint64_t> block(64);
            // A fixed block of 64 * 8 = 512 bytes saves the sizing call. Should GetPeerInfo fail,
            // m_localId keeps its former value.
            size = static_cast<DWORD>(block.size() * 8);
            auto* info = reinterpret_cast<DPN_PLAYER_INFO*>(block.data());
            if (platform::SUCCEEDED(self->m_peer->GetPeerInfo(id, info, &size, 0)) &&
                (info->dwPlayerFlags & DPNPLAYER_LOCAL) != 0)
                self->m_localId = id;
            break;
        }
        case DPN_MSGID_DESTROY_PLAYER:
            self->m_destroyed.push_back(static_cast<DPNMSG_DESTROY_PLAYER*>(message)->dpnidPlayer);
            break;
        case DPN_MSGID_RECEIVE:
        {
            const auto* msg = static_cast<DPNMSG_RECEIVE*>(message);
            // The payload is plain bytes without a terminator, so the string is built from the
            // pointer and the stated size.
            self->m_received.emplace_back(
                msg->dpnidSender,
                std::string(reinterpret_cast<const char*>(msg->pReceiveData), msg->dwReceiveDataSize));
            break;
        }
        case DPN_MSGID_TERMINATE_SESSION:
            self->m_terminated = static_cast<DPNMSG_TERMINATE_SESSION*>(message)->hResultCode;
            break;
        case DPN_MSGID_INDICATE_CONNECT:
            // The code returned here is the one the joiner's Connect reports, as the "not
            // accepting" case checks.
            return self->m_bRefuse ? DPNERR_HOSTREJECTEDCONNECTION : DPN_OK;
        case DPN_MSGID_ENUM_HOSTS_RESPONSE:
        {
            const auto* msg = static_cast<DPNMSG_ENUM_HOSTS_RESPONSE*>(message);
            const DPN_APPLICATION_DESC* desc = msg->pApplicationDescription;
            // The session name is copied into the record, while the sender's address is only read
            // and stays the property of the message.
            self->m_found.push_back(SFound{desc->guidInstance, desc->pwszSessionName, desc->dwMaxPlayers,
                                           desc->dwCurrentPlayers, PortOf(msg->pAddressSender)});
            break;
        }
        default:
            break;
        }
        return DPN_OK;
    }

    std::u16string m_name;
    IDirectPlay8Peer* m_peer = nullptr;
    // Guards the id, the lists and the end code below, all written by Handler and read by the
    // test's thread.
    std::mutex m_lock;
    DPNID m_localId = 0;
    std::set<DPNID> m_created;
    std::vector<DPNID> m_destroyed;
    std::vector<std::pair<DPNID, std::string>> m_received;
    std::vector<SFound> m_found;
    // DPN_OK stands for a session that has not been ended; a terminate message replaces it with
    // the reason.
    HRESULT m_terminated = DPN_OK;
    std::atomic<bool> m_bRefuse{false};
};

// The parameter is the backend's name. Both ends of a test reset the loopback network, so no
// session is left over for the next one, and TearDown leaves "enet" selected.
class Sessions : public testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(DirectPlay8SelectBackend(GetParam()));
        DirectPlay8LoopbackReset();
    }
    void TearDown() override
    {
        DirectPlay8LoopbackReset();
        DirectPlay8SelectBackend("enet");
    }
    bool IsLoopback() const { return std::string(GetParam()) == "loopback"; }
};

// Two games of the same application run side by side on different ports. The query goes to the
// first port alone, so the second game must not appear among the answers.
TEST_P(Sessions, EnumerationFindsEachGameOnceAndPlayersAreCreatedForEveryone)
{
    CPlayer host(u"Ana");
    CPlayer other(u"Otto");
    CPlayer guest(u"Bea");
    CPlayer third(u"Carlos");
    const DWORD port = host.Host(u"Partida", nullptr, 4);
    ASSERT_NE(port, 0u);
    other.Host(u"Otra");

    const std::vector<SFound> found = guest.Enumerate(port);
    ASSERT_FALSE(found.empty());
    for (const SFound& f : found)
    {
        // Repeated queries may bring repeated answers, all of the one game on that port.
        EXPECT_TRUE(f.instance == found[0].instance);
        EXPECT_EQ(f.name, u"Partida");
        EXPECT_EQ(f.maxPlayers, 4u);
        // The host itself is the one player at this point.
        EXPECT_EQ(f.currentPlayers, 1u);
        EXPECT_EQ(f.port, port);
    }

    ASSERT_EQ(guest.Join(port), DPN_OK);
    ASSERT_EQ(third.Join(port), DPN_OK);
    // Compared as a whole set below, so a missing player fails the test and so does an unexpected
    // one.
    const std::set<DPNID> everyone = {host.Id(), guest.Id(), third.Id()};
    ASSERT_EQ(everyone.size(), 3u);
    for (CPlayer* p : {&host, &guest, &third})
    {
        // Join returns when the joiner is in, but the create messages reach the other players
        // later, hence the wait.
        ASSERT_TRUE(WaitFor([&] { return p->Created() == everyone; }));
        EXPECT_EQ(p->InfoOf(host.Id()).first, u"Ana");
        EXPECT_EQ(p->InfoOf(third.Id()).first, u"Carlos");
    }
    DWORD size = 0;
    EXPECT_EQ(guest.Peer()->GetApplicationDesc(nullptr, &size, 0), DPNERR_BUFFERTOOSMALL);
    std::vector<uint64_t> block(size / 8 + 1);
    auto* desc = reinterpret_cast<DPN_APPLICATION_DESC*>(block.data());
    ASSERT_EQ(guest.Peer()->GetApplicationDesc(desc, &size, 0), DPN_OK);
    // The guest's own view of the session must have kept up with the joins: host, guest and third.
    EXPECT_EQ(desc->dwCurrentPlayers, 3u);
    EXPECT_TRUE(desc->guidInstance == found[0].instance);
}

// One way to be turned away. The player limit and the refusal are applied to the host, the
// password and the application to the joiner.
struct SRefusal
{
    const char* name;
    const char16_t* password; ///< the joiner's
    DWORD maxPlayers;
    bool hostRefuses;
    bool otherApplication;
    HRESULT expected;
};

TEST_P(Sessions, RefusedJoinsCreateNoPlayer)
{
    // Each row departs in one point from a proper join, which would use the password "pw", no
    // limit, a willing host and kApp. In the "full" row the limit of 1 is used up by the host.
    const SRefusal cases[] = {
        {"wrong password", u"wrong", 0, false, false, DPNERR_INVALIDPASSWORD},
        {"no password", nullptr, 0, false, false, DPNERR_INVALIDPASSWORD},
        {"full", u"pw", 1, false, false, DPNERR_SESSIONFULL},
        {"not accepting", u"pw", 0, true, false, DPNERR_HOSTREJECTEDCONNECTION},
        {"other game", u"pw", 0, false, true, DPNERR_INVALIDAPPLICATION},
    };
    for (const SRefusal& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets a new host and guest, so a refusal cannot carry over into the next row.
        CPlayer host(u"Ana");
        CPlayer guest(u"Bea");
        const DWORD port = host.Host(u"Partida", u"pw", c.maxPlayers);
        host.RefuseConnections(c.hostRefuses);
        EXPECT_EQ(guest.Join(port, c.password, c.otherApplication ? kOtherApp : kApp), c.expected);
        // The host has seen no player but itself, and the guest's send fails for want of a
        // connection, so neither side holds half a join.
        EXPECT_EQ(host.Created(), std::set<DPNID>{host.Id()});
        EXPECT_EQ(guest.Send(DPNID_ALL_PLAYERS_GROUP, "x"), DPNERR_NOCONNECTION);
        // The refusal leaves the session open to a proper join.
        host.RefuseConnections(false);
        // With a limit of 1 the session is still full, so the second attempt is left out for that
        // row.
        if (c.maxPlayers == 0)
        {
            EXPECT_EQ(guest.Join(port, u"pw"), DPN_OK);
        }
    }
}

TEST_P(Sessions, SendsReachTheirPlayersAndKeepEachSendersOrder)
{
    CPlayer host(u"Ana");
    CPlayer a(u"Bea");
    CPlayer b(u"Carlos");
    const DWORD port = host.Host(u"Partida");
    ASSERT_EQ(a.Join(port), DPN_OK);
    ASSERT_EQ(b.Join(port), DPN_OK);
    // Waits until the sender knows all three players; the sends below address b by id and then the
    // whole group.
    ASSERT_TRUE(WaitFor([&] { return host.Created().size() == 3 && a.Created().size() == 3; }));

    EXPECT_EQ(a.Send(b.Id(), "to b only"), DPNSUCCESS_PENDING);
    ASSERT_TRUE(WaitFor([&] { return !b.Received().empty(); }));
    EXPECT_EQ(b.Received()[0], std::make_pair(a.Id(), std::string("to b only")));
    // An id that belongs to nobody is refused by the send call itself, with no need to wait for
    // the network.
    EXPECT_EQ(a.Send(12345, "nobody"), DPNERR_INVALIDPLAYER);

    constexpr int kCount = 300;
    // The two senders take turns, so their streams overlap on the way and a mix-up between them
    // would show.
    for (int i = 0; i < kCount; ++i)
    {
        a.Send(DPNID_ALL_PLAYERS_GROUP, "a" + std::to_string(i));
        host.Send(DPNID_ALL_PLAYERS_GROUP, "h" + std::to_string(i));
    }
    for (CPlayer* p : {&host, &a, &b})
    {
        // Everyone, each sender included, gets both streams whole and in order.
        ASSERT_TRUE(WaitFor(
            [&]
            {
                const auto got = p->Received();
                // The private message is left out of the count, since b alone has it; the other
                // two hold just the 2 * 300 = 600 group messages.
                return std::count_if(got.begin(), got.end(),
                                     [](const auto& m) { return m.second != "to b only"; }) == 2 * kCount;
            }));
        // Keeps one counter per sender, starting at 0: the host's first text must be "h0", its
        // next "h1". How the two streams interleave is left open.
        std::map<DPNID, int> next;
        for (const auto& [from, text] : p->Received())
        {
            if (text == "to b only")
                continue;
            const std::string expected = (from == host.Id() ? "h" : "a") + std::to_string(next[from]++);
            ASSERT_EQ(text, expected);
        }
    }
    // The private message would make this 601, so an exact 600 shows that the host never received
    // it.
    EXPECT_TRUE(host.Received().size() == 2 * kCount);
}

TEST_P(Sessions, NamesAndDataReachEveryPlayer)
{
    CPlayer host(u"Ana");
    CPlayer guest(u"Bea");
    const DWORD port = host.Host(u"Partida");
    // Data set before the join travels with it, so the host can read it as soon as the player
    // exists.
    ASSERT_EQ(guest.SetInfo(u"Bea", {7, 7}), DPN_OK);
    ASSERT_EQ(guest.Join(port), DPN_OK);
    ASSERT_TRUE(WaitFor([&] { return host.Created().size() == 2; }));
    EXPECT_EQ(host.InfoOf(guest.Id()).second, (std::vector<uint8_t>{7, 7}));

    // Changes made during the session must reach the other side as well, and may take a while, so
    // the loop waits for each new name before comparing the data.
    ASSERT_EQ(guest.SetInfo(u"Beatriz", {1, 2, 3}), DPN_OK);
    ASSERT_EQ(host.SetInfo(u"Ana Maria", {9}), DPN_OK);
    for (CPlayer* p : {&host, &guest})
    {
        ASSERT_TRUE(WaitFor([&] { return p->InfoOf(guest.Id()).first == u"Beatriz"; }));
        EXPECT_EQ(p->InfoOf(guest.Id()).second, (std::vector<uint8_t>{1, 2, 3}));
        ASSERT_TRUE(WaitFor([&] { return p->InfoOf(host.Id()).first == u"Ana Maria"; }));
        EXPECT_EQ(p->InfoOf(host.Id()).second, (std::vector<uint8_t>{9}));
    }
    // A name of 300 characters is over the limit and is refused with an error, not cut short.
    const std::u16string tooLong(300, u'x');
    EXPECT_EQ(guest.SetInfo(tooLong, {}), DPNERR_INVALIDPARAM);
}

TEST_P(Sessions, ALeaverIsGoneForOthersAndTheHostsCloseEndsTheGame)
{
    // Held by pointer so that the host can be destroyed in the middle of the test while the others
    // live on.
    auto host = std::make_unique<CPlayer>(u"Ana");
    CPlayer stays(u"Bea");
    CPlayer leaves(u"Carlos");
    const DWORD port = host->Host(u"Partida");
    ASSERT_EQ(stays.Join(port), DPN_OK);
    ASSERT_EQ(leaves.Join(port), DPN_OK);
    // Read before Close, while the player is certainly in the session.
    const DPNID leaver = leaves.Id();
    ASSERT_TRUE(WaitFor([&] { return stays.Created().size() == 3; }));

    leaves.Peer()->Close(0);
    ASSERT_TRUE(WaitFor([&] { return host->Destroyed() == std::vector<DPNID>{leaver}; }));
    ASSERT_TRUE(WaitFor([&] { return stays.Destroyed() == std::vector<DPNID>{leaver}; }));
    // The one who leaves gets no destroy message, neither for itself nor for the players it leaves
    // behind.
    EXPECT_TRUE(leaves.Destroyed().empty());

    // Runs the CPlayer destructor, which closes the peer. For the host that ends the session for
    // all, and the remaining player is told why.
    host.reset();
    ASSERT_TRUE(WaitFor([&] { return stays.Terminated() == DPNERR_HOSTTERMINATEDSESSION; }));
    EXPECT_EQ(stays.Send(DPNID_ALL_PLAYERS_GROUP, "late"), DPNERR_NOCONNECTION);
}

TEST_P(Sessions, CloseStopsEveryNetworkThread)
{
    // Taken before any player exists. The comparison is exact, so nothing else in the process may
    // start or end a thread during this test.
    const size_t before = ThreadCount();
    {
        CPlayer host(u"Ana");
        CPlayer guest(u"Bea");
        const DWORD port = host.Host(u"Partida");
        guest.Enumerate(port);
        ASSERT_EQ(guest.Join(port), DPN_OK);
        guest.Send(DPNID_ALL_PLAYERS_GROUP, "x");
        ASSERT_TRUE(WaitFor([&] { return host.Received().size() == 1; }));
        // Shows that the session does run threads of its own; without this the final check could
        // pass with nothing to stop.
        EXPECT_GT(ThreadCount(), before);
        guest.Peer()->Close(0);
        host.Peer()->Close(0);
        // Compared straight away, without WaitFor: Close must not return before its threads have
        // ended.
        EXPECT_EQ(ThreadCount(), before);
    }
}

/// A transport link of the test's own, speaking the session frames directly, as a hostile player would.
class CRawLink final : public dplay::ILinkEvents
{
public:
    void OnLinkOpened(uint32_t) override { m_bOpen = true; }
    // Copies the bytes under the lock, so the frame can be looked at after the callback has
    // returned.
    void OnLinkFrame(uint32_t, const uint8_t* data, size_t size) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_frames.emplace_back(data, data + size);
    }
    void OnLinkClosed(uint32_t) override { m_bClosed = true; }
    // Gives no answer to enumeration queries, as this link only plays the joining side.
    bool OnEnumQuery(const uint8_t*, size_t, const std::string&, uint16_t, dplay::Bytes&) override
    {
        return false;
    }

    std::vector<dplay::Bytes> Frames()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_frames;
    }
    // Set by the transport's callbacks and polled by the test, hence atomic instead of guarded by
    // the lock.
    std::atomic<bool> m_bOpen{false};
    std::atomic<bool> m_bClosed{false};

private:
    std::mutex m_lock;
    std::vector<dplay::Bytes> m_frames;
};

// Talks to the host on two raw links, one that never joins and one that does, while an ordinary
// guest stays in the session. That guest shows that bad input on one link does not disturb the
// others.
TEST_P(Sessions, TheHostDropsBadFramesAndMessagesForPlayersItNeverAssigned)
{
    using namespace platform::dplay;
    CPlayer host(u"Ana");
    CPlayer guest(u"Bea");
    const DWORD port = host.Host(u"Partida", u"pw");
    ASSERT_EQ(guest.Join(port, u"pw"), DPN_OK);

    CRawLink raw;
    HRESULT error = DPN_OK;
    // The link calls back into raw, so raw is declared first and is destroyed after it.
    auto link = SelectedTransport().Connect({}, "127.0.0.1", static_cast<uint16_t>(port), raw, error);
    ASSERT_TRUE(link);
    ASSERT_TRUE(WaitFor([&] { return raw.m_bOpen.load(); }));
    const uint8_t payload[] = {'h', 'i'};
    // Before joining: a message, a frame shorter than its header, a join whose length lies.
    link->Send(kHostLink, EncodeMessage(EFrame::Send, 0, kMessageGuaranteed, payload, 2), true);
    // Holds the type byte and nothing more.
    link->Send(kHostLink, Bytes{static_cast<uint8_t>(EFrame::Join)}, true);
    Bytes lying = EncodeJoin(SJoinFrame{kApp, false, u"pw", u"Mallory", Bytes(4, 1)});
    // The frame still announces 4 bytes of player data, but after this only 3 are there.
    lying.pop_back();
    link->Send(kHostLink, lying, true);
    // The host ends by closing the link; which of the three frames brings that about is left open.
    ASSERT_TRUE(WaitFor([&] { return raw.m_bClosed.load(); }));
    link->Shutdown();

    // A proper join, then a message to an id the host never gave out and one with a lying length.
    CRawLink raw2;
    auto link2 = SelectedTransport().Connect({}, "127.0.0.1", static_cast<uint16_t>(port), raw2, error);
    ASSERT_TRUE(WaitFor([&] { return raw2.m_bOpen.load(); }));
    link2->Send(kHostLink, EncodeJoin(SJoinFrame{kApp, false, u"pw", u"Mallory", {}}), true);
    // Ana, Bea and the raw link's player make three, so from here on its messages count as a
    // member's.
    ASSERT_TRUE(WaitFor([&] { return host.Created().size() == 3; }));
    link2->Send(kHostLink, EncodeMessage(EFrame::Send, 999, kMessageGuaranteed, payload, 2), true);
    Bytes overlong = EncodeMessage(EFrame::Send, DPNID_ALL_PLAYERS_GROUP, kMessageGuaranteed, payload, 2);
    // Makes the stated payload length larger than the 2 bytes that follow. The index depends on
    // the layout EncodeMessage writes, so the two have to change together.
    overlong[6] = 200;
    link2->Send(kHostLink, overlong, true);
    // The good message goes last on a link that keeps its order. Once it has arrived and is the
    // only one, the two bad frames before it are known to have been dropped.
    link2->Send(kHostLink,
                EncodeMessage(EFrame::Send, DPNID_ALL_PLAYERS_GROUP, kMessageGuaranteed, payload, 2), true);
    ASSERT_TRUE(WaitFor([&] { return host.Received().size() == 1 && guest.Received().size() == 1; }));
    EXPECT_EQ(host.Received()[0].second, "hi");
    link2->Shutdown();
    // Shutting the link down without a word of farewell must still remove its player from the
    // session.
    ASSERT_TRUE(WaitFor([&] { return host.Created().size() == 3 && host.Destroyed().size() == 1; }));
}

TEST_P(Sessions, TheLobbysCommandLineHostsOrJoins)
{
    struct SLine
    {
        std::vector<const char*> args;
        bool valid;
    };
    // The bad lines lack the last argument, name an unknown action, give a port above 65535 or
    // leave out the host. A line without -lobby is valid: it is an ordinary start.
    const SLine lines[] = {
        {{"game", "-lobby", "join", "Bea"}, false},
        {{"game", "-lobby", "visit", "Bea", "x"}, false},
        {{"game", "-lobby", "join", "Bea", "127.0.0.1:99999"}, false},
        {{"game", "-lobby", "join", "Bea", ":2302"}, false},
        {{"game"}, true},
    };
    for (const SLine& line : lines)
        EXPECT_EQ(DirectPlay8SetLobbyCommandLine(static_cast<int>(line.args.size()), line.args.data(), kApp),
                  line.valid);

    // Fetches the settings in two calls, first the size and then the content. The result points
    // into the caller's block, so it is good only until that block is reused or destroyed.
    auto settingsOf = [](IDirectPlay8LobbiedApplication* app, DPNHANDLE handle, std::vector<uint64_t>& block)
    {
        DWORD size = 0;
        EXPECT_EQ(app->GetConnectionSettings(handle, nullptr, &size, 0), DPNERR_BUFFERTOOSMALL);
        block.assign(size / 8 + 1, 0);
        EXPECT_EQ(app->GetConnectionSettings(handle, reinterpret_cast<DPL_CONNECTION_SETTINGS*>(block.data()),
                                             &size, 0),
                  DPN_OK);
        return reinterpret_cast<DPL_CONNECTION_SETTINGS*>(block.data());
    };
    // Atomic, as the handler may run on another thread while the test waits for the count.
    std::atomic<int> connects{0};
    // Captures nothing, so it converts to the plain function pointer that Initialize takes; the
    // counter comes in through the context.
    auto handler = [](void* context, DWORD type, void*) -> HRESULT
    {
        if (type == DPL_MSGID_CONNECT)
            ++*static_cast<std::atomic<int>*>(context);
        return DPN_OK;
    };

    // Hosting: the session's name and the player's, on DirectPlay's own port.
    const char* hostLine[] = {"game", "-lobby", "host", "Ana", "Partida"};
    // The command line has to be stored before the application object is initialized, which is
    // when the connection handle is given out.
    ASSERT_TRUE(DirectPlay8SetLobbyCommandLine(5, hostLine, kApp));
    IDirectPlay8LobbiedApplication* app = nullptr;
    ASSERT_EQ(DirectPlay8LobbiedApplicationCreate(&app), DPN_OK);
    DPNHANDLE handle = 0;
    ASSERT_EQ(app->Initialize(&connects, handler, &handle, 0), DPN_OK);
    // A handle other than 0 tells the game that it was started from a lobby; the ordinary start at
    // the end of this test gets 0.
    EXPECT_NE(handle, 0u);
    ASSERT_TRUE(WaitFor([&] { return connects == 1; }));
    std::vector<uint64_t> block;
    DPL_CONNECTION_SETTINGS* settings = settingsOf(app, handle, block);
    EXPECT_EQ(settings->dwFlags & DPLCONNECTSETTINGS_HOST, DPLCONNECTSETTINGS_HOST);
    EXPECT_EQ(std::u16string(settings->pwszPlayerName), u"Ana");
    EXPECT_EQ(std::u16string(settings->dpnAppDesc.pwszSessionName), u"Partida");
    EXPECT_TRUE(settings->dpnAppDesc.guidApplication == kApp);
    ASSERT_EQ(settings->cNumDeviceAddresses, 1u);
    EXPECT_EQ(PortOf(settings->ppdp8DeviceAddresses[0]), kDefaultDirectPlayPort);
    // The address objects in the settings are released by the test; the strings simply go away
    // with the block.
    settings->ppdp8DeviceAddresses[0]->Release();
    app->Close(0);
    app->Release();

    // Joining a game on this machine with the lobby's settings; an address without a port names none.
    CPlayer host(u"Ana");
    const DWORD port = host.Host(u"Partida");
    // The first round names no port and only inspects the settings. The second names the real one
    // and goes on to join.
    for (bool withPort : {false, true})
    {
        const std::string target = "127.0.0.1" + (withPort ? ":" + std::to_string(port) : std::string());
        const char* joinLine[] = {"game", "-lobby", "join", "Bea", target.c_str()};
        ASSERT_TRUE(DirectPlay8SetLobbyCommandLine(5, joinLine, kApp));
        ASSERT_EQ(DirectPlay8LobbiedApplicationCreate(&app), DPN_OK);
        ASSERT_EQ(app->Initialize(&connects, handler, &handle, 0), DPN_OK);
        settings = settingsOf(app, handle, block);
        EXPECT_EQ(settings->dwFlags & DPLCONNECTSETTINGS_HOST, 0u);
        // A port left out of the command line is reported as missing, not filled in with the
        // default.
        EXPECT_EQ(PortOf(settings->pdp8HostAddress), withPort ? port : 0u);
        if (withPort)
        {
            // Uses the name, description and addresses just as the lobby delivered them, to prove
            // that they are enough for a join without changes.
            CPlayer guest(std::u16string(settings->pwszPlayerName));
            EXPECT_EQ(guest.Peer()->Connect(&settings->dpnAppDesc, settings->pdp8HostAddress,
                                            settings->ppdp8DeviceAddresses[0], nullptr, nullptr, nullptr, 0,
                                            nullptr, nullptr, nullptr, DPNCONNECT_SYNC),
                      DPN_OK);
            EXPECT_TRUE(WaitFor([&] { return host.InfoOf(guest.Id()).first == u"Bea"; }));
        }
        settings->pdp8HostAddress->Release();
        settings->ppdp8DeviceAddresses[0]->Release();
        app->Close(0);
        app->Release();
    }
    const char* none[] = {"game"};
    // A plain start replaces the lobby settings stored by the last round, so it tests the case
    // without a lobby and also leaves none behind for later tests.
    DirectPlay8SetLobbyCommandLine(1, none, kApp);
    ASSERT_EQ(DirectPlay8LobbiedApplicationCreate(&app), DPN_OK);
    ASSERT_EQ(app->Initialize(&connects, handler, &handle, 0), DPN_OK);
    EXPECT_EQ(handle, 0u);
    app->Close(0);
    app->Release();
}

/// What a client or server object's handler saw.
struct SLog
{
    // Guards all the fields below; tests reach them through Read once the handler may be running.
    std::mutex lock;
    std::vector<std::pair<DPNID, std::string>> received;
    std::set<DPNID> created;
    std::vector<DPNID> destroyed;
    std::vector<std::string> answers; ///< enumeration response data
    DPNID connectedAs = 0;
    DPNID group = 0;
    HRESULT terminated = DPN_OK;

    static HRESULT Handler(void* context, DWORD type, void* message)
    {
        // Static because the message only takes the pointer, and the answer is read after the
        // handler has returned. The size of 5 given below leaves out the terminator.
        static char greeting[] = "hello";
        auto* log = static_cast<SLog*>(context);
        std::lock_guard<std::mutex> guard(log->lock);
        switch (type)
        {
        case DPN_MSGID_ENUM_HOSTS_QUERY:
        {
            auto* query = static_cast<DPNMSG_ENUM_HOSTS_QUERY*>(message);
            query->pvResponseData = greeting;
            query->dwResponseDataSize = 5;
            break;
        }
        case DPN_MSGID_ENUM_HOSTS_RESPONSE:
        {
            const auto* msg = static_cast<DPNMSG_ENUM_HOSTS_RESPONSE*>(message);
            // Built from pointer and size, since the response data comes without a terminator.
            log->answers.emplace_back(static_cast<const char*>(msg->pvResponseData), msg->dwResponseDataSize);
            break;
        }
        case DPN_MSGID_CONNECT_COMPLETE:
            log->connectedAs = static_cast<DPNMSG_CONNECT_COMPLETE*>(message)->dpnidLocal;
            break;
        case DPN_MSGID_CREATE_PLAYER:
            log->created.insert(static_cast<DPNMSG_CREATE_PLAYER*>(message)->dpnidPlayer);
            break;
        case DPN_MSGID_DESTROY_PLAYER:
            log->destroyed.push_back(static_cast<DPNMSG_DESTROY_PLAYER*>(message)->dpnidPlayer);
            break;
        case DPN_MSGID_CREATE_GROUP:
            log->group = static_cast<DPNMSG_CREATE_GROUP*>(message)->dpnidGroup;
            break;
        case DPN_MSGID_RECEIVE:
        {
            const auto* msg = static_cast<DPNMSG_RECEIVE*>(message);
            log->received.emplace_back(
                msg->dpnidSender,
                std::string(reinterpret_cast<const char*>(msg->pReceiveData), msg->dwReceiveDataSize));
            break;
        }
        case DPN_MSGID_TERMINATE_SESSION:
            log->terminated = static_cast<DPNMSG_TERMINATE_SESSION*>(message)->hResultCode;
            break;
        default:
            break;
        }
        return DPN_OK;
    }
    // Runs f on the log while holding the lock and returns its result by value. The mutex is not
    // recursive, so f must not call Read on the same log.
    template <class F> auto Read(F f)
    {
        std::lock_guard<std::mutex> guard(lock);
        return f(*this);
    }
};

// Covers the server and client objects from enumeration to removal. The handlers' logs differ on
// purpose: the server hears of its players, while the client learns its own id and nothing of
// other players.
TEST_P(Sessions, AServerAndItsClientsTalkThroughTheServerOnly)
{
    SLog serverLog;
    SLog clientLog;
    IDirectPlay8Server* server = nullptr;
    IDirectPlay8Client* client = nullptr;
    ASSERT_EQ(DirectPlay8ServerCreate(&server), DPN_OK);
    ASSERT_EQ(DirectPlay8ClientCreate(&client), DPN_OK);
    ASSERT_EQ(server->Initialize(&serverLog, &SLog::Handler, 0), DPN_OK);
    ASSERT_EQ(client->Initialize(&clientLog, &SLog::Handler, 0), DPN_OK);

    DPN_APPLICATION_DESC desc{};
    desc.dwSize = kDpnApplicationDescSize;
    // Marks the session as client/server, which is what later keeps an ordinary peer out.
    desc.dwFlags = DPNSESSION_CLIENT_SERVER;
    desc.guidApplication = kApp;
    desc.pwszSessionName = const_cast<WCHAR*>(u"Charla");
    IDirectPlay8Address* device = Address(u"127.0.0.1", 0);
    ASSERT_EQ(server->Host(&desc, &device, 1, nullptr, nullptr, nullptr, 0), DPN_OK);
    device->Release();
    IDirectPlay8Address* local[4] = {};
    DWORD count = 4;
    ASSERT_EQ(server->GetLocalHostAddresses(local, &count, 0), DPN_OK);
    const DWORD port = PortOf(local[0]);
    for (DWORD i = 0; i < count; ++i)
        local[i]->Release();

    IDirectPlay8Address* host = Address(u"127.0.0.1", port);
    device = Address(nullptr, 0);
    // A single query this time, so exactly one answer is expected, carrying the five bytes that
    // the server's handler supplied.
    EXPECT_EQ(
        client->EnumHosts(&desc, host, device, nullptr, 0, 1, 100, 200, nullptr, nullptr, DPNENUMHOSTS_SYNC),
        DPN_OK);
    EXPECT_EQ(clientLog.Read([](SLog& l) { return l.answers; }), std::vector<std::string>{"hello"});
    ASSERT_EQ(
        client->Connect(&desc, host, device, nullptr, nullptr, nullptr, 0, nullptr, nullptr, DPNCONNECT_SYNC),
        DPN_OK);
    // A peer does not join a client/server session.
    CPlayer peer(u"Otto");
    // The peer's description lacks the client/server flag, and the host reports the mismatch as a
    // wrong application, not as a missing session.
    EXPECT_EQ(peer.Join(port), DPNERR_INVALIDAPPLICATION);
    host->Release();
    device->Release();

    // The client learns its id from the connect-complete message. Connect was synchronous, so the
    // id is read without waiting.
    const DPNID me = clientLog.Read([](SLog& l) { return l.connectedAs; });
    ASSERT_NE(me, 0u);
    ASSERT_TRUE(WaitFor([&] { return serverLog.Read([&](SLog& l) { return l.created.count(me) == 1; }); }));
    // The client must not be told about players at all, not even about itself.
    EXPECT_TRUE(clientLog.Read([](SLog& l) { return l.created.empty(); }));

    const std::string ping = "ping";
    DPN_BUFFER_DESC buffer{4, reinterpret_cast<uint8_t*>(const_cast<char*>(ping.data()))};
    DPNHANDLE handle = 0;
    // A client's send names no receiver, as there is just the server to talk to.
    EXPECT_TRUE(platform::SUCCEEDED(client->Send(&buffer, 1, 0, nullptr, &handle, DPNSEND_GUARANTEED)));
    ASSERT_TRUE(WaitFor([&] { return serverLog.Read([](SLog& l) { return l.received.size() == 1; }); }));
    EXPECT_EQ(serverLog.Read([](SLog& l) { return l.received[0]; }), std::make_pair(me, ping));

    // Creating the group synchronously means that the handler has already logged its id when the
    // next line reads it.
    ASSERT_EQ(server->CreateGroup(nullptr, nullptr, nullptr, nullptr, DPNCREATEGROUP_SYNC), DPN_OK);
    const DPNID group = serverLog.Read([](SLog& l) { return l.group; });
    ASSERT_EQ(server->AddPlayerToGroup(group, me, nullptr, nullptr, 0), DPN_OK);
    // Sends the same four bytes back, addressed to the group; they can reach the client only if
    // the membership was recorded.
    EXPECT_TRUE(
        platform::SUCCEEDED(server->SendTo(group, &buffer, 1, 0, nullptr, &handle, DPNSEND_GUARANTEED)));
    ASSERT_TRUE(WaitFor([&] { return clientLog.Read([](SLog& l) { return l.received.size() == 1; }); }));

    // Removes the client from the server's side. The client sees this as the end of its session,
    // the server as one destroyed player with that id.
    ASSERT_EQ(server->DestroyClient(me, nullptr, 0, 0), DPN_OK);
    ASSERT_TRUE(WaitFor(
        [&]
        { return clientLog.Read([](SLog& l) { return l.terminated == DPNERR_HOSTTERMINATEDSESSION; }); }));
    ASSERT_TRUE(WaitFor(
        [&] { return serverLog.Read([&](SLog& l) { return l.destroyed == std::vector<DPNID>{me}; }); }));
    client->Close(0);
    server->Close(0);
    client->Release();
    server->Release();
}

// Runs each Sessions test on both backends, with the backend's name as the suffix of the test's
// name.
INSTANTIATE_TEST_SUITE_P(DPlay8, Sessions, testing::Values("loopback", "enet"),
                         [](const testing::TestParamInfo<const char*>& param)
                         { return std::string(param.param); });

// What only the in-process network can do: hold frames back, lose plain sends, kill a player.
class LoopbackNetwork : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(DirectPlay8SelectBackend("loopback"));
        DirectPlay8LoopbackReset();
    }
    void TearDown() override
    {
        DirectPlay8LoopbackReset();
        DirectPlay8SelectBackend("enet");
    }
};

// Steps the loopback network by hand to bring about what a real one does by chance. The three
// parts share one session, so the order counts: the host is killed last because that ends the
// game.
TEST_F(LoopbackNetwork, DelaysLossesAndKilledPlayers)
{
    CPlayer host(u"Ana");
    CPlayer guest(u"Bea");
    CPlayer victim(u"Carlos");
    const DWORD port = host.Host(u"Partida");
    ASSERT_EQ(guest.Join(port), DPN_OK);
    ASSERT_EQ(victim.Join(port), DPN_OK);
    ASSERT_TRUE(WaitFor([&] { return guest.Created().size() == 3; }));

    // Two pumps to the host, two more from it.
    DirectPlay8LoopbackSetDelay(2);
    guest.Send(host.Id(), "held");
    DirectPlay8LoopbackPump();
    // Waits until the workers have nothing left to do, so the empty list below means that the
    // message is held back and not merely late.
    EXPECT_TRUE(WaitForWorkersIdle(kWaitMs));
    EXPECT_TRUE(host.Received().empty());
    // The second pump uses up the delay of 2, and the message comes through.
    DirectPlay8LoopbackPump();
    ASSERT_TRUE(WaitFor([&] { return host.Received().size() == 1; }));
    DirectPlay8LoopbackSetDelay(0);
    DirectPlay8LoopbackPump();

    DirectPlay8LoopbackSetDropUnguaranteed(true);
    guest.Send(host.Id(), "lost", false);
    guest.Send(host.Id(), "kept", true);
    // The guaranteed message was sent second. When it turns up right behind "held", the plain one
    // before it is known to be lost.
    ASSERT_TRUE(WaitFor([&] { return host.Received().size() == 2; }));
    EXPECT_EQ(host.Received()[1].second, "kept");
    DirectPlay8LoopbackSetDropUnguaranteed(false);

    const DPNID dead = victim.Id();
    // Cuts off one player without a Close. The others see a normal destroy message, while the
    // victim itself is told that the connection was lost.
    ASSERT_TRUE(DirectPlay8LoopbackKillPlayer(static_cast<uint16_t>(port), dead));
    ASSERT_TRUE(WaitFor([&] { return guest.Destroyed() == std::vector<DPNID>{dead}; }));
    ASSERT_TRUE(WaitFor([&] { return victim.Terminated() == DPNERR_CONNECTIONLOST; }));

    // With the host killed, the guest gets DPNERR_CONNECTIONLOST, unlike the code that follows an
    // orderly Close by the host.
    ASSERT_TRUE(DirectPlay8LoopbackKillPlayer(static_cast<uint16_t>(port), host.Id()));
    ASSERT_TRUE(WaitFor([&] { return guest.Terminated() == DPNERR_CONNECTIONLOST; }));
    // An id that belongs to no player is answered with false.
    EXPECT_FALSE(DirectPlay8LoopbackKillPlayer(static_cast<uint16_t>(port), 999));
}
} // namespace sessiontest
