// The sub-group: its troops' group movement, or each troop along the planned path keeping its place in the
// layout, escorts waiting for the guns they protect.
#include "battle/ai/subgroups/AISubGroup.h"

#include "battle/ai/agents/AITroop.h"
#include "battle/ai/groups/GestorGruposBatalla.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/movement/engines/CMotorGrupo.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/path/CPathPlanner.h"
#include "battle/troops/aiqueries/AIOrders.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"
#include "battle/troops/states/TropaState.h"

#include <algorithm>
#include <cmath>

namespace
{
/// Route queries of objectives and sub-groups keep this far from walls.
constexpr float kQueryTolerance = 2.0f;

// Looked up anew on each use; it is null while no AI context is current, so each caller checks it.
CGestorGruposBatalla* GroupManager()
{
    const game::SAI_Context* context = game::GetCurrentAIContext();
    return context != nullptr ? context->groupManager : nullptr;
}

game::CNavMap* NavMap()
{
    const game::SAI_Context* context = game::GetCurrentAIContext();
    return context != nullptr ? context->navMap : nullptr;
}

// Without a navigation map the point comes back unchanged with a null second member, so callers
// still get coordinates.
game::TPosMundo Locate(const TVector2& point, uint32_t mask)
{
    game::CNavMap* map = NavMap();
    return map != nullptr ? map->Locate(point, mask) : game::TPosMundo{point, nullptr};
}

// A resource without a battalion counts as stopped, so it can't hold up the group in
// AnyTroopMoving.
uint32_t Action(const game::SAI_Resource& resource)
{
    return resource.m_ptrTropa != nullptr ? resource.m_ptrTropa->GetStateAction()
                                          : static_cast<uint32_t>(kTropaParada);
}

// kTropaReformando counts too, so a troop in that state keeps the group from being taken as
// arrived.
bool IsMovingAction(uint32_t action)
{
    return action == kTropaIrADestino || action == kTropaReformando;
}

/// The troops an escort protects; null for a troop that escorts nobody.
const std::vector<game::SAI_Resource*>* DefendedTroops(const game::SAI_Resource& resource)
{
    // The result points into the troop object and is good only while m_pTroop holds it. A null
    // m_pTroop fails both casts and gives null as well.
    if (const auto* infantry = dynamic_cast<const game::CAI_Infantry*>(resource.m_pTroop.get()))
        return &infantry->m_defendedTroops;
    if (const auto* cavalry = dynamic_cast<const game::CAI_Cavalry*>(resource.m_pTroop.get()))
        return &cavalry->m_defendedTroops;
    return nullptr;
}
} // namespace

CAI_SubGroup::CAI_SubGroup() = default;

// Shutdown does nothing on a sub-group that is already shut down, so calling it by hand beforehand
// is allowed.
CAI_SubGroup::~CAI_SubGroup()
{
    Shutdown();
}

void CAI_SubGroup::Serialize() {}

// Takes the given troops out of their other group movements and puts them under one new motor. It
// returns true even for an empty list or without a group manager; m_pMovement then stays null,
// which the other methods check for. The entries must not be null, as they are read without a
// test.
bool CAI_SubGroup::Init(const std::vector<game::SAI_Resource*>& resources)
{
    // A second Init must not leave the first movement behind in the group manager.
    Shutdown();
    // Shutdown returns early on a sub-group that was never set up, so this clears what AddResource
    // may have stored before the first Init.
    Reset();
    m_resources = resources;
    // This list and m_offsetFromPath run parallel to m_resources: index i means the same troop in
    // all three, and each change of the troops has to keep them in step.
    m_currentPathPoint.assign(m_resources.size(), 0);
    m_offsetFromPath.assign(m_resources.size(), TVector2{});
    CGestorGruposBatalla* manager = GroupManager();
    std::vector<uint32_t> ids;
    for (const game::SAI_Resource* resource : m_resources)
    {
        // Has to happen before the new motor is created, or the removal would take the troop out
        // of that one too.
        if (manager != nullptr)
            manager->RemoveTroopFromGroupMoves(resource->m_idTropa);
        ids.push_back(resource->m_idTropa);
    }
    if (!ids.empty() && manager != nullptr)
        m_pMovement = manager->CreateGroupMotor(ids);
    SetMovementOptions(kMoveNone);
    m_pPlanner = std::make_unique<game::CPathPlanner>();
    m_pPlanner->Reset(NavMap());
    m_bOk = true;
    return true;
}

// Turns a movement mode into motor options. Without a motor it does nothing, so the options have
// to be set again whenever one is created.
void CAI_SubGroup::SetMovementOptions(int32_t movementType)
{
    if (m_pMovement == nullptr)
        return;
    CMotorGrupo::SOpciones options = m_pMovement->GetOptions();
    switch (movementType)
    {
    case kMoveNone:
        // This mode starts from default options, while the others edit the motor's current ones
        // and leave m_bMantenerVivo as they find it.
        options = CMotorGrupo::SOpciones{};
        options.m_bMantenerVivo = true;
        options.m_bDirectoAlFinal = true;
        options.m_bEsperarTodos = true;
        break;
    case kMoveDirect:
        options.m_bEsperarTodos = false;
        options.m_bDirectoAlFinal = true;
        options.m_bSegunda = false;
        break;
    case kMoveAlongPath:
        options.m_bEsperarTodos = true;
        options.m_bDirectoAlFinal = false;
        options.m_bSegunda = true;
        break;
    // kMovePlanned ends up here when GoTo has not switched it to kMoveAlongPath.
    default:
        options.m_bEsperarTodos = true;
        options.m_bDirectoAlFinal = true;
        options.m_bSegunda = false;
        break;
    }
    m_pMovement->SetOptions(options);
}

uint32_t CAI_SubGroup::PassabilityMask() const
{
    return m_pMovement != nullptr ? m_pMovement->GetGroupPassabilityMask() : CMotorGrupo::kMascaraCualquiera;
}

// Compares squared distances, which gives the same order without square roots. On a tie the
// earlier point wins: squares of 9, 4 and 4 give index 1. An empty path gives 0.
int32_t CAI_SubGroup::NearestPathPoint(const TVector2& position) const
{
    int32_t best = 0;
    float bestSq = 0.0f;
    for (size_t i = 0; i < m_path.m_puntosRuta.size(); ++i)
    {
        const float d2 = SquaredDistance(m_path.m_puntosRuta[i].pos, position);
        if (i == 0 || d2 < bestSq)
        {
            best = static_cast<int32_t>(i);
            bestSq = d2;
        }
    }
    return best;
}

// Starts an order in one of three ways. Without a usable path the motor heads straight for the
// destination; with kMoveAlongPath the motor gets the route's points; otherwise each troop gets
// its own move order and FollowTroops leads it on from Update. m_bUsandoMotorGrupo records whether
// the motor is in charge, and StillMoving depends on it.
void CAI_SubGroup::GoTo(const TVector2& target, bool run, bool protectArtillery, int32_t movementType,
                        const game::CPath* path, bool useFinalAngle, float finalAngle)
{
    m_command = kGoing;
    m_pEnemy = nullptr;
    m_posToGo = target;
    m_bGoRunning = run;
    m_movementType = movementType;
    m_bProtectArtilleries = protectArtillery;
    m_intermediatePoint = {};
    m_bUseFinalAng = useFinalAngle;
    m_fFinalAngle = finalAngle;
    // Sized here, before the early returns, so that the indices stay valid whichever way the order
    // goes.
    m_currentPathPoint.assign(m_resources.size(), 0);
    m_offsetFromPath.assign(m_resources.size(), TVector2{});

    const uint32_t mask = PassabilityMask();
    // path may end up pointing at this local, so the route has to be taken over into m_path before
    // the method returns.
    game::CPath planned;
    if (movementType == kMovePlanned)
    {
        const game::TPosMundo from = Locate(Centre(), mask);
        const game::TPosMundo to = Locate(target, mask);
        // A path given by the caller is used as it is; planning runs only without one. If the
        // planner can't start, path stays null and the motor goes directly.
        if (path == nullptr && m_pPlanner != nullptr)
        {
            game::SPathQuery query;
            query.fWallSeparation = kQueryTolerance;
            query.uMask = mask;
            if (m_pPlanner->Start(from, to, &planned, query))
                path = &planned;
        }
        // A path no longer than kShortPath is walked as one group. The switch is kept in
        // m_movementType, so it has to come before SetMovementOptions.
        if (path != nullptr && path->m_len <= kShortPath)
            m_movementType = kMoveAlongPath;
    }
    const game::TPosMundo destination = Locate(target, mask);
    SetMovementOptions(m_movementType);
    m_bUsandoMotorGrupo = true;

    // An older route may stay in m_path on this exit; these methods read it only while troops are
    // led one by one.
    if (path == nullptr || path->m_len <= 0.0f || path->m_puntosRuta.empty())
    {
        if (m_pMovement != nullptr)
            m_pMovement->GoTo(destination, run, false, 0.0f);
        return;
    }
    m_path.AssignRoute(*path);
    if (m_movementType == kMoveAlongPath)
    {
        std::vector<TVector2> route;
        for (const game::TPosMundo& point : m_path.m_puntosRuta)
            route.push_back(point.pos);
        if (m_pMovement != nullptr)
            m_pMovement->GoTo(destination, run, m_bUseFinalAng, m_fFinalAngle, nullptr, &route);
        return;
    }

    // From here on the troops are led singly, so StillMoving must ask them and not the motor.
    m_bUsandoMotorGrupo = false;
    // Heading 0 gives forward (0, 1) and right (1, 0), so a station 5 along and 3 across becomes
    // the offset (3, 5). A quarter turn gives forward (1, 0) and right (0, -1), and the same
    // station becomes (5, -3).
    const float heading = m_bUseFinalAng ? m_fFinalAngle : 0.0f;
    const TVector2 forward{std::sin(heading), std::cos(heading)};
    const TVector2 right{std::cos(heading), -std::sin(heading)};
    for (size_t i = 0; i < m_resources.size(); ++i)
    {
        game::SAI_Resource& resource = *m_resources[i];
        const CMotorGrupo::SLayoutEntry* station =
            m_pMovement != nullptr ? m_pMovement->FindStation(resource.m_idTropa) : nullptr;
        // A troop without a station walks on the path line itself.
        m_offsetFromPath[i] =
            station != nullptr ? forward * station->m_fAlong + right * station->m_fAcross : TVector2{};
        // Starting at the nearest point keeps a troop that is already part of the way along from
        // walking back to the start.
        m_currentPathPoint[i] = NearestPathPoint(resource.m_pos);
        game::OrderMove(resource, TroopTarget(i), run);
    }
}

// Holds the index within the path: with 6 points, 9 becomes 5 and -1 becomes 0. The path must not
// be empty, since size() - 1 would then wrap round; both callers make sure of that first.
TVector2 CAI_SubGroup::TroopTarget(size_t index) const
{
    const size_t point = std::min<size_t>(static_cast<size_t>(std::max(m_currentPathPoint[index], 0)),
                                          m_path.m_puntosRuta.size() - 1);
    return Locate(m_path.m_puntosRuta[point].pos + m_offsetFromPath[index], PassabilityMask()).pos;
}

// False means only that the sub-group is not set up; an idle one returns true and does nothing.
bool CAI_SubGroup::Update()
{
    if (!m_bOk)
        return false;
    if (m_command == kGoing)
        Follow();
    return true;
}

// A missing motor counts as standing still, as does one that has stopped or finished. In
// troop-by-troop mode a single moving troop is enough for true.
bool CAI_SubGroup::StillMoving() const
{
    if (m_bUsandoMotorGrupo)
        return m_pMovement != nullptr && !m_pMovement->IsStopped() && !m_pMovement->IsFinished();
    return AnyTroopMoving();
}

// Runs on each Update during an order. While something moves, it only leads the single troops on;
// once all is still, it either gives the order again or ends it.
void CAI_SubGroup::Follow()
{
    if (!m_resources.empty() && StillMoving())
    {
        if (!m_bUsandoMotorGrupo)
            FollowTroops();
        return;
    }
    // Arrival is judged by the average position, so a single troop may stand farther off while the
    // group counts as arrived.
    if (SquaredDistance(Centre(), m_posToGo) > kArrivalDistance * kArrivalDistance)
    {
        // Passes the mode as it stands now: kMovePlanned plans a fresh path from the present
        // centre, while an order switched to kMoveAlongPath is not planned again and goes directly
        // by motor.
        GoTo(m_posToGo, m_bGoRunning, m_bProtectArtilleries, m_movementType, nullptr, false, 0.0f);
        return;
    }
    BecomeIdle();
}

// Clears the order but leaves the motor, the troops and the stored path alone, so a new GoTo can
// follow without another Init.
void CAI_SubGroup::BecomeIdle()
{
    m_command = kIdle;
    m_pEnemy = nullptr;
    m_posToGo = {};
    m_bGoRunning = false;
    m_bProtectArtilleries = false;
    m_bUsandoMotorGrupo = true;
}

// Keeps an escort behind the guns by path index: at point 4 it waits while a protected troop is at
// 4 or less, and may go on once that troop is at 5. An escort at the last point no longer waits.
bool CAI_SubGroup::MustWait(size_t index) const
{
    const int32_t last = static_cast<int32_t>(m_path.m_puntosRuta.size()) - 1;
    if (!m_bProtectArtilleries || m_currentPathPoint[index] >= last)
        return false;
    const std::vector<game::SAI_Resource*>* defended = DefendedTroops(*m_resources[index]);
    if (defended == nullptr)
        return false;
    for (const game::SAI_Resource* protectedTroop : *defended)
    {
        const auto found = std::find(m_resources.begin(), m_resources.end(), protectedTroop);
        // A protected troop outside this sub-group has no path index here to compare with, so it
        // can't hold the escort back.
        if (found == m_resources.end())
            continue;
        const size_t other = static_cast<size_t>(found - m_resources.begin());
        if (m_currentPathPoint[index] >= m_currentPathPoint[other])
            return true;
    }
    return false;
}

void CAI_SubGroup::FollowTroops()
{
    // Without this, last would be -1 and TroopTarget would index an empty path.
    if (m_path.m_puntosRuta.empty())
        return;
    const int32_t last = static_cast<int32_t>(m_path.m_puntosRuta.size()) - 1;
    for (size_t i = 0; i < m_resources.size(); ++i)
    {
        // A waiting escort just gets no new order; one it is still carrying out goes on.
        if (MustWait(i))
            continue;
        game::SAI_Resource& resource = *m_resources[i];
        const TVector2 target = TroopTarget(i);
        if (SquaredDistance(resource.m_pos, target) < kPathPointReached * kPathPointReached)
        {
            if (m_currentPathPoint[i] >= last)
                continue;
            // Moves on by one point per call, so the next target is computed only after the
            // increment.
            ++m_currentPathPoint[i];
            const TVector2 next = TroopTarget(i);
            // The final facing belongs to the last leg only; on the legs before it the troop gets
            // a plain move.
            if (m_bUseFinalAng && m_currentPathPoint[i] == last)
                game::OrderMoveAndFace(resource, next, m_bGoRunning, m_fFinalAngle);
            else
                game::OrderMove(resource, next, m_bGoRunning);
            continue;
        }
        // A troop that stopped short of its point is sent off again; one that is busy is left
        // alone, so orders are not repeated on each update.
        if (Action(resource) == kTropaParada)
            game::OrderMove(resource, target, m_bGoRunning);
    }
}

void CAI_SubGroup::Stop()
{
    // Without going idle, the next Update would find the motor stopped short of the target and
    // give the order again.
    BecomeIdle();
    if (m_pMovement != nullptr)
        m_pMovement->Stop();
}

// Needs m_resources still filled, as it takes the troops out of the motor one by one. They leave
// before the manager destroys the motor, and the pointer is cleared last so that nothing uses it
// afterwards.
void CAI_SubGroup::DestroyMovement()
{
    if (m_pMovement == nullptr)
        return;
    m_pMovement->Stop();
    for (const game::SAI_Resource* resource : m_resources)
        if (m_pMovement->ContainsTroop(resource->m_idTropa))
            m_pMovement->RemoveTroop(resource->m_idTropa, false, false);
    if (CGestorGruposBatalla* manager = GroupManager())
        manager->DestroyGroupMotor(m_pMovement);
    m_pMovement = nullptr;
}

void CAI_SubGroup::Shutdown()
{
    if (!m_bOk)
        return;
    m_pPlanner.reset();
    // Has to come before Reset, which empties the list of troops that this call walks through.
    DestroyMovement();
    Reset();
    m_bOk = false;
}

// Clears the order and the troops but leaves m_pMovement, m_pPlanner and m_bOk alone; releasing
// those is left to Shutdown.
void CAI_SubGroup::Reset()
{
    m_command = kIdle;
    m_posToGo = {};
    m_bGoRunning = false;
    m_bProtectArtilleries = false;
    m_pEnemy = nullptr;
    m_intermediatePoint = {};
    m_movementType = kMoveNone;
    m_bUsandoMotorGrupo = true;
    m_currentPathPoint.clear();
    m_offsetFromPath.clear();
    m_fFinalAngle = 0.0f;
    m_bUseFinalAng = false;
    m_resources.clear();
    m_path.Clear();
}

// Appends the troop to the three parallel lists and to the motor. Unlike Init, it ignores a null
// pointer.
void CAI_SubGroup::AddResource(game::SAI_Resource* pResource)
{
    if (pResource == nullptr)
        return;
    m_resources.push_back(pResource);
    CGestorGruposBatalla* manager = GroupManager();
    // Comes before AddTroop, since afterwards it would take the troop out of this group's movement
    // again.
    if (manager != nullptr)
        manager->RemoveTroopFromGroupMoves(pResource->m_idTropa);
    if (m_pMovement != nullptr)
        m_pMovement->AddTroop(pResource->m_idTropa);
    else if (m_bOk && manager != nullptr)
    {
        // Reached when Init ran with an empty list: the first troop added later brings the motor
        // into being, with the options of the current mode.
        m_pMovement = manager->CreateGroupMotor({pResource->m_idTropa});
        SetMovementOptions(m_movementType);
    }
    m_offsetFromPath.push_back({});
    // During a troop-by-troop march the newcomer joins at the nearest point with no offset, and
    // FollowTroops sends it off if it stands still.
    m_currentPathPoint.push_back(m_bUsandoMotorGrupo ? 0 : NearestPathPoint(pResource->m_pos));
}

void CAI_SubGroup::AddResources(const std::vector<game::SAI_Resource*>& resources)
{
    for (game::SAI_Resource* resource : resources)
        AddResource(resource);
}

void CAI_SubGroup::RemoveResource(game::SAI_Resource* pResource)
{
    if (pResource == nullptr)
        return;
    // Done before the search, so a troop that isn't in this sub-group is taken out of its group
    // movement as well.
    if (CGestorGruposBatalla* manager = GroupManager())
        manager->RemoveTroopFromGroupMoves(pResource->m_idTropa);
    const auto found = std::find(m_resources.begin(), m_resources.end(), pResource);
    if (found == m_resources.end())
        return;
    // Worked out before the erase, which makes the iterator invalid; the same index then removes
    // the troop's entries from the other two lists.
    const auto index = found - m_resources.begin();
    m_resources.erase(found);
    if (index < static_cast<std::ptrdiff_t>(m_currentPathPoint.size()))
        m_currentPathPoint.erase(m_currentPathPoint.begin() + index);
    if (index < static_cast<std::ptrdiff_t>(m_offsetFromPath.size()))
        m_offsetFromPath.erase(m_offsetFromPath.begin() + index);
}

bool CAI_SubGroup::HasResource(const game::SAI_Resource* pResource) const
{
    return std::find(m_resources.begin(), m_resources.end(), pResource) != m_resources.end();
}

// The plain average of the battalion centres: (0, 0), (10, 0) and (20, 30) give (10, 10).
// Resources without a battalion are left out of both the sum and the count.
TVector2 CAI_SubGroup::Centre() const
{
    TVector2 sum{};
    size_t count = 0;
    for (const game::SAI_Resource* resource : m_resources)
    {
        if (resource->m_ptrTropa == nullptr)
            continue;
        sum = sum + resource->m_ptrTropa->m_svcDatosTropa.m_Center;
        ++count;
    }
    // Avoids dividing by zero when no resource has a battalion.
    if (count == 0)
        return {};
    return {sum.x / static_cast<float>(count), sum.y / static_cast<float>(count)};
}

bool CAI_SubGroup::AnyTroopMoving() const
{
    return std::any_of(
        m_resources.begin(), m_resources.end(),
        [](const game::SAI_Resource* resource) { return IsMovingAction(Action(*resource)); });
}

// A looser test than the one in Follow: one troop that isn't moving and is within kNearTarget of
// the target is enough, wherever the others are. With no troops, a running order answers false.
bool CAI_SubGroup::ArrivedOrIdle() const
{
    if (m_command == kIdle)
        return true;
    return std::any_of(m_resources.begin(), m_resources.end(),
                       [this](const game::SAI_Resource* resource)
                       {
                           return !IsMovingAction(Action(*resource)) &&
                                  SquaredDistance(resource->m_pos, m_posToGo) < kNearTarget * kNearTarget;
                       });
}
