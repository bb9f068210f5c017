// CNetLockstep: the state, the ping schedule and the lag reports.
#include "net/NetLockstep.h"

#include <memory>

#include "platform/Log.h"
#include "platform/Safeguards.h"

namespace
{
std::unique_ptr<CNetLockstep>& Instance()
{
    static std::unique_ptr<CNetLockstep> s_pLockstep;
    return s_pLockstep;
}

CNetLockstep* s_pCurrent = nullptr;
} // namespace

void SetCurrentNetLockstep(CNetLockstep* pLockstep)
{
    s_pCurrent = pLockstep;
}

CNetLockstep& GetNetLockstep()
{
    if (s_pCurrent != nullptr)
        return *s_pCurrent;
    std::unique_ptr<CNetLockstep>& pLockstep = Instance();
    if (!pLockstep)
        pLockstep = std::make_unique<CNetLockstep>();
    return *pLockstep;
}

void DestroyNetLockstep()
{
    Instance().reset();
}

CNetLagObserver::CNetLagObserver() = default;

CNetLagObserver::~CNetLagObserver()
{
    // Only its own registration: another observer may hold the lockstep now.
    if (Instance() && Instance()->GetLagObserver() == this)
        Instance()->ClearLagObserver();
    if (s_pCurrent != nullptr && s_pCurrent->GetLagObserver() == this)
        s_pCurrent->ClearLagObserver();
}

CNetLockstep::~CNetLockstep()
{
    if (s_pCurrent == this)
        s_pCurrent = nullptr;
}

void CNetLockstep::Reset()
{
    m_iState = STATE_ESPERA;
    m_uInitialTicks = 5;
    m_uTicksBetweenSends = 2;
    m_uAllowedTick = 0;
    m_uTickCount = 0;
    m_uPingNumber = 0;
    m_uPingReference = 0;
    m_uPingInterval = 2000;
    m_uPingTimeout = 5000;
    m_bPingOutstanding = false;
    m_LagInfo = SNetLagInfo();
    m_pLagObserver = nullptr;
    m_QueuedOrders.clear();
    m_uReadyData = 0;
}

bool CNetLockstep::Configure(uint32_t uTicksPerSecond, uint32_t uInitialTicks, uint32_t uTicksBetweenSends)
{
    m_uTicksPerSecond = uTicksPerSecond;
    m_uInitialTicks = uInitialTicks;
    m_uTicksBetweenSends = uTicksBetweenSends;
    Subscribe(kCanalControl);
    Subscribe(kCanalOrdenes);
    m_bConfigured = true;
    return true;
}

bool CNetLockstep::SendReady(uint8_t uData)
{
    m_uReadyData = uData;
    CNetPeer* pPeer = GetNetPeer();
    if (pPeer == nullptr || !pPeer->IsInSession())
        return false;
    SNetMessage ready;
    return ready.Set(kCanalControl, kSubtipoListo, nullptr, 0, 0) &&
           pPeer->Send(ready, pPeer->GetHostPlayerId(), true);
}

void CNetLockstep::StartLoopback()
{
    m_iState = STATE_EN_MARCHA;
    const CNetPeer* pPeer = GetNetPeer();
    if (pPeer == nullptr || pPeer->IsHost())
        Subscribe(kCanalOrdenes);
}

void CNetLockstep::OnNetMessages(uint8_t uChannel)
{
    CNetPeer* pPeer = GetPeer();
    if (uChannel != kCanalOrdenes || pPeer == nullptr || !pPeer->IsHost())
        return;
    for (uint32_t i = 0; i < pPeer->GetMessageCount(uChannel); ++i)
    {
        const SNetMessage* pOrder = pPeer->GetMessage(uChannel, i);
        if (pOrder->m_uSubtype == kSubtipoRelevo)
        {
            // A single troop's order is relayed at once for the step after the batches already promised.
            SNetMessage relay;
            if (relay.Set(1, pOrder->m_uSubtype, pOrder->m_pData, pOrder->m_uLength,
                          m_uTickCount + kRetardoLote))
                pPeer->Send(relay, CNetPeer::kTodos, true);
            continue;
        }
        auto pCopy = std::make_unique<SNetMessage>();
        if (!pCopy->CopyFrom(*pOrder))
            continue;
        // The sender's own word about who it is would let a peer speak for another: the host writes the
        // connection's player into the second word of every group order.
        if ((pCopy->m_uSubtype == 27 || pCopy->m_uSubtype == 28) && pCopy->m_uLength >= 8)
            NetStoreU32(pCopy->m_pData + 4, pOrder->m_uSender);
        m_QueuedOrders.push_back(std::move(pCopy));
    }
}

void CNetLockstep::Update()
{
    CNetPeer* pPeer = GetPeer();
    if (IsRunning() && pPeer != nullptr && pPeer->IsHost())
        FlushOrders(m_uTickCount + kRetardoLote);
}

void CNetLockstep::FlushOrders(uint32_t uTick)
{
    if (m_QueuedOrders.empty())
        return;
    NetWriter::Begin();
    bool bWhole = NetWriter::WriteU32(static_cast<uint32_t>(m_QueuedOrders.size()));
    for (const auto& pOrder : m_QueuedOrders)
        bWhole = bWhole && NetWriter::WriteU8(1) && NetWriter::WriteU8(pOrder->m_uSubtype) &&
                 NetWriter::WriteU32(pOrder->m_uLength) &&
                 NetWriter::WriteBlock(pOrder->m_pData, pOrder->m_uLength);
    // A batch that does not fit would reach the peers cut short: none is sent, and the orders are lost on
    // every machine alike.
    if (bWhole)
    {
        SNetMessage batch;
        if (batch.Set(kCanalLotes, 0, NetWriter::GetData(), NetWriter::GetLength(), uTick))
            GetPeer()->Send(batch, CNetPeer::kTodos, true);
    }
    else
        platform::LogLine("net: an order batch too large for one message was dropped");
    NetWriter::End();
    m_QueuedOrders.clear();
}

bool CNetLockstep::OnLogicTick()
{
    ++m_uTickCount;
    return true;
}

void CNetLockstep::SetTicks(uint32_t uAllowedTick, uint32_t uTickCount, uint32_t uMsPorPaso)
{
    m_uAllowedTick = uAllowedTick;
    m_uTickCount = uTickCount;
    m_uMsPorPaso = uMsPorPaso;
}

uint32_t CNetLockstep::UpdatePings(uint32_t uNow)
{
    if (!IsRunning())
        return 0;
    if (!m_bPingOutstanding)
    {
        if (uNow - m_uPingReference <= m_uPingInterval)
            return 0;
        ++m_uPingNumber;
        m_bPingOutstanding = true;
        return m_uPingNumber;
    }
    if (m_uPingReference == 0)
        m_uPingReference = uNow;
    if (uNow - m_uPingReference > m_uPingTimeout)
    {
        m_bPingOutstanding = false;
        m_uPingReference = uNow;
        m_LagInfo.uIdaVuelta = kSinRespuesta;
        m_LagInfo.uTotal = kSinRespuesta;
        Notify();
    }
    return 0;
}

void CNetLockstep::OnPingReply(uint32_t uNumero, uint32_t uEnviado, uint32_t uNow, uint32_t uLatencia)
{
    if (!m_bPingOutstanding || uNumero != m_uPingNumber)
        return;
    m_uPingReference = uNow;
    m_bPingOutstanding = false;
    // Steps granted beyond the usual hold-back are time this machine has yet to run.
    const uint32_t uAdelantados = m_uAllowedTick - m_uTickCount;
    const uint32_t uAdelanto = m_uAllowedTick >= m_uTickCount && uAdelantados >= m_uInitialTicks
                                   ? (uAdelantados - m_uInitialTicks) * m_uMsPorPaso
                                   : 0;
    m_LagInfo.uLatencia = uLatencia;
    m_LagInfo.uIdaVuelta = uNow - uEnviado;
    m_LagInfo.uAdelanto = uAdelanto;
    m_LagInfo.uTotal = uAdelanto + m_LagInfo.uIdaVuelta;
    Notify();
}

void CNetLockstep::Notify()
{
    if (m_pLagObserver != nullptr)
        m_pLagObserver->OnLagInfo(m_LagInfo);
}
