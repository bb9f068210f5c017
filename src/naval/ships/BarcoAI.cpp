// The ship controllers' factory keys: one class for every ship class until the controller comes.
#include "naval/ships/BarcoAI.h"

#include "app/StartupConfig.h"
#include "core/procs/ObjectFactory.h"
#include "naval/ships/BarcoBase.h"

#include <algorithm>

#include "platform/Safeguards.h"

void RegisterBarcoAICreators()
{
    for (const char* pszClave : {"AI_BARCO_NAVIO", "AI_BARCO_FRAGATA", "AI_BARCO_CORBETA"})
        CObjectFactory::RegisterCreator(pszClave, &CreateProcOf<CBarcoAI>);
}

float CBarcoAI::GetProgresoRecarga(uint32_t uLado) const
{
    if (m_pBarco == nullptr || uLado > 1)
        return 1.0f;
    const game::svcDatosBarco& datos = m_pBarco->GetDatos();
    const uint32_t uFps = GetStartupConfig().GetLogicFps();
    const float fPasos = datos.m_tTripulacionCombate.m_fCadenciaDistancia * static_cast<float>(uFps != 0 ? uFps : 10);
    const float fHechos = static_cast<float>(GetTickCount() - datos.m_TickUltimoDisparo[uLado]);
    return fPasos > 0.0f ? std::min(1.0f, fHechos / fPasos) : 1.0f;
}

int32_t CBarcoAI::GetBandoEfectivo(bool bCapturado) const
{
    if (m_pBarco == nullptr)
        return 0;
    const game::svcDatosBarco& datos = m_pBarco->GetDatos();
    return bCapturado && datos.m_bCapturado ? 1 - datos.m_TipoBando : datos.m_TipoBando;
}
