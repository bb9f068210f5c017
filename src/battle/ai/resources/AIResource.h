// game::SAI_Resource, the battle AI's record of one battalion, own or enemy, and game::CAI_ResourceManager,
// which owns the records of both sides and the groups built from them and refreshes them every AI cycle.
#pragma once

#include "battle/ai/manager/StateControl.h"
#include "battle/ai/resources/ResourceClustering.h"
#include "battle/troops/common/FightPower.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

class CTropaBase;
class svcGestorTropas;

namespace game
{
class CAI_Troop;
class CAI_Combat;
class CAI_Group;
class CAI_EnemyGroup;
class CAI_GraphNode;
class CAI_Graph;

struct SAI_Resource
{
    /// Bits of m_flg.
    static constexpr uint32_t kFree = 1;  ///< in no combat group
    static constexpr uint32_t kEnemy = 2; ///< the battalion belongs to the other side
    static constexpr uint32_t kExtra = 4; ///< works for an objective as an extra troop

    /// Troop messages the resource sends.
    static constexpr uint32_t kMsgPostInBuilding = 22;
    static constexpr uint32_t kMsgLeaveBuilding = 23;
    static constexpr uint32_t kMsgRunningMode = 25;
    static constexpr uint32_t kMsgArtilleryFire = 29;

    SAI_Resource();
    ~SAI_Resource();
    SAI_Resource(const SAI_Resource&) = delete;
    SAI_Resource& operator=(const SAI_Resource&) = delete;

    /// Back to a record of no battalion; the flags and the fight power are the creator's to set.
    void Reset();
    /// Looks the battalion up again in the current player's troop manager; null when gone.
    CTropaBase* ResolveTroop();
    /// ResolveTroop in the given manager (null: none), whose GetIndexGeneration the caller passes.
    CTropaBase* ResolveTroopIn(const svcGestorTropas* troops, uint64_t generation)
    {
        if (troops == nullptr || troops != m_resolvedIn || generation != m_resolvedGeneration ||
            m_idTropa != m_resolvedId)
            return LookUpTroop(troops, generation);
        m_ptrTropa = m_resolvedTropa;
        return m_ptrTropa;
    }
    void SetCombat(CAI_Combat* pCombat);
    /// Out of its combat group: free again, no longer an extra troop.
    void Free();
    void AddAttacker(SAI_Resource* pResource) { m_attackers.push_back(pResource); }
    void AddEnemyInRange(SAI_Resource* pResource) { m_enemiesInRange.push_back(pResource); }
    /// Drops the resource from both threat lists and from the agent's memory.
    void ForgetThreat(SAI_Resource* pResource);

    // Orders delivered at once to the battalion's troop AI; nothing without one.
    /// `place` is a placement group of the building, or -1.
    void PostInBuilding(uint32_t building, uint32_t module, bool confirm, int32_t place) const;
    void LeaveBuilding() const;
    /// Artillery only.
    void OrderArtilleryFire() const;

    /// Soldiers closer than the radius to the point; 0 when the whole formation lies beyond it.
    uint32_t CountSoldiersNear(const TVector2& point, float radius) const;
    /// Soldiers closer than the radius to the segment; 0 when the whole formation lies beyond it.
    uint32_t CountSoldiersNearSegment(const TVector2& a, const TVector2& b, float radius) const;

    // What a refresh reads comes first, so that it spans as few cache lines as it can.
    uint32_t m_idTropa = 0xFFFFFFFFu; ///< the first member: lists of resources are searched by it
    uint32_t m_flg = 0;
    CTropaBase* m_ptrTropa = nullptr; ///< looked up again by identifier at every refresh
    // The last lookup of ResolveTroop, answered again while the manager's index is unchanged.
    const svcGestorTropas* m_resolvedIn = nullptr;
    uint64_t m_resolvedGeneration = 0;
    CTropaBase* m_resolvedTropa = nullptr;
    uint32_t m_resolvedId = 0xFFFFFFFFu;
    uint32_t m_cycleSlot = 0; ///< its place in its side's list at the last clustering; beside m_pos
    TVector2 m_pos{};
    float m_angle = 0.0f;
    uint32_t m_actions = 0; ///< the battalion's available-action flags at the last refresh
    CAI_GraphNode* m_node = nullptr;
    // The node the resource manager located for a position, kept while the nodes' outlines stay the same.
    TVector2 m_locatedPos{};
    uint64_t m_locatedVersion = 0; ///< the node tests' version; 0: nothing kept
    CAI_GraphNode* m_locatedNode = nullptr;
    SAI_FightPower m_fightPower;
    float m_worth = 0.0f;
    float m_negativeWorth = 0.0f;
    CAI_Combat* m_pCombat = nullptr;
    uint32_t m_TickSoyLibre = 0;
    std::unique_ptr<CAI_Troop> m_pTroop; ///< made and dropped by the combat group
    std::vector<SAI_Resource*> m_attackers;
    std::vector<SAI_Resource*> m_enemiesInRange;
    uint32_t m_visitNumber = 0;

private:
    CTropaBase* LookUpTroop(const svcGestorTropas* troops, uint64_t generation);
};

/// Owns the resources of both sides and the groups built from them. Everything it reaches goes through the
/// current AI context.
class CAI_ResourceManager
{
public:
    /// Two resources closer than this (squared distances compared) share a cluster.
    static constexpr float kClusterDistance = 8000.0f;
    /// Every agent runs once within this many logic steps.
    static constexpr uint32_t kAgentSteps = 17;

    CAI_ResourceManager();
    ~CAI_ResourceManager();
    CAI_ResourceManager(const CAI_ResourceManager&) = delete;
    CAI_ResourceManager& operator=(const CAI_ResourceManager&) = delete;

    /// Registers in the current context and makes the resources of every battalion; false (and empty) when a
    /// record cannot be had.
    bool Init();
    /// Deletes every group and resource; own battalions get their automatic behaviour back and halt.
    void Clear();
    /// One stage of the cycle: refresh, clustering, groups. True when the cycle is complete.
    bool Run();
    void BeginAITick();
    void RunTroopAgents();
    bool AgentsDone() const;
    void UpdateThreatLists();
    void AddTroops(const std::vector<uint32_t>& ids);
    /// Takes the record into its side's list when its battalion exists; the record is dropped otherwise.
    void AddTroopResource(std::unique_ptr<SAI_Resource> resource);
    void DisableTroopAutomatisms();
    void RefreshCombatLinks();

    // Lookups; -1 finds nothing.
    SAI_Resource* FindOwnResource(uint32_t idTropa) const;
    SAI_Resource* FindEnemyResource(uint32_t idTropa) const;
    /// The own resource of the battalion, else the enemy one, else null.
    SAI_Resource* FindResource(uint32_t idTropa) const;
    CAI_Group* FindGroup(int32_t id) const;
    CAI_EnemyGroup* FindEnemyGroup(int32_t id) const;

    void CollectFreeResources(std::vector<SAI_Resource*>& out) const;
    void CollectExtraResources(std::vector<SAI_Resource*>& out) const;
    /// Null when the group cannot start with those resources.
    CAI_Group* CreateGroup(const std::vector<SAI_Resource*>& resources);
    void DeleteGroup(CAI_Group* pGroup);
    /// Out of every controlled group and own cluster (own resource) or enemy cluster (enemy resource).
    void RemoveFromGroups(SAI_Resource* pResource);

    // The cycle's stages, public for the runner's table.
    bool StageManageResources(bool bEntering);
    bool StageOrganizeGroups(bool bEntering);
    bool StageRunGroups(bool bEntering);

    bool m_bInit = false;
    uint32_t m_troopsAgentIterator = 0;
    uint32_t m_incPerIteration = 1;
    int32_t m_nextValidGrpId = 0;
    std::vector<std::unique_ptr<SAI_Resource>> m_resources;
    std::vector<std::unique_ptr<SAI_Resource>> m_enemyResources;
    std::vector<std::unique_ptr<CAI_Group>> m_groups;
    std::vector<std::unique_ptr<CAI_EnemyGroup>> m_enemyGroups;
    std::vector<std::unique_ptr<CAI_EnemyGroup>> m_allyGroups;
    std::vector<uint32_t> m_deferredResources;
    uint32_t m_resourceVisitMagicNumber = 1;
    uint32_t m_groupVisitMagicNumber = 1;
    CStateControl<CAI_ResourceManager, 3> m_SCT_state;

private:
    /// A node's outline test, kept while the node's outline stays the same.
    struct SNodeTest;

    /// The bounds of a run of consecutive own places in UpdateThreatLists.
    struct SAimingBlock
    {
        float lowX, highX, lowZ, highZ;
        bool finite; ///< every place of the run is finite: only then do the bounds rule pairs out
    };

    // Scratch of UpdateThreatLists, one an own resource with a target: the pair loop reads no own record.
    std::vector<float> m_aimingX;
    std::vector<float> m_aimingZ;
    std::vector<SAI_Resource*> m_aiming;
    std::vector<SAimingBlock> m_aimingBlocks;
    std::vector<SNodeTest> m_nodeTests;    ///< the graph's nodes in order, checked at each refresh
    uint64_t m_nodeTestsVersion = 0;       ///< new whenever the tests are made again; 0 before any
    CResourceClustering m_enemyClustering; ///< one a side: each remembers its side's last still state
    CResourceClustering m_allyClustering;
    bool CreateResources();
    void StrengthenOwnTroops();
    void Refresh();
    void Cluster(std::vector<std::unique_ptr<SAI_Resource>>& side,
                 std::vector<std::unique_ptr<CAI_EnemyGroup>>& groups, CResourceClustering& clustering);
    void CheckNodeTests(const CAI_Graph& graph);
    /// The node the graph's NodeAt answers for the resource's position, by the kept outline tests; a node
    /// found by a test is kept in the resource for as long as its position and the tests stay the same.
    CAI_GraphNode* LocateNode(const CAI_Graph& graph, SAI_Resource& resource) const;
    /// LocateNode's work when nothing kept answers: the tests in the nodes' order, else the graph's NodeAt.
    CAI_GraphNode* TestNodes(const CAI_Graph& graph, SAI_Resource& resource) const;
    /// The side number of the current player: 1 attacker, 0 defender.
    static uint32_t OwnSide();
};

/// Fills the resource's m_fightPower from its battalion, the current player's combat model and scales; a zero
/// record without a battalion or outside a player's step.
void ComputeFightPower(SAI_Resource& resource);
/// Gives a battalion that the computer player let go its own automatic behaviour back.
void RestoreAutomatisms(CTropaBase& tropa);
/// Adds a signed percentage bonus to a troop attribute, keeping it within the attribute's range.
uint32_t AddClampedBonus(uint32_t value, int64_t bonus);
} // namespace game
