// Threads and auto-reset events as the game's threads use them, with a wait for every worker to go idle.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

namespace platform
{
inline constexpr uint32_t INFINITE = 0xFFFFFFFFu;
inline constexpr uint32_t WAIT_OBJECT_0 = 0;
inline constexpr uint32_t WAIT_TIMEOUT = 258;

inline constexpr int32_t THREAD_PRIORITY_NORMAL = 0;
inline constexpr int32_t THREAD_PRIORITY_TIME_CRITICAL = 15;

/// An auto-reset event: a wait that finds it set consumes the signal.
class CEvent
{
public:
    explicit CEvent(bool bInitiallySet = false);
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    void Set();
    void Reset();

private:
    friend uint32_t WaitForEvents(CEvent* const* events, uint32_t count, uint32_t timeoutMs);
    friend bool WaitForWorkersIdle(uint32_t timeoutMs);
    bool m_bSet; ///< guarded by the one lock of all events
};

/// Waits for one event; WAIT_OBJECT_0 when it was set (and is now reset), WAIT_TIMEOUT otherwise.
uint32_t WaitForSingleEvent(CEvent& event, uint32_t timeoutMs);

/// Waits until any of the events is set: WAIT_OBJECT_0 + the lowest index of the set ones (only that one
/// is reset), or WAIT_TIMEOUT.
uint32_t WaitForEvents(CEvent* const* events, uint32_t count, uint32_t timeoutMs);

/// A thread of the program's own (a worker). A worker counts as busy except while it waits for events.
class CThread
{
public:
    CThread() = default;
    ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    /// False when the thread cannot be started.
    bool Start(std::function<void()> body);
    /// Waits for the thread to end; nothing when none runs.
    void Join();
    bool IsRunning() const { return m_thread.joinable(); }
    /// THREAD_PRIORITY_TIME_CRITICAL asks for real-time scheduling; a refusal (no privilege) leaves the
    /// thread at normal priority and answers false.
    bool SetPriority(int32_t priority);

private:
    std::thread m_thread;
};

/// Waits until every worker thread waits for events none of which is set, or has ended. False on timeout.
/// Lets tests of threaded code step time without sleeping.
bool WaitForWorkersIdle(uint32_t timeoutMs);
} // namespace platform
