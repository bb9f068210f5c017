// CNetLockstep: the state, the ping schedule and the lag reports.
#include "net/NetLockstep.h"

#include <memory>

#include "platform/Safeguards.h"

namespace
{
std::unique_ptr<CNetLockstep>& Instance()
{
    static std::unique_ptr<CNetLockstep> s_pLockstep;
    return s_pLockstep;
}
} // namespace

CNetLockstep& GetNetLockstep()
{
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
}

void CNetLockstep::Reset()
{
    m_iState = STATE_ESPERA;
    m_uInitialTicks = 5;
    m_uAllowedTick = 0;
    m_uTickCount = 0;
    m_uPingNumber = 0;
    m_uPingReference = 0;
    m_uPingInterval = 2000;
    m_uPingTimeout = 5000;
    m_bPingOutstanding = false;
    m_LagInfo = SNetLagInfo();
    m_pLagObserver = nullptr;
}

void CNetLockstep::StartLoopback()
{
    m_iState = STATE_EN_MARCHA;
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
