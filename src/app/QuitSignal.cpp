// The quit signals: a handler that only sets an atomic flag, and the flag's one reader.
#include "app/QuitSignal.h"

#include <atomic>
#include <csignal>

namespace
{
std::atomic<bool> g_bQuitSignal{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

void OnQuitSignal(int /*signal*/)
{
    g_bQuitSignal.store(true, std::memory_order_relaxed);
}
} // namespace

CQuitSignalScope::CQuitSignalScope()
{
    g_bQuitSignal.store(false, std::memory_order_relaxed);
    m_pfnPreviousInterrupt = std::signal(SIGINT, OnQuitSignal);
    m_pfnPreviousTerminate = std::signal(SIGTERM, OnQuitSignal);
}

CQuitSignalScope::~CQuitSignalScope()
{
    std::signal(SIGINT, m_pfnPreviousInterrupt == SIG_ERR ? SIG_DFL : m_pfnPreviousInterrupt);
    std::signal(SIGTERM, m_pfnPreviousTerminate == SIG_ERR ? SIG_DFL : m_pfnPreviousTerminate);
}

bool TakeQuitSignal()
{
    return g_bQuitSignal.exchange(false, std::memory_order_relaxed);
}

#include "platform/Safeguards.h"
