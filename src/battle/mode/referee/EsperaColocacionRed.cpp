// The placement handshake of a network battle without a local human.
#include "battle/mode/referee/EsperaColocacionRed.h"

#include "net/NetLockstep.h"

// Queues the step carried by each accepted host answer in OnNetMessages and lets IsDue compare the
// front of that queue with the lockstep's tick count; Begin, a due answer and destruction all pass
// through Reset, which drops the subscription and the queue together.
CEsperaColocacionRed::~CEsperaColocacionRed()
{
    Reset();
}

bool CEsperaColocacionRed::Begin()
{
    Reset();
    m_bEmpezada = true;
    Subscribe(kCanal);
    return GetNetLockstep().SendDone();
}

bool CEsperaColocacionRed::IsDue()
{
    // An answer stamped 120 still waits at tick 119 and comes due at 120.
    if (m_Respuestas.empty() || m_Respuestas.front() > GetNetLockstep().GetTickCount())
        return false;
    Reset();
    return true;
}

void CEsperaColocacionRed::Reset()
{
    Unsubscribe(kCanal);
    m_Respuestas.clear();
    m_bEmpezada = false;
}

void CEsperaColocacionRed::OnNetMessages(uint8_t uChannel)
{
    const CNetPeer* pPeer = GetPeer();
    if (pPeer == nullptr || uChannel != kCanal)
        return;
    for (uint32_t i = 0; i < pPeer->GetMessageCount(kCanal); ++i)
    {
        const SNetMessage* pMsg = pPeer->GetMessage(kCanal, i);
        if (pMsg != nullptr && pMsg->m_uSubtype == CNetLockstep::kSubtipoTodosHecho && pMsg->m_uLength == 0 &&
            GetNetLockstep().IsFromHost(*pMsg))
            m_Respuestas.push_back(pMsg->m_uParam);
    }
}

#include "platform/Safeguards.h"
