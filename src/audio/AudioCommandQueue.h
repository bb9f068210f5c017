// The queue of sound commands: posters append to one list while the command thread drains the other.
#pragma once

#include "audio/Sound.h"
#include "platform/threads/Threads.h"

#include <memory>
#include <mutex>
#include <vector>

class CAudioCommandQueue
{
public:
    using CommandList = std::vector<std::unique_ptr<SAudioCommand>>;

    void Init();
    /// Appends under the queue lock, wakes the command thread and yields.
    void Push(std::unique_ptr<SAudioCommand> command);
    /// Makes the other list the posters' and hands over the one they filled (command thread only).
    CommandList& Swap();
    platform::CEvent& Event() { return m_event; }
    /// Drops every pending command unexecuted.
    void Clear();

private:
    bool m_bInitialised = false;
    CommandList m_lists[2];
    uint32_t m_uProducer = 0;
    std::mutex m_lock;
    platform::CEvent m_event;
};
