// The DirectPlay 8 stand-in: peer, client, server, address and lobbied-application objects with DirectPlay's
// names, flags, result codes and notifications. A session has one host; every other player is linked to it,
// and the host assigns player ids and relays what players send. Backends: "enet" (UDP, the default) and
// "loopback" (in-process, for tests).
#pragma once

#include "platform/ComTypes.h"

#include <cstdint>

namespace platform
{
using DPNID = uint32_t;
using DPNHANDLE = uint32_t;
using WCHAR = char16_t; ///< wide text is UTF-16, as DirectPlay's

using PFNDPNMESSAGEHANDLER = HRESULT (*)(void* pvUserContext, DWORD dwMessageType, void* pMessage);

// Results. DirectPlay's own codes share one facility; the general ones are COM's.
constexpr HRESULT MakeDpnResult(uint32_t code)
{
    return static_cast<HRESULT>(0x80158000u + code);
}
inline constexpr HRESULT DPN_OK = 0;
inline constexpr HRESULT DPNSUCCESS_PENDING = 0x0015800E;
inline constexpr HRESULT DPNERR_GENERIC = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT DPNERR_INVALIDPARAM = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT DPNERR_INVALIDPOINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT DPNERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT DPNERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT DPNERR_ALREADYCONNECTED = MakeDpnResult(0x60);
inline constexpr HRESULT DPNERR_ALREADYINITIALIZED = MakeDpnResult(0x80);
inline constexpr HRESULT DPNERR_BUFFERTOOSMALL = MakeDpnResult(0x100);
inline constexpr HRESULT DPNERR_CANNOTCANCEL = MakeDpnResult(0x110);
inline constexpr HRESULT DPNERR_CONNECTIONLOST = MakeDpnResult(0x160);
inline constexpr HRESULT DPNERR_DOESNOTEXIST = MakeDpnResult(0x180);
inline constexpr HRESULT DPNERR_HOSTREJECTEDCONNECTION = MakeDpnResult(0x260);
inline constexpr HRESULT DPNERR_HOSTTERMINATEDSESSION = MakeDpnResult(0x270);
inline constexpr HRESULT DPNERR_INVALIDAPPLICATION = MakeDpnResult(0x300);
inline constexpr HRESULT DPNERR_INVALIDDEVICEADDRESS = MakeDpnResult(0x320);
inline constexpr HRESULT DPNERR_INVALIDFLAGS = MakeDpnResult(0x340);
inline constexpr HRESULT DPNERR_INVALIDGROUP = MakeDpnResult(0x350);
inline constexpr HRESULT DPNERR_INVALIDHANDLE = MakeDpnResult(0x360);
inline constexpr HRESULT DPNERR_INVALIDHOSTADDRESS = MakeDpnResult(0x370);
inline constexpr HRESULT DPNERR_INVALIDPASSWORD = MakeDpnResult(0x3A0);
inline constexpr HRESULT DPNERR_INVALIDPLAYER = MakeDpnResult(0x3B0);
inline constexpr HRESULT DPNERR_NOCONNECTION = MakeDpnResult(0x400);
inline constexpr HRESULT DPNERR_NORESPONSE = MakeDpnResult(0x430);
inline constexpr HRESULT DPNERR_NOTHOST = MakeDpnResult(0x450);
inline constexpr HRESULT DPNERR_NOTREADY = MakeDpnResult(0x460);
inline constexpr HRESULT DPNERR_SENDTOOLARGE = MakeDpnResult(0x4C0);
inline constexpr HRESULT DPNERR_SESSIONFULL = MakeDpnResult(0x4D0);
inline constexpr HRESULT DPNERR_TIMEDOUT = MakeDpnResult(0x4F0);
inline constexpr HRESULT DPNERR_UNINITIALIZED = MakeDpnResult(0x500);
inline constexpr HRESULT DPNERR_USERCANCEL = MakeDpnResult(0x510);

// Notifications, the dwMessageType of the handler.
inline constexpr DWORD DPN_MSGID_OFFSET = 0xFFFF0000u;
inline constexpr DWORD DPN_MSGID_ADD_PLAYER_TO_GROUP = DPN_MSGID_OFFSET | 0x0001;
inline constexpr DWORD DPN_MSGID_ASYNC_OP_COMPLETE = DPN_MSGID_OFFSET | 0x0002;
inline constexpr DWORD DPN_MSGID_CLIENT_INFO = DPN_MSGID_OFFSET | 0x0003;
inline constexpr DWORD DPN_MSGID_CONNECT_COMPLETE = DPN_MSGID_OFFSET | 0x0004;
inline constexpr DWORD DPN_MSGID_CREATE_GROUP = DPN_MSGID_OFFSET | 0x0005;
inline constexpr DWORD DPN_MSGID_CREATE_PLAYER = DPN_MSGID_OFFSET | 0x0006;
inline constexpr DWORD DPN_MSGID_DESTROY_PLAYER = DPN_MSGID_OFFSET | 0x0008;
inline constexpr DWORD DPN_MSGID_ENUM_HOSTS_QUERY = DPN_MSGID_OFFSET | 0x0009;
inline constexpr DWORD DPN_MSGID_ENUM_HOSTS_RESPONSE = DPN_MSGID_OFFSET | 0x000A;
inline constexpr DWORD DPN_MSGID_INDICATE_CONNECT = DPN_MSGID_OFFSET | 0x000D;
inline constexpr DWORD DPN_MSGID_PEER_INFO = DPN_MSGID_OFFSET | 0x000F;
inline constexpr DWORD DPN_MSGID_RECEIVE = DPN_MSGID_OFFSET | 0x0011;
inline constexpr DWORD DPN_MSGID_RETURN_BUFFER = DPN_MSGID_OFFSET | 0x0013;
inline constexpr DWORD DPN_MSGID_SEND_COMPLETE = DPN_MSGID_OFFSET | 0x0014;
inline constexpr DWORD DPN_MSGID_SERVER_INFO = DPN_MSGID_OFFSET | 0x0015;
inline constexpr DWORD DPN_MSGID_TERMINATE_SESSION = DPN_MSGID_OFFSET | 0x0016;
inline constexpr DWORD DPL_MSGID_OFFSET = 0xFFFF0000u;
inline constexpr DWORD DPL_MSGID_CONNECT = DPL_MSGID_OFFSET | 0x8001;
inline constexpr DWORD DPL_MSGID_CONNECTION_SETTINGS = DPL_MSGID_OFFSET | 0x8005;

inline constexpr DPNID DPNID_ALL_PLAYERS_GROUP = 0;

inline constexpr DWORD DPNINITIALIZE_DISABLEPARAMVAL = 0x0001;
inline constexpr DWORD DPNINITIALIZE_HINT_LANSESSION = 0x0002;

inline constexpr DWORD DPNSESSION_CLIENT_SERVER = 0x0001;
inline constexpr DWORD DPNSESSION_MIGRATE_HOST = 0x0004;
inline constexpr DWORD DPNSESSION_NODPNSVR = 0x0040;
inline constexpr DWORD DPNSESSION_REQUIREPASSWORD = 0x0080;

inline constexpr DWORD DPNSEND_SYNC = 0x80000000u;
inline constexpr DWORD DPNSEND_NOCOPY = 0x0001;
inline constexpr DWORD DPNSEND_NOCOMPLETE = 0x0002;
inline constexpr DWORD DPNSEND_COMPLETEONPROCESS = 0x0004;
inline constexpr DWORD DPNSEND_GUARANTEED = 0x0008;
inline constexpr DWORD DPNSEND_NONSEQUENTIAL = 0x0010;
inline constexpr DWORD DPNSEND_NOLOOPBACK = 0x0020;
inline constexpr DWORD DPNSEND_PRIORITY_LOW = 0x0040;
inline constexpr DWORD DPNSEND_PRIORITY_HIGH = 0x0080;
/// The message may wait in the transport and leave together with the next send that does not carry this
/// flag (or with the network thread's next round); what reaches the far end is the same.
inline constexpr DWORD DPNSEND_COALESCE = 0x0100;

inline constexpr DWORD DPNENUMHOSTS_SYNC = 0x80000000u;
inline constexpr DWORD DPNCONNECT_SYNC = 0x80000000u;
inline constexpr DWORD DPNSETPEERINFO_SYNC = 0x80000000u;
inline constexpr DWORD DPNSETCLIENTINFO_SYNC = 0x80000000u;
inline constexpr DWORD DPNSETSERVERINFO_SYNC = 0x80000000u;
inline constexpr DWORD DPNCREATEGROUP_SYNC = 0x80000000u;
inline constexpr DWORD DPNCANCEL_ALL_OPERATIONS = 0x8000;
inline constexpr DWORD DPNCANCEL_ENUM = 0x0004;

inline constexpr DWORD DPNENUM_PLAYERS = 0x0001;
inline constexpr DWORD DPNENUM_GROUPS = 0x0010;

inline constexpr DWORD DPNINFO_NAME = 0x0001;
inline constexpr DWORD DPNINFO_DATA = 0x0002;
inline constexpr DWORD DPNPLAYER_LOCAL = 0x0002;
inline constexpr DWORD DPNPLAYER_HOST = 0x0004;

inline constexpr DWORD DPNLOBBY_REGISTER = 0x0001;
inline constexpr DWORD DPNLOBBY_UNREGISTER = 0x0002;
inline constexpr DWORD DPLCONNECTSETTINGS_HOST = 0x0001;
inline constexpr DWORD DPLINITIALIZE_DISABLEPARAMVAL = 0x0001;

inline constexpr DWORD DPNA_DATATYPE_STRING = 0x0001;
inline constexpr DWORD DPNA_DATATYPE_DWORD = 0x0002;
inline constexpr DWORD DPNA_DATATYPE_GUID = 0x0003;
inline constexpr DWORD DPNA_DATATYPE_BINARY = 0x0004;
inline constexpr DWORD DPNA_DATATYPE_STRING_ANSI = 0x0005;
inline constexpr const WCHAR* DPNA_KEY_HOSTNAME = u"hostname";
inline constexpr const WCHAR* DPNA_KEY_PORT = u"port";
/// The port of an address that names none.
inline constexpr DWORD kDefaultDirectPlayPort = 2302;

/// The one service provider: TCP/IP.
inline constexpr GUID CLSID_DP8SP_TCPIP = {
    0xEBFE7BA0, 0x628D, 0x11D2, {0xAE, 0x0F, 0x00, 0x60, 0x97, 0xB0, 0x14, 0x11}};

/// The descriptor size the game writes: the layout of a 32-bit program.
inline constexpr DWORD kDpnApplicationDescSize = 72;

struct DPN_APPLICATION_DESC
{
    DWORD dwSize; ///< kDpnApplicationDescSize or sizeof
    DWORD dwFlags;
    GUID guidInstance; ///< the session, made by the host
    GUID guidApplication;
    DWORD dwMaxPlayers; ///< 0: no limit
    DWORD dwCurrentPlayers;
    WCHAR* pwszSessionName;
    WCHAR* pwszPassword;
    void* pvReservedData;
    DWORD dwReservedDataSize;
    void* pvApplicationReservedData;
    DWORD dwApplicationReservedDataSize;
};

struct DPN_BUFFER_DESC
{
    DWORD dwBufferSize;
    uint8_t* pBufferData;
};

struct DPN_PLAYER_INFO
{
    DWORD dwSize;
    DWORD dwInfoFlags; ///< DPNINFO_*: which of name and data are given
    WCHAR* pwszName;
    void* pvData;
    DWORD dwDataSize;
    DWORD dwPlayerFlags; ///< DPNPLAYER_* (read only)
};

struct DPN_SERVICE_PROVIDER_INFO
{
    DWORD dwFlags;
    GUID guid;
    WCHAR* pwszName;
    void* pvReserved;
    DWORD dwReserved;
};

struct DPN_CONNECTION_INFO
{
    DWORD dwSize;
    DWORD dwRoundTripLatencyMS;
    DWORD dwThroughputBPS;
    DWORD dwPeakThroughputBPS;
    DWORD dwBytesSentGuaranteed;
    DWORD dwPacketsSentGuaranteed;
    DWORD dwBytesSentNonGuaranteed;
    DWORD dwPacketsSentNonGuaranteed;
    DWORD dwBytesRetried;
    DWORD dwPacketsRetried;
    DWORD dwBytesDropped;
    DWORD dwPacketsDropped;
    DWORD dwMessagesTransmittedHighPriority;
    DWORD dwMessagesTimedOutHighPriority;
    DWORD dwMessagesTransmittedNormalPriority;
    DWORD dwMessagesTimedOutNormalPriority;
    DWORD dwMessagesTransmittedLowPriority;
    DWORD dwMessagesTimedOutLowPriority;
    DWORD dwBytesReceivedGuaranteed;
    DWORD dwPacketsReceivedGuaranteed;
    DWORD dwBytesReceivedNonGuaranteed;
    DWORD dwPacketsReceivedNonGuaranteed;
    DWORD dwMessagesReceived;
};

struct DPN_SECURITY_DESC;
struct DPN_SECURITY_CREDENTIALS;

/// A network address as components: the service provider, a device, "hostname" and "port".
class IDirectPlay8Address
{
public:
    virtual DWORD AddRef() = 0;
    virtual DWORD Release() = 0;
    virtual HRESULT SetSP(const GUID* pguidSP) = 0;
    virtual HRESULT GetSP(GUID* pguidSP) = 0;
    virtual HRESULT SetDevice(const GUID* pguidDevice) = 0;
    virtual HRESULT GetDevice(GUID* pguidDevice) = 0;
    /// Strings are given and read as WCHAR with their terminating zero counted in bytes.
    virtual HRESULT AddComponent(const WCHAR* pwszName, const void* lpvData, DWORD dwDataSize,
                                 DWORD dwDataType) = 0;
    /// DPNERR_DOESNOTEXIST for a missing component; DPNERR_BUFFERTOOSMALL (with the size) for a short buffer.
    virtual HRESULT GetComponentByName(const WCHAR* pwszName, void* pvBuffer, DWORD* pdwBufferSize,
                                       DWORD* pdwDataType) = 0;
    virtual HRESULT Duplicate(IDirectPlay8Address** ppdpaNewAddress) = 0;
    virtual HRESULT Clear() = 0;

protected:
    virtual ~IDirectPlay8Address() = default;
};

class IDirectPlay8LobbiedApplication;

class IDirectPlay8Peer
{
public:
    virtual DWORD AddRef() = 0;
    virtual DWORD Release() = 0;
    virtual HRESULT Initialize(void* pvUserContext, PFNDPNMESSAGEHANDLER pfn, DWORD dwFlags) = 0;
    virtual HRESULT EnumServiceProviders(const GUID* pguidServiceProvider, const GUID* pguidApplication,
                                         DPN_SERVICE_PROVIDER_INFO* pSPInfoBuffer, DWORD* pcbEnumData,
                                         DWORD* pcReturned, DWORD dwFlags) = 0;
    /// Times of 0 take the provider's defaults. With DPNENUMHOSTS_SYNC it returns when the enumeration ends.
    virtual HRESULT EnumHosts(DPN_APPLICATION_DESC* pApplicationDesc, IDirectPlay8Address* pAddrHost,
                              IDirectPlay8Address* pDeviceInfo, void* pUserEnumData, DWORD dwUserEnumDataSize,
                              DWORD dwEnumCount, DWORD dwRetryInterval, DWORD dwTimeOut, void* pvUserContext,
                              DPNHANDLE* pAsyncHandle, DWORD dwFlags) = 0;
    virtual HRESULT CancelAsyncOperation(DPNHANDLE hAsyncHandle, DWORD dwFlags) = 0;
    virtual HRESULT Host(const DPN_APPLICATION_DESC* pdnAppDesc, IDirectPlay8Address** prgpDeviceInfo,
                         DWORD cDeviceInfo, const DPN_SECURITY_DESC* pdnSecurity,
                         const DPN_SECURITY_CREDENTIALS* pdnCredentials, void* pvPlayerContext,
                         DWORD dwFlags) = 0;
    virtual HRESULT Connect(const DPN_APPLICATION_DESC* pdnAppDesc, IDirectPlay8Address* pHostAddr,
                            IDirectPlay8Address* pDeviceInfo, const DPN_SECURITY_DESC* pdnSecurity,
                            const DPN_SECURITY_CREDENTIALS* pdnCredentials, const void* pvUserConnectData,
                            DWORD dwUserConnectDataSize, void* pvPlayerContext, void* pvAsyncContext,
                            DPNHANDLE* phAsyncHandle, DWORD dwFlags) = 0;
    virtual HRESULT SendTo(DPNID dpnid, const DPN_BUFFER_DESC* prgBufferDesc, DWORD cBufferDesc,
                           DWORD dwTimeOut, void* pvAsyncContext, DPNHANDLE* phAsyncHandle,
                           DWORD dwFlags) = 0;
    virtual HRESULT ReturnBuffer(DPNHANDLE hBufferHandle, DWORD dwFlags) = 0;
    virtual HRESULT Close(DWORD dwFlags) = 0;
    virtual HRESULT GetApplicationDesc(DPN_APPLICATION_DESC* pAppDescBuffer, DWORD* pcbDataSize,
                                       DWORD dwFlags) = 0;
    virtual HRESULT EnumPlayersAndGroups(DPNID* prgdpnid, DWORD* pcdpnid, DWORD dwFlags) = 0;
    virtual HRESULT SetPeerInfo(const DPN_PLAYER_INFO* pdpnPlayerInfo, void* pvAsyncContext,
                                DPNHANDLE* phAsyncHandle, DWORD dwFlags) = 0;
    virtual HRESULT GetPeerInfo(DPNID dpnid, DPN_PLAYER_INFO* pdpnPlayerInfo, DWORD* pdwSize,
                                DWORD dwFlags) = 0;
    /// The addresses players reach this host at; the caller releases each.
    virtual HRESULT GetLocalHostAddresses(IDirectPlay8Address** prgpAddress, DWORD* pcAddress,
                                          DWORD dwFlags) = 0;
    virtual HRESULT GetConnectionInfo(DPNID dpnid, DPN_CONNECTION_INFO* pdpConnectionInfo, DWORD dwFlags) = 0;
    virtual HRESULT RegisterLobby(DPNHANDLE dpnHandle,
                                  IDirectPlay8LobbiedApplication* pIDP8LobbiedApplication, DWORD dwFlags) = 0;

protected:
    virtual ~IDirectPlay8Peer() = default;
};

class IDirectPlay8Client
{
public:
    virtual DWORD AddRef() = 0;
    virtual DWORD Release() = 0;
    virtual HRESULT Initialize(void* pvUserContext, PFNDPNMESSAGEHANDLER pfn, DWORD dwFlags) = 0;
    virtual HRESULT EnumHosts(DPN_APPLICATION_DESC* pApplicationDesc, IDirectPlay8Address* pAddrHost,
                              IDirectPlay8Address* pDeviceInfo, void* pUserEnumData, DWORD dwUserEnumDataSize,
                              DWORD dwEnumCount, DWORD dwRetryInterval, DWORD dwTimeOut, void* pvUserContext,
                              DPNHANDLE* pAsyncHandle, DWORD dwFlags) = 0;
    virtual HRESULT CancelAsyncOperation(DPNHANDLE hAsyncHandle, DWORD dwFlags) = 0;
    virtual HRESULT Connect(const DPN_APPLICATION_DESC* pdnAppDesc, IDirectPlay8Address* pHostAddr,
                            IDirectPlay8Address* pDeviceInfo, const DPN_SECURITY_DESC* pdnSecurity,
                            const DPN_SECURITY_CREDENTIALS* pdnCredentials, const void* pvUserConnectData,
                            DWORD dwUserConnectDataSize, void* pvAsyncContext, DPNHANDLE* phAsyncHandle,
                            DWORD dwFlags) = 0;
    /// Sends to the server.
    virtual HRESULT Send(const DPN_BUFFER_DESC* prgBufferDesc, DWORD cBufferDesc, DWORD dwTimeOut,
                         void* pvAsyncContext, DPNHANDLE* phAsyncHandle, DWORD dwFlags) = 0;
    virtual HRESULT ReturnBuffer(DPNHANDLE hBufferHandle, DWORD dwFlags) = 0;
    virtual HRESULT Close(DWORD dwFlags) = 0;
    virtual HRESULT SetClientInfo(const DPN_PLAYER_INFO* pdpnPlayerInfo, void* pvAsyncContext,
                                  DPNHANDLE* phAsyncHandle, DWORD dwFlags) = 0;
    virtual HRESULT GetServerInfo(DPN_PLAYER_INFO* pdpnPlayerInfo, DWORD* pdwSize, DWORD dwFlags) = 0;
    virtual HRESULT GetServerAddress(IDirectPlay8Address** pAddress, DWORD dwFlags) = 0;
    virtual HRESULT RegisterLobby(DPNHANDLE dpnHandle,
                                  IDirectPlay8LobbiedApplication* pIDP8LobbiedApplication, DWORD dwFlags) = 0;

protected:
    virtual ~IDirectPlay8Client() = default;
};

class IDirectPlay8Server
{
public:
    virtual DWORD AddRef() = 0;
    virtual DWORD Release() = 0;
    virtual HRESULT Initialize(void* pvUserContext, PFNDPNMESSAGEHANDLER pfn, DWORD dwFlags) = 0;
    virtual HRESULT Host(const DPN_APPLICATION_DESC* pdnAppDesc, IDirectPlay8Address** prgpDeviceInfo,
                         DWORD cDeviceInfo, const DPN_SECURITY_DESC* pdnSecurity,
                         const DPN_SECURITY_CREDENTIALS* pdnCredentials, void* pvPlayerContext,
                         DWORD dwFlags) = 0;
    /// To a client, a group of the server's, or DPNID_ALL_PLAYERS_GROUP.
    virtual HRESULT SendTo(DPNID dpnid, const DPN_BUFFER_DESC* prgBufferDesc, DWORD cBufferDesc,
                           DWORD dwTimeOut, void* pvAsyncContext, DPNHANDLE* phAsyncHandle,
                           DWORD dwFlags) = 0;
    virtual HRESULT CreateGroup(const DPN_PLAYER_INFO* pdpnGroupInfo, void* pvGroupContext,
                                void* pvAsyncContext, DPNHANDLE* phAsyncHandle, DWORD dwFlags) = 0;
    virtual HRESULT AddPlayerToGroup(DPNID idGroup, DPNID idClient, void* pvAsyncContext,
                                     DPNHANDLE* phAsyncHandle, DWORD dwFlags) = 0;
    virtual HRESULT GetClientInfo(DPNID dpnid, DPN_PLAYER_INFO* pdpnPlayerInfo, DWORD* pdwSize,
                                  DWORD dwFlags) = 0;
    virtual HRESULT SetServerInfo(const DPN_PLAYER_INFO* pdpnPlayerInfo, void* pvAsyncContext,
                                  DPNHANDLE* phAsyncHandle, DWORD dwFlags) = 0;
    virtual HRESULT GetClientAddress(DPNID dpnid, IDirectPlay8Address** pAddress, DWORD dwFlags) = 0;
    virtual HRESULT GetLocalHostAddresses(IDirectPlay8Address** prgpAddress, DWORD* pcAddress,
                                          DWORD dwFlags) = 0;
    virtual HRESULT DestroyClient(DPNID dpnidClient, const void* pvDestroyData, DWORD dwDestroyDataSize,
                                  DWORD dwFlags) = 0;
    virtual HRESULT ReturnBuffer(DPNHANDLE hBufferHandle, DWORD dwFlags) = 0;
    virtual HRESULT CancelAsyncOperation(DPNHANDLE hAsyncHandle, DWORD dwFlags) = 0;
    virtual HRESULT Close(DWORD dwFlags) = 0;
    virtual HRESULT RegisterLobby(DPNHANDLE dpnHandle,
                                  IDirectPlay8LobbiedApplication* pIDP8LobbiedApplication, DWORD dwFlags) = 0;

protected:
    virtual ~IDirectPlay8Server() = default;
};

/// What a lobby tells the program it launched: host or join, the session, the addresses, the player's name.
struct DPL_CONNECTION_SETTINGS
{
    DWORD dwSize;
    DWORD dwFlags; ///< DPLCONNECTSETTINGS_HOST
    DPN_APPLICATION_DESC dpnAppDesc;
    IDirectPlay8Address* pdp8HostAddress; ///< null when hosting
    IDirectPlay8Address** ppdp8DeviceAddresses;
    DWORD cNumDeviceAddresses;
    WCHAR* pwszPlayerName;
};

class IDirectPlay8LobbiedApplication
{
public:
    virtual DWORD AddRef() = 0;
    virtual DWORD Release() = 0;
    /// *pdpnhConnection becomes the lobby connection's handle, 0 when no lobby launched the program; with a
    /// lobby, DPL_MSGID_CONNECT reaches the handler with the settings.
    virtual HRESULT Initialize(void* pvUserContext, PFNDPNMESSAGEHANDLER pfn, DPNHANDLE* pdpnhConnection,
                               DWORD dwFlags) = 0;
    /// The settings and the strings and addresses they point to, in one caller buffer (the buffer-size
    /// protocol of DPNERR_BUFFERTOOSMALL). The addresses are the caller's to release.
    virtual HRESULT GetConnectionSettings(DPNHANDLE hLobbyClient, DPL_CONNECTION_SETTINGS* pdplSessionInfo,
                                          DWORD* pdwInfoSize, DWORD dwFlags) = 0;
    virtual HRESULT Close(DWORD dwFlags) = 0;

protected:
    virtual ~IDirectPlay8LobbiedApplication() = default;
};

// Notification records.
struct DPNMSG_CREATE_PLAYER
{
    DWORD dwSize;
    DPNID dpnidPlayer;
    void* pvPlayerContext;
};

struct DPNMSG_DESTROY_PLAYER
{
    DWORD dwSize;
    DPNID dpnidPlayer;
    void* pvPlayerContext;
    DWORD dwReason;
};
inline constexpr DWORD DPNDESTROYPLAYERREASON_NORMAL = 0x0001;
inline constexpr DWORD DPNDESTROYPLAYERREASON_CONNECTIONLOST = 0x0002;
inline constexpr DWORD DPNDESTROYPLAYERREASON_HOSTDESTROYEDPLAYER = 0x0004;

struct DPNMSG_ENUM_HOSTS_QUERY
{
    DWORD dwSize;
    IDirectPlay8Address* pAddressSender;
    IDirectPlay8Address* pAddressDevice;
    void* pvReceivedData;
    DWORD dwReceivedDataSize;
    DWORD dwMaxResponseDataSize;
    void* pvResponseData; ///< set by the handler; given back in DPN_MSGID_RETURN_BUFFER
    DWORD dwResponseDataSize;
    void* pvResponseContext;
};

struct DPNMSG_ENUM_HOSTS_RESPONSE
{
    DWORD dwSize;
    IDirectPlay8Address* pAddressSender; ///< the host's address; duplicate it to keep it
    IDirectPlay8Address* pAddressDevice;
    const DPN_APPLICATION_DESC* pApplicationDescription;
    void* pvResponseData;
    DWORD dwResponseDataSize;
    void* pvUserContext;
    DWORD dwRoundTripLatencyMS;
};

struct DPNMSG_INDICATE_CONNECT
{
    DWORD dwSize;
    void* pvUserConnectData;
    DWORD dwUserConnectDataSize;
    void* pvReplyData;
    DWORD dwReplyDataSize;
    void* pvReplyContext;
    void* pvPlayerContext;
    IDirectPlay8Address* pAddressPlayer;
    IDirectPlay8Address* pAddressDevice;
};

struct DPNMSG_CREATE_GROUP
{
    DWORD dwSize;
    DPNID dpnidGroup;
    DPNID dpnidOwner;
    void* pvGroupContext;
    void* pvOwnerContext;
};

struct DPNMSG_ADD_PLAYER_TO_GROUP
{
    DWORD dwSize;
    DPNID dpnidGroup;
    DPNID dpnidPlayer;
};

struct DPNMSG_CONNECT_COMPLETE
{
    DWORD dwSize;
    DPNHANDLE hAsyncOp;
    void* pvUserContext;
    HRESULT hResultCode;
    void* pvApplicationReplyData;
    DWORD dwApplicationReplyDataSize;
    DPNID dpnidLocal;
};

struct DPNMSG_RECEIVE
{
    DWORD dwSize;
    DPNID dpnidSender;
    void* pvPlayerContext;
    uint8_t* pReceiveData;
    DWORD dwReceiveDataSize;
    DPNHANDLE
    hBufferHandle; ///< keep the data by answering DPNSUCCESS_PENDING, give it back with ReturnBuffer
};

struct DPNMSG_SEND_COMPLETE
{
    DWORD dwSize;
    DPNHANDLE hAsyncOp;
    void* pvUserContext;
    HRESULT hResultCode;
    DWORD dwSendTime;
};

struct DPNMSG_ASYNC_OP_COMPLETE
{
    DWORD dwSize;
    DPNHANDLE hAsyncOp;
    void* pvUserContext;
    HRESULT hResultCode;
};

struct DPNMSG_RETURN_BUFFER
{
    DWORD dwSize;
    HRESULT hResultCode;
    void* pvBuffer;
    void* pvUserContext;
};

/// DPN_MSGID_PEER_INFO, DPN_MSGID_CLIENT_INFO and DPN_MSGID_SERVER_INFO: a player's name or data changed.
struct DPNMSG_PLAYER_INFO
{
    DWORD dwSize;
    DPNID dpnidPlayer;
    void* pvPlayerContext;
};

struct DPNMSG_TERMINATE_SESSION
{
    DWORD dwSize;
    HRESULT hResultCode; ///< DPNERR_HOSTTERMINATEDSESSION or DPNERR_CONNECTIONLOST
    void* pvTerminateData;
    DWORD dwTerminateDataSize;
};

struct DPL_MESSAGE_CONNECT
{
    DWORD dwSize;
    DPNHANDLE hConnectId;
    DPL_CONNECTION_SETTINGS* pdplConnectionSettings;
    void* pvLobbyConnectData;
    DWORD dwLobbyConnectDataSize;
    void* pvConnectionContext;
};

// Creation. Objects start with one reference. The backend is the one chosen when the object is created.
HRESULT DirectPlay8PeerCreate(IDirectPlay8Peer** ppPeer);
HRESULT DirectPlay8ClientCreate(IDirectPlay8Client** ppClient);
HRESULT DirectPlay8ServerCreate(IDirectPlay8Server** ppServer);
HRESULT DirectPlay8AddressCreate(IDirectPlay8Address** ppAddress);
HRESULT DirectPlay8LobbiedApplicationCreate(IDirectPlay8LobbiedApplication** ppApplication);

/// Chooses the transport of objects created from now on: "enet" (the default) or "loopback". False, and
/// nothing changed, for an unknown name.
bool DirectPlay8SelectBackend(const char* name);
const char* DirectPlay8GetBackend();

/// The program's arguments, read by the lobbied application: "-lobby host NAME GAME" hosts the session GAME
/// as player NAME; "-lobby join NAME ADDRESS[:PORT]" joins the host at ADDRESS. `application` is the
/// game's application GUID, which the lobby's session description carries. False for a malformed "-lobby".
bool DirectPlay8SetLobbyCommandLine(int argc, const char* const* argv, const GUID& application);
} // namespace platform
