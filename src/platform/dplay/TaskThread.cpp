// The task thread sleeps on its event while it has nothing to do, so tests can wait for every network thread
// to go idle.
#include "platform/dplay/TaskThread.h"

#include "platform/Safeguards.h"

namespace platform::dplay
{
// Runs posted tasks one after another on a single thread. Post queues a task under m_lock and sets
// m_wake; Run takes tasks from the front and calls them with the lock released, so a task may
// itself post. Start must come first, because Post refuses tasks while nothing runs.
bool CTaskThread::Start()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_bRunning)
            return true;
        m_bStopping = false;
        m_bRunning = true;
    }
    if (!m_thread.Start([this] { Run(); }))
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bRunning = false;
        return false;
    }
    return true;
}

bool CTaskThread::Post(std::function<void()> task)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_bRunning || m_bStopping)
            return false;
        m_tasks.push_back(std::move(task));
    }
    m_wake.Set();
    return true;
}

void CTaskThread::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (!m_bRunning)
            return;
        m_bStopping = true;
    }
    m_wake.Set();
    // A thread cannot join itself, so m_bRunning stays true until a Stop from another thread joins
    // it.
    if (IsCurrent())
        return;
    m_thread.Join();
    std::lock_guard<std::mutex> lock(m_lock);
    m_bRunning = false;
    m_tasks.clear();
}

void CTaskThread::Run()
{
    m_id = std::this_thread::get_id();
    for (;;)
    {
        std::function<void()> task;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // The queue is checked before m_bStopping, so tasks accepted before Stop still run.
            if (!m_tasks.empty())
            {
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            else if (m_bStopping)
                break;
        }
        if (task)
            task();
        else
            WaitForSingleEvent(m_wake, INFINITE);
    }
    m_id = std::thread::id();
}
} // namespace platform::dplay
