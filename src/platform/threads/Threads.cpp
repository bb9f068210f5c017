// Events share one lock and one condition, so that a thread can wait for either of two events and a test
// can see when every worker is waiting.
#include "platform/threads/Threads.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <system_error>
#include <vector>

namespace platform
{
namespace
{
// One record per thread started by CThread. It borrows the event array of the wait in progress, so
// it may be read only under the event lock and only while pWaitEvents is not null.
struct SWorker
{
    CEvent* const* pWaitEvents = nullptr; ///< what it waits for; null while it runs
    uint32_t uWaitCount = 0;
};

std::mutex& EventMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::condition_variable& EventCondition()
{
    static std::condition_variable condition;
    return condition;
}

/// Every live worker; guarded by the event lock.
std::vector<SWorker*>& Workers()
{
    static std::vector<SWorker*> workers;
    return workers;
}

// Null on threads that CThread did not start, such as the main thread; their waits are not
// recorded and never affect the idle check.
thread_local SWorker* t_pWorker = nullptr;

// Runs the predicate with the lock held and returns with it held, so what the predicate saw is
// still true for the caller. A timeout of 0 checks once and does not block.
template <class Predicate>
bool WaitWithTimeout(std::unique_lock<std::mutex>& lock, uint32_t timeoutMs, Predicate predicate)
{
    if (timeoutMs == INFINITE)
    {
        EventCondition().wait(lock, predicate);
        return true;
    }
    return EventCondition().wait_for(lock, std::chrono::milliseconds(timeoutMs), predicate);
}
} // namespace

CEvent::CEvent(bool bInitiallySet) : m_bSet(bInitiallySet) {}

void CEvent::Set()
{
    {
        std::lock_guard<std::mutex> lock(EventMutex());
        m_bSet = true;
    }
    // Waiters for different events share the condition, so all must wake and check their own;
    // waking just one could pick a thread that waits for something else.
    EventCondition().notify_all();
}

void CEvent::Reset()
{
    std::lock_guard<std::mutex> lock(EventMutex());
    m_bSet = false;
}

uint32_t WaitForSingleEvent(CEvent& event, uint32_t timeoutMs)
{
    CEvent* events[1] = {&event};
    return WaitForEvents(events, 1, timeoutMs);
}

uint32_t WaitForEvents(CEvent* const* events, uint32_t count, uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(EventMutex());
    // Filled in by the predicate when it succeeds, and so valid whenever the wait did not time
    // out.
    int32_t iFound = -1;
    const auto anySet = [&]
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            if (events[i]->m_bSet)
            {
                iFound = static_cast<int32_t>(i);
                return true;
            }
        }
        return false;
    };
    if (t_pWorker != nullptr)
    {
        // Published under the lock and announced, because this worker going to wait may be what
        // WaitForWorkersIdle is waiting for.
        t_pWorker->pWaitEvents = events;
        t_pWorker->uWaitCount = count;
        EventCondition().notify_all();
    }
    const bool bSet = WaitWithTimeout(lock, timeoutMs, anySet);
    // Cleared on success and on timeout alike, before the lock goes: the array belongs to the
    // caller and may be gone once this call returns.
    if (t_pWorker != nullptr)
        t_pWorker->pWaitEvents = nullptr;
    if (!bSet)
        return WAIT_TIMEOUT;
    // The lock has been held since the predicate saw the signal, so exactly one waiter consumes
    // it.
    events[iFound]->m_bSet = false;
    return WAIT_OBJECT_0 + static_cast<uint32_t>(iFound);
}

bool WaitForWorkersIdle(uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(EventMutex());
    return WaitWithTimeout(lock, timeoutMs,
                           []
                           {
                               // With no workers registered this is true at once.
                               return std::all_of(Workers().begin(), Workers().end(),
                                                  [](const SWorker* pWorker)
                                                  {
                                                      if (pWorker->pWaitEvents == nullptr)
                                                          return false;
                                                      // A worker whose event is set but which has not
                                                      // woken yet has work to do, so it still counts as
                                                      // busy.
                                                      for (uint32_t i = 0; i < pWorker->uWaitCount; ++i)
                                                      {
                                                          if (pWorker->pWaitEvents[i]->m_bSet)
                                                              return false;
                                                      }
                                                      return true;
                                                  });
                           });
}

CThread::~CThread()
{
    Join();
}

bool CThread::Start(std::function<void()> body)
{
    // A thread stays joinable after its body has ended, so Join must come before a second Start.
    if (m_thread.joinable())
        return false;
    // Registered before it runs, so that a wait for idle workers never misses a thread just started.
    auto pWorker = std::make_unique<SWorker>();
    SWorker* pRaw = pWorker.get();
    {
        std::lock_guard<std::mutex> lock(EventMutex());
        Workers().push_back(pRaw);
    }
    const auto unregister = [](SWorker* pDone)
    {
        {
            std::lock_guard<std::mutex> lock(EventMutex());
            auto& workers = Workers();
            workers.erase(std::remove(workers.begin(), workers.end(), pDone), workers.end());
        }
        // One worker fewer can make the idle condition true, so its waiters have to check again.
        EventCondition().notify_all();
    };
    try
    {
        m_thread = std::thread(
            [pWorker = std::move(pWorker), body = std::move(body), unregister]() mutable
            {
                t_pWorker = pWorker.get();
                body();
                t_pWorker = nullptr;
                // The entry must leave the list while the record still exists; the record dies
                // with this lambda.
                unregister(pWorker.get());
            });
    }
    catch (const std::system_error&)
    {
        unregister(pRaw);
        return false;
    }
    return true;
}

void CThread::Join()
{
    // A thread cannot join itself, so a call from the worker's own body returns at once.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

bool CThread::SetPriority(int32_t priority)
{
    if (!m_thread.joinable())
        return false;
    // Only the time-critical priority reaches the scheduler. Normal is answered with true and
    // other values with false, without a system call.
    if (priority != THREAD_PRIORITY_TIME_CRITICAL)
        return priority == THREAD_PRIORITY_NORMAL;
    sched_param param{};
    param.sched_priority = sched_get_priority_max(SCHED_FIFO);
    return pthread_setschedparam(m_thread.native_handle(), SCHED_FIFO, &param) == 0;
}
} // namespace platform

#include "platform/Safeguards.h"
