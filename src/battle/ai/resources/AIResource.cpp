// The battle AI's resources.
#include "battle/ai/resources/AIResource.h"

#include "battle/ai/agents/AITroop.h"

namespace game
{
SAI_Resource::SAI_Resource() = default;
SAI_Resource::~SAI_Resource() = default;

CAI_ResourceManager::CAI_ResourceManager() = default;
CAI_ResourceManager::~CAI_ResourceManager() = default;

SAI_Resource* CAI_ResourceManager::FindResource(uint32_t) const
{
    return nullptr;
}

void ComputeFightPower(SAI_Resource& resource)
{
    resource.m_fightPower = SAI_FightPower{};
}
} // namespace game
