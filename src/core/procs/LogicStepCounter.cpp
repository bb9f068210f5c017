// The logic step counter.
#include "core/procs/LogicStepCounter.h"

namespace
{
// Nothing here advances or locks this; callers read it and store the new value.
uint32_t g_uLogicStepCounter = 0;
} // namespace

uint32_t GetLogicStepCounter()
{
    return g_uLogicStepCounter;
}

void SetLogicStepCounter(uint32_t steps)
{
    g_uLogicStepCounter = steps;
}

#include "platform/Safeguards.h"
