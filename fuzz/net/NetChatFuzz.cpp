// Bytes as the chat's outside input: a chat-session packet received by a server and by a client, an
// enumeration reply, and a chat line of the game session as the chat control reads it.
#include "net/NetChatPacket.h"
#include "net/NetChatSession.h"
#include "net/NetMessage.h"
#include "ui/widgets/network/ChatLine.h"

#include "platform/dplay/DPlay8.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
void Receive(CNetChatSession& session, bool bServer, std::vector<uint8_t>& bytes)
{
    platform::DPNMSG_RECEIVE msg{};
    msg.dwSize = sizeof(msg);
    msg.dpnidSender = 5;
    msg.pReceiveData = bytes.data();
    msg.dwReceiveDataSize = static_cast<uint32_t>(bytes.size());
    session.HandleMessage(bServer, platform::DPN_MSGID_RECEIVE, &msg);
    // What was queued points into the received bytes: taken before they go.
    SNetChatData data;
    while (bServer ? session.PopServerData(data) : session.PopClientData(data))
        if (data.m_Data.size() > bytes.size())
            std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    std::vector<uint8_t> bytes(data, data + size);

    SNetChatPacketView view;
    if (DecodeNetChatPacket(bytes.data(), static_cast<uint32_t>(bytes.size()), view))
    {
        if (view.name.size() > kNetChatMaxNameUnits ||
            (view.pData != nullptr && view.pData + view.uDataLength != bytes.data() + bytes.size()))
            std::abort();
    }
    static CNetChatSession s_Session;
    Receive(s_Session, true, bytes);
    Receive(s_Session, false, bytes);

    uint32_t uPlayer = 0;
    std::u16string name;
    if (DecodeNetChatEnumReply(bytes.data(), static_cast<uint32_t>(bytes.size()), uPlayer, name) &&
        name.size() > kNetChatEnumNameUnits)
        std::abort();

    SNetMessage msg;
    if (msg.Set(1, kChatLineSubtype, bytes.data(), static_cast<uint32_t>(bytes.size()), 0))
    {
        bool bToAll = false;
        std::u16string line;
        if (ReadChatLine(msg, bToAll, line) && line.size() > kChatMaxChars)
            std::abort();
    }
    return 0;
}
