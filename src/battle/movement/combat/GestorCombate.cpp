// The combat manager's ranged engagements and melee records.
#include "battle/movement/combat/GestorCombate.h"

#include "battle/movement/combat/CombatWorld.h"

int32_t SCombat::Release()
{
    const int32_t left = --m_RefCount;
    if (left <= 0)
    {
        delete this;
        return 0;
    }
    return left;
}

game::svcDatosUnidad* SMeleeCombat::FindFlagBearer(uint32_t) const
{
    return nullptr;
}

svcGestorCombate::svcGestorCombate(game::ICombatWorld* world) : m_pWorld(world) {}

svcGestorCombate::~svcGestorCombate()
{
    for (SCombat* combat : m_CombatList)
        if (combat != nullptr)
            combat->Release();
}

int32_t svcGestorCombate::AddCombat(uint32_t, uint32_t, int32_t* output)
{
    if (output != nullptr)
        *output = 0;
    return -1;
}

void svcGestorCombate::ReleaseCombat(int32_t) {}

SCombat* svcGestorCombate::GetCombat(int32_t slot) const
{
    return slot >= 0 && static_cast<size_t>(slot) < m_CombatList.size()
               ? m_CombatList[static_cast<size_t>(slot)]
               : nullptr;
}

SMeleeCombat* svcGestorCombate::FindMeleeOfTroop(uint32_t) const
{
    return nullptr;
}

void svcGestorCombate::ComputeRoles(SCombat&) const {}

#include "platform/Safeguards.h"
