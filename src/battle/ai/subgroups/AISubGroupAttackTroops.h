// CAI_SubGroup_AttackTroops: a sub-group and a combat group of its troops in a four-state machine that takes
// the troops to an interesting point and then fights.
#pragma once

#include "battle/ai/subgroups/AISubGroup.h"
#include "battle/ai/subgroups/InterestingPoint.h"
#include "battle/movement/path/CPath.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace game
{
class CAI_Combat;
struct SAI_Resource;
} // namespace game

class CAI_SubGroup_AttackTroops
{
public:
    /// Values of m_state.
    static constexpr int32_t kIdle = 0;
    static constexpr int32_t kApproach = 1;
    static constexpr int32_t kInPosition = 2;
    static constexpr int32_t kFight = 3;
    /// Debug drawing: the point's height above the ground and the heading arrow's length.
    static constexpr float kDebugHeight = 375.0f;
    static constexpr float kDebugArrow = 1000.0f;

    CAI_SubGroup_AttackTroops();
    ~CAI_SubGroup_AttackTroops();
    CAI_SubGroup_AttackTroops(const CAI_SubGroup_AttackTroops&) = delete;
    CAI_SubGroup_AttackTroops& operator=(const CAI_SubGroup_AttackTroops&) = delete;

    bool Init(const std::vector<game::SAI_Resource*>& resources, uint32_t ownerId);
    void Reset();
    /// True when the sub-group's update and the state's step both succeeded; a fight step gives false.
    bool Run();
    void SetInterestingPoint(const SInterestingPoint& point);
    bool IsPointAllowed(const SInterestingPoint& point) const;
    void LaunchAttack();
    void Stop();
    void AddResource(game::SAI_Resource* pResource);
    void RemoveResource(game::SAI_Resource* pResource);
    /// The resource has disappeared, whether or not the sub-group held it.
    void ForgetResource(game::SAI_Resource* pResource);
    bool HasResource(const game::SAI_Resource* pResource) const;
    void DebugDraw() const;
    /// The artillery of the sub-group has a target in reach and nothing that reaches it back.
    bool ArtilleryHasSafeTarget() const;

    int32_t m_state = kIdle;
    bool m_bInit = true; ///< the state was just entered
    std::unique_ptr<game::CAI_Combat> m_pCombat;
    bool m_bDefending = true;
    std::unique_ptr<CAI_SubGroup> m_pSubGroup;
    SInterestingPoint m_interestingPoint;
    SInterestingPoint m_prevPoint;
    uint32_t m_uId = 0; ///< the owner's id
    bool m_bObjectiveReached = false;
    bool m_bLaunchAttack = false;
    game::CPath m_currentPath;
    std::vector<SInterestingPoint> m_forbiddenPoints;
    int32_t m_iEnemyGroup = -1;

private:
    void SetState(int32_t state);
    void EnterState();
    bool StepIdle();
    bool StepApproach();
    bool StepInPosition();
    bool StepFight();
    bool SomethingToFight() const;
    bool PointReached() const;
};
