// Per-thread states of the C-runtime-compatible generator and of the sounds' sequence.
#include "platform/CrtRand.h"
#include "platform/CrtRandSonido.h"

namespace platform
{
namespace
{
thread_local uint32_t t_crtState = 1;
thread_local uint32_t t_estadoSonido = 1;

int PasoCrt(uint32_t& state)
{
    state = CrtLcgStep(state);
    return CrtLcgValue(state);
}
} // namespace

int CrtRand()
{
    return PasoCrt(t_crtState);
}

int CrtRandSonido()
{
    return PasoCrt(t_estadoSonido);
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
