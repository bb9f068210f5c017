// The millisecond clocks: a monotonic system clock, a fake clock for tests, and the one injectable clock.
#pragma once

#include <cstdint>

namespace platform
{
class IClock
{
public:
    virtual ~IClock() = default;
    /// Milliseconds since an arbitrary origin; wraps like the 32-bit system timers.
    virtual uint32_t NowMs() const = 0;
};

class SystemClock final : public IClock
{
public:
    uint32_t NowMs() const override;
};

/// Time that only moves when a test moves it.
class FakeClock final : public IClock
{
public:
    explicit FakeClock(uint32_t startMs = 0) : m_uNow(startMs) {}
    uint32_t NowMs() const override { return m_uNow; }
    void Advance(uint32_t ms) { m_uNow += ms; }
    void Set(uint32_t ms) { m_uNow = ms; }

private:
    uint32_t m_uNow;
};

/// The clock everything that reads real time goes through; the system clock unless one is installed.
IClock& GetClock();

/// Installs a clock (nullptr restores the system clock). The caller keeps ownership.
void SetClock(IClock* clock);

/// Shorthand for GetClock().NowMs(), the game's "time in milliseconds".
inline uint32_t TimeGetTime()
{
    return GetClock().NowMs();
}

/// Installs a clock for the lifetime of a scope, restoring the previous one afterwards.
class ScopedClock
{
public:
    explicit ScopedClock(IClock& clock);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    IClock* m_pPrevious;
};
} // namespace platform
