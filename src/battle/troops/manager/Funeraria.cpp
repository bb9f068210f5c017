#include "battle/troops/manager/Funeraria.h"

#include "battle/troops/manager/GestorUnidades.h"
#include "battle/troops/soldier/UnidadBase.h"
#include "core/procs/ProcTree.h"

namespace
{
svcFuneraria* s_pActual = nullptr;
}

svcFuneraria::svcFuneraria(CProc* pOwner)
{
    if (pOwner != nullptr && pOwner->GetTree() != nullptr)
        m_pGestorUnidades = pOwner->GetTree()->FindService<svcGestorUnidades>();
}

svcFuneraria::svcFuneraria(svcGestorUnidades* pUnidades) : m_pGestorUnidades(pUnidades) {}

svcFuneraria::~svcFuneraria()
{
    Stop();
}

bool svcFuneraria::Init(uint32_t /*maximum*/)
{
    return true;
}

void svcFuneraria::Stop() {}

void svcFuneraria::AddDead(uint32_t /*idUnidad*/, bool /*atOnce*/, int32_t /*timeToStay*/) {}

void svcFuneraria::ForgetDead(uint32_t /*idUnidad*/) {}

void svcFuneraria::Condemn(CUnidadBase& /*soldier*/, float /*seconds*/) {}

void svcFuneraria::Update() {}

svcFuneraria* svcFuneraria::GetCurrent()
{
    return s_pActual;
}

#include "platform/Safeguards.h"
