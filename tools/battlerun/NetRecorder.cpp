// battlerun --record: each message from the other machine re-encoded as its datagram, a file each.
#include "NetRecorder.h"

#include "net/NetWire.h"

#include <filesystem>
#include <fstream>
#include <vector>

CNetRecorder::CNetRecorder(std::string sCarpeta) : m_sCarpeta(std::move(sCarpeta))
{
    std::error_code error;
    std::filesystem::create_directories(m_sCarpeta, error);
    m_bOk = !error;
    // Subscribe stands before the && so that a failure, of the folder or of an earlier channel,
    // does not stop the remaining channels from being subscribed.
    for (uint8_t uCanal = 0; uCanal < kNetChannels; ++uCanal)
        m_bOk = Subscribe(uCanal) && m_bOk;
}

void CNetRecorder::OnNetMessages(uint8_t uCanal)
{
    CNetPeer* pPeer = GetPeer();
    if (pPeer == nullptr)
        return;
    // One buffer of the largest wire size serves every message of the call; only the first uBytes
    // of it belong to the current one.
    std::vector<uint8_t> datagrama(kNetMaxWireBytes);
    for (uint32_t i = 0; i < pPeer->GetMessageCount(uCanal); ++i)
    {
        const SNetMessage* pMsg = pPeer->GetMessage(uCanal, i);
        // The transport's own events and this machine's copies are not what the other machine sent.
        if (pMsg == nullptr || pMsg->m_uSender == CNetPeer::kNingunJugador ||
            pMsg->m_uSender == pPeer->GetLocalPlayerId())
            continue;
        // A reference into the map, created as 0 for a kind not met before, so the increment below
        // is kept for later calls. It is both the limit's counter and the file's number.
        uint32_t& uDeEsteTipo = m_PorTipo[{pMsg->m_uType, pMsg->m_uSubtype}];
        if (uDeEsteTipo >= kPorTipo)
            continue;
        const uint32_t uBytes =
            NetWireEncode(*pMsg, datagrama.data(), static_cast<uint32_t>(datagrama.size()));
        // A message that encodes to nothing uses up none of its kind's places and leaves m_bOk as
        // it was.
        if (uBytes == 0)
            continue;
        // The third message of type 5 and subtype 2 goes to canal5_tipo2_2.bin; a file of that
        // name from an earlier run is replaced.
        const std::string sNombre = "canal" + std::to_string(pMsg->m_uType) + "_tipo" +
                                    std::to_string(pMsg->m_uSubtype) + "_" + std::to_string(uDeEsteTipo) +
                                    ".bin";
        std::ofstream fichero(std::filesystem::path(m_sCarpeta) / sNombre,
                              std::ios::binary | std::ios::trunc);
        fichero.write(reinterpret_cast<const char*>(datagrama.data()), uBytes);
        m_bOk = static_cast<bool>(fichero) && m_bOk;
        ++uDeEsteTipo;
        ++m_uEscritos;
    }
}

#include "platform/Safeguards.h"
