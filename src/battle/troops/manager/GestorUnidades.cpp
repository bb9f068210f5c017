#include "battle/troops/manager/GestorUnidades.h"

#include "battle/troops/soldier/UnidadBase.h"

svcGestorUnidades::~svcGestorUnidades() = default;

bool svcGestorUnidades::Init()
{
    return false;
}

void svcGestorUnidades::Shutdown() {}

CSBNode svcGestorUnidades::CreateUnit(const CSBNode& /*definitions*/, const StrHandle& /*defName*/,
                                      CProc* /*pParent*/, uint32_t /*uIDTropa*/, uint32_t* pOutId,
                                      CUnidadBase** /*ppOutUnit*/, bool /*selectableShadows*/)
{
    if (pOutId != nullptr)
        *pOutId = 0;
    return CSBNode();
}

uint32_t svcGestorUnidades::CreateUnitFromDef(const CSBNode& /*definitions*/, const StrHandle& /*defName*/,
                                              uint32_t /*uIDTropa*/, CProc* /*pParent*/,
                                              bool /*selectableShadows*/)
{
    return 0;
}

CUnidadBase* svcGestorUnidades::FindUnidad(uint32_t /*uIDUnidad*/) const
{
    return nullptr;
}

void svcGestorUnidades::RemoveUnit(uint32_t /*uIDUnidad*/) {}

uint32_t svcGestorUnidades::GetFirstUnidadId() const
{
    return 0;
}

uint32_t svcGestorUnidades::GetNextUnidadId(uint32_t /*uIDUnidad*/) const
{
    return 0;
}

svcGestorUnidades* svcGestorUnidades::GetCurrent()
{
    return nullptr;
}

void svcGestorUnidades::Clear() {}

namespace
{
FMotorCreator s_MotorCreators[3] = {};
}

void SetMotorCreator(uint32_t kind, FMotorCreator creator)
{
    if (kind < 3)
        s_MotorCreators[kind] = creator;
}

game::CMotor* CreateMotorByKind(uint32_t kind)
{
    return kind < 3 && s_MotorCreators[kind] != nullptr ? s_MotorCreators[kind]() : nullptr;
}

#include "platform/Safeguards.h"
