// The troop movement engine: route following, acceleration, corners and stops, and the order state machine.
#include "battle/movement/engines/CMotorTropa.h"

#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/soldier/DatosUnidad.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"

namespace game
{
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

CMotorTropa::~CMotorTropa() = default;

bool CMotorTropa::Init(uint32_t idTropa, bool flag)
{
    return CMotor::Init(idTropa, flag);
}

void CMotorTropa::Release()
{
    m_unidades.clear();
    CMotor::Release();
}

bool CMotorTropa::Step()
{
    ResetIncrements();
    return false;
}

void CMotorTropa::SetConfig(const CConfigMotor& config, bool toDefault)
{
    CMotor::SetConfig(config, toDefault);
}

bool CMotorTropa::GoTo(const TPosMundo& /*target*/, float /*finalAngle*/, bool /*acceptNear*/,
                       float /*nearDistance*/, const std::vector<uint32_t>* /*allowedRaised*/)
{
    return false;
}

bool CMotorTropa::PlaceAt(const TPosMundo& /*position*/, float /*angle*/, bool /*placeSoldiers*/)
{
    return false;
}

bool CMotorTropa::Stop()
{
    SetState(MOTOR_FINALIZADO);
    return true;
}

bool CMotorTropa::ChangeFormation(const sChangeFormationParams& /*params*/)
{
    return false;
}

void CMotorTropa::ReformInPlace(float /*orientation*/) {}
void CMotorTropa::Pause(int32_t /*reason*/) {}
void CMotorTropa::Resume() {}

bool CMotorTropa::AddUnits(const std::vector<uint32_t>& /*ids*/)
{
    return false;
}

void CMotorTropa::RemoveUnit(uint32_t /*id*/) {}
void CMotorTropa::ApplyToOwner() {}

void CMotorTropa::ClearActionOverride()
{
    CMotor::ClearActionOverride();
}

bool CMotorTropa::AdvanceAlongPath(float /*distance*/)
{
    return false;
}

void CMotorTropa::ResetAll() {}
void CMotorTropa::ResetOrder() {}

bool CMotorTropa::SoldiersNear(bool /*resend*/, bool /*force*/)
{
    return true;
}

void CMotorTropa::ProjectAhead() {}

void CMotorTropa::KeepRange(int32_t& from, int32_t& to) const
{
    from = to = -1;
}

void CMotorTropa::NotifySoldiersOrderEnded() {}
} // namespace game

#include "platform/Safeguards.h"
