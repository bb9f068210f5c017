// The chat session's packets: building them and checking received ones.
#include "net/NetChatPacket.h"
#include "net/NetMessage.h"

#include <algorithm>
#include <cstring>

namespace
{
// Builds chat packets as byte vectors and takes received ones apart. A session packet starts with
// a 32-bit code, which decides whether a player, a flag, a name or raw data follows. Decoding
// checks the size before reading each field, and the data it reports point into the received
// buffer, which must outlive the view. The enumeration reply stands apart: it carries no code and
// is written into a fixed-size array.
void AppendU32(std::vector<uint8_t>& out, uint32_t uValue)
{
    uint8_t bytes[4];
    NetStoreU32(bytes, uValue);
    out.insert(out.end(), bytes, bytes + 4);
}

void AppendBytes(std::vector<uint8_t>& out, const void* pData, uint32_t uLength)
{
    if (pData != nullptr && uLength != 0)
        out.insert(out.end(), static_cast<const uint8_t*>(pData), static_cast<const uint8_t*>(pData) + uLength);
}

// Joins two bytes, low one first, so the name may start at any address: 0x41 0x00 gives 0x0041.
char16_t UnitAt(const uint8_t* pBytes)
{
    return static_cast<char16_t>(pBytes[0] | (pBytes[1] << 8));
}
} // namespace

bool DecodeNetChatPacket(const uint8_t* pBytes, uint32_t uSize, SNetChatPacketView& out)
{
    // Cleared first so that nothing of an earlier packet remains. After a false result the code
    // and part of the name may still be set, so the result must be checked before the view is
    // used.
    out = SNetChatPacketView();
    if (pBytes == nullptr || uSize < 4)
        return false;
    out.uCode = NetLoadU32(pBytes);
    switch (out.uCode)
    {
    case NETCHAT_LINE:
        out.pData = pBytes + 4;
        out.uDataLength = uSize - 4;
        return true;
    case NETCHAT_PRIVATE:
        if (uSize < 8)
            return false;
        out.uPlayer = NetLoadU32(pBytes + 4);
        out.pData = pBytes + 8;
        out.uDataLength = uSize - 8;
        return true;
    case NETCHAT_JOINED:
    {
        // Code, player and flag take 12 bytes and the closing zero 2, hence at least 14. A
        // three-letter name makes 20 bytes: uUnits is 4, and the loop below copies 3.
        if (uSize < 14 || (uSize - 12) % 2 != 0)
            return false;
        out.uPlayer = NetLoadU32(pBytes + 4);
        out.uFlag = NetLoadU32(pBytes + 8);
        const uint32_t uUnits = (uSize - 12) / 2;
        // The zero must end the packet: nothing may hide after the name.
        if (uUnits > kNetChatMaxNameUnits + 1 || UnitAt(pBytes + uSize - 2) != 0)
            return false;
        for (uint32_t i = 0; i + 1 < uUnits; ++i)
        {
            const char16_t c = UnitAt(pBytes + 12 + 2 * i);
            if (c == 0)
                return false;
            out.name.push_back(c);
        }
        return true;
    }
    case NETCHAT_LEFT:
        if (uSize != 8)
            return false;
        out.uPlayer = NetLoadU32(pBytes + 4);
        return true;
    case NETCHAT_HELLO:
        return uSize == 4;
    default:
        return false;
    }
}

std::vector<uint8_t> EncodeNetChatLine(const void* pData, uint32_t uLength)
{
    std::vector<uint8_t> out;
    AppendU32(out, NETCHAT_LINE);
    AppendBytes(out, pData, uLength);
    return out;
}

std::vector<uint8_t> EncodeNetChatPrivate(uint32_t uPlayer, const void* pData, uint32_t uLength)
{
    std::vector<uint8_t> out;
    AppendU32(out, NETCHAT_PRIVATE);
    AppendU32(out, uPlayer);
    AppendBytes(out, pData, uLength);
    return out;
}

std::vector<uint8_t> EncodeNetChatJoined(uint32_t uPlayer, uint32_t uFlag, const std::u16string& name)
{
    std::vector<uint8_t> out;
    AppendU32(out, NETCHAT_JOINED);
    AppendU32(out, uPlayer);
    AppendU32(out, uFlag);
    // Cut to the longest name the decoder accepts; a longer one would have the whole packet
    // refused.
    const size_t uUnits = std::min<size_t>(name.size(), kNetChatMaxNameUnits);
    for (size_t i = 0; i < uUnits; ++i)
    {
        // A zero inside the name would end it early on the other side.
        const char16_t c = name[i] == 0 ? u'?' : name[i];
        out.push_back(static_cast<uint8_t>(c & 0xFF));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

std::vector<uint8_t> EncodeNetChatLeft(uint32_t uPlayer)
{
    std::vector<uint8_t> out;
    AppendU32(out, NETCHAT_LEFT);
    AppendU32(out, uPlayer);
    return out;
}

std::vector<uint8_t> EncodeNetChatHello()
{
    std::vector<uint8_t> out;
    AppendU32(out, NETCHAT_HELLO);
    return out;
}

void EncodeNetChatEnumReply(uint32_t uPlayer, const std::u16string& name, uint8_t (&out)[kNetChatEnumReplyBytes])
{
    // The zeros left behind a short name are what ends it for the decoder.
    std::memset(out, 0, sizeof(out));
    NetStoreU32(out, uPlayer);
    const size_t uUnits = std::min<size_t>(name.size(), kNetChatEnumNameUnits - 1);
    for (size_t i = 0; i < uUnits; ++i)
    {
        out[4 + 2 * i] = static_cast<uint8_t>(name[i] & 0xFF);
        out[5 + 2 * i] = static_cast<uint8_t>(name[i] >> 8);
    }
}

bool DecodeNetChatEnumReply(const void* pBytes, uint32_t uSize, uint32_t& uPlayer, std::u16string& name)
{
    name.clear();
    uPlayer = 0;
    if (pBytes == nullptr || uSize < 4)
        return false;
    const auto* p = static_cast<const uint8_t*>(pBytes);
    uPlayer = NetLoadU32(p);
    // An odd last byte is dropped: 9 bytes give 2 units. A reply of just 4 bytes is valid and has
    // an empty name, and no closing zero is demanded here, unlike in a joined packet.
    const uint32_t uUnits = std::min((uSize - 4) / 2, kNetChatEnumNameUnits);
    for (uint32_t i = 0; i < uUnits; ++i)
    {
        const char16_t c = UnitAt(p + 4 + 2 * i);
        if (c == 0)
            break;
        name.push_back(c);
    }
    return true;
}
