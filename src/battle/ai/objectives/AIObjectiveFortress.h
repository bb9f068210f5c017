// game::CAI_Objective_SanPetersburgo, objective kind 4: the scripted assault of one battlefield's fortress.
// The troops march in up to two sub-groups to two fixed points, the guns bombard the nearest fortification
// module, and when the assault point is reached or the target falls every sub-group attacks the enemy group
// nearest to it.
#pragma once

#include "battle/ai/objectives/AIObjectiveFlankAttack.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <vector>

namespace game
{
struct TModulo;

class CAI_Objective_SanPetersburgo final : public CAI_Objective_AttackTroops2
{
public:
    /// Values of m_phase.
    static constexpr int32_t kLineUp = 0;
    static constexpr int32_t kMarch = 1;
    static constexpr int32_t kBombard = 2;
    static constexpr int32_t kAttack = 3;
    /// The assault's fixed places on its battlefield.
    static constexpr TVector2 kArtilleryPoint{17500.0f, 22500.0f};
    static constexpr TVector2 kAssaultPoint{35000.0f, 65000.0f};
    static constexpr float kFinalHeading = 15469.8603515625f;
    static constexpr float kArrivalDistance = 1000.0f;
    /// Id of the sub-group the guns form for the bombardment.
    static constexpr uint32_t kArtilleryGroupId = 2;

    CAI_Objective_SanPetersburgo();
    ~CAI_Objective_SanPetersburgo() override;

    bool Init(int32_t id, CAI_Interes* pInterest) override;
    void Run() override;
    int32_t GetState() const override;
    void Reset() override;
    void Shutdown() override;
    void BuildSubGroups() override;

    /// The fortification module to bombard, chosen once: the flagged module of a building nearest to the
    /// main sub-group. Null without one.
    const TModulo* NearestTargetModule();
    bool ArtilleryArrived() const;
    bool AssaultDone() const;
    bool NoArtilleryLeft() const;
    void Bombard();
    void AttackNearestEnemyGroup(CAI_SubGroup_AttackTroops& subGroup);

    /// The may-escort troops that go to the flank: every horse, and foot while k (half the escorts rounded
    /// up, less the horse) lasts; the other escorts come back to the main list in reverse order.
    static void SplitEscorts(std::vector<SAI_Resource*>& main, std::vector<SAI_Resource*>& flank);

    bool m_bHasArtillery = false;
    bool m_bArtillerySplit = false;
    int32_t m_phase = kLineUp;
    const TModulo* m_pTargetModule = nullptr; ///< owned by its building

private:
    void SetPhase(int32_t phase);
    void EnterPhase();
    static bool IsDestroyed(const TModulo& module);
};
} // namespace game
