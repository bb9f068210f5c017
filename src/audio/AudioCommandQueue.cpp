// Posting and swapping the two command lists.
#include "audio/AudioCommandQueue.h"

#include <thread>

// Carries sound commands from posting threads to one consumer through two lists: Push appends to
// the list m_uProducer selects and signals the event, and Swap flips that index under the lock.
void CAudioCommandQueue::Init()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_lists[0].clear();
    m_lists[1].clear();
    m_uProducer = 0;
    m_event.Reset();
    m_bInitialised = true;
}

void CAudioCommandQueue::Push(std::unique_ptr<SAudioCommand> command)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_lists[m_uProducer].push_back(std::move(command));
    }
    m_event.Set();
    std::this_thread::yield();
}

CAudioCommandQueue::CommandList& CAudioCommandQueue::Swap()
{
    std::lock_guard<std::mutex> lock(m_lock);
    const uint32_t uFilled = m_uProducer;
    m_uProducer ^= 1;
    // The list is used after the lock is gone, so the consumer must empty it before its next Swap
    // hands it back to the posters.
    return m_lists[uFilled];
}

void CAudioCommandQueue::Clear()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_lists[0].clear();
    m_lists[1].clear();
}

#include "platform/Safeguards.h"
