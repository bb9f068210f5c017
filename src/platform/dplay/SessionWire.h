// The frames that a session's host and its players exchange, and the enumeration query and answer. Every
// received frame is outside input: a decoder answers false for anything short, overlong or over a limit.
#pragma once

#include "platform/dplay/DPlay8.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::dplay
{
using Bytes = std::vector<uint8_t>;

inline constexpr uint32_t kMaxNameUnits = 256;        ///< player and session names, passwords
inline constexpr uint32_t kMaxPlayerDataBytes = 8192; ///< a player's data block
inline constexpr uint32_t kMaxPayloadBytes = 65536;   ///< one message of the game
inline constexpr uint32_t kMaxEnumDataBytes = 1024;   ///< user data of an enumeration query or answer

enum class EFrame : uint8_t
{
    Join = 1,         ///< player to host: asks to enter
    Accept = 2,       ///< host to player: the player's id and the session
    Refuse = 3,       ///< host to player: the reason, then the link closes
    PlayerAdd = 4,    ///< host to players
    PlayerRemove = 5, ///< host to players
    PlayerInfo = 6,   ///< both ways: a player's new name or data
    Send = 7,         ///< player to host: a message for a player or all
    Deliver = 8,      ///< host to player: a message and its sender
    Terminate = 9,    ///< host to players: the session ends
};

struct SSessionDesc
{
    DWORD flags = 0;
    GUID instance{};
    GUID application{};
    DWORD maxPlayers = 0;
    DWORD currentPlayers = 0;
    std::u16string name;
};

struct SJoinFrame
{
    GUID application{};
    bool clientServer = false;
    std::u16string password;
    std::u16string name;
    Bytes data;
};

struct SAcceptFrame
{
    DPNID yourId = 0;
    DPNID hostId = 0;
    SSessionDesc session;
};

struct SPlayerFrame ///< PlayerAdd and PlayerInfo
{
    DPNID id = 0;
    DWORD flags = 0; ///< PlayerAdd: DPNPLAYER_HOST; PlayerInfo: DPNINFO_*
    std::u16string name;
    Bytes data;
};

inline constexpr uint8_t kMessageGuaranteed = 0x1;
inline constexpr uint8_t kMessageNoLoopback = 0x2;

struct SMessageFrame ///< Send (peer = recipient) and Deliver (peer = sender)
{
    DPNID peer = 0;
    uint8_t flags = 0; ///< kMessage*
    Bytes payload;
};

/// The kind of a frame, false when it has none.
bool FrameKind(const uint8_t* data, size_t size, EFrame& kind);

Bytes EncodeJoin(const SJoinFrame& f);
Bytes EncodeAccept(const SAcceptFrame& f);
Bytes EncodeRefuse(HRESULT reason);
Bytes EncodePlayer(EFrame kind, const SPlayerFrame& f);
Bytes EncodePlayerRemove(DPNID id);
Bytes EncodeMessage(EFrame kind, DPNID peer, uint8_t flags, const uint8_t* payload, size_t size);
Bytes EncodeTerminate();

bool DecodeJoin(const uint8_t* data, size_t size, SJoinFrame& out);
bool DecodeAccept(const uint8_t* data, size_t size, SAcceptFrame& out);
bool DecodeRefuse(const uint8_t* data, size_t size, HRESULT& out);
bool DecodePlayer(const uint8_t* data, size_t size, SPlayerFrame& out);
bool DecodePlayerRemove(const uint8_t* data, size_t size, DPNID& out);
bool DecodeMessage(const uint8_t* data, size_t size, SMessageFrame& out);

/// Enumeration datagrams, told from transport traffic by their magic.
Bytes EncodeEnumQuery(const GUID& application, const uint8_t* userData, size_t size);
bool DecodeEnumQuery(const uint8_t* data, size_t size, GUID& application, Bytes& userData);
Bytes EncodeEnumAnswer(const SSessionDesc& session, const uint8_t* userData, size_t size);
bool DecodeEnumAnswer(const uint8_t* data, size_t size, SSessionDesc& session, Bytes& userData);
bool IsEnumQuery(const uint8_t* data, size_t size);
} // namespace platform::dplay
