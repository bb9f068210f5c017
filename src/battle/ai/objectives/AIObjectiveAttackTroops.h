// game::CAI_Objective_AttackTroops, objective kind 0: lines its troops up in an attack line, marches on one
// enemy group along a route that keeps out of the enemy's sight, and fights.
#pragma once

#include "battle/ai/manager/StateControl.h"
#include "battle/ai/objectives/AIObjective.h"
#include "battle/movement/path/CPath.h"
#include "battle/movement/navigation/TSector.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace game
{
class CAI_EnemyGroup;
class CPathPlanner;

class CAI_Objective_AttackTroops final : public CAI_Objective
{
public:
    /// Values of the state runner.
    static constexpr uint32_t ST_IDLE = 0;
    static constexpr uint32_t ST_ACERCANDOSE = 1;
    static constexpr uint32_t ST_ATACANDO = 2;
    /// Extra route cost of a sector the enemy can see.
    static constexpr float kSeenSectorCost = 100000000.0f;
    /// A fight with nothing fought for longer than this is started afresh.
    static constexpr uint32_t kRestartFightSeconds = 10;
    /// The last march order still stands while its destination is this close to the enemy.
    static constexpr float kDestinationNearEnemy = 1000.0f;
    /// Time the march may take before hurrying: 0.1 logic steps a unit of distance plus this many seconds.
    static constexpr float kHurryStepsPerUnit = 0.1f;
    static constexpr uint32_t kHurrySeconds = 180;

    CAI_Objective_AttackTroops();
    ~CAI_Objective_AttackTroops() override;

    bool Init(int32_t id, CAI_Interes* pInterest) override;
    void Run() override;
    bool MatchesInterest(const CAI_Interes* pInterest) const override;
    int32_t GetKind() const override { return OBJ_ATTACK_TROOPS; }
    void ForgetResource(SAI_Resource* pResource) override;
    int32_t GetState() const override;
    void DrawDebug() override;
    void Reset() override;

    /// Plans the route to the enemy around the ground it sees; false when throttled (fewer than seconds of
    /// logic steps since the last planning) or when no route is found, which keeps the previous one.
    bool RecalcPath(float seconds);
    /// The enemy group's centre placed on the ground for the combat group's troops; no position without one.
    TPosMundo EnemyPosition() const;
    /// The enemy group while the resource manager still has it.
    CAI_EnemyGroup* Enemy() const;
    /// Builds the attack line of the group's troops and lays the group's movement out with it.
    void BuildAttackLine();

    // The runner's states, public for its table.
    bool StateIdle(bool bEntering);
    bool StateApproach(bool bEntering);
    bool StateAttack(bool bEntering);

    CAI_EnemyGroup* m_enemy = nullptr; ///< owned by the resource manager; looked up by id before use
    int32_t m_preferredFormation = 0;
    bool m_bHurry = false;
    CPath m_currentPath;
    std::vector<float> m_vXtraSectorData;
    uint32_t m_uLastCalcPathTics = 0;
    CStateControl<CAI_Objective_AttackTroops, 3> m_SCT_state;

private:
    void ChangeState(uint32_t state);
    bool SomethingToFight() const;
    uint32_t GroupMask() const;
    /// Hurries the march when time is running out for a side that is not winning.
    void CheckHurry(const TPosMundo& enemy);

    int32_t m_enemyId = -1;
    std::unique_ptr<CPathPlanner> m_pPlanner;
};
} // namespace game
