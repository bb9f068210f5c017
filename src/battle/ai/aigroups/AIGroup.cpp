// The controlled group of an objective.
#include "battle/ai/aigroups/AIGroup.h"

#include "battle/ai/aigroups/AIEnemyGroup.h"
#include "battle/ai/graph/AIGraph.h"
#include "battle/ai/groups/GestorGruposBatalla.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/map/Construccion.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/movement/engines/CMotorGrupo.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "core/messaging/ReceptorMsg.h"

#include <algorithm>
#include <cmath>

namespace game
{
namespace
{
// Drives a set of battalions through one shared motor, which the group manager of the current AI
// context creates and destroys. Init stores the records and asks for the motor; if none can be had
// yet, later calls that need one try again through GetMovement. Orders go through Go, which sets
// the state and command that Update then polls until the motor reports an end. Battalions can
// leave the motor for a building and come back while staying in the record list. This helper gives
// null when there is no current context.
CGestorGruposBatalla* GroupManager()
{
    const SAI_Context* context = GetCurrentAIContext();
    return context != nullptr ? context->groupManager : nullptr;
}

float DistanceSqGroup(const TVector2& a, const TVector2& b)
{
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return dx * dx + dz * dz;
}
} // namespace

// Compares squared distances from each group's mean point. Empty groups are passed over but keep
// their index, and a tie keeps the earlier group. Means 100 and 300 away compare as 10000 and
// 90000, so index 1 wins.
int32_t FarthestPlacementGroup(const std::vector<std::vector<TVector2>>& groups, const TVector2& point)
{
    int32_t best = -1;
    float bestSq = 0.0f;
    for (size_t i = 0; i < groups.size(); ++i)
    {
        if (groups[i].empty())
            continue;
        TVector2 sum{};
        for (const TVector2& p : groups[i])
            sum = {sum.x + p.x, sum.y + p.y};
        const float n = static_cast<float>(groups[i].size());
        const float d2 = DistanceSqGroup({sum.x / n, sum.y / n}, point);
        // The -1 test lets the first non-empty group in even when its mean lies exactly on the
        // point.
        if (best == -1 || d2 > bestSq)
        {
            best = static_cast<int32_t>(i);
            bestSq = d2;
        }
    }
    return best;
}

// The motor belongs to the manager, so it has to be handed back before the group's pointer to it
// disappears.
CAI_Group::~CAI_Group()
{
    Destroy();
}

bool CAI_Group::Init(int32_t id, const std::vector<SAI_Resource*>& resources)
{
    if (m_bInit)
    {
        // Must come before Reset, which sets the motor pointer to null without destroying the
        // motor.
        ReleaseMovement();
        Reset();
        m_bInit = false;
    }
    Reset();
    if (resources.empty())
    {
        ReleaseMovement();
        return false;
    }
    m_id = id;
    // The list must be filled before GetMovement, which builds the motor from the battalion ids
    // found in it.
    m_resources = resources;
    GetMovement();
    UpdateCenter();
    // Set even when no motor could be made; GetMovement tries again at the next order.
    m_bInit = true;
    return true;
}

void CAI_Group::Destroy()
{
    // Makes a second call harmless, such as the destructor's after an explicit Destroy.
    if (!m_bInit)
        return;
    ReleaseMovement();
    Reset();
    m_bInit = false;
}

// Only clears fields. A live motor must be released first, because the pointer is simply forgotten
// here.
void CAI_Group::Reset()
{
    m_bTroopsRecalled = false;
    m_id = -1;
    m_center = {};
    m_visitNumber = 0;
    m_state = kIdle;
    m_command = kNoCommand;
    m_commandParam = SCommandParam{};
    m_fightPower.Zero();
    m_resources.clear();
    m_pMovement = nullptr;
    m_fLastOrientationAngle = 0.0f;
}

CMotorGrupo* CAI_Group::GetMovement()
{
    if (m_pMovement != nullptr)
        return m_pMovement;
    std::vector<uint32_t> ids;
    // Records without a battalion are left out; if none has one, no motor is requested.
    for (const SAI_Resource* resource : m_resources)
        if (resource->m_ptrTropa != nullptr)
            ids.push_back(resource->m_idTropa);
    CGestorGruposBatalla* manager = GroupManager();
    if (ids.empty() || manager == nullptr)
        return nullptr;
    m_pMovement = manager->CreateGroupMotor(ids);
    if (m_pMovement != nullptr)
    {
        // The options are set once, at creation; later calls return the stored motor with them
        // unchanged.
        CMotorGrupo::SOpciones options;
        options.m_bQuitarOcupadas = false;
        options.m_bSegunda = false;
        options.m_bMantenerVivo = true;
        options.m_bDirectoAlFinal = true;
        options.m_bEsperarTodos = true;
        m_pMovement->SetOptions(options);
    }
    return m_pMovement;
}

void CAI_Group::ReleaseMovement()
{
    if (m_pMovement == nullptr)
        return;
    m_state = kIdle;
    m_command = kNoCommand;
    // The motor is stopped while it still exists; after DestroyGroupMotor the pointer may not be
    // used.
    m_pMovement->Stop();
    if (CGestorGruposBatalla* manager = GroupManager())
        manager->DestroyGroupMotor(m_pMovement);
    m_pMovement = nullptr;
}

void CAI_Group::AddResource(SAI_Resource* pResource)
{
    m_resources.push_back(pResource);
    if (CMotorGrupo* movement = GetMovement())
        movement->AddTroop(pResource->m_idTropa);
    // Ends the polling of a running move in Update until a new order sets kMoving again.
    m_state = kIdle;
}

void CAI_Group::RemoveResource(SAI_Resource* pResource)
{
    const auto found = std::find(m_resources.begin(), m_resources.end(), pResource);
    if (found == m_resources.end())
        return;
    // Uses the stored pointer rather than GetMovement, so that removing a battalion never creates
    // a motor.
    if (m_pMovement != nullptr)
        m_pMovement->RemoveTroop(pResource->m_idTropa, false, false);
    m_resources.erase(found);
}

bool CAI_Group::HasResource(const SAI_Resource* pResource) const
{
    return std::find(m_resources.begin(), m_resources.end(), pResource) != m_resources.end();
}

bool CAI_Group::Go(const TPosMundo& dest, bool run, bool useHeading, float heading)
{
    // A destination without a sector is refused before the motor is touched, and a move already
    // under way in the motor is not stopped here.
    if (dest.sec == nullptr)
    {
        m_state = kFailed;
        m_command = kNoCommand;
        return false;
    }
    m_state = kMoving;
    m_command = kMove;
    m_commandParam.dest = dest;
    CMotorGrupo* movement = GetMovement();
    // The state is already kMoving at this point, so a false from the motor, or the lack of one,
    // shows only in the return value.
    return movement != nullptr && movement->GoTo(dest, run, useHeading, heading);
}

bool CAI_Group::MoveTo(const TPosMundo& dest, bool run)
{
    return Go(dest, run, false, 0.0f);
}

bool CAI_Group::MoveToFacing(const TPosMundo& dest, bool run, float heading)
{
    return Go(dest, run, true, heading);
}

void CAI_Group::ApplyGroupFormation(int32_t kind)
{
    m_state = kDone;
    static constexpr uint32_t kTemplates[3] = {1, 2, 0};
    // Guards the table index, which is kind - 1: kind 3 reads entry 2 and gets template 0. Other
    // kinds build nothing, though the state is already kDone.
    if (kind < 1 || kind > 3)
        return;
    if (CMotorGrupo* movement = GetMovement())
        movement->BuildGroupTemplate(kTemplates[kind - 1], true);
}

// The motor is kept, so the next order can reuse it.
void CAI_Group::Stop()
{
    m_state = kIdle;
    m_command = kNoCommand;
    if (m_pMovement != nullptr)
        m_pMovement->Stop();
}

uint32_t CAI_Group::GetPassabilityMask() const
{
    return m_pMovement != nullptr ? m_pMovement->GetGroupPassabilityMask() : 0;
}

void CAI_Group::UpdateCenter()
{
    if (m_resources.empty())
        return;
    m_center = MeanPosition(m_resources);
}

void CAI_Group::UpdateFightPower()
{
    m_fightPower = SumFightPower(m_resources);
}

// Arriving and being stopped both count as kDone, so kDone alone does not prove that the
// destination was reached. Without a motor the state stays kMoving.
void CAI_Group::UpdateMoveState()
{
    m_state =
        m_pMovement != nullptr && (m_pMovement->IsArrived() || m_pMovement->IsStopped()) ? kDone : kMoving;
}

void CAI_Group::Update()
{
    UpdateCenter();
    UpdateFightPower();
    // Once UpdateMoveState has set kDone, this test fails and the result stands until the next
    // order.
    if (m_state == kMoving && m_command == kMove)
        UpdateMoveState();
}

void CAI_Group::GoTo(const TVector2& point, bool facing, bool lineFormation)
{
    // With the last destination at (0, 0), a point at (600, 700) gives 850000, below 1000000, and
    // is ignored; (800, 700) gives 1130000 and goes on.
    if (DistanceSqGroup(point, m_tLastOrientationPos.pos) < kGoToMinDistance * kGoToMinDistance)
        return;
    const SAI_Context* context = GetCurrentAIContext();
    // Without a navigation map the sector is null, which makes Go refuse the move.
    const TPosMundo dest{point, context != nullptr && context->navMap != nullptr
                                    ? context->navMap->FindSectorAt(point)
                                    : nullptr};
    std::vector<SAI_Resource*> enemies;
    if (context != nullptr && context->graph != nullptr)
        context->graph->EnemiesByDistance(point, enemies);
    // With no known enemy there is no heading, so the order is dropped even when facing is false.
    // The last destination is not updated, so the same point can be tried again.
    if (enemies.empty())
        return;
    const TVector2& nearest = enemies.front()->m_pos;
    // Heading 0 points along +y and grows towards +x: an enemy straight along +x gives about
    // 1.571.
    const float heading = std::atan2(nearest.x - point.x, nearest.y - point.y);
    for (const SAI_Resource* resource : m_resources)
    {
        const CTropaBase* tropa = resource->m_ptrTropa;
        if (tropa == nullptr || !tropa->IsArtilleryFiring() || tropa->m_svcDatosTropa.m_pTropaAI == nullptr)
            continue;
        // Firing guns are told to cease before the group gets its new move order.
        sMsg msg = sMsg::Make(kMsgCeaseFire);
        SendMsg(tropa->m_svcDatosTropa.m_Nombre, &msg);
    }
    if (lineFormation)
        if (CMotorGrupo* movement = GetMovement())
        {
            // The template is built only when the motor has no layout yet, and before the
            // formation is set on its troops.
            if (!movement->HasLayout())
                movement->BuildGroupTemplate(0, true);
            movement->SetFormation(movement->GetTroops(), 2);
        }
    if (facing)
        MoveToFacing(dest, true, heading);
    else
        MoveTo(dest, true);
    m_fLastOrientationAngle = heading;
    // Becomes the reference for the distance test at the top of the next call.
    m_tLastOrientationPos = dest;
}

void CAI_Group::PostResourceInBuilding(SAI_Resource* pResource, uint32_t building, uint32_t module,
                                       const TVector2& point)
{
    const SAI_Context* context = GetCurrentAIContext();
    const CConstruccion* construccion = context != nullptr && context->mapObjects != nullptr
                                            ? context->mapObjects->GetConstruccion(building)
                                            : nullptr;
    if (construccion == nullptr)
        return;
    const TDatosConstruccion& datos = construccion->m_DatosConstruccion;
    // Either slot being taken is enough to turn the order down, before the resource has left the
    // motor.
    if (datos.m_Tropas[0] != 0 || datos.m_Tropas[1] != 0)
        return;
    // Stays -1, meaning no chosen placement, unless the building has alternatives and the point is
    // not (0, 0).
    int32_t place = -1;
    const bool category3 = datos.m_TipoEdificio == 2 || datos.m_TipoEdificio == 3;
    if (category3 && datos.m_bHasUbicAlternativas != 0 && (point.x != 0.0f || point.y != 0.0f))
    {
        std::vector<std::vector<TVector2>> groups;
        for (const std::vector<SUbic>& list : datos.m_UbicList)
        {
            // A list is added even when it has no points, so that an index into groups is also an
            // index into m_UbicList.
            std::vector<TVector2>& points = groups.emplace_back();
            for (const SUbic& ubic : list)
                points.push_back({ubic.x, ubic.z});
        }
        place = FarthestPlacementGroup(groups, point);
    }
    // Taken out of the motor first, so that group moves no longer carry it while it is posted. The
    // record stays in m_resources.
    if (m_pMovement != nullptr)
        m_pMovement->RemoveTroop(pResource->m_idTropa, false, false);
    pResource->PostInBuilding(building, module, true, place);
}

void CAI_Group::RecallResource(SAI_Resource* pResource)
{
    CMotorGrupo* movement = GetMovement();
    if (movement != nullptr && !movement->ContainsTroop(pResource->m_idTropa))
    {
        // Other group moves are cleared before AddTroop, so that the removal cannot undo the
        // membership made next.
        if (CGestorGruposBatalla* manager = GroupManager())
            manager->RemoveTroopFromGroupMoves(pResource->m_idTropa);
        movement->AddTroop(pResource->m_idTropa);
    }
    // Runs whether or not there is a motor, and also for a battalion the motor already holds.
    pResource->LeaveBuilding();
}
} // namespace game
