// The game-wide tooltip switch: on at start; the battle and campaign modes set it from their start-up data.
#pragma once

bool TooltipsEnabled();
void SetTooltipsEnabled(bool bEnabled);
