// The fortress assault: its sub-groups, the march to the fixed points, the bombardment of the nearest
// fortification module and the final attack.
#include "battle/ai/objectives/AIObjectiveFortress.h"

#include "battle/ai/aigroups/AICombat.h"
#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/aigroups/AIGroup.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/objectives/ObjectiveSupport.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/ai/subgroups/AISubGroupAttackTroops.h"
#include "battle/map/Construccion.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/troops/aiqueries/AIOrders.h"
#include "battle/troops/aiqueries/AIQueries.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"
#include "battle/troops/states/TropaState.h"
#include "battle/troops/states/TropaStateAtacandoADistancia.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace game
{
namespace
{
constexpr uint32_t kBuildingKind = 1;

// A resource whose troop pointer is null counts as no artillery, so callers may pass entries that
// have lost their troop.
bool IsArtilleryFortress(const SAI_Resource& resource)
{
    return resource.m_ptrTropa != nullptr && IsArtilleryTroop(*resource.m_ptrTropa);
}

// Module centres lie on the ground plane: the world's X and Z become the x and y of the 2D vector
// used for distances and orders.
TVector2 ModuleCentre(const TModulo& module)
{
    return {module.m_CenterX, module.m_CenterZ};
}

/// A gun firing from its firing state takes a new target unless it is laying or firing at one.
bool AcceptsNewTarget(const CTropaBase& gun)
{
    // A gun without an AI, or whose AI is in any state other than the artillery firing one, is
    // refused, because the cast then yields null.
    const CTropaAI* ai = gun.m_svcDatosTropa.m_pTropaAI;
    const auto* firing =
        ai != nullptr ? dynamic_cast<const TropaState_Art_AtacandoADistancia*>(ai->GetState()) : nullptr;
    return firing != nullptr && !firing->IsLayingOrFiring();
}

// The type is more than a label: ArtilleryArrived and AssaultDone read it back to tell whether the
// main sub-group was sent to the artillery point or to the assault point.
SInterestingPoint FixedPoint(int32_t type, const TVector2& at)
{
    SInterestingPoint point;
    point.m_type = type;
    point.m_Point = at;
    point.m_fFinalAng = CAI_Objective_SanPetersburgo::kFinalHeading;
    return point;
}
} // namespace

CAI_Objective_SanPetersburgo::CAI_Objective_SanPetersburgo() = default;

CAI_Objective_SanPetersburgo::~CAI_Objective_SanPetersburgo() = default;

void CAI_Objective_SanPetersburgo::Reset()
{
    CAI_Objective_AttackTroops2::Reset();
    m_bHasArtillery = false;
    m_bArtillerySplit = false;
    m_phase = kLineUp;
    m_pTargetModule = nullptr;
}

// The sub-groups go first, while the group and combat behind the base class still exist; Reset
// then forgets the target module and puts the phase back to kLineUp.
void CAI_Objective_SanPetersburgo::Shutdown()
{
    DestroySubGroups();
    Reset();
    CAI_Objective_AttackTroops2::Shutdown();
}

// Starts with Shutdown so that an objective already in use can be initialised again. The result of
// the base Init is only returned at the end: the steps between run even when it failed, which is
// why they test their pointers.
bool CAI_Objective_SanPetersburgo::Init(int32_t id, CAI_Interes* pInterest)
{
    Shutdown();
    const bool ok = CAI_Objective::Init(id, pInterest);
    if (const svcDatosAIBatalla* tuning = CurrentTuning())
        CopyAttackTroops2Tuning(*tuning, false);
    m_iEnemy = pInterest != nullptr ? pInterest->m_data.m_idElement : -1;
    if (m_group != nullptr)
        m_originalPos = m_group->m_center;
    // The main combat gives up all its troops before the sub-groups are built, since each
    // sub-group has a combat of its own. The loop walks a copy because removal changes the list it
    // came from.
    if (m_combat != nullptr)
    {
        const std::vector<SAI_Resource*> troops = m_combat->m_resources;
        for (SAI_Resource* resource : troops)
            m_combat->RemoveResource(resource);
    }
    // Must come before the loop below, which switches off the search for troops out of range in
    // the combat of each sub-group just made.
    BuildSubGroups();
    CreatePlanner();
    for (const auto& subGroup : m_subGroups)
        subGroup->m_pCombat->m_objLookForTroopsOutOfRange = false;
    return ok;
}

// Losing the last troop of the group is the one way this objective ends; it does not report
// failure, and the attack phase alone does not finish it.
int32_t CAI_Objective_SanPetersburgo::GetState() const
{
    return m_group == nullptr || m_group->m_resources.empty() ? kStateFinished : 0;
}

// Takes the melee-only troops out of the main list, sends part of them to the flank and puts the
// rest back. With fewer than three escorts nobody goes to the flank.
void CAI_Objective_SanPetersburgo::SplitEscorts(std::vector<SAI_Resource*>& main, std::vector<SAI_Resource*>& flank)
{
    std::vector<SAI_Resource*> escorts;
    std::erase_if(main, [&escorts](SAI_Resource* resource) {
        const bool escort = resource->m_ptrTropa != nullptr && IsMeleeOnlyTroop(*resource->m_ptrTropa);
        if (escort)
            escorts.push_back(resource);
        return escort;
    });
    if (escorts.size() >= 3)
    {
        const auto horse = std::count_if(escorts.begin(), escorts.end(), [](const SAI_Resource* resource) {
            return IsCavalry(*resource->m_ptrTropa);
        });
        // With 1 horse and 4 foot, k = (5 + 1) / 2 - 1 = 2: the horse and the first two foot go to
        // the flank, three of five, and two foot stay.
        int64_t k = static_cast<int64_t>((escorts.size() + 1) / 2) - horse;
        // k is captured by reference so that the count survives if the algorithm copies its
        // predicate. The troop pointer needs no test here, as only resources with a troop became
        // escorts.
        std::erase_if(escorts, [&flank, &k](SAI_Resource* resource) {
            const bool horseman = IsCavalry(*resource->m_ptrTropa);
            // Too many horse leave k below 0, where it never reaches 0: every foot escort goes as well.
            const bool goes = horseman || k != 0;
            if (goes)
                flank.push_back(resource);
            if (!horseman && goes)
                --k;
            return goes;
        });
    }
    main.insert(main.end(), escorts.rbegin(), escorts.rend());
}

// The main sub-group is appended first because the rest of the class reads m_subGroups[0] as the
// main one. The flank exists only when it has troops, hence the size tests before index 1 is used.
// Artillery is looked for after the split, in the main list alone.
void CAI_Objective_SanPetersburgo::BuildSubGroups()
{
    std::vector<SAI_Resource*> main = GroupTroops();
    std::vector<SAI_Resource*> flank;
    SplitEscorts(main, flank);
    m_bHasArtillery =
        std::any_of(main.begin(), main.end(),
                    [](const SAI_Resource* resource) { return IsArtilleryFortress(*resource); });
    AppendSubGroup(main, 0);
    if (!flank.empty())
        AppendSubGroup(flank, 1);
}

// The first module found is kept, even once it is destroyed, because AssaultDone needs that same
// module to see it fall. While nothing is found the pointer stays null and the next call searches
// again.
const TModulo* CAI_Objective_SanPetersburgo::NearestTargetModule()
{
    if (m_pTargetModule != nullptr)
        return m_pTargetModule;
    const SAI_Context* context = GetCurrentAIContext();
    const svcObjetosMapa* objects = context != nullptr ? context->mapObjects : nullptr;
    if (objects == nullptr || m_subGroups.empty() || m_subGroups[0]->m_pSubGroup == nullptr)
        return nullptr;
    const TVector2 centre = m_subGroups[0]->m_pSubGroup->Centre();
    float bestSq = FLT_MAX;
    for (uint32_t index = 0; index < objects->GetObjectCount(); ++index)
    {
        // The same index addresses an object and its construction. A building qualifies only when
        // all the bits of kFlagsDanable are set, not just one of them.
        const CMapObject* object = objects->GetObject(index);
        const CConstruccion* building = objects->GetConstruccion(index);
        if (object == nullptr || building == nullptr || object->m_Kind != kBuildingKind ||
            (object->m_Flags & CConstruccion::kFlagsDanable) != CConstruccion::kFlagsDanable)
            continue;
        for (const TModulo& module : building->m_DatosConstruccion.m_Modulos)
            if (const float d2 = SquaredDistance(ModuleCentre(module), centre); d2 < bestSq)
            {
                bestSq = d2;
                m_pTargetModule = &module;
            }
    }
    return m_pTargetModule;
}

// A module without a building counts as still standing.
bool CAI_Objective_SanPetersburgo::IsDestroyed(const TModulo& module)
{
    const CConstruccion* building = module.m_pConstruccion;
    return building != nullptr && building->IsModuleDestroyed(module.m_Index);
}

// True only for a main sub-group sent to the artillery point, which is the one given the frontal
// type; without guns it holds the assault point and this stays false.
bool CAI_Objective_SanPetersburgo::ArtilleryArrived() const
{
    return !m_subGroups.empty() && m_subGroups[0]->m_interestingPoint.m_type == SInterestingPoint::IPT_FRONTAL_FLANK &&
           m_subGroups[0]->m_bObjectiveReached;
}

// Two different endings, picked by the main sub-group's point: at the artillery point the target
// must be destroyed; at the assault point the troops must have arrived and be idle.
bool CAI_Objective_SanPetersburgo::AssaultDone() const
{
    if (m_subGroups.empty() || m_subGroups[0]->m_pSubGroup == nullptr)
        return false;
    const CAI_SubGroup_AttackTroops& main = *m_subGroups[0];
    // The target is null until Bombard has chosen one, so the march to the artillery point cannot
    // end the assault before that.
    if (main.m_interestingPoint.m_type == SInterestingPoint::IPT_FRONTAL_FLANK)
        return m_pTargetModule != nullptr && IsDestroyed(*m_pTargetModule);
    // Distances are compared squared and the limit counts as arrived: a centre at (35600, 65800)
    // is 600 and 800 off the assault point, exactly 1000 away, and passes.
    const auto settled = [&main](const CAI_SubGroup_AttackTroops& subGroup) {
        return subGroup.m_pSubGroup != nullptr && subGroup.m_pSubGroup->m_command == CAI_SubGroup::kIdle &&
               SquaredDistance(subGroup.m_pSubGroup->Centre(), main.m_interestingPoint.m_Point) <=
                   kArrivalDistance * kArrivalDistance;
    };
    return settled(main) && (m_subGroups.size() < 2 || settled(*m_subGroups[1]));
}

// False when there is no artillery to lose, so that a force without guns is not sent back to the
// march again and again.
bool CAI_Objective_SanPetersburgo::NoArtilleryLeft() const
{
    if (!m_bHasArtillery)
        return false;
    if (m_subGroups.empty())
        return true;
    // The guns are in the main sub-group until the bombardment splits them off; after that they
    // are in the last one, where AppendSubGroup put them.
    const CAI_SubGroup_AttackTroops& holder = m_bArtillerySplit ? *m_subGroups.back() : *m_subGroups[0];
    if (holder.m_pSubGroup == nullptr)
        return true;
    return std::none_of(holder.m_pSubGroup->m_resources.begin(), holder.m_pSubGroup->m_resources.end(),
                        [](const SAI_Resource* resource) { return IsArtilleryFortress(*resource); });
}

// Works on the last sub-group, the one the guns form on entering kBombard, and leaves it alone
// while its own combat is fighting.
void CAI_Objective_SanPetersburgo::Bombard()
{
    if (m_subGroups.empty())
        return;
    CAI_SubGroup_AttackTroops& last = *m_subGroups.back();
    if (last.m_pSubGroup == nullptr || last.m_pCombat == nullptr ||
        last.m_pCombat->m_state == CAI_Combat::kFighting)
        return;
    const TModulo* target = NearestTargetModule();
    if (target == nullptr)
        return;
    const TVector2 at = ModuleCentre(*target);
    for (const SAI_Resource* resource : last.m_pSubGroup->m_resources)
    {
        const CTropaBase* gun = resource->m_ptrTropa;
        if (gun == nullptr || !IsArtilleryTroop(*gun))
            continue;
        const uint32_t action = gun->GetStateAction();
        if (IsInEffectiveRange(*gun, at))
        {
            // Aiming takes at least two runs: the first puts the gun into its firing action, and a
            // later one names the module once the gun is neither laying nor firing.
            if (action != kTropaAtacandoADistancia)
                resource->OrderArtilleryFire();
            else if (AcceptsNewTarget(*gun))
                OrderAttackModule(*resource, *target);
            continue;
        }
        // A gun already on its way keeps its order; otherwise each run would start the move
        // afresh.
        if (action == kTropaIrADestino)
            continue;
        const TVector2 away{resource->m_pos.x - at.x, resource->m_pos.y - at.y};
        const float length = std::sqrt(away.x * away.x + away.y * away.y);
        // A gun exactly on the module's centre has no direction to move in, and dividing by its
        // length of 0 would spoil the target.
        if (!(length > 0.0f))
            continue;
        const float range = EffectiveMaxRange(*gun, at);
        // Moves the gun along its own line to the module until it is at maximum range. With the
        // module at (0, 0), the gun at (3000, 4000) and a range of 2000, the target is (1200,
        // 1600).
        OrderMove(*resource, {at.x + away.x / length * range, at.y + away.y / length * range}, false);
    }
}

// The enemy group's id must be set before LaunchAttack, which is called without arguments. Without
// an enemy group the sub-group keeps its present orders.
void CAI_Objective_SanPetersburgo::AttackNearestEnemyGroup(CAI_SubGroup_AttackTroops& subGroup)
{
    const CAI_ResourceManager* resources = CurrentResourceManager();
    if (resources == nullptr || subGroup.m_pSubGroup == nullptr)
        return;
    const TVector2 centre = subGroup.m_pSubGroup->Centre();
    const CAI_EnemyGroup* nearest = nullptr;
    float bestSq = FLT_MAX;
    for (const std::unique_ptr<CAI_EnemyGroup>& group : resources->m_enemyGroups)
        if (const float d2 = SquaredDistance(group->m_center, centre); d2 < bestSq)
        {
            bestSq = d2;
            nearest = group.get();
        }
    if (nearest == nullptr)
        return;
    subGroup.m_iEnemyGroup = nearest->m_id;
    subGroup.LaunchAttack();
}

// Only notes the change; the work of entering the phase is done by EnterPhase on the next Run,
// after the sub-groups have run.
void CAI_Objective_SanPetersburgo::SetPhase(int32_t phase)
{
    m_phase = phase;
    m_bEntering = true;
}

void CAI_Objective_SanPetersburgo::EnterPhase()
{
    m_bEntering = false;
    switch (m_phase)
    {
    case kLineUp:
        for (const auto& subGroup : m_subGroups)
        {
            subGroup->m_iEnemyGroup = -1;
            BuildLineUp(*subGroup, false);
        }
        break;
    // Also entered a second time when the guns are lost: m_bHasArtillery is false by then, so the
    // main sub-group is sent on to the assault point.
    case kMarch:
    {
        const SInterestingPoint assault = FixedPoint(SInterestingPoint::IPT_RIGHT_FLANK, kAssaultPoint);
        if (!m_subGroups.empty())
            m_subGroups[0]->SetInterestingPoint(
                m_bHasArtillery ? FixedPoint(SInterestingPoint::IPT_FRONTAL_FLANK, kArtilleryPoint) : assault);
        if (m_subGroups.size() > 1)
            m_subGroups[1]->SetInterestingPoint(assault);
        break;
    }
    case kBombard:
        // The flag makes the split happen once. The main sub-group keeps its frontal point, which
        // lets AssaultDone go on watching the target.
        if (m_bHasArtillery && !m_bArtillerySplit && !m_subGroups.empty() && m_subGroups[0]->m_pSubGroup != nullptr)
        {
            std::vector<SAI_Resource*> guns;
            const std::vector<SAI_Resource*> troops = m_subGroups[0]->m_pSubGroup->m_resources;
            for (SAI_Resource* resource : troops)
                if (IsArtilleryFortress(*resource))
                {
                    m_subGroups[0]->RemoveResource(resource);
                    guns.push_back(resource);
                }
            AppendSubGroup(guns, kArtilleryGroupId);
            m_bArtillerySplit = true;
        }
        break;
    default:
        for (const auto& subGroup : m_subGroups)
            AttackNearestEnemyGroup(*subGroup);
        break;
    }
}

// Empty sub-groups are removed before anything runs or is indexed. The phase is entered before its
// checks, so a phase set at the bottom of one run takes effect in the next.
void CAI_Objective_SanPetersburgo::Run()
{
    if (!m_bInit)
        return;
    RunCommon();
    RemoveEmptySubGroups();
    for (const auto& subGroup : m_subGroups)
        subGroup->Run();
    if (m_bEntering)
        EnterPhase();
    switch (m_phase)
    {
    case kLineUp:
        SetPhase(kMarch);
        break;
    case kMarch:
        // A fallen target is tested before arrival, so an assault already decided goes straight to
        // the attack.
        if (AssaultDone())
            SetPhase(kAttack);
        else if (ArtilleryArrived())
            SetPhase(kBombard);
        break;
    case kBombard:
        Bombard();
        if (AssaultDone())
            SetPhase(kAttack);
        else if (NoArtilleryLeft())
        {
            // Cleared before the march is entered again, since that flag decides where the main
            // sub-group goes.
            m_bHasArtillery = false;
            SetPhase(kMarch);
        }
        break;
    default:
        break;
    }
}
} // namespace game
