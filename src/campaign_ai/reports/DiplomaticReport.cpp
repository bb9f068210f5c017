// CAIGestion_DiplomaticReport: life cycle and update.
#include "campaign_ai/reports/DiplomaticReport.h"

bool CAIGestion_DiplomaticReport::Init(CAIGestion_Minister* pMinistro)
{
    m_pMinistro = pMinistro;
    m_bInit = true;
    Update(true);
    return m_bInit;
}

bool CAIGestion_DiplomaticReport::Update(bool /*bCompleto*/)
{
    m_Data = TAIGestionDiplomaticReport();
    return true;
}

#include "platform/Safeguards.h"
