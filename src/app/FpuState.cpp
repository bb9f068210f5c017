// Keeps the floating-point environment of the logic steps the same on every machine, whatever ran between.
#include "app/FpuState.h"

#include <cfenv>
#include <cstdint>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace
{
#if defined(__SSE__)
constexpr uint32_t kMxcsrExceptionMasks =
    0x1F80;                                 ///< invalid, denormal, divide, overflow, underflow, precision
constexpr uint32_t kMxcsrRounding = 0x6000; ///< 00: to nearest
constexpr uint32_t kMxcsrFlushToZero = 0x8000;
constexpr uint32_t kMxcsrDenormalsAreZero = 0x0040;

/// Flushing denormals would change results on one peer only; it is cleared with the rounding.
bool EnsureSseState()
{
    const uint32_t uCsr = _mm_getcsr();
    const uint32_t uWanted =
        (uCsr & ~(kMxcsrRounding | kMxcsrFlushToZero | kMxcsrDenormalsAreZero)) | kMxcsrExceptionMasks;
    if (uCsr == uWanted)
        return false;
    _mm_setcsr(uWanted);
    return true;
}
#endif

/// The x87 unit (and, through the same calls, the SSE unit's rounding and masks).
bool EnsureFenvState()
{
    bool bChanged = false;
    if (std::fegetround() != FE_TONEAREST)
    {
        std::fesetround(FE_TONEAREST);
        bChanged = true;
    }
#if defined(__GLIBC__)
    if (fegetexcept() != 0)
    {
        fedisableexcept(FE_ALL_EXCEPT);
        bChanged = true;
    }
#endif
    return bChanged;
}
} // namespace

bool EnsureFpuState()
{
    bool bChanged = false;
#if defined(__SSE__)
    bChanged = EnsureSseState();
#endif
    return EnsureFenvState() || bChanged;
}

#include "platform/Safeguards.h"
