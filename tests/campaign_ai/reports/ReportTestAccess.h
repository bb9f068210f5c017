// Fills the records that the reports' updates compute, for tests that need a report with given contents.
#pragma once

#include "campaign_ai/reports/EconomicReport.h"
#include "campaign_ai/reports/MilitarReport.h"

class CAIGestionReportTestAccess
{
public:
    static TAIGestionMilitarReport& Data(CAIGestion_MilitarReport& report) { return report.m_Data; }
    static TAIGestionEconomicReport& Data(CAIGestion_EconomicReport& report) { return report.m_Data; }
    static sRiquezas IngresosProyectados(CAIGestion_EconomicReport& report, uint32_t N,
                                         const sRiquezas& cambio)
    {
        return report.IngresosProyectados(N, cambio);
    }
};
