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

void game::SAI_FightPower::Zero()
{
    *this = SAI_FightPower{};
}

void game::SAI_FightPower::Add(const SAI_FightPower& other)
{
    m_melee += other.m_melee;
    m_charge += other.m_charge;
    m_distance += other.m_distance;
    m_post += other.m_post;
    UpdateGlobal();
}

void game::SAI_FightPower::Divide(float x)
{
    const float factor = 1.0f / x;
    m_melee *= factor;
    m_charge *= factor;
    m_distance *= factor;
    m_post *= factor;
    UpdateGlobal();
}

game::SAI_FightPower game::SAI_FightPower::Sum(const SAI_FightPower& a, const SAI_FightPower& b)
{
    SAI_FightPower sum = a;
    sum.Add(b);
    return sum;
}

bool game::SAI_FightPower::Less(const SAI_FightPower& a, const SAI_FightPower& b)
{
    return a.m_global < b.m_global;
}

#include "platform/Safeguards.h"
