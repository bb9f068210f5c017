// One network thread that runs posted tasks in order.
#pragma once

#include "platform/threads/Threads.h"

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace platform::dplay
{
class CTaskThread final
{
public:
    CTaskThread() = default;
    ~CTaskThread() { Stop(); }
    CTaskThread(const CTaskThread&) = delete;
    CTaskThread& operator=(const CTaskThread&) = delete;

    bool Start();
    /// False once stopped.
    bool Post(std::function<void()> task);
    /// Runs the tasks already posted, then ends the thread. From the thread itself it only asks it to end.
    void Stop();
    bool IsCurrent() const { return std::this_thread::get_id() == m_id.load(); }

private:
    void Run();

    CThread m_thread;
    CEvent m_wake;
    std::mutex m_lock;
    std::deque<std::function<void()>> m_tasks; ///< guarded by m_lock
    bool m_bStopping = false;                  ///< guarded by m_lock
    bool m_bRunning = false;                   ///< guarded by m_lock
    std::atomic<std::thread::id> m_id{};
};
} // namespace platform::dplay
