// The packets of the chat session: a u32 code and its fields, little-endian; and the host's part of an
// enumeration reply. Every decoder checks the bytes it is given before it trusts a field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum ENetChatPacket : uint32_t
{
    NETCHAT_LINE = 0,    ///< a line for (or from) the server: the data
    NETCHAT_PRIVATE = 1, ///< u32 player id, the data
    NETCHAT_JOINED = 2,  ///< u32 player id, u32 flag, the name with a terminating zero
    NETCHAT_LEFT = 3,    ///< u32 player id
    NETCHAT_HELLO = 4,   ///< nothing
};

/// Longest player name a packet or an enumeration reply carries, in UTF-16 units without the zero.
inline constexpr uint32_t kNetChatMaxNameUnits = 64;
/// The enumeration reply of a server: the player id of its own client, then its name.
inline constexpr uint32_t kNetChatEnumReplyBytes = 32;
/// Units of the name that fit a reply after the id, the terminating zero included.
inline constexpr uint32_t kNetChatEnumNameUnits = (kNetChatEnumReplyBytes - 4) / 2;

/// A received packet as views into its bytes.
struct SNetChatPacketView
{
    uint32_t uCode = 0;
    uint32_t uPlayer = 0; ///< codes 1, 2 and 3
    uint32_t uFlag = 0;   ///< code 2
    std::u16string name;  ///< code 2
    const uint8_t* pData = nullptr; ///< codes 0 and 1: the line's bytes
    uint32_t uDataLength = 0;
};

/// False for bytes that are no packet: too short for the code's fields, an unknown code, a name without
/// its zero or longer than kNetChatMaxNameUnits, or trailing bytes after a fixed-size packet.
bool DecodeNetChatPacket(const uint8_t* pBytes, uint32_t uSize, SNetChatPacketView& out);

std::vector<uint8_t> EncodeNetChatLine(const void* pData, uint32_t uLength);
std::vector<uint8_t> EncodeNetChatPrivate(uint32_t uPlayer, const void* pData, uint32_t uLength);
/// The name is cut to kNetChatMaxNameUnits.
std::vector<uint8_t> EncodeNetChatJoined(uint32_t uPlayer, uint32_t uFlag, const std::u16string& name);
std::vector<uint8_t> EncodeNetChatLeft(uint32_t uPlayer);
std::vector<uint8_t> EncodeNetChatHello();

/// Fills the 32-byte reply: the id, then the name cut to fit with its zero.
void EncodeNetChatEnumReply(uint32_t uPlayer, const std::u16string& name, uint8_t (&out)[kNetChatEnumReplyBytes]);
/// False for a reply shorter than the id; the name stops at its zero or at the reply's end.
bool DecodeNetChatEnumReply(const void* pBytes, uint32_t uSize, uint32_t& uPlayer, std::u16string& name);
