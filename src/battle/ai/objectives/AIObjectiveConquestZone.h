// game::CAI_Objective_ConquestZone, objective kind 1: takes its troops to a place, holds it deployed around
// the zone, fights what comes into contact and, while waiting, marches out on enemy groups that halt and
// spread just beyond its reach. An auxiliary cavalry group formed by the deployment supports the fights.
#pragma once

#include "battle/ai/manager/StateControl.h"
#include "battle/ai/objectives/AIObjective.h"
#include "battle/movement/navigation/TSector.h"
#include "battle/troops/common/FightPower.h"
#include "core/math/Vector.h"
#include "core/strings/StrHandle.h"

#include <array>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <vector>

class CAI_SubGroup;

namespace game
{
class CAI_EnemyGroup;

class CAI_Objective_ConquestZone : public CAI_Objective
{
public:
    enum EState : uint32_t
    {
        ST_IDLE = 0,
        ST_ACERCANDOSE = 1,
        ST_ESPERANDO = 2,
        ST_DEFENDIENDOSE = 3,
        ST_ACERCANDOSE_ENEMIGO = 4,
    };

    /// Troops nearer than this to the target count as arrived.
    static constexpr float kReachedDistance = 5000.0f;
    /// An enemy this near the target makes the approach a cautious walk.
    static constexpr float kCautiousDistance = 15000.0f;
    /// How far troops march out towards an opportunity.
    static constexpr float kSallyDistance = 7000.0f;
    /// The window of enemy-group samples, about a second apart.
    static constexpr size_t kSamples = 10;

    /// One sample of an enemy group.
    struct TEGData
    {
        CAI_EnemyGroup* m_pEG = nullptr;
        uint32_t m_uEG_ID = 0;
        SAI_FightPower m_FP;
        float m_fTroopsColumn = 0.0f;
        float m_fTroopsPosted = 0.0f;
        float m_fTroopsLine = 0.0f;
        float m_fTroopsTotal = 0.0f;
        float m_fBBX = 0.0f;
        float m_fBBY = 0.0f;
        TVector2 m_vPos{};
    };

    /// A troop's place on the side lines.
    struct SPlacedPosition
    {
        SAI_Resource* m_pResource = nullptr;
        TVector2 m_pos{};
    };

    CAI_Objective_ConquestZone();
    void Serialize() override;
    ~CAI_Objective_ConquestZone() override;

    bool Init(int32_t id, CAI_Interes* pInterest) override;
    void Run() override;
    bool AddResource(SAI_Resource* pResource, bool extra) override;
    void RemoveResource(SAI_Resource* pResource) override;
    bool HasResource(const SAI_Resource* pResource) const override;
    std::vector<SAI_Resource*> GetResources() const override;
    bool MatchesInterest(const CAI_Interes* pInterest) const override;
    int32_t GetKind() const override { return OBJ_CONQUEST_ZONE; }
    bool IsInCombat() const override;
    void ForgetResource(SAI_Resource* pResource) override;
    int32_t GetState() const override { return m_vResources.empty() ? kStateFinished : 0; }
    void DrawDebug() override;
    void Reset() override;

    void ReleaseAuxiliaries();
    bool ZoneReached() const;
    void ComputeInterestingFeatures();
    void ApproachDirect(const TPosMundo& point);
    void ApproachWithCannons();
    void SendReinforcements();
    void SupportAuxCavalry();
    void DetectOpportunities();
    void SampleEnemyGroups();
    void CheckSingleEnemyGroup(const std::vector<CAI_EnemyGroup*>& groups);
    void CheckEnemyGroups(const std::vector<CAI_EnemyGroup*>& groups);
    /// The script's zone centre, used from the next ComputeInterestingFeatures on.
    void SetExternalCenter(const TVector2& center);

    // The states; each answers false, the states change themselves.
    bool StIdle(bool bEntering);
    bool StAcercandose(bool bEntering);
    bool StEsperando(bool bEntering);
    bool StDefendiendose(bool bEntering);
    bool StAcercandoseEnemigo(bool bEntering);
    uint32_t GetCurrentState() const { return SCT_state.GetCurrentState(); }
    const char* GetStateName() const { return SCT_state.GetCurrentStateName(); }

    // The deployment (AIConquestZoneDeploy.cpp).
    void Deploy(bool force);
    bool GarrisonFeatures(std::vector<SAI_Resource*>& L, std::vector<CAI_Interes*>& F);
    bool GarrisonFeaturesFortress(std::vector<SAI_Resource*>& L, std::vector<CAI_Interes*>& F);
    void PlaceElevatedCannons(std::vector<SAI_Resource*>& L);
    void PlaceCannons(std::vector<SAI_Resource*>& L, bool parapets);
    void PlaceCannonsFortress(std::vector<SAI_Resource*>& L);
    void PlaceInfantryBeforeHowitzers(std::vector<SAI_Resource*>& L, bool parapets);
    void PlaceInfantryOnSideLines(std::vector<SAI_Resource*>& L);
    void PlaceCavalryOnSideLines(std::vector<SAI_Resource*>& L);
    void FormAuxCavalry(std::vector<SAI_Resource*>& L);
    void AssignCannonProtectors(std::vector<SAI_Resource*>& L);
    /// The zero vector when no slot was found.
    TVector2 NextSideLineSlot(int32_t side, float width, const SAI_Resource& troop);
    /// The side-line point at radius r on side s, k lines back.
    TVector2 SideLineSlot(int32_t side, float radius, float lines) const;
    /// How far from `from` towards `to` the ground turns up by more than the angle (degrees); 0 for none.
    float CliffDistance(const TVector2& from, const TVector2& to, float angle) const;
    /// The direction of side 0 (left) or 1 (right).
    const TVector2& SideDir(int32_t side) const { return m_posdefDirs[side == 0 ? 1 : 2]; }

    CStateControl<CAI_Objective_ConquestZone, 5> SCT_state;
    TPosMundo m_Pos2Go;
    float m_fPos2GoHeight = 0.0f;
    int32_t m_node = -1;
    uint32_t m_debugColor = 0;
    std::array<std::unique_ptr<CAI_SubGroup>, 3> m_pSubGroups;
    std::vector<CAI_Interes*> m_vInterestingFeatures;
    TVector2 m_IFCenter{};
    float m_IFRadius = 0.0f;
    TVector2 m_IFCenterExterno{};
    bool m_bIFCenterExternoSet = false;
    std::array<TVector2, 3> m_posdefDirs{};
    float m_fSafeRadius = 0.0f;
    std::array<float, 2> m_vSideRadii{};
    std::array<float, 2> m_fSideLines{};
    std::array<float, 2> m_fSideCanyons{};
    float m_fPosDefMaxRadius = 0.0f;
    std::vector<SAI_Resource*> m_vAllCanyons;
    std::vector<TVector2> m_vAllCanyonsPos;
    std::vector<SPlacedPosition> m_vPlacedPositions;
    std::list<std::deque<TEGData>> m_lEGData;
    uint32_t m_uEGTicks = 0;
    bool m_bDetectOpportunities = false;
    std::unique_ptr<CAI_Group> m_pAuxCavalry;
    std::unique_ptr<CAI_Combat> m_pAuxCavCombat;
    TPosMundo m_AuxCavalryPos;
    uint32_t m_uStartTick = 0;
    uint32_t m_uLastCombatTick = 0;
    bool m_bHasCanyons = false;
    TVector2 m_vLastEnemyPos{};
    TVector2 m_vLastEnemyDir{};
    bool m_bTroopsAdded = false;
    bool m_bCalcCliffOffset = false;
    float m_fCliffOffset = 0.0f;
    std::vector<SAI_Resource*> m_vResources;

private:
    /// The centre of this deployment's main enemy, for the garrisons and the high ground.
    TVector2 m_mainEnemyCenter{};
    /// The state changes to S with its entry call.
    void GoToState(uint32_t state);
    /// The troops of the main or the auxiliary combat group are in contact with the enemy.
    bool InContact() const;
    void EnterOpportunity();
    static TEGData Sample(CAI_EnemyGroup& group);
};

/// The script's objective_setCZ_IFCenter: only an objective of kind 1 takes it.
void SetConquestZoneCenter(CAI_Objective* pObjective, float x, float z);
/// The battle's province key from the current player's campaign state; empty without one.
StrHandle BattleProvinceKey();
} // namespace game
