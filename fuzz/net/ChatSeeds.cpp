// Writes the chat fuzz target's seeds with the game's own writers: the chat lines of a game session as a
// player types them (to everyone and to one player), and one chat-session packet of each kind with an
// enumeration reply, as a chat between two players sends them.
//   fuzz_net_chat_seeds FOLDER
#include "net/NetChatPacket.h"
#include "net/NetMessage.h"
#include "ui/widgets/network/ChatLine.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
bool Write(const std::filesystem::path& file, const uint8_t* pBytes, size_t uSize)
{
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(pBytes), static_cast<std::streamsize>(uSize));
    return static_cast<bool>(out);
}

bool Write(const std::filesystem::path& file, const std::vector<uint8_t>& bytes)
{
    return Write(file, bytes.data(), bytes.size());
}

/// The payload of a game session's chat line.
bool WriteLine(const std::filesystem::path& file, const std::u16string& line, bool bToAll)
{
    SNetMessage msg;
    return BuildChatLine(line, bToAll, msg) && Write(file, msg.m_pData, msg.m_uLength);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: fuzz_net_chat_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const std::u16string line = u"Hold the bridge until the guns come up, Ana";
    const std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(line.data()),
                                     reinterpret_cast<const uint8_t*>(line.data() + line.size() + 1));
    uint8_t reply[kNetChatEnumReplyBytes] = {};
    EncodeNetChatEnumReply(2, u"Ana", reply);
    const bool bOk = WriteLine(folder / "line_all.bin", line, true) &&
                     WriteLine(folder / "line_private.bin", u"\u00bfSus \u00f3rdenes, general?", false) &&
                     Write(folder / "packet_line.bin",
                           EncodeNetChatLine(bytes.data(), static_cast<uint32_t>(bytes.size()))) &&
                     Write(folder / "packet_private.bin",
                           EncodeNetChatPrivate(3, bytes.data(), static_cast<uint32_t>(bytes.size()))) &&
                     Write(folder / "packet_joined.bin", EncodeNetChatJoined(3, 1, u"Bernardo")) &&
                     Write(folder / "packet_left.bin", EncodeNetChatLeft(3)) &&
                     Write(folder / "packet_hello.bin", EncodeNetChatHello()) &&
                     Write(folder / "enum_reply.bin", reply, sizeof(reply));
    if (!bOk)
    {
        std::fprintf(stderr, "fuzz_net_chat_seeds: %s could not be written\n", folder.string().c_str());
        return 1;
    }
    return 0;
}
