// The lobbied-application object. A lobby launches the game with "-lobby host NAME GAME" or
// "-lobby join NAME ADDRESS[:PORT]"; the object hands those settings over as a lobby's connection.
#include "platform/dplay/ComObject.h"
#include "platform/dplay/DPlayAddress.h"
#include "platform/dplay/TaskThread.h"

#include "platform/CodePage.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "platform/Safeguards.h"

namespace platform
{
namespace
{
// The one handle a lobby launch uses. Initialize reports it or 0 for no lobby, and
// GetConnectionSettings accepts no other value.
constexpr DPNHANDLE kLobbyConnection = 1;

// What the command line asked for. With launched false the other members carry no meaning, and
// host decides whether sessionName or address and port apply.
struct SLobbyLaunch
{
    bool launched = false;
    bool host = false;
    std::u16string playerName;
    std::u16string sessionName; ///< hosting
    std::string address;        ///< joining
    uint16_t port = 0;          ///< joining; 0 when the address had none
    GUID application{};
};

std::mutex& LaunchLock()
{
    static std::mutex lock;
    return lock;
}

// Shared by the process, so it may be touched only while LaunchLock() is held. Initialize copies
// it out instead of keeping a reference.
SLobbyLaunch& Launch()
{
    static SLobbyLaunch launch;
    return launch;
}

// Accepts 1 to 65535 in decimal digits, so "65535" passes while "0", "65536", "+80" and an empty
// text fail. The limit of five digits keeps value at 99999 or less, so it cannot overflow. The
// port is written only on success.
bool ParsePort(const std::string& text, uint16_t& port)
{
    if (text.empty() || text.size() > 5)
        return false;
    uint32_t value = 0;
    for (char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value == 0 || value > 0xFFFF)
        return false;
    port = static_cast<uint16_t>(value);
    return true;
}

/// The settings' texts and the pointer array laid out after the record in one block.
struct SLayout
{
    size_t devices = 0; ///< offset of the device pointer array
    size_t player = 0;
    size_t session = 0;
    size_t total = 0;
};

// Sizing and filling both rely on this one calculation, so they cannot disagree. For player "Ann"
// hosting "Duel" the texts take 4 and 5 characters with their terminators, after the record and
// one pointer. The pointer array comes before the texts because it needs the stricter alignment.
SLayout LayoutOf(const SLobbyLaunch& launch)
{
    SLayout layout;
    layout.devices = sizeof(DPL_CONNECTION_SETTINGS);
    layout.player = layout.devices + sizeof(IDirectPlay8Address*);
    layout.session = layout.player + (launch.playerName.size() + 1) * sizeof(WCHAR);
    layout.total = layout.session + (launch.host ? (launch.sessionName.size() + 1) * sizeof(WCHAR) : 0);
    return layout;
}

/// Fills the block; false when an address cannot be made (nothing is left to release then).
bool Fill(const SLobbyLaunch& launch, uint8_t* block)
{
    // The block must be aligned for the record and hold at least LayoutOf(launch).total bytes. The
    // settings point into the block itself, so its bytes cannot be moved elsewhere afterwards.
    const SLayout layout = LayoutOf(launch);
    auto* settings = reinterpret_cast<DPL_CONNECTION_SETTINGS*>(block);
    auto** devices = reinterpret_cast<IDirectPlay8Address**>(block + layout.devices);
    auto* player = reinterpret_cast<WCHAR*>(block + layout.player);
    // The extra character copies the terminator that c_str() guarantees.
    std::memcpy(player, launch.playerName.c_str(), (launch.playerName.size() + 1) * sizeof(WCHAR));
    *settings = DPL_CONNECTION_SETTINGS{};
    settings->dwSize = sizeof(DPL_CONNECTION_SETTINGS);
    settings->dpnAppDesc.dwSize = sizeof(DPN_APPLICATION_DESC);
    settings->dpnAppDesc.guidApplication = launch.application;
    settings->pwszPlayerName = player;
    settings->ppdp8DeviceAddresses = devices;
    settings->cNumDeviceAddresses = 1;
    if (launch.host)
    {
        auto* session = reinterpret_cast<WCHAR*>(block + layout.session);
        std::memcpy(session, launch.sessionName.c_str(), (launch.sessionName.size() + 1) * sizeof(WCHAR));
        settings->dwFlags = DPLCONNECTSETTINGS_HOST;
        settings->dpnAppDesc.dwFlags = DPNSESSION_NODPNSVR;
        settings->dpnAppDesc.pwszSessionName = session;
        // A lobby's host listens on DirectPlay's own port, where a join without a port looks.
        devices[0] = dplay::MakeAddress({}, static_cast<uint16_t>(kDefaultDirectPlayPort));
        return devices[0] != nullptr;
    }
    // A joining player's device address names no port, while the host address carries the one from
    // the command line, or 0 if none was given.
    devices[0] = dplay::MakeAddress({}, 0);
    settings->pdp8HostAddress = dplay::MakeAddress(launch.address, launch.port);
    if (devices[0] == nullptr || settings->pdp8HostAddress == nullptr)
    {
        // Either address may have been made without the other, so each is checked before its
        // release.
        if (devices[0] != nullptr)
            devices[0]->Release();
        if (settings->pdp8HostAddress != nullptr)
            settings->pdp8HostAddress->Release();
        return false;
    }
    return true;
}

// Gives up the references that Fill obtained. The host address is null when hosting, hence the
// check.
void ReleaseAddresses(DPL_CONNECTION_SETTINGS& settings)
{
    if (settings.pdp8HostAddress != nullptr)
        settings.pdp8HostAddress->Release();
    for (DWORD i = 0; i < settings.cNumDeviceAddresses; ++i)
    {
        if (settings.ppdp8DeviceAddresses[i] != nullptr)
            settings.ppdp8DeviceAddresses[i]->Release();
    }
}

// Initialize takes a snapshot of the launch settings, so a later command line does not affect an
// object already in use. m_lock guards the handler, context and snapshot, and a non-null m_handler
// is what marks the object as initialised.
class CLobbiedApplication final : public dplay::CComObject<IDirectPlay8LobbiedApplication>
{
public:
    HRESULT Initialize(void* pvUserContext, PFNDPNMESSAGEHANDLER pfn, DPNHANDLE* pdpnhConnection,
                       DWORD /*dwFlags*/) override
    {
        if (pfn == nullptr)
            return DPNERR_INVALIDPARAM;
        SLobbyLaunch launch;
        {
            // The two locks are taken one after the other and never nested, so their order cannot
            // cause a deadlock.
            std::lock_guard<std::mutex> lock(LaunchLock());
            launch = Launch();
        }
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_handler != nullptr)
                return DPNERR_ALREADYINITIALIZED;
            m_handler = pfn;
            m_context = pvUserContext;
            m_launch = launch;
        }
        // Written before the message is posted, so the handle is in place by the time the handler
        // runs. Without a lobby launch it is 0, and no thread starts and no message is sent.
        if (pdpnhConnection != nullptr)
            *pdpnhConnection = launch.launched ? kLobbyConnection : 0;
        if (!launch.launched)
            return DPN_OK;
        if (!m_thread.Start())
            return DPNERR_OUTOFMEMORY;
        // The lobby's connect message arrives on a network thread, as a lobby's would.
        m_thread.Post(
            [launch, pfn, pvUserContext]
            {
                // The task works on captured copies and holds no lock, so the handler may call
                // GetConnectionSettings. If Fill fails, no message is sent.
                std::vector<uint8_t> block(LayoutOf(launch).total);
                if (!Fill(launch, block.data()))
                    return;
                auto* settings = reinterpret_cast<DPL_CONNECTION_SETTINGS*>(block.data());
                DPL_MESSAGE_CONNECT msg{};
                msg.dwSize = sizeof(msg);
                msg.hConnectId = kLobbyConnection;
                msg.pdplConnectionSettings = settings;
                pfn(pvUserContext, DPL_MSGID_CONNECT, &msg);
                // The references and the block last only as long as the handler's call. A handler
                // that wants to keep an address must add its own reference, and it must copy the
                // names.
                ReleaseAddresses(*settings);
            });
        return DPN_OK;
    }

    HRESULT GetConnectionSettings(DPNHANDLE hLobbyClient, DPL_CONNECTION_SETTINGS* pdplSessionInfo,
                                  DWORD* pdwInfoSize, DWORD /*dwFlags*/) override
    {
        if (pdwInfoSize == nullptr)
            return DPNERR_INVALIDPOINTER;
        SLobbyLaunch launch;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            if (m_handler == nullptr)
                return DPNERR_UNINITIALIZED;
            launch = m_launch;
        }
        if (!launch.launched || hLobbyClient != kLobbyConnection)
            return DPNERR_INVALIDHANDLE;
        const auto needed = static_cast<DWORD>(LayoutOf(launch).total);
        // Supports the usual two calls: the first, with a null or too small buffer, reports the
        // size, and the second fills it. The size is written back in both cases.
        if (pdplSessionInfo == nullptr || *pdwInfoSize < needed)
        {
            *pdwInfoSize = needed;
            return DPNERR_BUFFERTOOSMALL;
        }
        *pdwInfoSize = needed;
        // On success the address references pass to the caller, who has to release them.
        return Fill(launch, reinterpret_cast<uint8_t*>(pdplSessionInfo)) ? DPN_OK : DPNERR_OUTOFMEMORY;
    }

    HRESULT Close(DWORD /*dwFlags*/) override
    {
        // Done before m_lock is taken, because a handler still running on that thread may itself
        // need the lock in GetConnectionSettings.
        m_thread.Stop();
        std::lock_guard<std::mutex> lock(m_lock);
        // A null handler marks the object as uninitialised again, so Initialize can be called
        // anew.
        m_handler = nullptr;
        m_context = nullptr;
        return DPN_OK;
    }

private:
    // Covers an owner who lets go of the object without calling Close. Calling Close twice changes
    // nothing in the members it clears.
    ~CLobbiedApplication() override { Close(0); }

    std::mutex m_lock;
    PFNDPNMESSAGEHANDLER m_handler = nullptr;
    void* m_context = nullptr;
    SLobbyLaunch m_launch;
    dplay::CTaskThread m_thread;
};
} // namespace

HRESULT DirectPlay8LobbiedApplicationCreate(IDirectPlay8LobbiedApplication** ppApplication)
{
    if (ppApplication == nullptr)
        return DPNERR_INVALIDPOINTER;
    *ppApplication = new (std::nothrow) CLobbiedApplication();
    return *ppApplication != nullptr ? DPN_OK : DPNERR_OUTOFMEMORY;
}

// Looks at the first "-lobby" only and ignores other arguments. A command line without it is valid
// and stores a launch with launched false. This must run before Initialize to have an effect
// there.
bool DirectPlay8SetLobbyCommandLine(int argc, const char* const* argv, const GUID& application)
{
    SLobbyLaunch launch;
    launch.application = application;
    bool ok = true;
    for (int i = 1; i < argc; ++i)
    {
        if (std::string(argv[i]) != "-lobby")
            continue;
        // Three arguments have to follow the switch: with it at index 1, argc must be at least 5.
        if (i + 3 >= argc)
        {
            ok = false;
            break;
        }
        const std::string mode = argv[i + 1];
        const std::string name = argv[i + 2];
        const std::string target = argv[i + 3];
        if ((mode != "host" && mode != "join") || name.empty() || target.empty())
        {
            ok = false;
            break;
        }
        launch.launched = true;
        launch.host = mode == "host";
        launch.playerName = Utf8ToUtf16(name);
        if (launch.host)
            launch.sessionName = Utf8ToUtf16(target);
        else
        {
            // Splits at the last colon: "somehost:2302" gives "somehost" and 2302. Without a
            // colon, substr takes the whole text and the port stays 0. "somehost:" fails for its
            // empty port and ":2302" for its empty address.
            const size_t colon = target.rfind(':');
            launch.address = target.substr(0, colon);
            if (colon != std::string::npos && !ParsePort(target.substr(colon + 1), launch.port))
                ok = false;
            if (launch.address.empty())
                ok = false;
        }
        break;
    }
    std::lock_guard<std::mutex> lock(LaunchLock());
    // A faulty command line stores an empty launch, which also wipes any settings from an earlier
    // call.
    Launch() = ok ? launch : SLobbyLaunch{};
    return ok;
}
} // namespace platform
