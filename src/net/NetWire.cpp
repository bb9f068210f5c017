// Wire form of SNetMessage.
#include "net/NetWire.h"

#include <cstring>

namespace
{
/// Channel-0 kinds 1 to 3 (session ended, player created, player left) are the local transport's own.
bool IsLocalSessionEvent(uint8_t uType, uint8_t uSubtype)
{
    return uType == 0 && uSubtype >= 1 && uSubtype <= 3;
}
} // namespace

uint32_t NetWireEncode(const SNetMessage& msg, uint8_t* pOut, uint32_t uCapacity)
{
    // A null payload counts as length 0 whatever m_uLength says, so the header and the bytes that
    // follow it agree.
    const uint32_t uLength = msg.m_pData != nullptr ? msg.m_uLength : 0;
    // The payload limit is tested first, which keeps the sum from wrapping: it is at most 14 +
    // 16383 = 16397.
    if (uLength > kNetMaxPayloadBytes || pOut == nullptr || uCapacity < kNetHeaderBytes + uLength)
        return 0;
    pOut[0] = msg.m_uType;
    pOut[1] = msg.m_uSubtype;
    NetStoreU32(pOut + 2, msg.m_uSender);
    NetStoreU32(pOut + 6, msg.m_uParam);
    NetStoreU32(pOut + 10, uLength);
    if (uLength != 0)
        std::memcpy(pOut + kNetHeaderBytes, msg.m_pData, uLength);
    return kNetHeaderBytes + uLength;
}

std::unique_ptr<SNetMessage> NetWireDecode(const uint8_t* pData, uint32_t uSize, uint32_t uSender)
{
    if (pData == nullptr || uSize < kNetHeaderBytes)
        return nullptr;
    const uint8_t uType = pData[0];
    const uint8_t uSubtype = pData[1];
    const uint32_t uLength = NetLoadU32(pData + 10);
    // uSize is at least the header here, so the subtraction cannot wrap. The equality refuses both
    // cut and padded datagrams: 20 bytes must state a payload of exactly 6, which keeps the read
    // below inside the received bytes.
    if (uType >= kNetChannels || IsLocalSessionEvent(uType, uSubtype) || uLength > kNetMaxPayloadBytes ||
        uLength != uSize - kNetHeaderBytes)
        return nullptr;
    auto pMsg = std::make_unique<SNetMessage>();
    if (!pMsg->Set(uType, uSubtype, pData + kNetHeaderBytes, uLength, NetLoadU32(pData + 6)))
        return nullptr;
    pMsg->m_uSender = uSender;
    return pMsg;
}
