// The conquest-zone objective's deployment: the zone it holds, the main enemy, the high ground's edge, and
// the fixed order in which garrisons, guns, infantry and cavalry are placed around the zone.
#include "battle/ai/aigroups/AICombat.h"
#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/aigroups/AIGroup.h"
#include "battle/ai/agents/AITroop.h"
#include "battle/ai/groups/GestorGruposBatalla.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/objectives/AIObjectiveConquestZone.h"
#include "battle/ai/objectives/ConquestZoneShared.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/ai/player/DatosAIBatalla.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/map/Construccion.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/mode/scenario/Escenario.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/navigation/CSectorWalk.h"
#include "battle/movement/path/CPath.h"
#include "battle/movement/path/CPathPlanner.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/aiqueries/AIDeployment.h"
#include "battle/troops/aiqueries/AIOrders.h"
#include "battle/troops/aiqueries/AIQueries.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"
#include "core/messaging/ReceptorMsg.h"

#include <algorithm>
#include <cmath>

namespace game
{
namespace
{
// Places a conquest-zone objective's troops around its zone, facing the main enemy group.
// ComputeInterestingFeatures must have set the zone's centre and radius; Deploy then picks the
// enemy, derives the front and side directions and runs the placing steps over L, the list of
// troops still free. Garrisons, guns and cavalry leave L once posted, while infantry on the side
// lines stays in it so that it can be chosen to protect guns. The steps share m_vSideRadii and
// m_fSideLines, which record how far out and how many lines deep each side is filled, so a later
// step carries on where the one before stopped.
constexpr float kCos30 = 0.8660254f;
constexpr float kCos60 = 0.5f;
/// Scales the squared distance of an enemy group into its fight-power's range for the main-enemy score.
constexpr float kEnemyDistanceScale = 8.8831956e-11f;
constexpr float kGunSpacing = 1000.0f;
constexpr float kWideTroop = 2750.0f;
constexpr float kNarrowTroop = 1000.0f;
constexpr uint32_t kSlotMask = 0xDE3FF;

const SAI_Context* Context()
{
    return GetCurrentAIContext();
}

// Null both for a resource without a troop and for a troop without an AI, so callers need a single
// check.
CTropaAI* TroopAI(const SAI_Resource& resource)
{
    return resource.m_ptrTropa != nullptr ? resource.m_ptrTropa->m_svcDatosTropa.m_pTropaAI : nullptr;
}

bool CanTake(const SAI_Resource& resource, uint32_t kind)
{
    const CTropaAI* ai = TroopAI(resource);
    return ai != nullptr && ai->IsFormationAvailable(kind, false);
}

/// The deepest line the troop may take (4, 2, 1), 0 for none.
uint32_t DeepestLine(const SAI_Resource& resource)
{
    const CTropaAI* ai = TroopAI(resource);
    return ai != nullptr ? ai->BestLineKind(false) : 0;
}

void ChangeToDeepestLine(const SAI_Resource& resource, float heading)
{
    CTropaAI* ai = TroopAI(resource);
    if (ai == nullptr)
        return;
    // A troop that can take no line keeps the formation it has.
    if (const uint32_t kind = ai->BestLineKind(false); kind != 0)
        ai->ChangeFormation(kind, heading, 4, false);
}

uint32_t Mask(const SAI_Resource& resource)
{
    // Without a troop the mask has its 20 low bits set, the same value CliffDistance uses for its
    // own lookups.
    return resource.m_ptrTropa != nullptr ? resource.m_ptrTropa->m_svcDatosTropa.m_uFlagsTipoTerreno : 0xFFFFF;
}

// Moves a wanted point to where the navigation map places it for this troop's terrain flags.
// Without a map the point is used as it stands, so a caller can tell a shifted slot by comparing
// the two.
TVector2 LocateFor(const TVector2& point, const SAI_Resource& resource)
{
    const SAI_Context* context = Context();
    if (context == nullptr || context->navMap == nullptr)
        return point;
    return context->navMap->Locate(point, Mask(resource)).pos;
}

float Heading(const TVector2& dir)
{
    // x is the first argument, so the angle is counted from the y axis towards x: (0, 1) gives 0
    // and (1, 0) gives a quarter turn, about 1.57.
    return std::atan2(dir.x, dir.y);
}

void SendFacing(const SAI_Resource& resource, const TVector2& point, const TVector2& dir)
{
    OrderMoveAndFace(resource, point, true, Heading(dir));
}

void Remove(std::vector<SAI_Resource*>& list, const SAI_Resource* pResource)
{
    list.erase(std::remove(list.begin(), list.end(), pResource), list.end());
}

void RemoveAll(std::vector<SAI_Resource*>& list, const std::vector<SAI_Resource*>& gone)
{
    std::erase_if(list, [&gone](const SAI_Resource* r) { return std::find(gone.begin(), gone.end(), r) != gone.end(); });
}

bool IsCannon(const SAI_Resource& resource)
{
    return resource.m_ptrTropa != nullptr && (resource.m_ptrTropa->m_svcDatosTropa.m_TipoTropa & 0x2A000u) != 0;
}

bool IsHowitzer(const SAI_Resource& resource)
{
    return resource.m_ptrTropa != nullptr && (resource.m_ptrTropa->m_svcDatosTropa.m_TipoTropa & 0x14000u) != 0;
}

void SortByPower(std::vector<SAI_Resource*>& list)
{
    // Strongest first. The stable sort leaves equal troops in list order, so the same list gives
    // the same deployment.
    std::stable_sort(list.begin(), list.end(), [](const SAI_Resource* a, const SAI_Resource* b)
                     { return a->m_fightPower.m_global > b->m_fightPower.m_global; });
}

/// The map object's kind; -1 without one.
int32_t ObjectKind(int32_t index)
{
    const SAI_Context* context = Context();
    if (context == nullptr || context->mapObjects == nullptr || index < 0)
        return -1;
    const CMapObject* object = context->mapObjects->GetObject(static_cast<uint32_t>(index));
    return object != nullptr ? static_cast<int32_t>(object->m_Kind) : -1;
}

const TModulo* ModuleOf(int32_t index, int32_t module)
{
    const SAI_Context* context = Context();
    if (context == nullptr || context->mapObjects == nullptr || index < 0 || module < 0)
        return nullptr;
    const CConstruccion* building = context->mapObjects->GetConstruccion(static_cast<uint32_t>(index));
    return building != nullptr ? building->GetModulo(static_cast<uint32_t>(module)) : nullptr;
}

bool MayOccupy(int32_t index, const SAI_Resource& resource, int32_t module)
{
    const SAI_Context* context = Context();
    if (context == nullptr || context->mapObjects == nullptr || index < 0 || module < 0 ||
        resource.m_ptrTropa == nullptr)
        return false;
    const CConstruccion* building = context->mapObjects->GetConstruccion(static_cast<uint32_t>(index));
    return building != nullptr &&
           building->CanGarrison(resource.m_ptrTropa->m_svcDatosTropa, static_cast<uint32_t>(module), 0);
}

/// A TI_ZONA_ELEVADA feature wants the best shooter, a TI_PARAPETO one the best holder outside buildings.
SAI_Resource* BestResourceForFeature(const CAI_Interes& feature, const std::vector<SAI_Resource*>& list)
{
    SAI_Resource* best = nullptr;
    float bestValue = 0.0f;
    for (SAI_Resource* resource : list)
    {
        float value = 0.0f;
        if (feature.m_type == TI_ZONA_ELEVADA)
            value = resource->m_fightPower.m_distance;
        else if (feature.m_type == TI_PARAPETO && !InBuilding(*resource))
            value = resource->m_fightPower.m_post;
        else
            continue;
        // A value of zero does not qualify, and on a tie the earlier resource stays. The result is
        // null when nobody fits.
        if (value != 0.0f && (best == nullptr || value > bestValue))
        {
            best = resource;
            bestValue = value;
        }
    }
    return best;
}

/// Troop message that makes a gun unlimber where it stands.
constexpr uint32_t kMsgDeployGun = 47;

void OrderArtilleryDeploy(const SAI_Resource& resource)
{
    if (resource.m_ptrTropa == nullptr)
        return;
    sMsg msg = sMsg::Make(kMsgDeployGun, 0, 0, 0, 0, 0);
    SendMsg(resource.m_ptrTropa->m_svcDatosTropa.m_Nombre, &msg);
}
} // namespace

// --- Shared helpers -----------------------------------------------------------------------------------

void TroopsOfClass(const std::vector<SAI_Resource*>& list, uint32_t clase, std::vector<SAI_Resource*>& out)
{
    for (SAI_Resource* resource : list)
    {
        const CTropaBase* tropa = resource->m_ptrTropa;
        if (tropa == nullptr || tropa->m_svcDatosTropa.m_ClaseTropa != clase)
            continue;
        const CTropaAI* ai = tropa->m_svcDatosTropa.m_pTropaAI;
        // A troop in hand-to-hand combat is left out, so orders given to the resulting list do not
        // pull it from the fight.
        if (ai != nullptr && ai->IsInMeleeCombat())
            continue;
        // Appends without clearing, so the caller's list must start empty unless several classes
        // are to be gathered in it.
        out.push_back(resource);
    }
}

bool InBuilding(const SAI_Resource& resource)
{
    return resource.m_ptrTropa != nullptr && resource.m_ptrTropa->m_svcDatosTropa.m_idEdificio != kNingunId;
}

std::vector<SAI_Resource*>* DefendedTroops(SAI_Resource& resource)
{
    // Infantry and cavalry agents keep such a list; other agents, or none, give null. The pointer
    // leads into the agent itself and is good as long as that agent lives.
    if (auto* infantry = dynamic_cast<CAI_Infantry*>(resource.m_pTroop.get()))
        return &infantry->m_defendedTroops;
    if (auto* cavalry = dynamic_cast<CAI_Cavalry*>(resource.m_pTroop.get()))
        return &cavalry->m_defendedTroops;
    return nullptr;
}

void ClearDefendedTroops(SAI_Resource& resource)
{
    if (std::vector<SAI_Resource*>* defended = DefendedTroops(resource))
        defended->clear();
}

float TerrainHeightAt(const TVector2& point)
{
    const SAI_Context* context = Context();
    return context != nullptr ? GetTerrainHeight(context->scenario, point) : 0.0f;
}

// --- The zone -----------------------------------------------------------------------------------------

void CAI_Objective_ConquestZone::ComputeInterestingFeatures()
{
    m_vInterestingFeatures.clear();
    const SAI_Context* context = Context();
    // Without tuning data the radius is the largest float, which in effect sets no limit.
    const float radius = context != nullptr && context->tuning != nullptr
                             ? context->tuning->CZ_POSDEF_VALUES.FEATURES_RADIUS
                             : 3.4028235e38f;
    // A negative radius would pass the squared test everywhere: it stands for an empty zone.
    if (radius >= 0.0f)
        SelectInterestsNear(m_Pos2Go.pos, radius, m_vInterestingFeatures);
    const TVector2 target = m_Pos2Go.pos;
    // Nearest first, and GarrisonFeatures walks the list in this order, so the parapets closest to
    // the objective's point choose their troops first.
    std::stable_sort(m_vInterestingFeatures.begin(), m_vInterestingFeatures.end(),
                     [&target](const CAI_Interes* a, const CAI_Interes* b)
                     { return CZDistanceSq(a->m_pos, target) < CZDistanceSq(b->m_pos, target); });
    TVector2 sum{};
    size_t parapets = 0;
    for (const CAI_Interes* feature : m_vInterestingFeatures)
        if (feature->m_type == TI_PARAPETO)
        {
            sum = sum + feature->m_pos;
            ++parapets;
        }
    // A centre set from outside wins over the parapets' average. The objective's own point is the
    // last resort, which also keeps the average from dividing by zero.
    if (m_bIFCenterExternoSet)
        m_IFCenter = m_IFCenterExterno;
    else if (parapets > 0)
        m_IFCenter = sum * (1.0f / static_cast<float>(parapets));
    else
        m_IFCenter = m_Pos2Go.pos;
    float farthest = 0.0f;
    for (const CAI_Interes* feature : m_vInterestingFeatures)
        if (feature->m_type == TI_PARAPETO)
            farthest = std::max(farthest, std::sqrt(CZDistanceSq(feature->m_pos, m_IFCenter)));
    // Reaches 500 beyond the farthest parapet, so a zone without parapets has a radius of exactly
    // 500. Distances are taken from m_IFCenter, which is why the centre has to be settled first.
    m_IFRadius = 500.0f + farthest;
}

// --- Deploy -------------------------------------------------------------------------------------------

void CAI_Objective_ConquestZone::Deploy(bool force)
{
    // The steps strike used troops and features off these copies; the objective's own lists stay
    // whole for the next deployment.
    std::vector<SAI_Resource*> L = m_vResources;
    std::vector<CAI_Interes*> F = m_vInterestingFeatures;
    // Riders already in the auxiliary group keep that task and are not placed again.
    if (m_pAuxCavalry != nullptr)
        RemoveAll(L, m_pAuxCavalry->m_resources);
    const SAI_Context* context = Context();
    const svcDatosAIBatalla* tuning = context != nullptr ? context->tuning : nullptr;
    m_fPosDefMaxRadius = tuning != nullptr ? tuning->CZ_POSDEF_VALUES.MAX_RADIUS : 3.4028235e38f;
    // Leaves at least 3000 between the zone's radius and the limit, room for one wide troop of
    // 2750. Written as a negated test so that a NaN limit is replaced as well.
    if (!(m_fPosDefMaxRadius >= m_IFRadius + 3000.0f))
        m_fPosDefMaxRadius = m_IFRadius + 3000.0f;
    // Without an enemy group there is no direction to face, so the troops keep the orders they
    // have.
    if (context == nullptr || context->resourceManager == nullptr || context->resourceManager->m_enemyGroups.empty())
        return;
    const CAI_EnemyGroup* mainEnemy = nullptr;
    float bestScore = 0.0f;
    for (const std::unique_ptr<CAI_EnemyGroup>& group : context->resourceManager->m_enemyGroups)
    {
        // The lowest score wins, so a near and weak group is preferred. At a distance of 100000
        // the scaled square is about 0.89, which adds 0.44 to half the group's power.
        const float score = 0.5f * (CZDistanceSq(m_IFCenter, group->m_center) * kEnemyDistanceScale) +
                            0.5f * group->m_fightPower.m_global;
        if (mainEnemy == nullptr || score < bestScore)
        {
            mainEnemy = group.get();
            bestScore = score;
        }
    }
    m_mainEnemyCenter = mainEnemy->m_center;
    // Starting values for the side slots: the lines begin at the zone's radius. PlaceCannons
    // replaces the radii when it has guns to place.
    m_vSideRadii = {m_IFRadius, m_IFRadius};
    m_fSideLines = {0.0f, 0.0f};
    const TVector2 toEnemy = mainEnemy->m_center - m_IFCenter;
    const float length = std::sqrt(toEnemy.x * toEnemy.x + toEnemy.y * toEnemy.y);
    // An enemy standing on the centre gives no direction: the last one holds, (0, 1) when there is none.
    TVector2 dir0 = length > 0.0f ? toEnemy * (1.0f / length) : m_vLastEnemyDir;
    if (dir0.x == 0.0f && dir0.y == 0.0f)
        dir0 = {0.0f, 1.0f};
    m_posdefDirs[0] = dir0;
    // The two sides are the front direction turned a quarter each way: (0, 1) gives (-1, 0) and
    // (1, 0).
    m_posdefDirs[1] = {-dir0.y, dir0.x};
    m_posdefDirs[2] = {dir0.y, -dir0.x};
    // Unless forced, nothing is moved while the enemy's direction is within 30 degrees of the last
    // one, so small shifts do not set the whole line marching. A zero last direction gives 0 and
    // lets the deployment go on.
    if (!force && dir0.x * m_vLastEnemyDir.x + dir0.y * m_vLastEnemyDir.y >= kCos30)
        return;
    // How far the high ground runs from the centre towards the enemy; SideLineSlot moves its slots
    // forward by this much. With the switch off, the value already held is used.
    if (m_bCalcCliffOffset)
        m_fCliffOffset = CliffDistance(m_IFCenter, m_IFCenter + dir0 * m_fPosDefMaxRadius, 10.0f);
    m_vPlacedPositions.clear();

    const bool brandenburgo = IsBattleProvince("BRANDENBURGO");
    const bool letonia = IsBattleProvince("LETONIA");
    {
        std::vector<CAI_Interes*> interests =
            context->player != nullptr ? context->player->GetInterests() : std::vector<CAI_Interes*>{};
        // A province with a branch of its own counts as scripted, even the empty branch for
        // BRANDENBURGO and LETONIA, whose differences lie in the steps further down. For a
        // scripted battle the combat's m_objLookForTroopsOutOfRange is switched off.
        bool scripted = true;
        if (IsBattleProvince("INGLATERRA"))
            DeployByTotalPower(interests, L, false);
        else if (letonia && m_interest != nullptr && m_interest->m_type == TI_OBJETIVO_MAPA)
            DeployByRange(interests, L, false);
        else if (brandenburgo || letonia)
        {
        }
        else if (IsBattleProvince("AUSTRIA"))
            DeployArtilleryWithEscorts(interests, L, false);
        else if (IsBattleProvince("I_FRANCIA"))
            DeployArtilleryToZone(interests, L, false);
        else
            scripted = false;
        if (scripted && m_combat != nullptr)
            m_combat->m_objLookForTroopsOutOfRange = false;
    }
    // Becomes true when GarrisonFeatures meets a parapet, manned or not. The gun line, and the
    // infantry in front of it, then start outside the zone's radius instead of at its centre.
    bool parapets = false;
    if (brandenburgo)
        parapets = GarrisonFeaturesFortress(L, F);
    else if (!letonia)
        parapets = GarrisonFeatures(L, F);
    // Must run before PlaceCannons, which takes the artillery still left in L.
    PlaceElevatedCannons(L);
    if (brandenburgo)
        PlaceCannonsFortress(L);
    else if (!letonia)
        PlaceCannons(L, parapets);
    PlaceInfantryBeforeHowitzers(L, parapets);
    PlaceInfantryOnSideLines(L);
    // Takes the riders it handles out of L, so FormAuxCavalry, which comes next, finds just the
    // ones held back for it.
    PlaceCavalryOnSideLines(L);
    FormAuxCavalry(L);
    // Comes last because it needs the gun positions and the places recorded for the infantry.
    AssignCannonProtectors(L);
    // Stored only when a deployment was carried through. The 30-degree test therefore compares
    // with the direction the troops were last sent to face, and a slow turn adds up until it
    // passes the limit.
    m_vLastEnemyPos = mainEnemy->m_center;
    m_vLastEnemyDir = dir0;
}

bool CAI_Objective_ConquestZone::GarrisonFeatures(std::vector<SAI_Resource*>& L, std::vector<CAI_Interes*>& F)
{
    bool anyParapet = false;
    // k moves on when a feature stays in the list. A garrisoned feature is erased, and the next
    // one slides into position k.
    for (size_t k = 0; k < F.size();)
    {
        CAI_Interes* feature = F[k];
        if (feature->m_type != TI_PARAPETO)
        {
            ++k;
            continue;
        }
        // Set before a troop is sought, so the result says that the zone has parapets, not that
        // one was manned.
        anyParapet = true;
        SAI_Resource* best = BestResourceForFeature(*feature, L);
        if (best == nullptr)
        {
            ++k;
            continue;
        }
        const int32_t element = feature->m_data.m_idElement;
        const int32_t module = feature->m_data.m_idModulo;
        // Only the best holder is asked. If it may not enter, the feature is passed over without
        // trying a second choice.
        const bool ok = MayOccupy(element, *best, module);
        if (ObjectKind(element) == 3)
        {
            if (const TModulo* mod = ModuleOf(element, module))
            {
                TVector2 u = best->m_pos - TVector2{mod->m_CenterX, mod->m_CenterZ};
                const float len = std::sqrt(u.x * u.x + u.y * u.y);
                // A troop standing exactly on the module's centre keeps a zero vector, which fails
                // the angle test below.
                u = len > 0.0f ? u * (1.0f / len) : u;
                const float a = mod->m_Angulo * 3.14159265f / 180.0f;
                // For this kind of object the troop's bearing from the module must lie within 60
                // degrees of the axis (cos a, -sin a), on either side of the module. With a = 0
                // the axis is x: a troop straight along y gives 0, and the feature is passed over.
                if (std::fabs(u.x * std::cos(a) - u.y * std::sin(a)) < kCos60)
                {
                    ++k;
                    continue;
                }
            }
        }
        if (!ok || m_group == nullptr)
        {
            ++k;
            continue;
        }
        m_group->PostResourceInBuilding(best, static_cast<uint32_t>(element), static_cast<uint32_t>(module),
                                        m_mainEnemyCenter);
        Remove(L, best);
        // The feature leaves F together with its troop leaving L, so neither can be used a second
        // time in this pass.
        F.erase(F.begin() + static_cast<std::ptrdiff_t>(k));
    }
    return anyParapet;
}

bool CAI_Objective_ConquestZone::GarrisonFeaturesFortress(std::vector<SAI_Resource*>& L,
                                                           std::vector<CAI_Interes*>& F)
{
    std::vector<CAI_Interes*> P;
    CAI_Interes* M = nullptr;
    for (CAI_Interes* feature : F)
    {
        if (feature->m_type != TI_PARAPETO)
            continue;
        // Kind 3 parapets are gathered in P and kind 2 ones are left out. Of the rest, including
        // one without a map object, the last found becomes M, whose modules are manned one by one.
        const int32_t kind = ObjectKind(feature->m_data.m_idElement);
        if (kind == 3)
            P.push_back(feature);
        else if (kind != 2)
            M = feature;
    }
    if (m_group == nullptr)
        return false;
    const TVector2 enemy = m_mainEnemyCenter;
    // Module 0 of M gets the best holder. That troop leaves L before the infantry list is built,
    // so it is not offered again below.
    if (M != nullptr)
        if (SAI_Resource* best = BestResourceForFeature(*M, L);
            best != nullptr && MayOccupy(M->m_data.m_idElement, *best, 0))
        {
            m_group->PostResourceInBuilding(best, static_cast<uint32_t>(M->m_data.m_idElement), 0, enemy);
            Remove(L, best);
        }
    std::vector<SAI_Resource*> infantry;
    InfantryOf(L, infantry);
    // Shared by the calls below and moving forward only: a troop turned down for one module is not
    // offered for a later one.
    size_t next = 0;
    auto garrisonNext = [&](int32_t element, int32_t module, bool outsideOnly)
    {
        while (next < infantry.size())
        {
            SAI_Resource* troop = infantry[next++];
            if ((!outsideOnly || !InBuilding(*troop)) && MayOccupy(element, *troop, module))
            {
                m_group->PostResourceInBuilding(troop, static_cast<uint32_t>(element), static_cast<uint32_t>(module),
                                                enemy);
                Remove(L, troop);
                return;
            }
        }
    };
    // The P parapets take only troops outside buildings, while the modules of M may also take one
    // that is already inside.
    for (const CAI_Interes* feature : P)
        garrisonNext(feature->m_data.m_idElement, feature->m_data.m_idModulo, true);
    // The modules are filled in this fixed order, so when the infantry runs out the last ones
    // named stay empty.
    if (M != nullptr)
        for (const int32_t module : {4, 1, 5, 2, 6, 3})
            garrisonNext(M->m_data.m_idElement, module, false);
    // Always false, and Deploy passes it on as its parapets flag, so PlaceInfantryBeforeHowitzers
    // counts from the centre.
    return false;
}

void CAI_Objective_ConquestZone::PlaceElevatedCannons(std::vector<SAI_Resource*>& L)
{
    const SAI_Context* context = Context();
    if (context == nullptr || context->tuning == nullptr || !context->tuning->m_bCZUseElevatedCannons ||
        context->interestManager == nullptr)
        return;
    std::vector<SAI_Resource*> A;
    std::vector<SAI_Resource*> C;
    std::vector<SAI_Resource*> I;
    ArtilleryOf(L, A);
    CavalryOf(L, C);
    InfantryOf(L, I);
    const TVector2 dir0 = m_posdefDirs[0];
    const TVector2 enemy = m_mainEnemyCenter;
    size_t gun = 0;
    for (const std::unique_ptr<CAI_Interes>& zone : context->interestManager->m_interests)
    {
        if (gun >= A.size())
            break;
        if (zone->m_type != TI_ZONA_INTERESANTE)
            continue;
        const TVector2 d = zone->m_pos - m_Pos2Go.pos;
        const float d2 = d.x * d.x + d.y * d.y;
        // These are squared distances: the zone must lie between 500 and 20000 from the
        // objective's point, and not behind it as seen towards the enemy.
        if (d2 < 250000.0f || d2 > 400000000.0f || d.x * dir0.x + d.y * dir0.y < 0.0f)
            continue;
        const auto& near = zone->getNearInterests();
        // The zone counts only when a TI_ZONA_ELEVADA is among its near interests.
        if (std::none_of(near.begin(), near.end(), [](const CAI_Interes* n) { return n->m_type == TI_ZONA_ELEVADA; }))
            continue;
        TVector2 e = enemy - zone->m_pos;
        const float len = std::sqrt(e.x * e.x + e.y * e.y);
        e = len > 0.0f ? e * (1.0f / len) : dir0;
        // The gun goes forward to the edge facing the enemy, looked for up to 5000 ahead.
        // CliffDistance gives 0 when it finds none, and the gun then stands at the zone's own
        // position.
        const TVector2 p = zone->m_pos + e * CliffDistance(zone->m_pos, zone->m_pos + e * 5000.0f, 10.0f);
        SAI_Resource* cannon = A[gun];
        // An escort is taken only while its class has three or more troops in the list, so at
        // least two remain for the zone. Cavalry is asked before infantry, and when neither can
        // spare a troop the search ends and the remaining guns stay in L.
        if (C.size() >= 3)
        {
            ++gun;
            SAI_Resource* rider = C.front();
            SendFacing(*cannon, p, e);
            // The rider waits 2100 behind the gun, on the side away from the enemy.
            SendFacing(*rider, p - e * 2100.0f, e);
            Remove(L, cannon);
            Remove(L, rider);
            C.erase(C.begin());
            // The gun replaces whatever the escort defended before. Both have left L, so
            // AssignCannonProtectors does not clear this link later.
            if (std::vector<SAI_Resource*>* defended = DefendedTroops(*rider))
            {
                defended->clear();
                defended->push_back(cannon);
            }
        }
        else if (I.size() >= 3)
        {
            ++gun;
            SAI_Resource* foot = I.front();
            SendFacing(*cannon, p, e);
            TVector2 target = p - e * 1500.0f;
            // A troop that can take formation kind 1 is put in line and stands closer behind the
            // gun, 1000 instead of 1500.
            if (CanTake(*foot, 1))
            {
                target = p - e * 1000.0f;
                ChangeToDeepestLine(*foot, Heading(dir0));
            }
            SendFacing(*foot, target, e);
            Remove(L, cannon);
            Remove(L, foot);
            I.erase(I.begin());
            if (std::vector<SAI_Resource*>* defended = DefendedTroops(*foot))
            {
                defended->clear();
                defended->push_back(cannon);
            }
        }
        else
            break;
    }
}

// Counts outwards along the side by radius and 1000 back from the enemy per line, then moves
// forward by the cliff offset. With radius 1500, one line and an offset of 200 the slot lies 1500
// to the side and 800 behind the centre.
TVector2 CAI_Objective_ConquestZone::SideLineSlot(int32_t side, float radius, float lines) const
{
    const TVector2 dir0 = m_posdefDirs[0];
    return m_IFCenter + SideDir(side) * radius - dir0 * (1000.0f * lines) + dir0 * m_fCliffOffset;
}

void CAI_Objective_ConquestZone::PlaceCannons(std::vector<SAI_Resource*>& L, bool parapets)
{
    // Cleared before the check for guns, so without any the later steps do not work with positions
    // from an earlier deployment.
    m_vAllCanyons.clear();
    m_vAllCanyonsPos.clear();
    m_fSideCanyons = {0.0f, 0.0f};
    std::vector<SAI_Resource*> G;
    ArtilleryOf(L, G);
    if (G.empty())
        return;
    // Guns that IsCannon accepts come first and the stronger ones lead within each kind, so these
    // get the slots nearest the centre.
    std::stable_sort(G.begin(), G.end(),
                     [](const SAI_Resource* a, const SAI_Resource* b)
                     {
                         if (IsCannon(*a) != IsCannon(*b))
                             return IsCannon(*a);
                         return a->m_fightPower.m_global > b->m_fightPower.m_global;
                     });
    m_vAllCanyons = G;
    // Also the radius at which NextSideLineSlot starts each new line, so the choice made here
    // shapes the infantry and cavalry lines too.
    m_fSafeRadius = parapets ? m_IFRadius : 0.0f;
    m_vSideRadii = {m_fSafeRadius, m_fSafeRadius};
    for (SAI_Resource* gun : G)
    {
        // Fills the sides in turn. With equal radii and lines side 0 is taken; its radius is then
        // 1000 ahead, so the next gun goes to side 1, after which both are level again.
        const int32_t s = (m_vSideRadii[0] > m_vSideRadii[1] || m_fSideLines[0] > m_fSideLines[1]) ? 1 : 0;
        m_vSideRadii[s] += kGunSpacing;
        // PlaceInfantryBeforeHowitzers works through these counts and stops when they are used up.
        if (m_fSideLines[s] == 0.0f)
            m_fSideCanyons[s] += 1.0f;
        // A side that would pass the limit starts a new line further back. With a safe radius of
        // 500 and a limit of 3500, three guns fill the first line, and the fourth starts the next
        // with the radius back at 1500.
        if (m_vSideRadii[s] > m_fPosDefMaxRadius)
        {
            m_vSideRadii[s] = m_fSafeRadius + kGunSpacing;
            m_fSideLines[s] += 1.0f;
        }
        // The radius already includes this gun, so going back half a spacing gives the middle of
        // its slot: the first gun from a safe radius of 0 stands 500 out.
        const TVector2 point = LocateFor(SideLineSlot(s, m_vSideRadii[s] - kGunSpacing / 2.0f, m_fSideLines[s]), *gun);
        SendFacing(*gun, point, m_posdefDirs[0]);
        // Kept in the same order as m_vAllCanyons, since later steps use one index for a gun and
        // its position.
        m_vAllCanyonsPos.push_back(point);
    }
    RemoveAll(L, G);
}

void CAI_Objective_ConquestZone::PlaceCannonsFortress(std::vector<SAI_Resource*>& L)
{
    const SAI_Context* context = Context();
    if (context == nullptr || context->interestManager == nullptr)
        return;
    std::vector<CAI_Interes*> objectives;
    context->interestManager->GetInterestsOfKind(TI_OBJETIVO_MAPA, objectives);
    if (objectives.empty())
        return;
    std::vector<CAI_Interes*> zones;
    // The zones come from the neighbourhood of the first map objective; further objectives are not
    // looked at.
    for (CAI_Interes* near : objectives.front()->getNearInterests())
        if (near->m_type == TI_ZONA_ESTRATEGICA)
            zones.push_back(near);
    // The zone with the lowest m_fStrategicPriority comes first and is the one the first gun goes
    // to.
    std::stable_sort(zones.begin(), zones.end(), [](const CAI_Interes* a, const CAI_Interes* b)
                     { return a->m_fStrategicPriority < b->m_fStrategicPriority; });
    std::vector<int32_t> counters(zones.size(), 0);
    std::vector<SAI_Resource*> G;
    ArtilleryOf(L, G);
    // A firing gun is not moved. It stays in L and takes no turn in the distribution below.
    std::erase_if(G, [](const SAI_Resource* r) { return r->m_ptrTropa == nullptr || r->m_ptrTropa->IsArtilleryFiring(); });
    const TVector2 dir0 = m_posdefDirs[0];
    const float heading = Heading(dir0);
    for (size_t k = 0; k < G.size(); ++k)
    {
        SAI_Resource* gun = G[k];
        // The guns go round three zones. Every third gun tries zone 0 until that holds two; the
        // others start at zone 1 or 2 and move on to a later zone when theirs already has three.
        const size_t i = k % 3;
        if (i == 0 && !zones.empty() && counters[0] != 2)
        {
            TVector2 point = zones[0]->m_pos;
            // Two guns share zone 0, 500 to either side of its middle. With three guns or fewer
            // only the first one comes here, so it takes the middle itself.
            if (G.size() > 3)
            {
                point.x += counters[0] == 0 ? -500.0f : 500.0f;
                OrderMoveAndFace(*gun, point, true, heading);
                OrderArtilleryDeploy(*gun);
            }
            else
                OrderMoveAndFace(*gun, point, true, heading);
            Remove(L, gun);
            ++counters[0];
            continue;
        }
        bool placed = false;
        // A gun whose turn was zone 0 but found it full starts at zone 1, hence the lower bound of
        // 1.
        for (size_t j = std::max<size_t>(i, 1); j < std::min<size_t>(zones.size(), 3); ++j)
        {
            if (counters[j] > 2)
                continue;
            // The first gun stands in the zone's middle, the next two 1000 to either side along x.
            // The test above keeps the counter at 2 or less, within this table.
            static constexpr float kShift[3] = {0.0f, 1000.0f, -1000.0f};
            const TVector2 point = zones[j]->m_pos + TVector2{kShift[counters[j]], 0.0f};
            OrderMoveAndFace(*gun, point, true, heading);
            OrderArtilleryDeploy(*gun);
            Remove(L, gun);
            ++counters[j];
            placed = true;
            break;
        }
        // The first gun without a place ends the distribution; it and the guns after it stay in L.
        if (!placed)
            return;
    }
}

void CAI_Objective_ConquestZone::PlaceInfantryBeforeHowitzers(std::vector<SAI_Resource*>& L, bool parapets)
{
    if (m_fSideCanyons[0] + m_fSideCanyons[1] <= 0.0f)
        return;
    std::vector<SAI_Resource*> I;
    InfantryOf(L, I);
    SortByPower(I);
    if (I.empty())
        return;
    const int32_t n = static_cast<int32_t>(m_fSideCanyons[0] + m_fSideCanyons[1]);
    int32_t used = 0;
    size_t placed = 0;
    // Distance covered outwards on each side, kept apart from m_vSideRadii because this infantry
    // starts level with the first gun, not after the last one.
    std::array<float, 2> acc{};
    acc[0] = acc[1] = parapets ? m_fSafeRadius : 0.0f;
    const TVector2 dir0 = m_posdefDirs[0];
    const float centreHeight = TerrainHeightAt(m_IFCenter);
    int32_t s = 1;
    // The loop is sure to end: each visit to a side that still has guns uses up part of its count,
    // whether or not the troop is placed.
    while (used < n && placed < I.size())
    {
        SAI_Resource* t = I[placed];
        // A troop that can form a line takes 2750 of width and covers up to three gun slots of
        // 1000; one that cannot takes 1000 and covers one.
        const bool wide = DeepestLine(*t) != 0;
        const float w = wide ? kWideTroop : kNarrowTroop;
        const int32_t c = wide ? 3 : 1;
        acc[s] += w;
        if (m_fSideCanyons[s] > 0.0f)
        {
            // With four guns on a side the first wide troop takes 3 from the count and the next
            // one the remaining 1.
            const float take = std::min(static_cast<float>(c), m_fSideCanyons[s]);
            m_fSideCanyons[s] -= take;
            used += static_cast<int32_t>(take);
            // The wanted place is the middle of the troop's width, 1200 in front of the gun line.
            const TVector2 P = LocateFor(
                m_IFCenter + SideDir(s) * (acc[s] - w / 2.0f) + dir0 * 1200.0f + dir0 * m_fCliffOffset, *t);
            bool howitzerNear = false;
            for (int32_t k = 0; k < c && !howitzerNear; ++k)
            {
                // Retraces the middles of the gun slots behind this troop. For a first wide troop
                // counted from 0 they lie 500, 1500 and 2500 out, the same as in PlaceCannons.
                // 62500 is 250 squared, so a howitzer may stand up to 250 from such a point.
                const TVector2 T = m_IFCenter + SideDir(s) * (acc[s] - w + 500.0f + 1000.0f * static_cast<float>(k)) +
                                   dir0 * m_fCliffOffset;
                for (size_t g = 0; g < m_vAllCanyons.size() && g < m_vAllCanyonsPos.size(); ++g)
                    if (IsHowitzer(*m_vAllCanyons[g]) && CZDistanceSq(m_vAllCanyonsPos[g], T) <= 62500.0f)
                    {
                        howitzerNear = true;
                        break;
                    }
            }
            const float rise = std::fabs(TerrainHeightAt(P) - centreHeight);
            // The place must also lie 250 to 500 above or below the centre. A troop that fails
            // either test is not used up: placed does not move, so the same troop is tried further
            // on, on the other side.
            if (howitzerNear && rise >= 250.0f && rise <= 500.0f)
            {
                ChangeToDeepestLine(*t, Heading(dir0));
                SendFacing(*t, P, dir0);
                ++placed;
            }
        }
        s = 1 - s;
    }
    RemoveAll(L, std::vector<SAI_Resource*>(I.begin(), I.begin() + static_cast<std::ptrdiff_t>(placed)));
}

// Claims the next slot of the given width, starting on the given side, and returns its place on
// the map. (0, 0) means the slot could not be reached, and callers read it that way. The radii
// stay grown after such a failure, so the next call on that side looks further out.
TVector2 CAI_Objective_ConquestZone::NextSideLineSlot(int32_t side, float width, const SAI_Resource& troop)
{
    int32_t h = side;
    int32_t i = 0;
    int32_t j = 0;
    const SAI_Context* context = Context();
    for (;;)
    {
        // Moves the side on by one troop. Past the limit it opens a new line behind, which begins
        // again at the safe radius.
        auto grow = [&]()
        {
            m_vSideRadii[h] += width;
            if (m_vSideRadii[h] > m_fPosDefMaxRadius)
            {
                m_vSideRadii[h] = width + m_fSafeRadius;
                m_fSideLines[h] += 1.0f;
            }
        };
        grow();
        const TVector2 Q = SideLineSlot(h, m_vSideRadii[h] - width / 2.0f, m_fSideLines[h]);
        const TVector2 located = LocateFor(Q, troop);
        // A different point means the navigation map could not put this troop on the wanted one.
        // The shifted place still counts if the way there is shorter than half the troop's width.
        if (located.x != Q.x || located.y != Q.y)
        {
            bool reachable = false;
            CPathPlanner planner;
            // If the planner cannot be set up, a straight shift of up to 500 is accepted instead
            // of a measured path.
            if (context != nullptr && context->navMap != nullptr && planner.Reset(context->navMap))
            {
                CPath path;
                SPathQuery query;
                query.bTroop = true;
                query.uMask = kSlotMask;
                query.fWallSeparation = 2.0f;
                // From the wanted point itself: a slot off the map has no sector and no path.
                const TPosMundo from{Q, context->navMap->FindSectorAt(Q)};
                const TPosMundo to = context->navMap->Locate(located, kSlotMask);
                if (planner.Start(from, to, &path, query))
                {
                    path.ComputeLength();
                    // The path is measured rather than the straight line, because a point just
                    // across a wall or cliff can be near and yet a long march away.
                    reachable = path.m_len < width / 2.0f;
                }
            }
            else
                reachable = CZDistanceSq(Q, located) <= 250000.0f;
            if (!reachable)
                return {};
        }
        // The height is compared with the last troop placed, so a line may climb or fall little by
        // little. The first troop is compared with the objective's own height.
        const float reference = m_vPlacedPositions.empty() ? m_fPos2GoHeight
                                                            : TerrainHeightAt(m_vPlacedPositions.back().m_pos);
        bool accepted = true;
        if (std::fabs(TerrainHeightAt(located) - reference) > 1000.0f)
        {
            // This step comes on top of the one at the start of the loop, so after a slot of
            // unsuitable height the next one is passed over as well.
            grow();
            ++i;
            ++j;
            accepted = false;
        }
        // i counts height failures on the current side: the third one sends the search to the
        // other side.
        if (i > 2)
        {
            i = 0;
            h = 1 - h;
            accepted = false;
        }
        // j counts height failures on both sides together. The fifth slot is taken whatever its
        // height, which keeps the loop from running on for ever.
        if (accepted || j > 4)
            return located;
    }
}

void CAI_Objective_ConquestZone::PlaceInfantryOnSideLines(std::vector<SAI_Resource*>& L)
{
    std::vector<SAI_Resource*> I;
    InfantryOf(L, I);
    SortByPower(I);
    const TVector2 dir0 = m_posdefDirs[0];
    for (size_t i = 0; i < I.size(); ++i)
    {
        SAI_Resource* troop = I[i];
        // A garrisoned troop keeps its post.
        if (InBuilding(*troop))
            continue;
        const float width = DeepestLine(*troop) != 0 ? kWideTroop : kNarrowTroop;
        TVector2 point{};
        // Up to four tries, changing sides each time: troop 0 starts on side 0, troop 1 on side 1.
        // A try that fails has moved its side outwards, so coming back to that side tests a new
        // slot.
        for (int32_t j = 0; j < 4 && point.x == 0.0f && point.y == 0.0f; ++j)
            point = NextSideLineSlot(static_cast<int32_t>((i + static_cast<size_t>(j)) % 2), width, *troop);
        // A troop without a reachable slot keeps its orders rather than march to the map's corner.
        if (point.x == 0.0f && point.y == 0.0f)
            continue;
        // Recorded as the height reference for the next slot and as the place from which
        // AssignCannonProtectors measures the way to a gun.
        m_vPlacedPositions.push_back({troop, point});
        ChangeToDeepestLine(*troop, Heading(dir0));
        SendFacing(*troop, point, dir0);
    }
}

void CAI_Objective_ConquestZone::PlaceCavalryOnSideLines(std::vector<SAI_Resource*>& L)
{
    std::vector<SAI_Resource*> C;
    CavalryOf(L, C);
    SortByPower(C);
    size_t n = C.size();
    const size_t groupSize = m_group != nullptr ? m_group->m_resources.size() : 0;
    // Holds back the last two riders, the weakest after the sort, for the auxiliary group. This
    // needs a group of five or more: 5 * 0.5 reaches 2.5, while 4 * 0.5 is only 2.
    if (n >= 2 && static_cast<float>(groupSize) * 0.5f >= 2.5f)
        n -= 2;
    const TVector2 dir0 = m_posdefDirs[0];
    for (size_t i = 0; i < n; ++i)
    {
        SAI_Resource* troop = C[i];
        TVector2 point{};
        for (int32_t j = 0; j < 4 && point.x == 0.0f && point.y == 0.0f; ++j)
            point = NextSideLineSlot(static_cast<int32_t>((i + static_cast<size_t>(j)) % 2), kNarrowTroop, *troop);
        // Taken out of L even when no slot is found, so that FormAuxCavalry does not pick this
        // rider up.
        Remove(L, troop);
        if (point.x == 0.0f && point.y == 0.0f)
            continue;
        m_vPlacedPositions.push_back({troop, point});
        SendFacing(*troop, point, dir0);
    }
}

void CAI_Objective_ConquestZone::FormAuxCavalry(std::vector<SAI_Resource*>& L)
{
    std::vector<SAI_Resource*> C;
    CavalryOf(L, C);
    // With no riders held back the existing auxiliary group is left as it is.
    if (C.empty() || m_pAuxCavalry == nullptr || m_pAuxCavCombat == nullptr)
        return;
    const SAI_Context* context = Context();
    for (SAI_Resource* troop : C)
    {
        // Each rider leaves its old combat, group and group moves before it joins the auxiliary
        // ones; otherwise two owners could give it orders.
        if (m_combat != nullptr)
            m_combat->RemoveResource(troop);
        if (m_group != nullptr)
            m_group->RemoveResource(troop);
        if (context != nullptr && context->groupManager != nullptr)
            context->groupManager->RemoveTroopFromGroupMoves(troop->m_idTropa);
        troop->m_flg |= SAI_Resource::kExtra;
    }
    m_pAuxCavalry->Destroy();
    m_pAuxCavalry->Init(-1, C);
    m_pAuxCavCombat->AddResources(C, false);
    // The group waits on the side with the larger current radius, 2000 beyond it, and so clear of
    // the slots on that line.
    const int32_t s = m_vSideRadii[1] > m_vSideRadii[0] ? 1 : 0;
    const TVector2 dir0 = m_posdefDirs[0];
    const TVector2 post = m_IFCenter + dir0 * m_fCliffOffset + SideDir(s) * (m_vSideRadii[s] + 2000.0f);
    if (context != nullptr && context->navMap != nullptr)
        m_AuxCavalryPos = context->navMap->Locate(post, Mask(*C.front()));
    else
        m_AuxCavalryPos = {post, nullptr};
    m_pAuxCavalry->MoveToFacing(m_AuxCavalryPos, true, Heading(dir0));
    RemoveAll(L, C);
}

void CAI_Objective_ConquestZone::AssignCannonProtectors(std::vector<SAI_Resource*>& L)
{
    if (m_vAllCanyons.empty())
        return;
    // Old links go first: a troop takes at most three guns, and those from an earlier deployment
    // would fill its places.
    for (SAI_Resource* resource : L)
        ClearDefendedTroops(*resource);
    for (size_t k = 0; k < m_vAllCanyons.size() && k < m_vAllCanyonsPos.size(); ++k)
    {
        struct SCandidate
        {
            SAI_Resource* resource;
            bool militia;
            float key;
        };
        std::vector<SCandidate> candidates;
        for (SAI_Resource* resource : L)
        {
            if (InBuilding(*resource) || resource->m_pTroop == nullptr ||
                resource->m_pTroop->m_claseTropa == 2)
                continue;
            TVector2 placed{};
            for (const SPlacedPosition& p : m_vPlacedPositions)
                if (p.m_pResource == resource)
                    placed = p.m_pos;
            const bool militia = resource->m_ptrTropa != nullptr &&
                                 (resource->m_ptrTropa->m_svcDatosTropa.m_TipoTropa & 16u) != 0;
            candidates.push_back({resource, militia, CZDistanceSq(placed, m_vAllCanyonsPos[k])});
        }
        // Troops marked as militia come first however far away they stand; within each kind the
        // one placed nearest to the gun leads.
        std::stable_sort(candidates.begin(), candidates.end(), [](const SCandidate& a, const SCandidate& b)
                         { return a.militia != b.militia ? a.militia : a.key < b.key; });
        for (const SCandidate& candidate : candidates)
        {
            std::vector<SAI_Resource*>* defended = DefendedTroops(*candidate.resource);
            // Each gun gets at most one protector. A troop that already has three is passed over,
            // so a fourth gun beside it goes to the next candidate.
            if (defended != nullptr && defended->size() < 3)
            {
                defended->push_back(m_vAllCanyons[k]);
                break;
            }
        }
    }
}

// Follows the navigation sectors from one point to the other and returns the distance to the first
// one that falls away ahead by about the given angle or more. 0 stands for no such edge and also
// for a walk that cannot be made, so callers can add the result as an offset without a check.
float CAI_Objective_ConquestZone::CliffDistance(const TVector2& from, const TVector2& to, float angle) const
{
    const SAI_Context* context = Context();
    if (context == nullptr || context->navMap == nullptr)
        return 0.0f;
    CNavMap& map = *context->navMap;
    const TPosMundo start = map.Locate(from, 0xFFFFF);
    const TPosMundo end = map.Locate(to, 0xFFFFF);
    // Both ends in one sector means there is no change of slope between them.
    if (start.sec == nullptr || start.sec == end.sec)
        return 0.0f;
    const TVector2 d = end.pos - start.pos;
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length <= 0.0f)
        return 0.0f;
    // The direction of the walk laid flat, with y as height; side is the level direction at right
    // angles to it.
    const TVector3 u{d.x / length, 0.0f, d.y / length};
    const TVector3 side{u.z, 0.0f, -u.x};
    // The cosine of 90 degrees minus the angle is the angle's sine: for 10 degrees the limit is
    // about 0.17.
    const float limit = std::cos((90.0f - angle) * 3.14159265f / 180.0f);
    CSectorWalk walk;
    if (!walk.Begin(start.pos, start.sec, end.pos, end.sec))
        return 0.0f;
    // The guard ends a walk that does not report its end after 100000 steps.
    for (uint32_t guard = 0; guard < 100000 && !walk.Step(); ++guard)
    {
        const TSector* sector = walk.current;
        if (sector == nullptr)
            break;
        const TVector3 nrm{sector->plane.a, sector->plane.b, sector->plane.c};
        // The part of the normal that leans sideways is taken off, so ground sloping across the
        // walk does not count as an edge.
        const float across = nrm.x * side.x + nrm.y * side.y + nrm.z * side.z;
        const TVector3 v{nrm.x - side.x * across, nrm.y - side.y * across, nrm.z - side.z * across};
        // On ground that falls away ahead the normal leans forward and this product is positive;
        // rising ground gives a negative one. Sectors that do not face upwards are passed over.
        if (v.x * u.x + v.y * u.y + v.z * u.z >= limit && nrm.y > 0.0f)
            return std::sqrt(CZDistanceSq(from, walk.CurrentPoint()));
    }
    return 0.0f;
}
} // namespace game
