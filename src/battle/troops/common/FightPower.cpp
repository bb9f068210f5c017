// The battle AI's fight-power record.
#include "battle/troops/common/FightPower.h"

#include "core/script/SVariant.h"

#include <type_traits>

// Scales, clears and orders fight-power records, refreshing the derived global value after scaling
// because the ordering reads it alone.
static_assert(std::is_trivially_copyable_v<game::SAI_FightPower> &&
                  sizeof(game::SAI_FightPower) == kFightPowerSize,
              "script values copy the record by its size");

void game::SAI_FightPower::Zero()
{
    *this = SAI_FightPower{};
}

void game::SAI_FightPower::Divide(float x)
{
    const float factor = 1.0f / x;
    m_melee *= factor;
    m_charge *= factor;
    m_distance *= factor;
    m_post *= factor;
    // Parts 4, 2 and 1 give a global 4; divided by 2 they give 2.
    UpdateGlobal();
}

bool game::SAI_FightPower::Less(const SAI_FightPower& a, const SAI_FightPower& b)
{
    return a.m_global < b.m_global;
}

#include "platform/Safeguards.h"
