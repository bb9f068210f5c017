// The narrow-pass objective: the pass's ends from its sector, the march there, and the fan at the end away
// from the enemy.
#include "battle/ai/objectives/AIObjectiveNarrowPass.h"

#include "battle/ai/aigroups/AICombat.h"
#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/aigroups/AIGroup.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/objectives/ObjectiveSupport.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/movement/engines/CMotorGrupo.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/path/CPath.h"
#include "battle/movement/path/CPathPlanner.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/aiqueries/AIQueries.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"
#include "battle/troops/states/TropaState.h"
#include "render/debug/DebugDraw.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game
{
namespace
{
using TEntryNarrowPass = CStateControl<CAI_Objective_PasoEstrecho, 4>::TEntry;

// All four state methods return false, so changes of state come from ChangeState and not from a
// state reporting that it is done.
constexpr TEntryNarrowPass kNarrowPassStates[4] = {
    {0, &CAI_Objective_PasoEstrecho::StateIdle, "SCT_run_ST_IDLE"},
    {1, &CAI_Objective_PasoEstrecho::StateApproach, "SCT_run_ST_ACERCANDOSE"},
    {2, &CAI_Objective_PasoEstrecho::StateWait, "SCT_run_ST_ESPERANDO"},
    {3, &CAI_Objective_PasoEstrecho::StateDefend, "SCT_run_ST_DEFENDIENDOSE"},
};

constexpr float kFirstDiagonal = std::numbers::pi_v<float> / 4.0f;      // 45 degrees
constexpr float kOtherDiagonal = 7.0f * std::numbers::pi_v<float> / 4.0f; // 315 degrees
constexpr uint32_t kLineFormation = 1;
constexpr float kDebugHeight = 500.0f;
constexpr float kDebugArrow = 500.0f;
constexpr uint32_t kHeldColour = 0xFF00FF00u;
constexpr uint32_t kOtherColour = 0xFFFF0000u;

// Positive angles turn from +y towards +x, which adds the angle to the heading: (0, 1) turned by
// 45 degrees is about (0.71, 0.71).
TVector2 Turn(const TVector2& v, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {v.x * c + v.y * s, v.y * c - v.x * s};
}

// The arguments are swapped from the usual order, so a heading of 0 looks along +y and a quarter
// turn along +x.
float HeadingOf(const TVector2& v)
{
    return std::atan2(v.x, v.y);
}
} // namespace

// Takes the second shortest distance from the first corner as the pass's length. For (0, 0), (100,
// 0), (100, 400), (0, 400) the distances are 100, about 412 and 400; the second is 400, giving
// direction (0, -1) and radius 200.
SPassGeometry PassGeometryFromOutline(std::span<const TVector2> corners)
{
    SPassGeometry out;
    if (corners.size() < 2)
        return out;
    const TVector2 c0 = corners[0];
    // Corners by distance from c0, the first of equal distances only.
    std::vector<std::pair<float, TVector2>> byDistance;
    // Only the first four corners count, however many points the outline has.
    for (size_t k = 1; k < std::min<size_t>(corners.size(), 4); ++k)
    {
        const float d2 = SquaredDistance(c0, corners[k]);
        const bool seen = std::any_of(byDistance.begin(), byDistance.end(),
                                      [d2](const auto& entry) { return entry.first == d2; });
        if (!seen)
            byDistance.emplace_back(d2, corners[k]);
    }
    std::stable_sort(byDistance.begin(), byDistance.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Every distance equal leaves one entry: the pass runs from that corner.
    const TVector2 c = byDistance.size() > 1 ? byDistance[1].second : byDistance[0].second;
    // Points from the chosen corner back to the first one; this sign decides which end later
    // becomes end 0.
    const TVector2 along{c0.x - c.x, c0.y - c.y};
    const float length = std::sqrt(along.x * along.x + along.y * along.y);
    // Coinciding corners give no direction, so the default geometry is returned rather than
    // dividing by zero.
    if (!(length > 0.0f))
        return out;
    out.dir = {along.x / length, along.y / length};
    out.radius = length / 2.0f;
    return out;
}

// Holds the end away from the enemy, but only when all groups agree. Lengths {300, 500} and {200,
// 900} are both nearer to end 0, so end 1 is held; adding {800, 400} splits the vote and the
// current end stays, as it does with no groups.
int32_t ChooseHeldEnd(std::span<const std::pair<float, float>> routeLengths, int32_t current)
{
    uint32_t nearerEnd0 = 0;
    uint32_t nearerEnd1 = 0;
    // Equal lengths count as nearer to end 0.
    for (const auto& [fromEnd0, fromEnd1] : routeLengths)
        ++(fromEnd0 > fromEnd1 ? nearerEnd1 : nearerEnd0);
    if (nearerEnd0 > 0 && nearerEnd1 == 0)
        return 1;
    if (nearerEnd1 > 0 && nearerEnd0 == 0)
        return 0;
    return current;
}

// Returns exactly one place per troop, in the same order, because PlaceFan pairs places and troops
// by index. Troops of other classes get an entry that is not marked as placed.
std::vector<SFanPlace> FanPlacement(const TVector2& end, const TVector2& outward, float radius,
                                    std::span<const SFanTroop> troops)
{
    std::vector<SFanPlace> out;
    bool first = true;
    for (const SFanTroop& troop : troops)
    {
        SFanPlace place;
        if (troop.clase == 2)
        {
            // Troops of class 2 stand straight out from the end and face back towards it: with
            // radius 200 and range 1000 the distance is 1000 - 600 = 400.
            const float distance = troop.longestRange - 3.0f * radius;
            place.placed = true;
            place.target = {end.x + distance * outward.x, end.y + distance * outward.y};
            place.heading = HeadingOf({-outward.x, -outward.y});
        }
        else if (troop.clase == 0 || troop.clase == 1)
        {
            // The first troop of class 0 or 1 takes the 45 degree side and every later one the 315
            // degree side; troops of class 2 in between do not use up the first turn.
            const TVector2 side = Turn(outward, first ? kFirstDiagonal : kOtherDiagonal);
            first = false;
            // With radius 200, a troop that may fire and reaches 1000 stands 800 from the end,
            // while one that may not stands 400 from it. Only the firing ones are asked to form a
            // line.
            const float distance = troop.mayFire ? troop.longestRange - radius : 2.0f * radius;
            place.placed = true;
            place.target = {end.x + distance * side.x, end.y + distance * side.y};
            place.heading = HeadingOf({-side.x, -side.y});
            place.formLine = troop.mayFire;
        }
        out.push_back(place);
    }
    return out;
}

CAI_Objective_PasoEstrecho::CAI_Objective_PasoEstrecho() = default;

CAI_Objective_PasoEstrecho::~CAI_Objective_PasoEstrecho()
{
    if (m_bInit)
        Release();
}

// A selection of -1 means that no end has been chosen yet; HeldEnd and PlaceFan both treat it as
// end 0.
void CAI_Objective_PasoEstrecho::Reset()
{
    CAI_Objective::Reset();
    m_secID = -1;
    m_fRadius = 0.0f;
    m_uSelected = -1;
}

// The state runner is set up before the result is checked, so its table is in place even when this
// returns false.
bool CAI_Objective_PasoEstrecho::Init(int32_t id, CAI_Interes* pInterest)
{
    const bool ok = CAI_Objective::Init(id, pInterest);
    m_SCT_state.SetTimeControl(false, 0, 0);
    m_SCT_state.Setup(this, kNarrowPassStates);
    if (!ok || pInterest == nullptr)
        return false;
    m_secID = pInterest->m_data.m_idElement;
    const uint32_t mask = GroupMask();
    m_Pos2Go = PlaceOnGraph(pInterest->m_pos, mask);
    CNavMap* map = CurrentNavMap();
    // A negative id is stopped before the cast, which would turn it into a huge unsigned sector
    // number.
    const TSector* sector = map != nullptr && m_secID >= 0 ? map->GetSector(static_cast<uint32_t>(m_secID)) : nullptr;
    const SPassGeometry pass =
        sector != nullptr ? PassGeometryFromOutline(sector->points) : SPassGeometry{};
    m_vDir = pass.dir;
    m_fRadius = pass.radius;
    // End 0 lies along m_vDir and end 1 against it: centre (1000, 1000), direction (0, -1) and
    // radius 200 give (1000, 800) and (1000, 1200). PlaceFan relies on this when it works out
    // which way is outward.
    for (int end = 0; end < 2; ++end)
    {
        const float sign = end == 0 ? 1.0f : -1.0f;
        const TVector2 point{m_Pos2Go.pos.x + sign * m_fRadius * m_vDir.x,
                             m_Pos2Go.pos.y + sign * m_fRadius * m_vDir.y};
        m_Extremes[end] = {point, map != nullptr ? map->FindSectorAt(point) : nullptr};
    }
    return ok;
}

void CAI_Objective_PasoEstrecho::Run()
{
    if (!m_bInit)
        return;
    RunCommon();
    m_SCT_state.Run();
}

// Compares sector ids and not pointers, so another interest object on the same sector also
// matches.
bool CAI_Objective_PasoEstrecho::MatchesInterest(const CAI_Interes* pInterest) const
{
    return pInterest != nullptr && pInterest->m_data.m_idElement == m_secID;
}

void CAI_Objective_PasoEstrecho::ForgetResource(SAI_Resource* pResource)
{
    ForgetInCombatAndGroup(*this, pResource);
}

// Goes by the combat's troops, whereas the gathering test and the fan go by the group's.
int32_t CAI_Objective_PasoEstrecho::GetState() const
{
    return m_combat == nullptr || m_combat->m_resources.empty() ? kStateFinished : 0;
}

const TPosMundo& CAI_Objective_PasoEstrecho::HeldEnd() const
{
    return m_Extremes[m_uSelected == 1 ? 1 : 0];
}

void CAI_Objective_PasoEstrecho::DrawDebug()
{
    // The map's y becomes the world's z, with a fixed height for drawing. The arrow points towards
    // end 0.
    const TVector3 from{m_Pos2Go.pos.x, kDebugHeight, m_Pos2Go.pos.y};
    DebugDrawLine(from, {from.x + m_vDir.x * kDebugArrow, from.y, from.z + m_vDir.y * kDebugArrow}, kHeldColour);
    for (int end = 0; end < 2; ++end)
        DebugDrawCircle({m_Extremes[end].pos.x, kDebugHeight, m_Extremes[end].pos.y}, 100.0f, 10,
                        end == (m_uSelected == 1 ? 1 : 0) ? kHeldColour : kOtherColour);
}

uint32_t CAI_Objective_PasoEstrecho::GroupMask() const
{
    // Read from the troops: asking the group for its movement would make one.
    return m_group != nullptr ? GroupPassabilityMask(m_group->m_resources) : CMotorGrupo::kMascaraCualquiera;
}

// An empty group is not there; the early return also avoids dividing by zero.
bool CAI_Objective_PasoEstrecho::MostlyThere() const
{
    if (m_group == nullptr || m_group->m_resources.empty())
        return false;
    // Measured to the middle of the pass and not to the held end, since the end is chosen only
    // after the troops have gathered.
    const size_t near = static_cast<size_t>(std::count_if(
        m_group->m_resources.begin(), m_group->m_resources.end(), [this](const SAI_Resource* resource) {
            return SquaredDistance(resource->m_pos, m_Pos2Go.pos) < kGatheredDistance * kGatheredDistance;
        }));
    return static_cast<float>(near) / static_cast<float>(m_group->m_resources.size()) >= kGatheredShare;
}

bool CAI_Objective_PasoEstrecho::CombatHasSomething() const
{
    return m_combat != nullptr && (!m_combat->m_AttackingEnemies.empty() || m_combat->AnyEnemyInFireRange());
}

// Calls the new state's entry part at once, so its halt or march orders go out in the same run as
// the change.
void CAI_Objective_PasoEstrecho::ChangeState(uint32_t state)
{
    m_SCT_state.ForceState(state);
    switch (state)
    {
    case ST_IDLE:
        StateIdle(true);
        break;
    case ST_ACERCANDOSE:
        StateApproach(true);
        break;
    case ST_ESPERANDO:
        StateWait(true);
        break;
    default:
        StateDefend(true);
        break;
    }
}

// The hub of the cycle: entering halts everything, and the next call picks defence, waiting or
// approach, in that order of preference. A fight that ends comes back here.
bool CAI_Objective_PasoEstrecho::StateIdle(bool bEntering)
{
    if (bEntering)
    {
        if (m_combat != nullptr)
            m_combat->StopFightAndHalt();
        if (m_group != nullptr)
            m_group->Stop();
        return false;
    }
    if (CombatHasSomething())
        ChangeState(ST_DEFENDIENDOSE);
    else
        ChangeState(MostlyThere() ? ST_ESPERANDO : ST_ACERCANDOSE);
    return false;
}

bool CAI_Objective_PasoEstrecho::StateApproach(bool bEntering)
{
    if (bEntering)
    {
        if (m_combat != nullptr)
            m_combat->StopFightAndHalt();
        if (m_group != nullptr)
        {
            // Stopped first so that the march to the pass starts from a halted group and not on
            // top of an earlier order.
            m_group->Stop();
            m_group->MoveTo(m_Pos2Go, true);
        }
        return false;
    }
    if (CombatHasSomething())
        ChangeState(ST_DEFENDIENDOSE);
    else if (MostlyThere())
        ChangeState(ST_ESPERANDO);
    else if (m_group != nullptr)
    {
        const CMotorGrupo* movement = m_group->Movement();
        // The group can come to rest before enough troops are near, so the march is ordered again
        // whenever there is no movement, or it has stopped or finished.
        if (movement == nullptr || movement->IsStopped() || movement->IsFinished())
            m_group->MoveTo(m_Pos2Go, false);
    }
    return false;
}

// The fan is set out once on entering, so the held end is reconsidered only when this state is
// entered again.
bool CAI_Objective_PasoEstrecho::StateWait(bool bEntering)
{
    if (bEntering)
    {
        if (m_group != nullptr)
            m_group->Stop();
        PlaceFan();
        return false;
    }
    if (CombatHasSomething())
    {
        ChangeState(ST_DEFENDIENDOSE);
        return false;
    }
    if (m_combat == nullptr)
        return false;
    // Detected enemies count by their distance to the middle of the pass, not to the troops
    // holding it.
    const bool near = std::any_of(
        m_combat->m_detectedEnemy.begin(), m_combat->m_detectedEnemy.end(), [this](const SAI_Resource* enemy) {
            return SquaredDistance(enemy->m_pos, m_Pos2Go.pos) <= kFightDistance * kFightDistance;
        });
    // Starts the fight but stays in this state; the change to defence comes on a later call, when
    // the combat has attackers or an enemy in fire range. The state test avoids starting a running
    // fight again.
    if (near && m_combat->m_state != CAI_Combat::kFighting)
        m_combat->StartFight();
    return false;
}

bool CAI_Objective_PasoEstrecho::StateDefend(bool bEntering)
{
    if (m_combat == nullptr)
        return false;
    if (bEntering)
    {
        if (m_group != nullptr)
            m_group->Stop();
        m_combat->StartFight();
        return false;
    }
    // The end of the fight leads to idle and not straight back to waiting, because the troops may
    // have been drawn off and need to march back.
    if (m_combat->m_state != CAI_Combat::kFighting)
        ChangeState(ST_IDLE);
    return false;
}

// Plans a route from both ends to each enemy group and lets ChooseHeldEnd compare the lengths, so
// nearness means the way troops must go and not the straight line.
void CAI_Objective_PasoEstrecho::ChooseEnd(uint32_t mask)
{
    const CAI_ResourceManager* resources = CurrentResourceManager();
    CNavMap* map = CurrentNavMap();
    if (resources == nullptr || map == nullptr)
        return;
    CPathPlanner planner;
    planner.Reset(map);
    SPathQuery query;
    query.fWallSeparation = kObjectiveQueryTolerance;
    query.uMask = mask;
    std::vector<std::pair<float, float>> lengths;
    for (const std::unique_ptr<CAI_EnemyGroup>& group : resources->m_enemyGroups)
    {
        // Located with the same mask as the query, so the goal suits the terrain that the group's
        // own troops can cross.
        const TPosMundo goal = map->Locate(group->m_center, mask);
        CPath fromEnd0;
        CPath fromEnd1;
        // A group whose route from either end cannot be planned tells nothing about the ends.
        if (!planner.Start(m_Extremes[0], goal, &fromEnd0, query) ||
            !planner.Start(m_Extremes[1], goal, &fromEnd1, query))
            continue;
        lengths.emplace_back(fromEnd0.m_len, fromEnd1.m_len);
    }
    // If no group could be compared the list is empty and the present selection is kept.
    m_uSelected = ChooseHeldEnd(lengths, m_uSelected);
}

void CAI_Objective_PasoEstrecho::PlaceFan()
{
    if (m_group == nullptr)
        return;
    const uint32_t mask = GroupMask();
    // Must come before the end and its outward direction are read, as both depend on the selection
    // it may change.
    ChooseEnd(mask);
    const TPosMundo& end = HeldEnd();
    const TVector2 outward = m_uSelected == 1 ? TVector2{-m_vDir.x, -m_vDir.y} : m_vDir;
    std::vector<SFanTroop> troops;
    for (const SAI_Resource* resource : m_group->m_resources)
    {
        const CTropaBase* tropa = resource->m_ptrTropa;
        SFanTroop troop;
        // A missing troop gets class 4, which FanPlacement leaves unplaced, so it still takes up
        // its index and the pairing below holds.
        troop.clase = tropa != nullptr ? tropa->m_svcDatosTropa.m_ClaseTropa : 4;
        troop.mayFire = tropa != nullptr && (tropa->m_svcDatosTropa.m_uFlagsAccionesDisponibles & 0x40) != 0;
        troop.longestRange = tropa != nullptr ? tropa->m_svcDatosTropa.m_fRngDis3 : 0.0f;
        troops.push_back(troop);
    }
    const std::vector<SFanPlace> places = FanPlacement(end.pos, outward, m_fRadius, troops);
    for (size_t k = 0; k < places.size(); ++k)
    {
        CTropaBase* tropa = m_group->m_resources[k]->m_ptrTropa;
        CTropaAI* ai = tropa != nullptr ? tropa->m_svcDatosTropa.m_pTropaAI : nullptr;
        // Troops without a place or without an AI get no order.
        if (!places[k].placed || ai == nullptr)
            continue;
        // The ideal place is moved onto the navigation graph, as it may fall where these troops
        // cannot stand. The heading stays the one worked out for the ideal place.
        const TPosMundo target = PlaceOnGraph(places[k].target, mask);
        if (places[k].formLine)
            ai->ChangeFormation(kLineFormation, places[k].heading, 4, false);
        ai->StartMove(target.pos, kTropaIrADestino, true, places[k].heading, true, 0.0f, 0, 0.0f, false, nullptr,
                      0);
    }
}
} // namespace game
