// The naval combat rules' start, readers and clock. The rules' tables come with the gunnery.
#include "naval/combat/CombateNaval.h"

#include "app/StartupConfig.h"

bool svcCombateNaval::Init()
{
    if (!m_bInit)
    {
        m_bInit = true;
        m_uTickInicio = 0;
    }
    return true;
}

bool svcCombateNaval::LeerReglas(const CSBNode& /*raiz*/)
{
    m_bReglas = true;
    return true;
}

bool svcCombateNaval::LeerBarcos(const CSBNode& /*raiz*/)
{
    m_bBarcos = true;
    return true;
}

bool svcCombateNaval::LeerTripulaciones(const CSBNode& /*raiz*/)
{
    m_bTripulaciones = true;
    return true;
}

void svcCombateNaval::Update()
{
    ++m_uTickInicio;
}

void svcCombateNaval::GetTiempo(uint32_t& uHoras, uint32_t& uMinutos, uint32_t& uSegundos) const
{
    const uint32_t uFps = GetStartupConfig().GetLogicFps();
    const uint32_t s = m_uTickInicio / (uFps != 0 ? uFps : 10);
    uHoras = s / 3600;
    uMinutos = (s % 3600) / 60;
    uSegundos = s % 60;
}
