// The soldier movement engine: orders, route segments, speed, turns, pauses and carried soldiers.
#include "battle/movement/engines/CMotorUnidad.h"

#include "battle/movement/engines/CMotorCriatura.h"
#include "battle/movement/engines/CMotorTropa.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/navigation/TerrainKinds.h"
#include "battle/movement/path/CPath.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/soldier/DatosUnidad.h"
#include "core/math/Angles.h"
#include "core/procs/LogicStepCounter.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/runtime/Random.h"

#include <algorithm>
#include <cmath>

namespace game
{
namespace
{
// Moves one soldier along a planned route, at most one step per logic tick. GoTo checks the order
// and plans the route, Advance and NextSegment pick the next piece of it (a straight line, an edge
// crossing or a turn on the spot), and Step carries that piece out, calling Advance again when it
// is done. The pieces share m_movementConfig, which holds the segment's ends, direction and target
// heading, while m_state tells whether there is work to do. A new position goes through Commit and
// then ApplyToUnit, which writes it to the soldier and to those it carries.
constexpr float kMinSegmentLength = 1.0f;
// Radians, about 8 degrees: the facing at the end of a route is held more tightly than the one at
// a waypoint, which may be some 34 degrees off.
constexpr float kFinalTolerance = 0.14f;
constexpr float kWaypointTolerance = 0.6f;
constexpr float kTurnEndTolerance = 0.03490659f; ///< 2 degrees
constexpr float kBackwardsReach = 200.0f;
constexpr float kBackwardsReachGun = 1000.0f;
// Squared distance, 200 units: from there on UpdateSpeed allows the turbo.
constexpr float kMaxDist2ToAccelerateSoldier = 40000.0f;

// Heading 0 points along +y and a quarter turn along +x, hence the sine in x. DirHeading is the
// inverse and takes its arguments in the matching order.
TVector2 HeadingDir(float heading)
{
    return {std::sin(heading), std::cos(heading)};
}

float DirHeading(const TVector2& dir)
{
    return std::atan2(dir.x, dir.y);
}

float Dist2(const TVector2& a, const TVector2& b)
{
    const TVector2 d = b - a;
    return Dot(d, d);
}

// Compares exactly, with no tolerance. This recognises a repeated order because GoTo stores the
// target unchanged.
bool SameTarget(const TPosMundo& a, const TPosMundo& b)
{
    return a.pos.x == b.pos.x && a.pos.y == b.pos.y && a.sec == b.sec;
}

/// Where the step from a to b meets the edge: the far side's sector when it crosses within both segments,
/// the near one (the position nudged inside) when the two are collinear and overlap, else the near one.
TSector* SectorAcrossEdge(const TVector2& a, TVector2& b, TSector* nearSector, const TArista& edge)
{
    const TVector2 r = b - a;
    const TVector2 s = edge.end - edge.start;
    const TVector2 q = edge.start - a;
    const float denom = Cross(r, s);
    // Zero for parallel segments and also for a step of zero length; dividing by it below would be
    // invalid.
    if (denom == 0.0f)
    {
        if (Cross(q, r) == 0.0f)
            nearSector->NudgeToCentre(b);
        return nearSector;
    }
    // t is the crossing's place along the step and u its place along the edge, both from 0 to 1
    // when inside. A step from (0, 0) to (0, 4) over an edge from (-1, 2) to (1, 2) gives 0.5 for
    // both, so the far sector is returned. An edge without a neighbour gives the near one.
    const float t = Cross(q, s) / denom;
    const float u = Cross(q, r) / denom;
    if (t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f && edge.neighbour != nullptr)
        return edge.neighbour;
    return nearSector;
}
} // namespace

CMotorUnidad::CMotorUnidad()
{
    if (auto* tree = static_cast<CProcTree*>(SystemRegistryGet(kSystemRegistryCode)))
    {
        m_gestores =
            CGestoresDirectory(tree->FindService<svcGestorUnidades>(), tree->FindService<svcGestorTropas>());
        // Pairs with the successful lookup above; when the registry returned nothing there is
        // nothing to release.
        SystemRegistryRelease(kSystemRegistryCode);
    }
}

CMotorUnidad::CMotorUnidad(CNavMap* navMap, const IMotorDirectory* directory)
    : CMotor(navMap), m_pDirectory(directory)
{
}

CMotorUnidad::~CMotorUnidad()
{
    // Derived parts are already gone here, so the call names this class's own Release, which goes
    // on to the base.
    CMotorUnidad::Release();
}

void CMotorUnidad::ResetOwnMembers()
{
    m_movementConfig = TMovementConfig{};
    m_currentIndex = 0;
    m_currLinearSpeed = 0.0f;
    m_currAcceleration = 0.0f;
    m_unit = nullptr;
    m_unidadesVirtuales.clear();
    m_canion = false;
    m_lastExecutedTick = 0;
}

// Prepares the engine in two stages: defaults that hold without a soldier, then values read from
// the soldier and its troop. Earlier use is released first, so an engine can be initialised again.
// With withoutSoldier set it stops after the first stage and stays under external control.
bool CMotorUnidad::Init(uint32_t idUnit, bool withoutSoldier)
{
    Release();
    ResetOwnMembers();
    if (!CMotor::Init(idUnit, withoutSoldier))
        return false;
    m_cfgDefault.m_MOVIMIENTO_HACIA_ATRAS = false;
    m_cfgDefault.m_EJECUTA_RUN_TRAS_GO = false;
    m_cfgDefault.m_CONTROL_EXTERNO = true;
    m_cfgDefault.m_INDICE_COSTE_TERRENO = 0;
    m_cfgDefault.m_TURBO_ACCELERATION_ENABLED = true;
    m_cfgDefault.m_FORCE_TURBO_ACCELERATION = false;
    m_cfgDefault.m_EMPANAR_AL_COMIENZO = false;
    m_cfgDefault.m_PAUSA_AL_COMIENZO = false;
    for (uint32_t bit : {CFG_MOVIMIENTO_HACIA_ATRAS, CFG_EJECUTA_RUN_TRAS_GO, CFG_CONTROL_EXTERNO,
                         CFG_INDICE_COSTE_TERRENO, CFG_TURBO_ACCELERATION_ENABLED,
                         CFG_FORCE_TURBO_ACCELERATION, CFG_EMPANAR_AL_COMIENZO, CFG_PAUSA_AL_COMIENZO})
        m_cfgDefault.SetBit(bit);
    if (withoutSoldier)
        return true;

    m_unit = m_pDirectory != nullptr ? m_pDirectory->FindUnidad(idUnit) : nullptr;
    const svcDatosTropa* troop = FindTroop();
    if (troop == nullptr)
    {
        // A soldier, or a troop, that the managers do not hold cannot be moved.
        Release();
        m_unit = nullptr;
        return false;
    }
    const svcDatosTropa& datos = *troop;
    m_canion = datos.m_ClaseTropa == 2;
    // Obstacles are taken out of the soldier's own passability; ApplyToUnit adds them again for
    // carried soldiers.
    m_cfgDefault.m_PASABILIDAD = datos.m_uFlagsTipoTerreno & ~static_cast<uint32_t>(TT_OBSTACULO);
    m_cfgDefault.SetBit(CFG_PASABILIDAD);
    m_cfgDefault.m_VELOCIDAD_ANGULAR = m_unit->m_VelOrientar;
    m_cfgDefault.SetBit(CFG_VELOCIDAD_ANGULAR);
    // With a soldier attached the engine is no longer externally controlled, so
    // InvalidateExternalConfig leaves the order's settings alone by default. The bit was already
    // raised in the loop above.
    m_cfgDefault.m_CONTROL_EXTERNO = false;
    if (datos.m_EncaradoExacto)
    {
        m_cfgDefault.m_ENCARADO_CONFIGURABLE = datos.m_EpsilonEncarado;
        m_cfgDefault.SetBit(CFG_ENCARADO_CONFIGURABLE);
    }
    m_cfgDefault.m_EPSILON_FIN_ORIENTACION = datos.m_EpsilonFinOrientacion;
    m_cfgDefault.SetBit(CFG_EPSILON_FIN_ORIENTACION);
    // The engine starts from the soldier's present place; later on the copying goes the other way,
    // from engine to soldier.
    m_physicalState.posWorld = m_unit->m_Pos;
    m_physicalState.angleWorld = m_unit->m_Ang;
    m_maxDist2ToAcelerate = kMaxDist2ToAccelerateSoldier;
    return true;
}

// Does nothing on an engine that is not initialised, which lets Init and the destructor call it
// without a test.
void CMotorUnidad::Release()
{
    if (!m_bInit)
        return;
    m_unidadesVirtuales.clear();
    m_unidadesVirtuales.shrink_to_fit();
    CMotor::Release();
}

// Looks the troop up by id at the time of use instead of keeping a pointer, so a troop that has
// gone shows up as null. Null also results without a soldier or a directory.
svcDatosTropa* CMotorUnidad::FindTroop() const
{
    return m_unit != nullptr && m_pDirectory != nullptr ? m_pDirectory->FindTropa(m_unit->m_uIDTropa)
                                                        : nullptr;
}

// Drops the settings meant for one order when that order ends, but only under external control;
// otherwise they stay.
void CMotorUnidad::InvalidateExternalConfig()
{
    if (!Effective(CFG_CONTROL_EXTERNO).m_CONTROL_EXTERNO)
        return;
    m_cfgTillEndOfOrder.Invalidate();
    m_bCanInvalidateNonDefaultConfig = true;
}

void CMotorUnidad::ClearPath()
{
    if (m_path != nullptr)
        m_path->Clear();
}

// Ends the order as failed. The route is cleared so that a later Advance cannot take it up again,
// and the next start is from rest.
void CMotorUnidad::Fail()
{
    ClearPath();
    SetState(MOTOR_FALLIDO);
    m_currLinearSpeed = 0.0f;
}

// Counts the change into the increments before overwriting the state, as the old state is needed
// for the difference. The soldier itself is not updated until ApplyToUnit.
void CMotorUnidad::Commit(const SPhysicalState& next)
{
    AccumulateIncrements(m_physicalState, next);
    m_physicalState = next;
}

void CMotorUnidad::SnapToDestino(float heading)
{
    Commit({m_movementConfig.destino, heading});
    ApplyToUnit();
}

// True once the heading has gone beyond the target in the direction of turning. Turning up towards
// 1.0, a heading of 1.05 leaves -0.05, and its product with +1 is negative.
bool CMotorUnidad::PastDestAngle(float heading) const
{
    return HeadingDifference(heading, m_movementConfig.destAngle) * m_movementConfig.dirAngular < 0.0f;
}

// Starts a movement order. It returns true when the order is accepted, which includes orders that
// change nothing, pause first or need just a turn; false means the engine has failed.
bool CMotorUnidad::GoTo(const TPosMundo& target, float finalAngle, bool /*acceptNear*/,
                        float /*nearDistance*/, const std::vector<uint32_t>* /*allowedRaised*/)
{
    TMovementConfig& mc = m_movementConfig;
    // A soldier standing in no sector has nowhere to step from.
    if (target.sec == nullptr || m_physicalState.posWorld.sec == nullptr)
    {
        InvalidateExternalConfig();
        Fail();
        return false;
    }
    mc.backMovement = false;
    const bool sameOrder = SameTarget(target, mc.destino) && finalAngle == mc.destAngle;
    // A held soldier ignores the order. One paused, or turning on the spot, for the same target
    // goes on with what it is doing, so repeated orders do not restart it.
    if ((m_state == MOTOR_PAUSADO && sameOrder) || m_state == MOTOR_RETENIDO ||
        (m_state == MOTOR_EJECUTANDO && mc.currMovementType == MOV_GIRO && sameOrder))
        return true;

    const bool delay = Effective(CFG_EMPANAR_AL_COMIENZO).m_EMPANAR_AL_COMIENZO;
    // Either setting puts off the route. The start delay takes precedence, and Resume treats the
    // two differently: after the delay the route is planned, after the start pause the order
    // simply ends.
    if (delay || Effective(CFG_PAUSA_AL_COMIENZO).m_PAUSA_AL_COMIENZO)
    {
        // Kept so that a resumed delay goes on to this target, and a repeated order is recognised.
        mc.destino = target;
        mc.destAngle = finalAngle;
        mc.globalFinalAngle = finalAngle;
        Pause(delay ? PAUSA_EMPANAR : PAUSA_COMIENZO);
        return true;
    }

    m_bCanInvalidateNonDefaultConfig = false;
    // A turn belonging to a different order is dropped here. The last action is cleared with it,
    // so the new route may pause before its own first turn.
    if (mc.currMovementType == MOV_GIRO)
    {
        mc.currMovementType = MOV_NINGUNO;
        m_lastAction = ACCION_NINGUNA;
    }

    const TVector2 toTarget = target.pos - m_physicalState.posWorld.pos;
    // A negative product means the target lies behind. If it is also closer than one step's
    // acceleration, walking there is not worth a turn and back, so the soldier stays in place and
    // takes the final heading.
    if (Dot(toTarget, HeadingDir(m_physicalState.angleWorld)) < 0.0f &&
        Effective(CFG_TIPO_ACCION).m_TIPO_ACCION == 0)
    {
        mc.fuente = m_physicalState.posWorld;
        mc.destino = target;
        mc.destAngle = finalAngle;
        // Called for the acceleration it computes, which is the distance limit just below. It
        // fails if the troop has gone.
        if (!UpdateSpeed(target))
            return false;
        if (std::sqrt(Dot(toTarget, toTarget)) <= m_currAcceleration)
        {
            // An earlier order's route must not be taken up again once the turn ends.
            ClearPath();
            if (NeedsTurn(true))
            {
                // Needed because the route is now empty: when the turn ends, NextSegment aims at
                // this heading.
                mc.globalFinalAngle = finalAngle;
                StartTurn();
            }
            else
            {
                InvalidateExternalConfig();
                SetState(MOTOR_FINALIZADO);
                m_currLinearSpeed = 0.0f;
            }
            return true;
        }
    }

    if (!StartRoute(target, finalAngle))
        return false;
    // Takes the first step within the order itself, unless this tick was already used. The check
    // stays outside because Step clears the increments even when it then does nothing.
    if (Effective(CFG_EJECUTA_RUN_TRAS_GO).m_EJECUTA_RUN_TRAS_GO &&
        m_lastExecutedTick != GetLogicStepCounter())
        Step();
    return m_state != MOTOR_FALLIDO;
}

// Plans from the present position and begins the first piece. Point 0 of the route is the start,
// and NextSegment raises the index before reading, so walking begins with point 1.
bool CMotorUnidad::StartRoute(const TPosMundo& target, float finalAngle)
{
    m_movementConfig.globalFinalAngle = finalAngle;
    m_currentIndex = 0;
    if (!PlanPath(m_physicalState.posWorld, target, false, false, -1, -1, false, -1.0f, nullptr))
    {
        InvalidateExternalConfig();
        SetState(MOTOR_FALLIDO);
        m_currLinearSpeed = 0.0f;
        return false;
    }
    Advance();
    return true;
}

// Takes pieces until there is one to carry out or to pause on. It has to loop because NextSegment
// returns true with the finished state for a waypoint that was reached at once, and the next one
// must then be tried. If nothing is left, or the engine failed, the order's settings are dropped.
void CMotorUnidad::Advance()
{
    bool newSegment = false;
    while (NextSegment())
    {
        if (m_state == MOTOR_EJECUTANDO || m_state == MOTOR_PAUSADO)
        {
            newSegment = true;
            break;
        }
        if (m_state == MOTOR_FALLIDO)
            break;
    }
    if (!newSegment)
        InvalidateExternalConfig();
}

// Sets up the next piece of the route, or ends it. False means that there is nothing left to do,
// not even a final turn.
bool CMotorUnidad::NextSegment()
{
    TMovementConfig& mc = m_movementConfig;
    // A pause holds the route where it is, for example the one StepTurn sets just before Step
    // calls Advance.
    if (m_state == MOTOR_PAUSADO)
        return true;
    const size_t count = m_path != nullptr ? m_path->m_puntosRuta.size() : 0;
    if (count > 0 && m_currentIndex < count - 1)
    {
        ++m_currentIndex;
        const TPosMundo point = m_path->m_puntosRuta[m_currentIndex];
        mc.backMovement = ChooseBackMovement(point);
        mc.fuente = m_physicalState.posWorld;
        mc.destino = point;
        mc.dir = point.pos - m_physicalState.posWorld.pos;
        const float length = std::sqrt(Dot(mc.dir, mc.dir));
        // Points nearer than one unit are not walked to. This also keeps a zero length out of the
        // division below.
        if (length >= kMinSegmentLength)
        {
            mc.dir = mc.dir * (1.0f / length);
            mc.aristaASuperar = nullptr;
            // The walking direction still points at the waypoint; only the facing is reversed when
            // going backwards.
            mc.destAngle = DirHeading(mc.backMovement ? mc.dir * -1.0f : mc.dir);
            if (!NeedsTurn(false))
            {
                if (point.sec == m_physicalState.posWorld.sec)
                {
                    mc.currMovementType = MOV_RECTA;
                }
                else
                {
                    // The edge may be missing if the two sectors do not touch; StepAcrossEdge then
                    // finds the sector by a line walk.
                    mc.aristaASuperar = CNavMap::GetEdgeTo(m_physicalState.posWorld.sec, point.sec);
                    mc.currMovementType = MOV_CRUZAR_ARISTA;
                }
                SetState(MOTOR_EJECUTANDO);
                return true;
            }
            StartTurn();
            // The waypoint has not been walked to yet, so the index steps back and the same point
            // is taken again after the turn. If the index goes 2 to 3 and a turn is due, it
            // returns to 2, and the next call reaches 3 again.
            --m_currentIndex;
            return true;
        }
        const TSector* before = m_physicalState.posWorld.sec;
        // The soldier is put on the near point directly, keeping its heading.
        Commit({point, m_physicalState.angleWorld});
        ApplyToUnit();
        m_lastAction = point.sec == before ? ACCION_MISMO_SECTOR : ACCION_OTRO_SECTOR;
        SetState(MOTOR_FINALIZADO);
        mc.destAngle = mc.globalFinalAngle;
        if (NeedsTurn(false))
        {
            StartTurn();
            // After the turn this point is taken a second time. Its length is then zero and no
            // turn is left, so the route goes on from there.
            --m_currentIndex;
        }
        return true;
    }
    // The route is used up or was empty: what remains is the heading asked for by the order,
    // checked with the tighter final limit. After that turn the same branch runs again and
    // finishes.
    mc.fuente = mc.destino = m_physicalState.posWorld;
    mc.destAngle = mc.globalFinalAngle;
    if (NeedsTurn(true))
    {
        StartTurn();
        return true;
    }
    SetState(MOTOR_FINALIZADO);
    return false;
}

// Besides answering, it stores the angle left and the turning direction, which the walking steps
// use even when no turn on the spot is needed. Being 0.3 off gives no turn at a waypoint (limit
// 0.6) but one at the end (limit 0.14). A configured tolerance replaces both limits unless it is
// negative.
bool CMotorUnidad::NeedsTurn(bool final)
{
    TMovementConfig& mc = m_movementConfig;
    mc.varAngle = HeadingDifference(m_physicalState.angleWorld, mc.destAngle);
    mc.dirAngular = mc.varAngle >= 0.0f ? 1.0f : -1.0f;
    float tolerance = -1.0f;
    if (IsSetAnywhere(CFG_ENCARADO_CONFIGURABLE))
        tolerance = Effective(CFG_ENCARADO_CONFIGURABLE).m_ENCARADO_CONFIGURABLE;
    if (tolerance < 0.0f)
        tolerance = final ? kFinalTolerance : kWaypointTolerance;
    return std::fabs(mc.varAngle) > tolerance;
}

void CMotorUnidad::StartTurn()
{
    m_movementConfig.currMovementType = MOV_GIRO;
    // The pause is skipped from the idle state, which Resume sets, or the soldier would pause
    // again on being resumed. It is also skipped directly after another turn.
    if (Effective(CFG_PAUSA_ANTES_DE_GIRO).m_PAUSA_ANTES_DE_GIRO && m_state != MOTOR_IDLE &&
        m_lastAction != ACCION_GIRO)
    {
        m_datosPausa.laRazon = PAUSA_ANTES_GIRO;
        m_datosPausa.orient.varAngulo = m_movementConfig.varAngle;
        SetState(MOTOR_PAUSADO);
        return;
    }
    // Turning is done on the spot, so walking starts again from rest afterwards.
    m_currLinearSpeed = 0.0f;
    m_currAcceleration = 0.0f;
    SetState(MOTOR_EJECUTANDO);
}

// Chooses walking backwards when that needs the smaller turn. Facing 0 with a point 50 units
// straight behind, the soldier is within the 200 limit and keeps its heading; at 300 units it
// turns round, unless it is a gun, whose limit is 1000. Requires the setting and action 0.
bool CMotorUnidad::ChooseBackMovement(const TPosMundo& point) const
{
    if (!Effective(CFG_MOVIMIENTO_HACIA_ATRAS).m_MOVIMIENTO_HACIA_ATRAS ||
        Effective(CFG_TIPO_ACCION).m_TIPO_ACCION != 0)
        return false;
    const float reach = m_canion ? kBackwardsReachGun : kBackwardsReach;
    const TVector2 toPoint = point.pos - m_physicalState.posWorld.pos;
    if (Dot(toPoint, toPoint) > reach * reach)
        return false;
    const float facing = DirHeading(toPoint);
    const float heading = m_physicalState.angleWorld;
    return std::fabs(HeadingDifference(heading, facing + kPi)) <
           std::fabs(HeadingDifference(heading, facing));
}

// Performs one step per logic tick; further calls in the same tick do nothing but clear the
// increments. It returns true when there was nothing to do or the piece was completed.
bool CMotorUnidad::Step()
{
    ResetIncrements();
    const uint32_t tick = GetLogicStepCounter();
    if (m_lastExecutedTick == tick)
        return true;
    m_lastExecutedTick = tick;
    if (m_state != MOTOR_EJECUTANDO)
    {
        // A paused engine keeps its last action, because StartTurn looks at it when the movement
        // resumes.
        if (m_state != MOTOR_PAUSADO)
            m_lastAction = ACCION_NINGUNA;
        return true;
    }
    const TSector* before = m_physicalState.posWorld.sec;
    // Read before the step, because both the step and Advance may change the kind of movement, and
    // the action recorded below is that of this step.
    const int32_t type = m_movementConfig.currMovementType;
    bool done = false;
    switch (type)
    {
    case MOV_RECTA:
        done = StepStraight();
        break;
    case MOV_CRUZAR_ARISTA:
        done = StepAcrossEdge();
        break;
    case MOV_GIRO:
        done = StepTurn();
        break;
    default:
        // Executing without a piece in hand: one is fetched now and first moved on the next tick.
        Advance();
        return true;
    }
    if (done)
        Advance();
    if (type == MOV_GIRO)
        m_lastAction = ACCION_GIRO;
    else
        m_lastAction = m_physicalState.posWorld.sec == before ? ACCION_MISMO_SECTOR : ACCION_OTRO_SECTOR;
    return done;
}

// Sets this step's acceleration and speed, the speed being the distance covered per step. Running
// takes precedence over the action; action 0 marches at the formation's speed, and the actions
// left over use the configured base values if present. Returns false, with the engine failed, once
// the troop no longer exists.
bool CMotorUnidad::UpdateSpeed(const TPosMundo& target)
{
    const svcDatosTropa* troop = FindTroop();
    if (troop == nullptr)
    {
        // The troop has gone: its speeds are no longer there to read.
        Fail();
        return false;
    }
    const svcDatosTropa& datos = *troop;
    const int32_t action = Effective(CFG_TIPO_ACCION).m_TIPO_ACCION;
    float acceleration = 0.0f;
    float topSpeed = 0.0f;
    float factor = 1.0f;
    float modifier = 0.0f;
    if (Effective(CFG_CORRIENDO).m_CORRIENDO)
    {
        acceleration = action == 4 ? datos.m_fAccelCar : datos.m_fAccelCor;
        topSpeed = action == 4 ? datos.m_fVelCar : datos.m_fVelCor;
        factor = 1.3f;
        modifier = datos.m_fModifVel;
    }
    else if (action == 0)
    {
        acceleration = datos.m_fAccelFor;
        topSpeed = FormationMarchSpeed(datos);
    }
    else if (action == 1 || action == 4 || action == 5)
    {
        acceleration = datos.m_fAccelCar;
        topSpeed = datos.m_fVelCar;
        factor = 1.3f;
    }
    else
    {
        acceleration = IsSetAnywhere(CFG_ACELERACION_BASE)
                           ? Effective(CFG_ACELERACION_BASE).m_ACELERACION_BASE
                           : datos.m_fAccelNor;
        topSpeed = IsSetAnywhere(CFG_VELOCIDAD_BASE) ? Effective(CFG_VELOCIDAD_BASE).m_VELOCIDAD_BASE
                                                     : datos.m_fVelNor;
        factor = 1.5f;
        modifier = datos.m_fModifVel;
    }
    // From rest, a random part of the acceleration is used, so soldiers ordered in the same tick
    // do not gain speed in step.
    if (m_currLinearSpeed == 0.0f)
        acceleration *= static_cast<float>(RandomRange(1, 100)) * 0.01f;
    if (Effective(CFG_TURBO_ACCELERATION_ENABLED).m_TURBO_ACCELERATION_ENABLED &&
        (Effective(CFG_FORCE_TURBO_ACCELERATION).m_FORCE_TURBO_ACCELERATION ||
         Dist2(m_physicalState.posWorld.pos, target.pos) >= m_maxDist2ToAcelerate))
    {
        // Far from the target, or when forced, the limit and the acceleration rise. A top speed of
        // 10 with factor 1.3 and modifier 0.1 allows 14.3.
        topSpeed *= factor;
        acceleration *= 1.3f;
    }
    m_currAcceleration = acceleration;
    // The limit applies at once: when the top speed falls, the soldier drops to it in a single
    // step without braking.
    m_currLinearSpeed = std::min(m_currLinearSpeed + acceleration, topSpeed * (1.0f + modifier));
    return true;
}

// Moves within one sector. The heading closes the remaining angle on the way, since a segment may
// start with a difference that was within tolerance.
bool CMotorUnidad::StepStraight()
{
    TMovementConfig& mc = m_movementConfig;
    if (!UpdateSpeed(mc.destino))
        return false;
    SPhysicalState next = m_physicalState;
    next.posWorld.pos = next.posWorld.pos + mc.dir * m_currLinearSpeed;
    next.angleWorld += mc.dirAngular * Effective(CFG_VELOCIDAD_ANGULAR).m_VELOCIDAD_ANGULAR;
    TSector* sector = next.posWorld.sec;
    // Negative once the step has carried past the destination; the soldier is then put exactly on
    // it instead of walking back.
    const bool behind = Dot(mc.dir, mc.destino.pos - next.posWorld.pos) < 0.0f;
    if (sector != nullptr && sector->Contains(next.posWorld.pos) && sector->walkable)
    {
        if (PastDestAngle(next.angleWorld))
            next.angleWorld = mc.destAngle;
        Commit(next);
        if (behind)
        {
            SnapToDestino(m_physicalState.angleWorld);
            return true;
        }
        ApplyToUnit();
        // Less than one unit away counts as arrived without a correction; the next segment starts
        // from the actual position, so the gap does not add up.
        return Dist2(m_physicalState.posWorld.pos, mc.destino.pos) < 1.0f;
    }
    // The step left the sector or it is not walkable. If it had also passed the destination, that
    // point is taken; otherwise the order fails, as a straight piece must stay in its sector.
    if (behind)
    {
        SnapToDestino(mc.destAngle);
        return true;
    }
    Fail();
    return false;
}

// Walks towards a point in another sector and works out which sector the soldier stands in after
// the step. Once in the destination's sector the rest is handed to StepStraight.
bool CMotorUnidad::StepAcrossEdge()
{
    TMovementConfig& mc = m_movementConfig;
    if (!UpdateSpeed(mc.destino))
        return false;
    // Refers to the live state, so it holds the old position only until Commit overwrites it.
    const TPosMundo& current = m_physicalState.posWorld;
    SPhysicalState next = m_physicalState;
    next.posWorld.pos = current.pos + mc.dir * m_currLinearSpeed;
    next.angleWorld += mc.dirAngular * Effective(CFG_VELOCIDAD_ANGULAR).m_VELOCIDAD_ANGULAR;
    TSector* sector = current.sec;
    // May also shift the new position slightly, when the step runs along the edge itself.
    if (mc.aristaASuperar != nullptr)
        sector = SectorAcrossEdge(current.pos, next.posWorld.pos, current.sec, *mc.aristaASuperar);
    if ((sector == nullptr || !sector->Contains(next.posWorld.pos)) && m_pNavMap != nullptr)
    {
        // Left through another side, or the route's ends do not touch: the line walk finds the sector.
        TPosMundo stop;
        sector = m_pNavMap->WalkLine(current, TPosMundo{next.posWorld.pos, nullptr}, stop);
    }
    next.posWorld.sec = sector;
    if (sector == nullptr || !sector->Contains(next.posWorld.pos) || !sector->walkable)
    {
        // Without usable ground under the step, the soldier goes directly to the segment's end,
        // where the straight step would fail the order.
        SnapToDestino(mc.destAngle);
        return true;
    }
    if (PastDestAngle(next.angleWorld))
        next.angleWorld = mc.destAngle;
    Commit(next);
    if (Dot(mc.dir, mc.destino.pos - next.posWorld.pos) < 0.0f)
    {
        SnapToDestino(m_physicalState.angleWorld);
        return true;
    }
    ApplyToUnit();
    if (sector == mc.destino.sec)
    {
        // Across: the rest of the way lies in one sector.
        mc.currMovementType = MOV_RECTA;
        mc.aristaASuperar = nullptr;
        return Dist2(m_physicalState.posWorld.pos, mc.destino.pos) < 1.0f;
    }
    // Still on the near side, or no edge was known: the crossing continues in the next step.
    // Having come out in some third sector, the soldier is put on the destination instead.
    if (sector == mc.fuente.sec || mc.aristaASuperar == nullptr)
        return false;
    SnapToDestino(mc.destAngle);
    return true;
}

// Turns by one step's angle. The heading is fixed to the target only when it overshoots by at
// least the tolerance; a smaller overshoot, or a remainder within the tolerance, is left as it is
// and ends the turn.
bool CMotorUnidad::StepTurn()
{
    TMovementConfig& mc = m_movementConfig;
    SPhysicalState next = m_physicalState;
    next.angleWorld += mc.dirAngular * Effective(CFG_VELOCIDAD_ANGULAR).m_VELOCIDAD_ANGULAR;
    float tolerance = kTurnEndTolerance;
    if (IsSetAnywhere(CFG_EPSILON_FIN_ORIENTACION) &&
        Effective(CFG_EPSILON_FIN_ORIENTACION).m_EPSILON_FIN_ORIENTACION > 0.0f)
        tolerance = Effective(CFG_EPSILON_FIN_ORIENTACION).m_EPSILON_FIN_ORIENTACION;
    const float remaining = HeadingDifference(next.angleWorld, mc.destAngle);
    bool done = false;
    if (remaining * mc.dirAngular < 0.0f)
    {
        if (std::fabs(remaining) >= tolerance)
            next.angleWorld = mc.destAngle;
        done = true;
    }
    else
    {
        done = std::fabs(remaining) < tolerance;
    }
    Commit(next);
    ApplyToUnit();
    if (done && Effective(CFG_PAUSA_DESPUES_DE_GIRO).m_PAUSA_DESPUES_DE_GIRO)
    {
        // Step still calls Advance after this, but NextSegment stops at the paused state, so the
        // next piece waits for Resume.
        m_datosPausa.laRazon = PAUSA_DESPUES_GIRO;
        SetState(MOTOR_PAUSADO);
    }
    return done;
}

// Pauses before a route exists, and so drops the one in hand. The pauses around turns set the
// state directly instead and keep the route to go on with.
void CMotorUnidad::Pause(int32_t reason)
{
    m_bCanInvalidateNonDefaultConfig = false;
    ClearPath();
    // Comes after the flag was lowered above, because under external control it raises that flag
    // again.
    InvalidateExternalConfig();
    m_datosPausa.laRazon = reason;
    SetState(MOTOR_PAUSADO);
}

// Continues according to the reason for the pause: the start pause ends the order, the start delay
// plans the route to the stored target, and the pauses around a turn go on with the existing
// route.
void CMotorUnidad::Resume()
{
    if (m_state != MOTOR_PAUSADO)
        return;
    // Has to leave the paused state first, because NextSegment does nothing in it; idle also tells
    // StartTurn not to pause again.
    SetState(MOTOR_IDLE);
    if (m_datosPausa.laRazon == PAUSA_COMIENZO)
    {
        m_bCanInvalidateNonDefaultConfig = true;
        ClearPath();
        SetState(MOTOR_FINALIZADO);
        m_currLinearSpeed = 0.0f;
        m_lastAction = ACCION_NINGUNA;
        return;
    }
    const TSector* before = m_physicalState.posWorld.sec;
    if (m_datosPausa.laRazon == PAUSA_EMPANAR && m_movementConfig.destino.sec != nullptr)
    {
        // The delay came before the route was planned: the order now starts.
        m_bCanInvalidateNonDefaultConfig = false;
        if (!StartRoute(m_movementConfig.destino, m_movementConfig.globalFinalAngle))
            return;
    }
    else
    {
        Advance();
    }
    m_lastAction = m_physicalState.posWorld.sec == before ? ACCION_MISMO_SECTOR : ACCION_OTRO_SECTOR;
}

// Puts the soldier somewhere without walking and ends its order. The position must lie in the
// sector given, and the sector must be walkable unless the soldier is held. A refusal leaves the
// position unchanged but still clears the route and marks the engine failed.
bool CMotorUnidad::PlaceAt(const TPosMundo& position, float angle, bool /*flag*/)
{
    m_bCanInvalidateNonDefaultConfig = true;
    const bool held = m_state == MOTOR_RETENIDO;
    TSector* sector = position.sec;
    if (sector == nullptr || !sector->Contains(position.pos) || (!held && !sector->walkable))
    {
        Fail();
        return false;
    }
    m_physicalState.posWorld = position;
    m_physicalState.angleWorld = angle;
    ApplyToUnit();
    ClearPath();
    if (held)
    {
        // A held soldier can be moved about in this way and stays held until ReleaseHold.
        SetState(MOTOR_RETENIDO);
    }
    else
    {
        SetState(MOTOR_FINALIZADO);
        m_currLinearSpeed = 0.0f;
    }
    return true;
}

// Ends the order where the soldier stands, as finished rather than failed, without the final turn.
bool CMotorUnidad::Stop()
{
    m_bCanInvalidateNonDefaultConfig = false;
    m_currLinearSpeed = 0.0f;
    m_currAcceleration = 0.0f;
    m_movementConfig.backMovement = false;
    InvalidateExternalConfig();
    ClearPath();
    SetState(MOTOR_FINALIZADO);
    return true;
}

// Ignored while an order is running or paused. Once held, the soldier ignores GoTo.
void CMotorUnidad::Hold()
{
    if (m_state == MOTOR_EJECUTANDO || m_state == MOTOR_PAUSADO)
        return;
    ClearPath();
    SetState(MOTOR_RETENIDO);
}

void CMotorUnidad::ReleaseHold()
{
    if (m_state == MOTOR_RETENIDO)
        SetState(MOTOR_IDLE);
}

// Adds a carried soldier at an offset in the carrier's own frame. Its world position stays empty
// until the next ApplyToUnit. An id the directory does not know is refused.
bool CMotorUnidad::AddVirtualUnit(uint32_t idUnit, const TVector2& offset)
{
    if (m_pDirectory == nullptr || m_pDirectory->FindUnidad(idUnit) == nullptr)
        return false;
    m_unidadesVirtuales.push_back({idUnit, offset, TPosMundo{}, 0.0f});
    return true;
}

// Takes out the first entry with this id and keeps the order of the others; an unknown id changes
// nothing.
void CMotorUnidad::RemoveVirtualUnit(uint32_t idUnit)
{
    const auto it = std::find_if(m_unidadesVirtuales.begin(), m_unidadesVirtuales.end(),
                                 [idUnit](const TVirtualUnit& unit) { return unit.idUnit == idUnit; });
    if (it != m_unidadesVirtuales.end())
        m_unidadesVirtuales.erase(it);
}

void CMotorUnidad::NoteMove(const svcDatosUnidad& soldier, const TVector2& to) const
{
    // Bounds of a troop's soldiers kept by others are taken again once one of them has moved.
    if (soldier.m_Pos.pos.x == to.x && soldier.m_Pos.pos.y == to.y)
        return;
    if (svcDatosTropa* troop =
            m_pDirectory != nullptr ? m_pDirectory->FindTropa(soldier.m_uIDTropa) : nullptr)
        ++troop->m_uCambiosPosUnidades;
}

// Writes the engine's state to the soldier and then places those it carries relative to it. It has
// to follow Commit, or the old state is written.
void CMotorUnidad::ApplyToUnit()
{
    if (m_unit != nullptr)
    {
        // Must precede the write, because it compares the soldier's old position with the new one.
        NoteMove(*m_unit, m_physicalState.posWorld.pos);
        m_unit->m_Pos = m_physicalState.posWorld;
        m_unit->m_Ang = m_physicalState.angleWorld;
    }
    if (m_unidadesVirtuales.empty())
        return;
    const TPosMundo& carrier = m_physicalState.posWorld;
    const float heading = m_physicalState.angleWorld;
    const float c = std::cos(heading);
    const float s = std::sin(heading);
    const uint32_t mask = GetPassability() | TT_OBSTACULO;
    for (TVirtualUnit& unit : m_unidadesVirtuales)
    {
        // Turns the offset with the carrier: x is to its side and y ahead. At a quarter turn an
        // offset of (0, 5) becomes (5, 0), which is ahead along +x.
        const TPosMundo target{{carrier.pos.x + unit.posRel.x * c + unit.posRel.y * s,
                                carrier.pos.y + unit.posRel.y * c - unit.posRel.x * s},
                               nullptr};
        // Starts at the carrier, so without a navigation map the carried soldier stands there. If
        // the line to its place is blocked, it takes the point where the line stopped.
        TPosMundo stop = carrier;
        TSector* end = nullptr;
        if (m_pNavMap != nullptr && m_pNavMap->IsLineWalkable(carrier, target, mask, &stop, &end))
            unit.posMundo = {target.pos, end};
        else
            unit.posMundo = stop;
        unit.anguloMundo = heading;
        // Looked up anew at each update; a soldier that has gone is skipped, while its entry stays
        // in the list.
        if (svcDatosUnidad* soldier =
                m_pDirectory != nullptr ? m_pDirectory->FindUnidad(unit.idUnit) : nullptr)
        {
            NoteMove(*soldier, unit.posMundo.pos);
            soldier->m_Pos = unit.posMundo;
            soldier->m_Ang = heading;
        }
    }
}
// Makes soldier and troop engines available by kind. The engines come from their default
// constructors, so the soldier one looks up its managers itself, and Init must still be called
// before use.
void RegisterMotorCreators()
{
    SetMotorCreator(
        kMotorKindUnidad, []() -> CMotor* { return new CMotorUnidad(); });
    SetMotorCreator(kMotorKindTropa, []() -> CMotor* { return new CMotorTropa(); });
    RegisterCreatureMotorCreator();
}
} // namespace game

#include "platform/Safeguards.h"
