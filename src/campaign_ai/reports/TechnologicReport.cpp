// CAIGestion_TechnologicReport: life cycle and update.
#include "campaign_ai/reports/TechnologicReport.h"

bool CAIGestion_TechnologicReport::Init(CAIGestion_Minister* pMinistro)
{
    m_pMinistro = pMinistro;
    m_bInit = true;
    Update(true);
    return m_bInit;
}

void CAIGestion_TechnologicReport::Release()
{
    if (m_bInit)
        m_Data.m_TecnologiasInvestigables.clear();
    m_bInit = false;
}

bool CAIGestion_TechnologicReport::Update(bool /*bCompleto*/)
{
    m_Data = TAIGestionTechnologicReport();
    m_uTecnologiaEnCurso = 0;
    return true;
}

#include "platform/Safeguards.h"
