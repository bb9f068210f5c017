// The count of logic steps since the process tree was created: the game's time in steps.
#pragma once

#include <cstdint>

uint32_t GetLogicStepCounter();
/// The frame loop advances it at the start of every logic step; the process tree and the network lockstep
/// set it back to 0.
void SetLogicStepCounter(uint32_t steps);
