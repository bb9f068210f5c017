// The battle AI's fight-power record.
#include "battle/troops/common/FightPower.h"

#include "core/script/SVariant.h"

#include <type_traits>

static_assert(std::is_trivially_copyable_v<game::SAI_FightPower> &&
                  sizeof(game::SAI_FightPower) == kFightPowerSize,
              "script values copy the record by its size");

void game::SAI_FightPower::UpdateGlobal()
{
    m_global = (m_melee + m_charge) * 0.5f + m_distance;
}

#include "platform/Safeguards.h"
