// game::SAI_Resource, the battle AI's record of one battalion, own or enemy, and the resource manager's
// lists that own them.
#pragma once

#include "battle/troops/common/FightPower.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

class CTropaBase;

namespace game
{
class CAI_Troop;
class CAI_Combat;
class CAI_GraphNode;

struct SAI_Resource
{
    /// Bits of m_flg.
    static constexpr uint32_t kFree = 1;  ///< in no combat group
    static constexpr uint32_t kEnemy = 2; ///< the battalion belongs to the other side
    static constexpr uint32_t kExtra = 4; ///< works for an objective as an extra troop

    SAI_Resource();
    ~SAI_Resource();
    SAI_Resource(const SAI_Resource&) = delete;
    SAI_Resource& operator=(const SAI_Resource&) = delete;

    uint32_t m_idTropa = 0xFFFFFFFFu; ///< the first member: lists of resources are searched by it
    CTropaBase* m_ptrTropa = nullptr; ///< looked up again by identifier at every refresh
    float m_worth = 0.0f;
    float m_negativeWorth = 0.0f;
    uint32_t m_flg = 0;
    SAI_FightPower m_fightPower;
    uint32_t m_actions = 0; ///< the battalion's available-action flags at the last refresh
    CAI_Combat* m_pCombat = nullptr;
    uint32_t m_TickSoyLibre = 0;
    TVector2 m_pos{};
    float m_angle = 0.0f;
    CAI_GraphNode* m_node = nullptr;
    std::unique_ptr<CAI_Troop> m_pTroop; ///< made and dropped by the combat group
    std::vector<SAI_Resource*> m_attackers;
    std::vector<SAI_Resource*> m_enemiesInRange;
    uint32_t m_visitNumber = 0;
};

/// Owns the resources of both sides.
class CAI_ResourceManager
{
public:
    CAI_ResourceManager();
    ~CAI_ResourceManager();
    CAI_ResourceManager(const CAI_ResourceManager&) = delete;
    CAI_ResourceManager& operator=(const CAI_ResourceManager&) = delete;

    /// The own resource of the battalion, else the enemy one, else null.
    SAI_Resource* FindResource(uint32_t idTropa) const;

    std::vector<std::unique_ptr<SAI_Resource>> m_resources;
    std::vector<std::unique_ptr<SAI_Resource>> m_enemyResources;
};

/// Fills the resource's m_fightPower from its battalion and the current player's scales; a zero record
/// without a battalion.
void ComputeFightPower(SAI_Resource& resource);
} // namespace game
