// The game-wide tooltip switch.
#include "app/options/TooltipSwitch.h"

namespace
{
// One flag for the whole program: a setting lasts until the next SetTooltipsEnabled.
bool g_bTooltipsEnabled = true;
}

bool TooltipsEnabled()
{
    return g_bTooltipsEnabled;
}

void SetTooltipsEnabled(bool bEnabled)
{
    g_bTooltipsEnabled = bEnabled;
}

#include "platform/Safeguards.h"
