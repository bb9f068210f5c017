// The not-built minister: no order is ever carried out through it.
#include "campaign_ai/ministers/MinisterNotBuilt.h"

#include "campaign_ai/reports/Report.h"
#include "platform/Log.h"

#include <set>
#include <string>

void CAIGestion_MinisterNotBuilt::LogOnce() const
{
    // One line per kind for the whole run, however many presidents ask.
    static std::set<std::string> s_logged;
    if (s_logged.insert(m_szKind).second)
        platform::LogNotBuilt(std::string(m_szKind) + " minister");
}

float CAIGestion_MinisterNotBuilt::EvaluatePreference(const TAIGestionOrder& /*orden*/)
{
    LogOnce();
    return 0.0f;
}

void CAIGestion_MinisterNotBuilt::EvaluateOrder(uint32_t& uStatus, const TAIGestionOrder& /*orden*/)
{
    LogOnce();
    uStatus = kStatusNo;
}

void CAIGestion_MinisterNotBuilt::GetOrderCost(sRiquezas& coste, const TAIGestionOrder& /*orden*/)
{
    coste = sRiquezas();
}

void CAIGestion_MinisterNotBuilt::UpdateReport(bool bCompleto)
{
    if (IAIGestion_Report* pReport = GetReport())
        pReport->Update(bCompleto);
}
