// The system and injectable millisecond clocks.
#include "platform/Clock.h"

#include <chrono>

namespace platform
{
namespace
{
SystemClock g_systemClock;
IClock* g_pClock = nullptr;
} // namespace

uint32_t SystemClock::NowMs() const
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The cast keeps the low 32 bits, so the value restarts at 0 after 2^32 ms, about 49.7 days.
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

IClock& GetClock()
{
    return g_pClock ? *g_pClock : g_systemClock;
}

void SetClock(IClock* clock)
{
    g_pClock = clock;
}

// Saves the raw pointer, null included; nested scopes must end in reverse order to restore the
// right clock.
ScopedClock::ScopedClock(IClock& clock) : m_pPrevious(g_pClock)
{
    g_pClock = &clock;
}

ScopedClock::~ScopedClock()
{
    g_pClock = m_pPrevious;
}
} // namespace platform

#include "platform/Safeguards.h"
