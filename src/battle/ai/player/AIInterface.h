// game::IAI_Interface, the event queue of one computer battle player: the battlefield's buildings post events
// at any time; an AI cycle dispatches those that existed when it began.
#pragma once

#include "battle/ai/player/AIEvent.h"

#include <vector>

namespace game
{
class IAI_Interface
{
public:
    /// Held back while a cycle runs.
    void PostEvent(const TEventParam& event);
    void BeginAIRun() { m_inAIRun = true; }
    /// Filters the events, cancels entering and leaving pairs, then hands each to the graph and the
    /// interests of the current context.
    void DispatchEvents();
    /// The held-back events become the next cycle's.
    void EndAIRun();
    void Reset() { m_inAIRun = false; }

    std::vector<TEventParam> m_listaEventos;
    std::vector<TEventParam> m_listaEventosTmp;
    bool m_inAIRun = false;
};
} // namespace game
