// CAIGestion_ActionManager: the queue of actions an AI president carries out against the campaign, one step
// per frame. Holds the queue and the diplomatic answer so far; executing the steps comes with the turn
// machine.
#pragma once

#include "campaign_ai/Action.h"

#include <cstdint>
#include <deque>

class CAIGestion_ActionManager final
{
public:
    /// Ready, nothing paused, no answer waiting; true.
    bool Init();
    /// Drops every queued action.
    void Shutdown();
    /// A copy goes to the back of the queue.
    void AddAction(const TAIGestionAction& action);
    void SetRespuestaMensajeDiplomatico(uint32_t uRespuesta);

    bool IsIniciado() const { return m_bIniciado; }
    const std::deque<TAIGestionAction>& GetActionStack() const { return m_ActionStack; }
    bool HayRespuestaMensajeDiplomatico() const { return m_bHayRespuestaMensajeDiplomatico; }
    int32_t GetRespuestaMensajeDiplomatico() const { return m_iRespuestaMensajeDiplomatico; }

private:
    bool m_bIniciado = false;
    std::deque<TAIGestionAction> m_ActionStack;
    int32_t m_CurrentState = -1;
    bool m_bPausedExecuteAction = false;
    bool m_bHayRespuestaMensajeDiplomatico = false;
    int32_t m_iRespuestaMensajeDiplomatico = 0;
    uint32_t m_CurrentAttackEjercito = 0;
};
