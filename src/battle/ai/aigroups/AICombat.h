// game::CAI_Combat, the combat group of an objective: it holds the troops while they fight, owns their
// agents, switches them between idle and fighting and gathers the enemies they see and that attack them.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace game
{
struct SAI_Resource;
class CAI_ResourceManager;
class CAI_Troop;
class CPathPlanner;

class CAI_Combat
{
public:
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kFighting = 1;
    /// TicksSinceLastFight of a group that never fought.
    static constexpr uint32_t kNeverFought = 0xFFFFFFFFu;

    CAI_Combat();
    ~CAI_Combat();
    CAI_Combat(const CAI_Combat&) = delete;
    CAI_Combat& operator=(const CAI_Combat&) = delete;

    bool Init();
    void Reset();
    void Release();
    /// The agent's Init result; false when the battalion's class has no agent.
    bool AddResource(SAI_Resource* pResource, bool extra);
    void AddResources(const std::vector<SAI_Resource*>& resources, bool extra);
    void RemoveResource(SAI_Resource* pResource);
    void ForgetResource(SAI_Resource* pResource);
    void StartFight();
    void StopFight();
    void StopFightAndHalt();
    bool IsEngaged() const;
    bool AnyEnemyInFireRange() const;
    uint32_t TicksSinceLastFight() const;
    /// Rebuilds the enemy lists and keeps every agent in line with the group's state.
    void Update();

    CPathPlanner* PathPlanner() const { return m_pPathPlanner.get(); }

    // For the agents.
    /// Rebuilds the agent's lists of enemies in range and attackers and its fire-range flag.
    void SenseEnemies(CAI_Troop& agent) const;
    /// The friendly battalions in the line of fire from the origin along the heading, short of the target.
    std::vector<SAI_Resource*> ListFriendsInLineOfFire(const TVector2& origin, float heading,
                                                       const SAI_Resource& shooter,
                                                       const SAI_Resource& target) const;
    /// The blocked (line, blocker) pairs with the shooter placed at the origin and heading: its own line and
    /// those of the friendly battalions firing at their targets.
    uint32_t CountBlockedLinesOfFire(const SAI_Resource& shooter, const TVector2& origin,
                                     float heading) const;
    /// The shooter placed there would stand on a halted, re-forming, firing or square-formed friend.
    bool FriendOverlapsAt(const TVector2& position, float heading, const SAI_Resource& shooter) const;

    bool m_bInit = false;
    int32_t m_state = kIdle;
    std::vector<SAI_Resource*> m_resources;
    std::vector<SAI_Resource*> m_detectedEnemy;
    std::vector<SAI_Resource*> m_AttackingEnemies;
    CAI_ResourceManager* m_pResourceManager = nullptr;
    std::unique_ptr<CPathPlanner> m_pPathPlanner;
    uint32_t m_uLastFightTick = 0;
    uint32_t m_uDummyTime = 0;
    bool m_bHasPointToGoWhenIdle = false;
    TVector2 m_pointToGoWhenIdle{};
    bool m_objLookForTroopsOutOfRange = false;

private:
    /// The agent for the battalion's class; null for a class without one.
    static std::unique_ptr<CAI_Troop> MakeAgent(const SAI_Resource& resource);
};
} // namespace game
