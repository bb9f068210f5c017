// Per-thread state of the C-runtime-compatible generator.
#include "platform/CrtRand.h"

namespace platform
{
namespace
{
thread_local uint32_t t_crtState = 1;
} // namespace

int CrtRand()
{
    t_crtState = CrtLcgStep(t_crtState);
    return CrtLcgValue(t_crtState);
}

void CrtSrand(uint32_t seed)
{
    t_crtState = seed;
}

uint32_t CrtGetState()
{
    return t_crtState;
}
} // namespace platform

#include "platform/Safeguards.h"
