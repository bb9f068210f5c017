// The action manager's queue.
#include "campaign_ai/ActionManager.h"

bool CAIGestion_ActionManager::Init()
{
    m_CurrentAttackEjercito = 0;
    m_bPausedExecuteAction = false;
    m_bHayRespuestaMensajeDiplomatico = false;
    m_bIniciado = true;
    m_CurrentState = -1;
    return true;
}

void CAIGestion_ActionManager::Shutdown()
{
    if (!m_bIniciado)
        return;
    m_ActionStack.clear();
    m_bIniciado = false;
}

void CAIGestion_ActionManager::AddAction(const TAIGestionAction& action)
{
    m_ActionStack.push_back(action);
}

void CAIGestion_ActionManager::SetRespuestaMensajeDiplomatico(uint32_t uRespuesta)
{
    m_iRespuestaMensajeDiplomatico = static_cast<int32_t>(uRespuesta);
    m_bHayRespuestaMensajeDiplomatico = true;
}
