// The creature movement engine: the animal's speeds and passability, and its position written back.
#include "battle/movement/engines/CMotorCriatura.h"

#include "battle/mode/scenario/Criatura.h"
#include "battle/mode/scenario/GestorCriaturas.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"

namespace game
{
// Moves one animal by running the soldier engine's movement and copying the resulting position and
// angle into the animal's data. Init ties the engine to a creature of the manager and fills the
// standing configuration from it. Step, GoTo, PlaceAt and Stop then run the base version first and
// ApplyToCreature after it, so the animal follows the engine's physical state. While no creature
// is attached, both UpdateSpeed and the copy do nothing.
CMotorCriatura::CMotorCriatura() : CMotorUnidad(nullptr, nullptr)
{
    if (auto* tree = static_cast<CProcTree*>(SystemRegistryGet(kSystemRegistryCode)))
    {
        m_pGestor = tree->FindService<svcGestorCriaturas>();
        SystemRegistryRelease(kSystemRegistryCode);
    }
    // Without a process tree, or when the tree has no such service, the current manager is taken
    // instead; the map is then read from whichever was found.
    if (m_pGestor == nullptr)
        m_pGestor = svcGestorCriaturas::GetCurrent();
    // The navigation map is built with the scenario, after the services were attached.
    if (m_pGestor != nullptr)
        m_pNavMap = m_pGestor->GetNavMap();
}

CMotorCriatura::CMotorCriatura(CNavMap* navMap, svcGestorCriaturas* pGestor)
    : CMotorUnidad(navMap, nullptr), m_pGestor(pGestor)
{
}

CMotorCriatura::~CMotorCriatura()
{
    CMotorCriatura::Release();
}

bool CMotorCriatura::Init(uint32_t idCriatura, bool /*flag*/)
{
    // Leaves the previous animal first; on a fresh engine Release returns at once because m_bInit
    // is still false.
    Release();
    if (!CMotorUnidad::Init(idCriatura, true))
        return false;
    m_criatura = m_pGestor != nullptr ? m_pGestor->FindCreature(idCriatura) : nullptr;
    if (m_criatura == nullptr)
    {
        // The base Init has already succeeded here, so it is undone; otherwise the engine would
        // count as initialised with no animal behind it.
        CMotorUnidad::Release();
        return false;
    }
    const svcDatosCriatura& datos = m_criatura->m_svcDatosCriatura;
    m_cfgDefault.m_PASABILIDAD = datos.m_uFlagsTipoTerreno;
    m_cfgDefault.m_VELOCIDAD_ANGULAR = kDefaultTurnRate;
    m_cfgDefault.m_INDICE_COSTE_TERRENO = 0;
    m_cfgDefault.m_TURBO_ACCELERATION_ENABLED = false;
    for (uint32_t bit :
         {CFG_PASABILIDAD, CFG_VELOCIDAD_ANGULAR, CFG_INDICE_COSTE_TERRENO, CFG_TURBO_ACCELERATION_ENABLED})
        m_cfgDefault.SetBit(bit);
    m_physicalState.posWorld = datos.m_Pos;
    m_physicalState.angleWorld = datos.m_Angle;
    m_maxDist2ToAcelerate = 2500.0f;
    return true;
}

void CMotorCriatura::Release()
{
    if (!m_bInit)
        return;
    CMotorUnidad::Release();
    m_criatura = nullptr;
}

bool CMotorCriatura::UpdateSpeed(const TPosMundo& /*target*/)
{
    if (m_criatura == nullptr)
        return false;
    const svcDatosCriatura& datos = m_criatura->m_svcDatosCriatura;
    // An order's override of the running setting wins over the standing one, and the animal's own
    // speed is taken whole, with no ramp from the previous speed.
    m_currLinearSpeed =
        Effective(CFG_CORRIENDO).m_CORRIENDO ? datos.m_fVelocidadCorrer : datos.m_fVelocidadAndar;
    return true;
}

void CMotorCriatura::ApplyToCreature()
{
    if (m_criatura == nullptr)
        return;
    m_criatura->m_svcDatosCriatura.m_Pos = m_physicalState.posWorld;
    m_criatura->m_svcDatosCriatura.m_Angle = m_physicalState.angleWorld;
}

bool CMotorCriatura::Step()
{
    const bool bDone = CMotorUnidad::Step();
    // Copied whatever the base step answered, since the engine may have moved in either case.
    ApplyToCreature();
    return bDone;
}

bool CMotorCriatura::GoTo(const TPosMundo& target, float finalAngle, bool acceptNear, float nearDistance,
                          const std::vector<uint32_t>* allowedRaised)
{
    const bool bOk = CMotorUnidad::GoTo(target, finalAngle, acceptNear, nearDistance, allowedRaised);
    ApplyToCreature();
    return bOk;
}

bool CMotorCriatura::PlaceAt(const TPosMundo& position, float angle, bool flag)
{
    const bool bOk = CMotorUnidad::PlaceAt(position, angle, flag);
    ApplyToCreature();
    return bOk;
}

bool CMotorCriatura::Stop()
{
    const bool bOk = CMotorUnidad::Stop();
    ApplyToCreature();
    return bOk;
}

void RegisterCreatureMotorCreator()
{
    SetMotorCreator(
        kMotorKindCriatura, []() -> CMotor* { return new CMotorCriatura(); });
}
} // namespace game

#include "platform/Safeguards.h"
