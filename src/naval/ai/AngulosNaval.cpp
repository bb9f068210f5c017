// The logic rate and the visual random source of the naval controllers.
#include "naval/ai/AngulosNaval.h"

#include "app/StartupConfig.h"
#include "platform/CrtRand.h"

#include "platform/Safeguards.h"

namespace naval
{
uint32_t PasosPorSegundo()
{
    const uint32_t uFps = GetStartupConfig().GetLogicFps();
    return uFps != 0 ? uFps : 10u;
}

int AleatorioVisual()
{
    // Visual choices only: the game's generator, which peers compare, is left alone.
    return platform::CrtRand();
}
} // namespace naval
