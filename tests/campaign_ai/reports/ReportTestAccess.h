// Fills the records that the reports' updates compute, for tests that need a report with given contents.
#pragma once

#include "campaign_ai/reports/EconomicReport.h"
#include "campaign_ai/reports/MilitarReport.h"

class CAIGestionReportTestAccess
{
public:
    static TAIGestionMilitarReport& Data(CAIGestion_MilitarReport& report) { return report.m_Data; }
    static TAIGestionEconomicReport& Data(CAIGestion_EconomicReport& report) { return report.m_Data; }
    /// Healing (repair) preferences for the units given, over the barracks (ports) the record holds.
    static void MejoraBatallones(CAIGestion_MilitarReport& report, const CAIGestion_MilitarReport::SContexto& c,
                                 const CIdSet& batallones)
    {
        report.CalcularMejoraBatallones(c, batallones);
    }
    static void MejoraBarcos(CAIGestion_MilitarReport& report, const CAIGestion_MilitarReport::SContexto& c,
                             const CIdSet& barcos)
    {
        report.CalcularMejoraBarcos(c, barcos);
    }
    static uint32_t PuertoMasCercano(const CAIGestion_MilitarReport& report,
                                     const CAIGestion_MilitarReport::SContexto& c, uint32_t uIDBarco)
    {
        return report.BuscarPuertoMasCercano(c, uIDBarco);
    }
    static sRiquezas IngresosProyectados(CAIGestion_EconomicReport& report, uint32_t N,
                                         const sRiquezas& cambio)
    {
        return report.IngresosProyectados(N, cambio);
    }
};
