#include "battle/troops/soldier/UnidadState.h"

#include "core/messaging/Msg.h"

IUnidadState::~IUnidadState()
{
    ClearSubState(true);
}

bool IUnidadState::HandleMessage(const sMsg& msg)
{
    return m_SubState != nullptr && m_SubState->HandleMessage(msg);
}

void IUnidadState::SetFinished(int32_t reason)
{
    m_Finished = reason;
}

void IUnidadState::ClearSubState(bool exit)
{
    if (m_SubState == nullptr)
        return;
    if (exit)
        m_SubState->OnExit(nullptr);
    delete m_SubState;
    m_SubState = nullptr;
}

void IUnidadState::ChangeSubState(int32_t /*action*/, const SUnidadStateParams* /*pParams*/,
                                  const StrHandle& /*notifyTo*/)
{
}

IUnidadState* CreateUnidadState(int32_t /*clase*/, int32_t /*action*/, CUnidadBase* /*pUnidad*/)
{
    return nullptr;
}

IUnidadState* CreateUnidadStateByKind(int32_t /*kind*/)
{
    return nullptr;
}

#include "platform/Safeguards.h"
