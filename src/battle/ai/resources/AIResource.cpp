// The battle AI's resources.
#include "battle/ai/resources/AIResource.h"

#include "battle/ai/agents/AITroop.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/troops/battalion/TropaBase.h"

namespace game
{
SAI_Resource::SAI_Resource() = default;
SAI_Resource::~SAI_Resource() = default;

CAI_ResourceManager::CAI_ResourceManager() = default;
CAI_ResourceManager::~CAI_ResourceManager() = default;

SAI_Resource* CAI_ResourceManager::FindResource(uint32_t idTropa) const
{
    for (const auto* list : {&m_resources, &m_enemyResources})
        for (const std::unique_ptr<SAI_Resource>& resource : *list)
            if (resource->m_idTropa == idTropa)
                return resource.get();
    return nullptr;
}

void ComputeFightPower(SAI_Resource& resource)
{
    const CAI_Player* player = GetCurrentAIPlayer();
    const svcModeloCombate* model = player != nullptr ? player->m_context.combatModel : nullptr;
    if (resource.m_ptrTropa == nullptr || model == nullptr)
    {
        resource.m_fightPower = SAI_FightPower{};
        return;
    }
    resource.m_fightPower =
        ComputeTroopFightPower(resource.m_ptrTropa->m_svcDatosTropa, *model, player->m_fightPowerScales);
}
} // namespace game
