// The movement engine base: configuration rule, order state, increments and route requests.
#include "battle/movement/engines/CMotor.h"

#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/path/CPath.h"
#include "battle/movement/path/CPathPlanner.h"
#include "core/containers/SlabPools.h"
#include "core/math/Angles.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/runtime/Prefetch.h"

#include <chrono>
#include <cmath>
#include <new>

namespace game
{
namespace
{
// Holds what the movement engines share: configuration, order state, the path and the request for
// a route. Init must succeed before a route can be planned, since it creates the path that
// PlanPath fills. Settings live in two records, a default one and one that lasts until the order
// ends, which SetState drops when an order finishes or fails. A file-wide pointer, set through
// SetPlanPathStats, turns on the counting and timing of searches.
SPlanPathStats* g_pPlanPathStats = nullptr;
} // namespace

void* CMotor::operator new(std::size_t size)
{
    // The size is handed on rather than assumed, because a class derived from CMotor inherits this
    // operator and may be larger.
    return CSlabPools::For<CMotor>().Allocate(size);
}

void CMotor::operator delete(void* pMemory, std::size_t size) noexcept
{
    CSlabPools::For<CMotor>().Free(pMemory, size);
}

void SetPlanPathStats(SPlanPathStats* stats)
{
    g_pPlanPathStats = stats;
}

CMotor::CMotor()
{
    if (auto* tree = static_cast<CProcTree*>(SystemRegistryGet(kSystemRegistryCode)))
    {
        // Remembers that the registry gave out the tree, so that the destructor gives it back
        // once; an engine built with a map of its own holds nothing.
        m_bHoldsTree = true;
        m_pNavMap = tree->FindService<CNavMap>();
    }
}

CMotor::CMotor(CNavMap* navMap) : m_pNavMap(navMap) {}

CMotor::~CMotor()
{
    ReleaseBase();
    if (m_bHoldsTree)
        SystemRegistryRelease(kSystemRegistryCode);
}

bool CMotor::Init(uint32_t idElement, bool /*flag*/)
{
    // Frees the path of an earlier Init, which the new one below would otherwise leak.
    Release();
    m_state = MOTOR_IDLE;
    m_physicalState = SPhysicalState{};
    m_cfgDefault.Init();
    m_cfgDefault.m_TIPO_ACCION = 2;
    m_cfgDefault.m_SEPARACION_PARED = 2.0f;
    m_cfgDefault.m_PASABILIDAD = 0;
    // 15 degrees in radians, about 0.262.
    m_cfgDefault.m_VELOCIDAD_ANGULAR = kTwoPi / 360.0f * 15.0f;
    m_cfgDefault.m_PAUSA_ANTES_DE_GIRO = false;
    m_cfgDefault.m_PAUSA_DESPUES_DE_GIRO = false;
    m_cfgDefault.m_CORRIENDO = false;
    m_cfgDefault.m_COMIENZO_RAPIDO = false;
    m_cfgDefault.m_EVITA_CERCA_INTRANSITABLES = false;
    m_cfgDefault.m_WAIT_FOR_UNITS = false;
    // The values written above count only once their bits are set, so a default added there needs
    // its bit in this list.
    for (uint32_t bit : {CFG_TIPO_ACCION, CFG_SEPARACION_PARED, CFG_PASABILIDAD, CFG_VELOCIDAD_ANGULAR,
                         CFG_PAUSA_ANTES_DE_GIRO, CFG_PAUSA_DESPUES_DE_GIRO, CFG_CORRIENDO,
                         CFG_COMIENZO_RAPIDO, CFG_EVITA_CERCA_INTRANSITABLES, CFG_WAIT_FOR_UNITS})
        m_cfgDefault.SetBit(bit);
    m_cfgTillEndOfOrder.Init();
    m_maxDist2ToAcelerate = 12.0f;
    m_bCanInvalidateNonDefaultConfig = true;
    m_lastAction = ACCION_NINGUNA;
    m_datosPausa = SDatosPausa{};
    ResetIncrements();
    m_idElement = idElement;

    m_path = new (std::nothrow) CPath();
    // On failure m_bInit is still false after the Release above, so a later release finds nothing
    // to do.
    if (m_path == nullptr || !m_path->ClearAndFree())
    {
        delete m_path;
        m_path = nullptr;
        return false;
    }
    m_bInit = true;
    return true;
}

void CMotor::Release()
{
    ReleaseBase();
}

void CMotor::ReleaseBase()
{
    // Makes a repeated call harmless: after Release, the destructor does not delete the path
    // again.
    if (!m_bInit)
        return;
    delete m_path;
    m_path = nullptr;
    m_bInit = false;
}

// Merging adds to the chosen record, so settings from earlier calls stay unless config sets them
// anew. The default record outlasts the order, the other is dropped by SetState.
void CMotor::SetConfig(const CConfigMotor& config, bool toDefault)
{
    (toDefault ? m_cfgDefault : m_cfgTillEndOfOrder).Merge(config);
}

// The base takes no orders: this and the other order methods down to DebugDraw change nothing, and
// those with a result answer false.
bool CMotor::GoTo(const TPosMundo& /*target*/, float /*finalAngle*/, bool /*acceptNear*/,
                  float /*nearDistance*/, const std::vector<uint32_t>* /*allowedRaised*/)
{
    return false;
}

bool CMotor::PlaceAt(const TPosMundo& /*position*/, float /*angle*/, bool /*flag*/)
{
    return false;
}

bool CMotor::Stop()
{
    return false;
}

bool CMotor::ChangeFormation(const sChangeFormationParams& /*params*/)
{
    return false;
}

void CMotor::ReformInPlace(float /*orientation*/) {}
void CMotor::Hold() {}
void CMotor::ReleaseHold() {}
void CMotor::Pause(int32_t /*reason*/) {}
void CMotor::Resume() {}
void CMotor::SetLastTramo(int32_t /*index*/) {}
void CMotor::SetFirstTramo(int32_t /*index*/) {}
void CMotor::SetOverCurve(bool /*overCurve*/) {}
bool CMotor::AddUnits(const std::vector<uint32_t>& /*ids*/)
{
    return false;
}

void CMotor::RemoveUnit(uint32_t /*id*/) {}

bool CMotor::AddVirtualUnit(uint32_t /*id*/, const TVector2& /*offset*/)
{
    return false;
}

void CMotor::RemoveVirtualUnit(uint32_t /*id*/) {}
void CMotor::DebugDraw(uint32_t /*flags*/) {}

void CMotor::ClearActionOverride()
{
    m_cfgTillEndOfOrder.ClearBit(CFG_TIPO_ACCION);
}

// Returns the state it stores, except that the two end states give 0 while m_state keeps the real
// one. The settings of the order then lapse, unless m_bCanInvalidateNonDefaultConfig is off.
int32_t CMotor::SetState(int32_t state)
{
    m_state = state;
    if (state != MOTOR_FINALIZADO && state != MOTOR_FALLIDO)
        return state;
    if (m_bCanInvalidateNonDefaultConfig)
        m_cfgTillEndOfOrder.Invalidate();
    return 0;
}

void CMotor::AccumulateIncrements(const SPhysicalState& before, const SPhysicalState& after)
{
    const float dx = after.posWorld.pos.x - before.posWorld.pos.x;
    const float dz = after.posWorld.pos.y - before.posWorld.pos.y;
    // Adds the squared length of the step, so a move of 3 by 4 adds 25.
    m_lastInc2Pos += dx * dx + dz * dz;
    m_lastInc2Ang += after.angleWorld - before.angleWorld;
}

bool CMotor::PlanPath(const TPosMundo& from, const TPosMundo& to, bool keepSegments, bool troopQuery,
                      int32_t keepFrom, int32_t keepTo, bool acceptNear, float nearDistance,
                      const std::vector<uint32_t>* allowedRaised)
{
    if (m_path == nullptr)
        return false;
    // Within one sector a straight line will do, with no search and no navigation map; a troop
    // query goes to the planner even then.
    if (!troopQuery && from.sec == to.sec)
        return m_path->SetStraight(from, to, keepSegments);

    SPathQuery query;
    query.bTroop = troopQuery;
    query.fWallSeparation = Effective(CFG_SEPARACION_PARED).m_SEPARACION_PARED;
    query.uMask = GetPassability();
    query.iCostTable = static_cast<int32_t>(Effective(CFG_INDICE_COSTE_TERRENO).m_INDICE_COSTE_TERRENO);
    // The pair is passed on only when both ends are given; with a single -1 the query keeps its
    // own defaults.
    if (keepFrom != -1 && keepTo != -1)
    {
        query.iKeepFrom = keepFrom;
        query.iKeepTo = keepTo;
    }
    query.uDirectFlags = Effective(CFG_EVITA_CERCA_INTRANSITABLES).m_EVITA_CERCA_INTRANSITABLES ? 1 : 0;
    query.bAcceptNear = acceptNear;
    query.fNearDistance = nearDistance;
    query.pAllowedRaised = allowedRaised;

    if (m_pNavMap == nullptr)
        return false;
    CPathPlanner planner;
    if (!planner.Reset(m_pNavMap))
        return false;
    if (g_pPlanPathStats == nullptr)
        return planner.Start(from, to, m_path, query);
    // The clock is read only when someone collects figures. Failed searches are counted too, so
    // the totals cover more than the routes found.
    const auto start = std::chrono::steady_clock::now();
    const bool found = planner.Start(from, to, m_path, query);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    g_pPlanPathStats->searches += 1;
    g_pPlanPathStats->nodes += planner.GetNodeCount();
    g_pPlanPathStats->nanoseconds +=
        static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count());
    return found;
}

void CMotor::PrefetchPath() const
{
    PrefetchLines(m_path, sizeof(CPath));
}

void CMotor::PrefetchPathPoints() const
{
    // Reads the path object to find its points, so this pays off only when PrefetchPath has been
    // given time to bring that object in.
    if (m_path != nullptr)
        PrefetchLines(m_path->m_puntosRuta.data(), 2 * sizeof(TPosMundo));
}

// The turn from a to b by the shorter way, between minus and plus half a turn: from 6.2 to 0.1 the
// plain difference is -6.1, and the result about 0.18.
float HeadingDifference(float a, float b)
{
    return std::remainder(b - a, kTwoPi);
}
} // namespace game

#include "platform/Safeguards.h"
