// game::CAI_Objective_AttackTroops2, objective kind 3: attacks one enemy group with its troops split into a
// main and, by chance or by script, a flanking sub-group, each lined up and sent to the best interesting
// point (a flank, the front, or high ground for the guns) before all of them attack.
#pragma once

#include "battle/ai/objectives/AIObjective.h"
#include "battle/ai/subgroups/InterestingPoint.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

class CAI_SubGroup_AttackTroops;

namespace game
{
class CAI_EnemyGroup;
class CPathPlanner;
class svcDatosAIBatalla;

/// The values every flanking and fortress objective of the program shares. The flank probability itself is
/// the script callbacks' shared value (GetATFlankTroopsProb).
struct SAttackTroops2Shared
{
    float artilleryHeightCoef = 0.0f;
    float buildingNearEnoughCoef = 0.0f;
    float distanceToPointCoef = 0.0f;
    float flankVariance = 1.0f;
    float flankAverage = 0.5f;
    bool bCopied = false; ///< the tuning has been copied in
    bool bHComputed = false;
    float H = 0.0f; ///< the random spread of a flank point's retries, fixed at the first use
};
SAttackTroops2Shared& AttackTroops2Shared();
/// Back to the defaults, the flank probability too (between tests).
void ResetAttackTroops2Shared();
/// The script's setting of probability, variance and average.
void SetAttackTroopsFlankVars(float probability, float variance, float average);
/// Copies the tuning in once in the program's life: the three coefficients, and the flank values too
/// unless only the coefficients are asked for.
void CopyAttackTroops2Tuning(const svcDatosAIBatalla& tuning, bool bFlankValues);

class CAI_Objective_AttackTroops2 : public CAI_Objective
{
public:
    static constexpr int32_t kPlanning = 0;
    static constexpr int32_t kAdvancing = 1;
    static constexpr int32_t kAttacking = 2;
    /// Runs between two choices of the points.
    static constexpr uint32_t kRecalcRuns = 30;
    /// Draws of a flanking count before the last value is taken into range.
    static constexpr uint32_t kMaxFlankDraws = 16;
    /// A flank point is taken where the map puts it this close.
    static constexpr float kLocateTolerance = 500.0f;
    static constexpr uint32_t kLocateRetries = 3;
    // Scores.
    static constexpr float kScoreTaken = -10000.0f;
    static constexpr float kScoreUnsafe = -15000.0f;
    static constexpr float kScoreFloor = -9999.0f;
    static constexpr float kFeatureReach = 15000.0f;
    static constexpr float kFeatureMinDistance = 6000.0f;
    static constexpr float kThreatShare = 0.15f;
    /// More than this share of the enemy fighting engages it.
    static constexpr float kEngagedShare = 0.6f;

    CAI_Objective_AttackTroops2();
    ~CAI_Objective_AttackTroops2() override;

    bool Init(int32_t id, CAI_Interes* pInterest) override;
    void Run() override;
    bool AddResource(SAI_Resource* pResource, bool extra) override;
    void RemoveResource(SAI_Resource* pResource) override;
    bool MatchesInterest(const CAI_Interes* pInterest) const override;
    int32_t GetKind() const override { return OBJ_ATTACK_TROOPS2; }
    bool IsInCombat() const override;
    void ForgetResource(SAI_Resource* pResource) override;
    int32_t GetState() const override;
    void DrawDebug() override;
    void Reset() override;
    virtual void Shutdown();
    virtual void DestroySubGroups();
    virtual void BuildSubGroups();

    /// Troops to send round the flank: by the set percentage, else by chance.
    int32_t FlankTroopCount() const;
    /// The same for a group of that many troops and guns; a percentage below 0 lets chance decide.
    static int32_t FlankTroopCountFor(int32_t troops, int32_t guns, float percentage);
    /// The n weakest shooters that are not guns go to the flank; the rest stay in the main list.
    static void SplitTroops(const std::vector<SAI_Resource*>& troops, int32_t n, std::vector<SAI_Resource*>& main,
                            std::vector<SAI_Resource*>& flank);
    void AssignArtilleryEscorts();
    /// Protectors among the troops take the guns in turns of 2, 1, 2, 1 ...
    static void AssignEscorts(const std::vector<SAI_Resource*>& troops);
    void BuildLineUp(CAI_SubGroup_AttackTroops& subGroup, bool hard);
    /// Kind 0 left flank, 1 right flank, 2 front; false (and an invalid point) when there is none.
    bool FlankPoint(int32_t kind, SInterestingPoint& out) const;
    float ScorePoint(const SInterestingPoint& point, const CAI_SubGroup_AttackTroops& subGroup) const;
    bool PlanPath(CAI_SubGroup_AttackTroops& subGroup);
    void ChooseTargets();
    void RemoveEmptySubGroups();
    bool EnemyEngaged() const;
    /// The enemy group attacked, while the resource manager knows it.
    CAI_EnemyGroup* EnemyGroup() const;
    bool IsHard() const;

    int32_t m_iEnemy = -1;
    std::vector<std::unique_ptr<CAI_SubGroup_AttackTroops>> m_subGroups;
    uint32_t m_uRecalcInterestingPointsTimer = 0;
    TVector2 m_originalPos{};
    bool m_bForm = true;
    bool m_bEntering = true;
    float m_fMinFlankDistance = 0.0f;
    float m_fMaxFlankDistance = 0.0f;
    float m_fDefaultFlankDistance = 0.0f;
    float m_fFlankTroopsPercentage = -1.0f;
    std::unique_ptr<CPathPlanner> m_pPlanner;
    int32_t m_state = kPlanning;
    std::vector<float> m_vXtraSectorData;

protected:
    void CreatePlanner();
    /// The troops of the objective's group.
    std::vector<SAI_Resource*> GroupTroops() const;
    uint32_t GroupMask() const;
    void AppendSubGroup(const std::vector<SAI_Resource*>& troops, uint32_t id);

private:
    bool StepPlanning();
    bool StepAdvancing();
    bool StepAttacking();
    /// Counts down the runs to the next choice of points, choosing when they are up.
    void RecalcTimerStep();
    void TakeReinforcements();
};
} // namespace game
