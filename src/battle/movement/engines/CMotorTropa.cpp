// The troop movement engine: route following, acceleration, corners and stops, and the order state machine.
#include "battle/movement/engines/CMotorTropa.h"

#include "battle/movement/engines/TroopRouteExpander.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/navigation/TerrainKinds.h"
#include "battle/movement/path/CPath.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/formations/GestorFormaciones.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/soldier/DatosUnidad.h"
#include "core/math/Angles.h"
#include "core/procs/LogicStepCounter.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "render/debug/DebugDraw.h"

#include <algorithm>
#include <cmath>

namespace game
{
namespace
{
constexpr float kAccelIncr = 0.15f; ///< 1.5 × the default logic step of 0.1 s
// GetSpeed falls back to this when the computed speed is zero or negative, so a marching troop
// still gains ground each step and reaches the end of its segment.
constexpr float kMinSpeed = 0.1f;
constexpr int32_t kAccionFormacion = 0;
constexpr int32_t kMotorAccionCarga = 4;
constexpr uint32_t kMotorClaseArtilleria = 2;

float Length2D(const TVector2& v)
{
    return std::sqrt(Dot(v, v));
}

TVector2 Forward(float heading)
{
    // Headings are measured from +y towards +x: 0 gives (0, 1) and a quarter turn gives (1, 0).
    // That is why the inverse elsewhere is atan2(x, y) and not atan2(y, x).
    return {std::sin(heading), std::cos(heading)};
}

/// The sector that holds a point reached along a segment: one of the segment's own, else the map's.
TSector* SectorAlong(const TTramoMotor& segment, const TPosMundo& point, const CNavMap& map)
{
    // Cheap tests come first: the sector the point already carries, then the one at the segment's
    // end, and only then a search of the whole map. If the map finds nothing either, the point
    // keeps the sector it came with, although that one does not contain it.
    if (point.sec != nullptr && point.sec->Contains(point.pos))
        return point.sec;
    TSector* end = EndSector(segment);
    if (end != nullptr && end->Contains(point.pos))
        return end;
    TSector* found = map.FindSectorAt(point.pos);
    return found != nullptr ? found : point.sec;
}
} // namespace

// m_pDirectory already points at m_gestores through its member initialiser, so filling m_gestores
// here is enough for the lookups to work. Without a process tree the directory keeps its two null
// managers. The registry release pairs with the successful get and is skipped when nothing was
// obtained.
CMotorTropa::CMotorTropa()
{
    if (auto* tree = static_cast<CProcTree*>(SystemRegistryGet(kSystemRegistryCode)))
    {
        m_gestores =
            CGestoresDirectory(tree->FindService<svcGestorUnidades>(), tree->FindService<svcGestorTropas>());
        SystemRegistryRelease(kSystemRegistryCode);
    }
}

CMotorTropa::CMotorTropa(CNavMap* navMap, const IMotorDirectory* directory)
    : CMotor(navMap), m_pDirectory(directory)
{
}

CMotorTropa::~CMotorTropa()
{
    CMotorTropa::Release();
}

// Reusable on a live engine: the old troop is released and the members reset before the new id is
// looked up. The lookup has to come after ResetAll, which nulls m_tropa.
bool CMotorTropa::Init(uint32_t idTropa, bool flag)
{
    Release();
    ResetAll();
    if (!CMotor::Init(idTropa, flag))
    {
        Release();
        return false;
    }
    m_tropa = m_pDirectory != nullptr ? m_pDirectory->FindTropa(idTropa) : nullptr;
    if (m_tropa == nullptr)
    {
        Release();
        return false;
    }
    // Artillery differs from the other classes in two defaults: it keeps away from impassable
    // ground and it waits for its soldiers. The others get an explicit false for both.
    const bool artillery = m_tropa->m_ClaseTropa == kMotorClaseArtilleria;
    m_cfgDefault.m_PASABILIDAD = m_tropa->m_uFlagsTipoTerreno;
    m_cfgDefault.m_INDICE_COSTE_TERRENO = 0;
    m_cfgDefault.m_EVITA_CERCA_INTRANSITABLES = artillery;
    m_cfgDefault.m_WAIT_FOR_UNITS = artillery;
    // Each default needs its bit as well as its value, since the bit is what marks a field as set;
    // GetSpeed tests it in the same way before it uses a base speed.
    for (uint32_t bit :
         {CFG_PASABILIDAD, CFG_INDICE_COSTE_TERRENO, CFG_EVITA_CERCA_INTRANSITABLES, CFG_WAIT_FOR_UNITS})
        m_cfgDefault.SetBit(bit);
    m_physicalState.posWorld = m_tropa->m_Pos;
    m_physicalState.angleWorld = m_tropa->m_Ang;
    // ResetAll leaves the acceleration members alone, so they get their starting values here.
    m_AccelFactor = 0.0f;
    m_AccelIncr = kAccelIncr;
    return true;
}

void CMotorTropa::Release()
{
    if (!m_bInit)
        return;
    // The list holds plain pointers to records and engines found through the directory; clearing
    // it forgets the soldiers and destroys none of them.
    m_unidades.clear();
    CMotor::Release();
}

// The soldier list, the configurations, the physical state and the acceleration are left out on
// purpose by ResetOrder's needs: Stop goes through here and still has to reach every soldier
// afterwards.
void CMotorTropa::ResetAll()
{
    m_currOrder = ORDEN_NINGUNA;
    m_movementConfig = TMovementConfig{};
    m_lastExceso = 0.0f;
    m_currPos = TPosTramo{};
    m_paramsFormacion = sChangeFormationParams{};
    m_dataFormacion.Reset();
    m_dataFormacion.m_EsperarUnidades = true;
    m_tropa = nullptr;
    m_lastExecutedTick = 0;
    m_waitForUnits = false;
    m_overCurve = false;
    m_justProjected = false;
    m_firstTramo = 0;
    m_lastTramo = 0;
    m_paramsGo = sGoParams{};
    m_ticksToNextPossibleWaiting = 0;
    m_bFirstSend = false;
}

// Works by saving, resetting everything and putting the saved values back. A new member that must
// outlive an order therefore has to be saved and restored here, or ResetAll will wipe it.
void CMotorTropa::ResetOrder()
{
    svcDatosTropa* tropa = m_tropa;
    // The index and lambda survive but the segment pointer does not; BeginNextSegment fetches it
    // again from the expanded list by index.
    const TPosTramo position{m_currPos.idx, nullptr, m_currPos.lambda};
    const int32_t firstTramo = m_firstTramo;
    const int32_t lastTramo = m_lastTramo;
    const bool overCurve = m_overCurve;
    const sGoParams paramsGo = m_paramsGo;
    const uint32_t lastTick = m_lastExecutedTick;
    ResetAll();
    m_tropa = tropa;
    m_currPos = position;
    m_firstTramo = firstTramo;
    m_lastTramo = lastTramo;
    m_overCurve = overCurve;
    m_paramsGo = paramsGo;
    m_lastExecutedTick = lastTick;
}

// Once the state is no longer MOTOR_EJECUTANDO, Step stops dispatching, so m_currOrder may keep
// its old value. Only the overrides given for this order are dropped; m_cfgDefault stays.
void CMotorTropa::EndOrder(int32_t state)
{
    SetState(state);
    m_cfgTillEndOfOrder.Invalidate();
    NotifySoldiersOrderEnded();
}

void CMotorTropa::NotifySoldiersOrderEnded()
{
    for (TInfoUnidad& unit : m_unidades)
    {
        unit.pMotor->ClearOrderConfig();
        unit.pMotor->SetCanInvalidateNonDefaultConfig(true);
    }
}

// Opens an order on the soldiers' side: their overrides are locked against being dropped until
// NotifySoldiersOrderEnded unlocks them, so a path that calls this must later reach EndOrder. The
// route position loses its segment pointer until BeginNextSegment picks one.
void CMotorTropa::PrepareSoldiers()
{
    CConfigMotor turbo;
    turbo.m_TURBO_ACCELERATION_ENABLED = true;
    turbo.SetBit(CFG_TURBO_ACCELERATION_ENABLED);
    for (TInfoUnidad& unit : m_unidades)
    {
        unit.pMotor->SetCanInvalidateNonDefaultConfig(false);
        unit.pMotor->SetConfig(turbo, true);
        unit.pMotor->SetLastAction(ACCION_NINGUNA);
    }
    m_lastExceso = 0.0f;
    m_currPos.pTramo = nullptr;
}

// The order runs first and the waiting is judged afterwards, from where the soldiers stand then. A
// wait that begins here thus holds the reference point from the next step on, through the early
// return in AdvanceReference.
bool CMotorTropa::Step()
{
    ResetIncrements();
    if (m_state != MOTOR_EJECUTANDO)
    {
        m_lastAction = ACCION_NINGUNA;
        return false;
    }
    DispatchOrder();
    // While this countdown runs no new wait can begin, but a wait already on is still tested each
    // step and can end.
    if (m_ticksToNextPossibleWaiting > 0)
        --m_ticksToNextPossibleWaiting;
    if (m_waitForUnits)
        m_waitForUnits = !SoldiersNear(true, m_justProjected);
    else if (m_ticksToNextPossibleWaiting == 0 && Effective(CFG_WAIT_FOR_UNITS).m_WAIT_FOR_UNITS)
        m_waitForUnits = !SoldiersNear(false, false);
    m_justProjected = false;
    return true;
}

// ORDEN_COLOCADA has no step of its own, because PlaceAt starts and ends it within one call.
void CMotorTropa::DispatchOrder()
{
    switch (m_currOrder)
    {
    case ORDEN_RUTA:
        StepFollow();
        break;
    case ORDEN_REFORMAR:
        StepReform();
        break;
    case ORDEN_FORMACION:
        StepFormation();
        break;
    default:
        break;
    }
}

void CMotorTropa::SetConfig(const CConfigMotor& config, bool toDefault)
{
    CMotor::SetConfig(config, toDefault);
    CConfigMotor forSoldiers = config;
    forSoldiers.ClearBit(CFG_SEPARACION_PARED);
    for (TInfoUnidad& unit : m_unidades)
        unit.pMotor->SetConfig(forSoldiers, toDefault);
}

// Plans a route, expands it into segments, starts the first one and may take the first step at
// once. True is also returned for a paused troop, for a target equal to the start and for a route
// with nothing left to follow, so the engine's state, not the result, tells whether the troop is
// marching.
bool CMotorTropa::GoTo(const TPosMundo& target, float /*finalAngle*/, bool acceptNear, float nearDistance,
                       const std::vector<uint32_t>* allowedRaised)
{
    m_waitForUnits = false;
    if (target.sec == nullptr || m_tropa == nullptr || m_pNavMap == nullptr)
    {
        EndOrder(MOTOR_FALLIDO);
        return false;
    }
    // The target is not remembered during a pause, and Resume does not restart a march, so the
    // move has to be ordered again afterwards.
    if (m_state == MOTOR_PAUSADO)
        return true;
    const bool initialArc = Effective(CFG_HACER_CURVA_INICIAL).m_HACER_CURVA_INICIAL;
    // With an initial arc the route leaves from the reference point, so the formation can wheel
    // out of its present heading; otherwise it starts at the troop's m_Center, located on the map.
    const TPosMundo start =
        initialArc ? m_physicalState.posWorld : m_pNavMap->Locate(m_tropa->m_Center, GetPassability());
    if (start.pos.x == target.pos.x && start.pos.y == target.pos.y && start.sec == target.sec)
        return true;

    // Must be read before BeginNextSegment sets MOTOR_EJECUTANDO; after that a troop setting off
    // could not be told from one redirected on the march.
    m_bFirstSend = m_state != MOTOR_EJECUTANDO;
    int32_t keepFrom = -1;
    int32_t keepTo = -1;
    // The range refers to the old expanded segments, so it is taken before PlanPath replaces the
    // route. Without an initial arc both ends stay -1 and nothing is kept.
    if (initialArc)
        KeepRange(keepFrom, keepTo);
    PrepareSoldiers();
    if (!PlanPath(start, target, false, true, keepFrom, keepTo, acceptNear, nearDistance, allowedRaised))
    {
        EndOrder(MOTOR_FALLIDO);
        return false;
    }
    if (!BuildExpanded())
    {
        EndOrder(MOTOR_FALLIDO);
        return true;
    }
    // A battalion out of shape re-forms as it sets off; the move goes on either way.
    if (CTropaAI* ai = TroopAI())
        if (CTropaBase* troop = ai->GetTropa())
            (void)troop->CheckReform();
    // Has to happen before BeginNextSegment, which records the reference point as the segment's
    // source and starts from m_currPos; ProjectAhead can change both.
    if (Effective(CFG_CALCULAR_NUEVA_POS).m_CALCULAR_NUEVA_POS ||
        Effective(CFG_COMIENZO_RAPIDO).m_COMIENZO_RAPIDO)
        ProjectAhead();
    if (!BeginNextSegment())
    {
        EndOrder(MOTOR_FINALIZADO);
        return true;
    }
    m_paramsGo.m_Accion = static_cast<uint32_t>(Effective(CFG_TIPO_ACCION).m_TIPO_ACCION);
    // Takes the first step now instead of at the next Step call. StepFollow stamps the tick, so a
    // second GoTo within the same logic step does not move the troop twice.
    if (m_state == MOTOR_EJECUTANDO && m_lastExecutedTick != GetLogicStepCounter())
        DispatchOrder();
    return true;
}

// Runs when a move is ordered and again each time a segment is finished, so the heading and the
// turning radius are those of the troop and its formation at that moment.
bool CMotorTropa::BuildExpanded()
{
    if (m_path == nullptr || m_tropa == nullptr)
        return false;
    STroopRouteExpansion expansion;
    expansion.path = m_path;
    expansion.map = m_pNavMap;
    expansion.currPos = &m_currPos;
    expansion.mask = GetPassability();
    expansion.heading = m_physicalState.angleWorld;
    expansion.radius = TurningRadius(m_tropa->m_FormacionAct);
    expansion.quickStart = Effective(CFG_COMIENZO_RAPIDO).m_COMIENZO_RAPIDO;
    expansion.initialArc = Effective(CFG_HACER_CURVA_INICIAL).m_HACER_CURVA_INICIAL;
    return BuildExpandedRoute(expansion);
}

// Starts whatever m_currPos.idx points at: a straight or arc is followed, a stop goes to
// HandleStop, and points are skipped by recursion, which ends at the latest when the index reaches
// the end of the list.
bool CMotorTropa::BeginNextSegment()
{
    if (m_path == nullptr)
        return false;
    const std::vector<TTramoMotor*>& list = m_path->m_tramosExpandidos;
    const size_t count = list.size();
    // With three segments, index 3 is finished, and so is index 2 with lambda 1.0; index 2 with
    // lambda 0.4 still has ground to cover.
    if (m_currPos.idx >= count || (m_currPos.idx + 1 == count && m_currPos.lambda >= 1.0f))
        return false;
    m_currPos.pTramo = list[m_currPos.idx];
    switch (m_currPos.pTramo->tipoTramo)
    {
    case TRAMO_RECTA:
    case TRAMO_ARCO:
        BeginSegment(*m_currPos.pTramo);
        SetState(MOTOR_EJECUTANDO);
        return true;
    case TRAMO_PARADA:
        return HandleStop();
    default:
        // A point carries no movement: the route goes on with the segment after it.
        ++m_currPos.idx;
        m_currPos.lambda = 0.0f;
        return BeginNextSegment();
    }
}

// Sets the order but not the state; callers set MOTOR_EJECUTANDO themselves. The source is the
// present reference point, so it must be called before that point is moved.
void CMotorTropa::BeginSegment(const TTramoMotor& segment)
{
    m_movementConfig.fuente = m_physicalState.posWorld;
    m_movementConfig.destino = EndPosition(segment);
    if (m_movementConfig.fuente.sec == m_movementConfig.destino.sec)
    {
        m_movementConfig.aristaASuperar = nullptr;
        m_movementConfig.currMovementType = 1;
    }
    else
    {
        m_movementConfig.aristaASuperar =
            CNavMap::GetEdgeTo(m_movementConfig.fuente.sec, m_movementConfig.destino.sec);
        m_movementConfig.currMovementType = 2;
    }
    m_currOrder = ORDEN_RUTA;
}

// Advances along the current segment and, when it ends, expands the route again and starts the
// next one in the same step. AdvanceReference has by then moved m_currPos past the finished
// segment. A movement type of 0 counts as finished.
void CMotorTropa::StepFollow()
{
    m_lastExecutedTick = GetLogicStepCounter();
    const TSector* before = m_physicalState.posWorld.sec;
    bool finished = true;
    if (m_movementConfig.currMovementType == 1)
        finished = AdvanceReference(nullptr);
    else if (m_movementConfig.currMovementType == 2)
        finished = AdvanceReference(m_movementConfig.aristaASuperar);
    if (finished)
    {
        if (!BuildExpanded())
            EndOrder(MOTOR_FALLIDO);
        else if (!BeginNextSegment())
            EndOrder(MOTOR_FINALIZADO);
    }
    // Compared only after the next segment has begun, so a sector change made by wheeling at a
    // stop is reported too.
    m_lastAction = m_physicalState.posWorld.sec != before ? ACCION_OTRO_SECTOR : ACCION_MISMO_SECTOR;
}

// Moves the reference point by one step's distance, settles what happens at a segment's end, then
// passes the result on to the troop's record, the slots and the soldiers.
bool CMotorTropa::AdvanceReference(const TArista* edge)
{
    // Unfinished rather than finished, so that StepFollow does not go on to the next segment. The
    // acceleration does not build up during the wait.
    if (m_waitForUnits)
        return false;
    // Reporting the segment as finished makes StepFollow expand the route and pick a segment
    // again, or fail the order if there is no path.
    if (m_currPos.pTramo == nullptr || !IsMovement(*m_currPos.pTramo) || m_path == nullptr ||
        m_pNavMap == nullptr)
        return true;
    // From 0, where Init and Stop put it, the factor climbs 0.15, 0.30 and so on to 0.90 after six
    // steps, and the cap makes it 1.0 on the seventh. GoTo does not reset it, so a troop
    // redirected on the march keeps its pace.
    m_AccelFactor = std::min(1.0f, m_AccelFactor + m_AccelIncr);
    const float distance = GetSpeed();

    TPosMundo reached = m_physicalState.posWorld;
    float heading = m_physicalState.angleWorld;
    m_lastExceso = 0.0f;
    const float left = AdvanceOnSegmentChecked(m_currPos, m_physicalState.posWorld, edge, distance,
                                               m_lastExceso, *m_pNavMap, &reached, &heading);
    // A zero return means the segment's end was reached; the distance left over for the following
    // segments is in m_lastExceso.
    const bool finished = left == 0.0f;
    if (finished)
    {
        const std::vector<TTramoMotor*>& list = m_path->m_tramosExpandidos;
        const uint32_t finishedIdx = m_currPos.idx;
        const TTramoMotor* finishedSegment = m_currPos.pTramo;
        // Taken while m_currPos still describes the finished segment; both branches below
        // overwrite it.
        const float finishedHeading = HeadingAt({finishedIdx, m_currPos.pTramo, 1.0f});
        // Points carry no movement, so they are passed over to see whether a stop comes next.
        size_t next = finishedIdx + 1;
        while (next < list.size() && list[next]->tipoTramo == TRAMO_PUNTO)
            ++next;
        if (next < list.size() && list[next]->tipoTramo == TRAMO_PARADA)
        {
            // The troop halts at the stop: it turns there before the next straight.
            reached = EndPosition(*finishedSegment);
            heading = finishedHeading;
            m_currPos = {static_cast<uint32_t>(next), list[next], 0.0f};
        }
        else
        {
            // Spends the leftover distance on the segments that follow, so that speed is not lost
            // at each joint; a negative excess counts as none.
            CarryOver(m_currPos, std::max(0.0f, m_lastExceso), list);
            const TPosTramo& at = m_currPos;
            reached = PositionAt(at);
            heading = HeadingAt(at);
            // Two straights that meet without an arc between them would make the whole front swing
            // on the spot, so the reference point is pushed on past the corner.
            if (at.idx != finishedIdx && finishedSegment->tipoTramo == TRAMO_RECTA &&
                at.pTramo->tipoTramo == TRAMO_RECTA)
            {
                ProjectAtJunction(finishedHeading, reached, heading);
                m_justProjected = true;
            }
        }
    }
    if (m_currPos.pTramo != nullptr && IsMovement(*m_currPos.pTramo))
        reached.sec = SectorAlong(*m_currPos.pTramo, reached, *m_pNavMap);
    // The order matters: ApplyToOwner writes the new position and angle into the troop's formation
    // before the slots are updated, and the soldiers are sent only once the slots are current.
    MoveReference(reached, heading);
    ApplyToOwner();
    UpdateFormationSlots();
    SendSoldiersToSlots();
    return finished;
}

float CMotorTropa::GetSpeed() const
{
    const svcDatosTropa& troop = *m_tropa;
    float base = 0.0f;
    bool modified = true;
    if (m_cfgTillEndOfOrder.TestBit(CFG_VELOCIDAD_BASE))
    {
        base = m_cfgTillEndOfOrder.m_VELOCIDAD_BASE;
    }
    else if (m_cfgDefault.TestBit(CFG_VELOCIDAD_BASE))
    {
        base = m_cfgDefault.m_VELOCIDAD_BASE;
    }
    else
    {
        const int32_t action = Effective(CFG_TIPO_ACCION).m_TIPO_ACCION;
        const CTropaAI* ai = TroopAI();
        // Running is tested first, so a running charge takes m_fVelCar with the troop's modifier,
        // while a melee charge that is not running takes the same speed without it.
        if (Effective(CFG_CORRIENDO).m_CORRIENDO)
        {
            base = action == kMotorAccionCarga ? troop.m_fVelCar : troop.m_fVelCor;
        }
        else if (action == kAccionFormacion)
        {
            base = FormationMarchSpeed(troop);
            modified = false;
        }
        else if (action == kMotorAccionCarga && ai != nullptr && ai->IsMeleeCharge())
        {
            base = troop.m_fVelCar;
            modified = false;
        }
        else
        {
            base = troop.m_fVelNor;
        }
    }
    const float speed = base * (modified ? 1.0f + troop.m_fModifVel : 1.0f) * m_AccelFactor;
    return speed > 0.0f ? speed : kMinSpeed;
}

float CMotorTropa::HalfWidth() const
{
    const CFormacion& formation = m_tropa->m_FormacionAct;
    // One unit comes off the column spacing before the multiplication: a spacing of 41 with 10
    // columns gives (41 - 1) × 10 × 0.5 = 200.
    return (formation.m_SeparacionX - 1.0f) * static_cast<float>(formation.m_Columnas) * 0.5f;
}

uint32_t CMotorTropa::RouteMask() const
{
    return GetPassability() & ~static_cast<uint32_t>(TT_OBSTACULO);
}

CTropaAI* CMotorTropa::TroopAI() const
{
    return m_tropa != nullptr ? m_tropa->m_pTropaAI : nullptr;
}

// Pushes the route position past a corner by the allowance the formation's width needs to wheel. A
// point one unit back along the old heading, the corner and the end of the new segment describe
// the turn. If the route left is no longer than the allowance, the troop goes to the end of the
// last moving segment.
void CMotorTropa::ProjectAtJunction(float finishedHeading, TPosMundo& position, float& heading)
{
    const TVector2 behind = position.pos - Forward(finishedHeading);
    const float allowance =
        WheelAllowance(behind, position.pos, EndPosition(*m_currPos.pTramo).pos, HalfWidth());
    if (RemainingDistance(m_currPos, *m_path) > allowance)
    {
        m_path->MoveAlong(m_currPos, allowance, position, &heading, RouteMask(), *m_pNavMap, &m_currPos);
        return;
    }
    int last = 0;
    if (TTramoMotor* segment = m_path->LastMoving(&last))
    {
        m_currPos = {static_cast<uint32_t>(last), segment, 1.0f};
        position = EndPosition(*segment);
        heading = HeadingAt(m_currPos);
    }
}

// How far beyond a stop the reference point is put so the formation has room to turn. A target
// more than a quarter turn off the heading adds the formation's depth: a row spacing of 41 with 4
// rows adds (41 - 1) × 4 = 160. Exactly a quarter turn adds nothing.
float CMotorTropa::StopDistance(const TTramoMotor& segment) const
{
    const float heading = m_physicalState.angleWorld;
    const TVector2 position = m_physicalState.posWorld.pos;
    const TVector2 end = EndPosition(segment).pos;
    float distance = WheelAllowance(position - Forward(heading), position, end, HalfWidth());
    const TVector2 toEnd = end - position;
    if (std::fabs(HeadingDifference(heading, std::atan2(toEnd.x, toEnd.y))) > kHalfPi)
    {
        const CFormacion& formation = m_tropa->m_FormacionAct;
        distance += (formation.m_SeparacionZ - 1.0f) * static_cast<float>(formation.m_Filas);
    }
    return distance;
}

// Leaves a stop by choosing a point further along the route and turning the formation towards it,
// either through a re-form first or by wheeling on the move.
bool CMotorTropa::HandleStop()
{
    int index = static_cast<int>(m_currPos.idx);
    TTramoMotor* next = m_path->NextMoving(index, true);
    if (next == nullptr)
        return false;
    // Set before measuring, because RemainingDistance counts from m_currPos.
    m_currPos = {static_cast<uint32_t>(index), next, 0.0f};
    const float distance = StopDistance(*next);
    TPosMundo target;
    float heading = 0.0f;
    if (RemainingDistance(m_currPos, *m_path) > distance)
    {
        if (!m_path->MoveAlong(m_currPos, distance, target, &heading, RouteMask(), *m_pNavMap, &m_currPos))
        {
            // Without a point to turn towards the order cannot go on.
            EndOrder(MOTOR_FALLIDO);
            // True although the order failed: callers read false as the end of the route and would
            // overwrite MOTOR_FALLIDO with MOTOR_FINALIZADO.
            return true;
        }
    }
    else
    {
        int last = 0;
        TTramoMotor* segment = m_path->LastMoving(&last);
        m_currPos = {static_cast<uint32_t>(last), segment, 1.0f};
        target = EndPosition(*segment);
        heading = HeadingAt(m_currPos);
    }
    m_paramsGo.m_Accion = static_cast<uint32_t>(m_cfgTillEndOfOrder.m_TIPO_ACCION);

    if (Effective(CFG_REFORM_BEFORE_GO).m_REFORM_BEFORE_GO)
    {
        // From here Step dispatches to StepReform instead of StepFollow. m_currPos already lies
        // beyond the stop.
        m_currOrder = ORDEN_REFORMAR;
        FaceTo(target, heading, false, true);
        return true;
    }

    // The formation wheels on the move; when the turn swaps its front, the soldiers take the slots a
    // layout at the target gives them.
    if (CTropaAI* ai = TroopAI())
    {
        // Needs the reference point still at the stop; once MoveReference has put it on the target
        // there is no direction left to classify.
        const int32_t turn = ai->ClassifyDirection(m_physicalState.posWorld.pos, target.pos);
        if (turn != CTropaAI::kGiroMismoFrente && m_tropa->m_pGestorForm != nullptr)
        {
            const CFormacion& current = m_tropa->m_FormacionAct;
            CFormacion scratch;
            FormationLayoutParams request;
            request.m_Tipo = current.m_Tipo;
            request.m_Pos = target.pos;
            request.m_PosSec = target.sec;
            request.m_Ang = AngleWrap2Pi(heading);
            request.m_SeparacionX = current.m_SeparacionX;
            request.m_SeparacionZ = current.m_SeparacionZ;
            request.m_pFormacionPrevia = &current;
            request.m_NumUnidades = static_cast<uint32_t>(m_tropa->m_Unidades.size());
            // The layout is written into the local formation and not into m_FormacionAct, which
            // serves as its predecessor.
            request.m_pFormacion = &scratch;
            request.m_pDatosTropa = m_tropa;
            m_tropa->m_pGestorForm->BuildFormation(request);
            ai->AssignSlots(scratch, 2);
        }
    }
    BeginSegment(*m_currPos.pTramo);
    SetState(MOTOR_EJECUTANDO);
    MoveReference(target, heading);
    ApplyToOwner();
    UpdateFormationSlots();
    SendSoldiersToSlots();
    return true;
}

// The increments are the difference between the old and new states, so they are added before the
// old one is overwritten. Step clears them first, and several moves within one step add up.
void CMotorTropa::MoveReference(const TPosMundo& position, float heading)
{
    const SPhysicalState next{position, heading};
    AccumulateIncrements(m_physicalState, next);
    m_physicalState = next;
}

// The distance is that of the soldier farthest from m_Center plus 50: with the farthest at 180,
// the point lies 230 along the route. A route position on a stop is left alone, since HandleStop
// picks the point there.
void CMotorTropa::ProjectAhead()
{
    if (m_path == nullptr || m_path->m_tramosExpandidos.empty() || m_pNavMap == nullptr)
        return;
    if (m_currPos.pTramo != nullptr && m_currPos.pTramo->tipoTramo == TRAMO_PARADA)
        return;
    float reach = 0.0f;
    for (const TInfoUnidad& unit : m_unidades)
        reach = std::max(reach, Length2D(unit.pUnit->m_Pos.pos - m_tropa->m_Center));
    reach += 50.0f;
    TPosMundo point;
    float heading = m_physicalState.angleWorld;
    TPosTramo ahead = m_currPos;
    m_path->MoveAlong(m_currPos, reach, point, &heading, RouteMask(), *m_pNavMap, &ahead);
    // The route position is taken over only if the formation could be placed, which keeps it and
    // the reference point together.
    if (PlaceFormationAt(point, heading))
        m_currPos = ahead;
}

bool CMotorTropa::PlaceFormationAt(const TPosMundo& position, float heading)
{
    if (position.sec == nullptr || !position.sec->Contains(position.pos) || !position.sec->walkable)
        return false;
    MoveReference(position, heading);
    ApplyToOwner();
    if (CTropaAI* ai = TroopAI())
        ai->RecomputeCombatModifiers();
    m_tropa->m_FormacionAct.m_Pos = m_tropa->m_Pos.pos;
    m_tropa->m_FormacionAct.m_AngDir = m_tropa->m_Ang;
    return true;
}

// The troop's record gets the angle wrapped, while the engine keeps its own as it is. The height
// flag is cleared because the stored height belonged to the old position.
void CMotorTropa::ApplyToOwner()
{
    if (m_tropa == nullptr)
        return;
    m_tropa->m_Ang = AngleWrap2Pi(m_physicalState.angleWorld);
    m_tropa->m_Pos = m_physicalState.posWorld;
    m_tropa->m_bHeightValid = false;
    m_tropa->m_FormacionAct.m_Pos = m_tropa->m_Pos.pos;
    m_tropa->m_FormacionAct.m_AngDir = m_tropa->m_Ang;
}

// The old route is cleared before the position is checked, so a rejected placement also ends the
// previous march. With placeSoldiers false, neither the slots nor the soldiers are touched.
bool CMotorTropa::PlaceAt(const TPosMundo& position, float angle, bool placeSoldiers)
{
    PrepareSoldiers();
    if (m_path != nullptr)
        m_path->Clear();
    if (position.sec == nullptr || !position.sec->Contains(position.pos) || !position.sec->walkable ||
        m_tropa == nullptr)
    {
        EndOrder(MOTOR_FALLIDO);
        return false;
    }
    m_currOrder = ORDEN_COLOCADA;
    MoveReference(position, angle);
    ApplyToOwner();
    if (placeSoldiers)
    {
        UpdateFormationSlots();
        PlaceSoldiersAtSlots();
    }
    if (CTropaAI* ai = TroopAI())
        ai->RecomputeCombatModifiers();
    EndOrder(MOTOR_FINALIZADO);
    return true;
}

bool CMotorTropa::Stop()
{
    for (TInfoUnidad& unit : m_unidades)
    {
        unit.pMotor->SetCanInvalidateNonDefaultConfig(false);
        unit.pMotor->SetLastAction(ACCION_NINGUNA);
    }
    ResetOrder();
    // Not covered by ResetOrder; without this the next march would start at the old pace instead
    // of building up.
    m_AccelFactor = 0.0f;
    EndOrder(MOTOR_FINALIZADO);
    for (TInfoUnidad& unit : m_unidades)
        unit.pMotor->Stop();
    return true;
}

void CMotorTropa::Pause(int32_t reason)
{
    // A second pause is ignored, so the first reason stays, and Resume decides by that reason.
    if (m_state == MOTOR_PAUSADO)
        return;
    // The route is given up, not suspended: nothing remains to be continued when the pause ends.
    if (m_path != nullptr)
        m_path->Clear();
    m_currPos.pTramo = nullptr;
    m_datosPausa.laRazon = reason;
    SetState(MOTOR_PAUSADO);
    for (TInfoUnidad& unit : m_unidades)
    {
        unit.pMotor->ClearOrderConfig();
        unit.pMotor->SetCanInvalidateNonDefaultConfig(true);
        unit.pMotor->Pause(reason);
    }
}

// Lifts only a pause made with reason 2; under another reason the call does nothing. The
// interrupted order is closed as finished, and the troop then stands until it gets a new one.
void CMotorTropa::Resume()
{
    if (m_state != MOTOR_PAUSADO || m_datosPausa.laRazon != 2)
        return;
    EndOrder(MOTOR_FINALIZADO);
    m_lastAction = ACCION_NINGUNA;
    for (TInfoUnidad& unit : m_unidades)
        unit.pMotor->Resume();
}

bool CMotorTropa::AddUnits(const std::vector<uint32_t>& ids)
{
    for (const uint32_t id : ids)
    {
        svcDatosUnidad* unit = m_pDirectory != nullptr ? m_pDirectory->FindUnidad(id) : nullptr;
        CMotor* motor = m_pDirectory != nullptr ? m_pDirectory->FindMotorUnidad(id) : nullptr;
        if (unit == nullptr || motor == nullptr)
            return false;
        // Until the formation is first laid out, the soldier's slot is the place and angle he has
        // now.
        const SPhysicalState& at = motor->GetPhysicalState();
        m_unidades.push_back({id, unit, motor, at.posWorld, at.angleWorld});
    }
    return true;
}

void CMotorTropa::RemoveUnit(uint32_t id)
{
    // The soldier must still be in the directory when he is removed; otherwise the call returns
    // and his entry stays.
    if (m_pDirectory == nullptr || m_pDirectory->FindUnidad(id) == nullptr)
        return;
    const auto found = std::find_if(m_unidades.begin(), m_unidades.end(),
                                    [id](const TInfoUnidad& u) { return u.idUnit == id; });
    if (found == m_unidades.end())
        return;
    found->pMotor->Stop();
    m_unidades.erase(found);
}

void CMotorTropa::ClearActionOverride()
{
    CMotor::ClearActionOverride();
    for (TInfoUnidad& unit : m_unidades)
        unit.pMotor->ClearActionOverride();
}

bool CMotorTropa::AdvanceAlongPath(float distance)
{
    if (m_path == nullptr || m_pNavMap == nullptr)
        return false;
    TPosMundo point;
    float heading = 0.0f;
    return m_path->MoveAlong(m_currPos, distance, point, &heading, RouteMask(), *m_pNavMap, &m_currPos);
}

bool CMotorTropa::ReissueMove()
{
    // Without a move under way there is nothing to restart.
    if (m_currOrder != ORDEN_RUTA || m_movementConfig.destino.sec == nullptr)
        return false;
    const TVector2& dir = m_movementConfig.dir;
    // A copy is needed: GoTo takes its target by reference, and BeginSegment overwrites
    // m_movementConfig.destino during that call. The value is the end of the segment under way.
    const TPosMundo destino = m_movementConfig.destino;
    return GoTo(destino, std::atan2(dir.x, dir.y));
}

void CMotorTropa::DebugDraw(uint32_t flags)
{
    CMotor::DebugDraw(flags);
    if (!GetDebugRecording())
        return;
    constexpr uint32_t kNegro = 0xFF000000u;
    constexpr uint32_t kVerde = 0xFF00FF00u;
    constexpr uint32_t kRojo = 0xFFFF0000u;
    for (const TInfoUnidad& unit : m_unidades)
    {
        // The slot has no height of its own, so both markers use the soldier's. Map y becomes
        // world z, and the extra 10 lifts the drawing off the ground.
        const float suelo = unit.pUnit->m_Height;
        const TVector3 puesto{unit.posMundo.pos.x, suelo + 10.0f, unit.posMundo.pos.y};
        const TVector2 frente = Forward(unit.anguloMundo);
        DebugDrawCircle(puesto, 40.0f, 12, kVerde);
        DebugDrawLine(puesto, {puesto.x + frente.x * 40.0f, puesto.y, puesto.z + frente.y * 40.0f}, kNegro);
        const TVector3 aqui{unit.pUnit->m_Pos.pos.x, suelo + 10.0f, unit.pUnit->m_Pos.pos.y};
        const TVector2 mira = Forward(unit.pUnit->m_Ang);
        DebugDrawCircle(aqui, 20.0f, 12, kRojo);
        DebugDrawLine(aqui, {aqui.x + mira.x * 10.0f, aqui.y, aqui.z + mira.y * 10.0f}, kRojo);
    }
}

// The stored range is widened to include the current segment: with m_firstTramo 2, m_lastTramo 1
// and index 3 it becomes 2 to 3. Both ends are then passed through NextMoving to land on moving
// segments, and the final max keeps the end from falling before the start. On the first segment
// nothing is kept.
void CMotorTropa::KeepRange(int32_t& from, int32_t& to) const
{
    from = to = -1;
    if (m_path == nullptr || m_path->m_tramosExpandidos.empty() || m_currPos.idx == 0)
        return;
    const int index = static_cast<int>(m_currPos.idx);
    int first = std::min(m_firstTramo, index);
    int last = std::max(index, m_lastTramo);
    if (m_path->NextMoving(first, true) == nullptr)
        return;
    m_path->NextMoving(last, true);
    from = first;
    to = std::max(first, last);
}
} // namespace game

#include "platform/Safeguards.h"
