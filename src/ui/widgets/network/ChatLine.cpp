// The chat line's payload, written and checked.
#include "ui/widgets/network/ChatLine.h"

// Turns a chat line into a message payload and back. The builder writes the to-all byte, then a
// block of code units, low byte first, closed by a zero. The reader walks the same layout under
// the same length limit, so the two must change together.
bool BuildChatLine(const std::u16string& line, bool bToAll, SNetMessage& out)
{
    if (line.empty() || line.size() > kChatMaxChars)
        return false;
    std::u16string terminated = line;
    terminated.push_back(0);
    std::string bytes;
    bytes.reserve(terminated.size() * 2);
    for (const char16_t c : terminated)
    {
        // The byte order is fixed here rather than left to the machine: 0x20AC goes out as AC 20.
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    NetWriter::Begin();
    const bool bWritten = NetWriter::WriteU8(bToAll ? 1 : 0) &&
                          NetWriter::WriteBlock(bytes.data(), static_cast<uint32_t>(bytes.size()));
    const bool bSet = bWritten && out.Set(1, kChatLineSubtype, NetWriter::GetData(), NetWriter::GetLength(), 0);
    NetWriter::End();
    return bSet;
}

bool ReadChatLine(const SNetMessage& msg, bool& bToAll, std::u16string& line)
{
    line.clear();
    if (msg.m_uType != 1 || msg.m_uSubtype != kChatLineSubtype)
        return false;
    NetReader reader;
    reader.Attach(msg);
    uint8_t uToAll = 0;
    uint32_t uBytes = 0;
    const uint8_t* pBlock = nullptr;
    if (!reader.ReadU8(uToAll) || (pBlock = reader.ReadBlock(uBytes)) == nullptr || reader.GetRemaining() != 0)
        return false;
    // The block holds 2 * (characters + 1) bytes, so 4096 is the largest. Testing for less than 2
    // first keeps the subtraction from wrapping below zero.
    if (uBytes < 2 || uBytes % 2 != 0 || uBytes / 2 - 1 > kChatMaxChars)
        return false;
    const uint32_t uUnits = uBytes / 2;
    for (uint32_t i = 0; i < uUnits; ++i)
    {
        const auto c = static_cast<char16_t>(pBlock[2 * i] | (pBlock[2 * i + 1] << 8));
        // True when a zero comes early or the last unit is not zero.
        if ((c == 0) != (i + 1 == uUnits))
        {
            line.clear();
            return false;
        }
        if (c != 0)
            line.push_back(c);
    }
    bToAll = uToAll != 0;
    return true;
}
