// The battle AI's troop agents.
#include "battle/ai/agents/AITroop.h"

#include "battle/ai/resources/AIResource.h"

#include <algorithm>

namespace game
{
void CAI_Troop::Serialize() {}

bool CAI_Troop::Init(SAI_Resource* pResource, CAI_Combat* pCombat)
{
    m_pResource = pResource;
    m_pCombat = pCombat;
    m_id = pResource != nullptr ? pResource->m_idTropa : 0;
    m_bInit = true;
    return true;
}

bool CAI_Troop::Release()
{
    m_bInit = false;
    m_fMaxDistToMove = -1.0f;
    return true;
}

void CAI_Troop::GetPlannedPosition(TVector2& position, float& heading) const
{
    position = m_currentPos.m_pos;
    heading = m_currentPos.m_angle;
}

void CAI_Troop::GetFootprint(std::vector<TVector2>& polygon) const
{
    polygon.clear();
}

void CAI_Troop::RefreshCombatLink() {}

namespace
{
void Forget(std::vector<SAI_Resource*>& list, const SAI_Resource* pResource)
{
    list.erase(std::remove(list.begin(), list.end(), pResource), list.end());
}
} // namespace

CAI_Infantry::CAI_Infantry()
{
    m_claseTropa = 0;
}

bool CAI_Infantry::Update()
{
    return m_bInit;
}

int32_t CAI_Infantry::Activate()
{
    const int32_t previous = m_state;
    if (m_state == 0)
        m_state = 1;
    return previous;
}

void CAI_Infantry::Deactivate()
{
    m_state = 0;
}

bool CAI_Infantry::IsActive() const
{
    return m_state != 0;
}

void CAI_Infantry::ForgetResource(SAI_Resource* pResource)
{
    if (m_pEnemy == pResource)
        m_pEnemy = nullptr;
    Forget(m_defendedTroops, pResource);
}

bool CAI_Infantry::IsFighting() const
{
    return false;
}

void CAI_Infantry::DrawDebug() {}

CAI_Cavalry::CAI_Cavalry()
{
    m_claseTropa = 1;
}

bool CAI_Cavalry::Update()
{
    return m_bInit;
}

int32_t CAI_Cavalry::Activate()
{
    const int32_t previous = m_state;
    if (m_state == 0)
        m_state = 1;
    return previous;
}

void CAI_Cavalry::Deactivate()
{
    m_state = 0;
}

bool CAI_Cavalry::IsActive() const
{
    return m_state != 0;
}

void CAI_Cavalry::ForgetResource(SAI_Resource* pResource)
{
    if (m_pEnemy == pResource)
        m_pEnemy = nullptr;
    Forget(m_defendedTroops, pResource);
}

bool CAI_Cavalry::IsFighting() const
{
    return false;
}

void CAI_Cavalry::DrawDebug() {}
} // namespace game
