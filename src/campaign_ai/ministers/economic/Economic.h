// CAIGestion_Economic: the economic minister of an AI president.
#pragma once

#include "campaign_ai/ministers/MinisterNotBuilt.h"
#include "campaign_ai/reports/EconomicReport.h"

class CAIGestion_Economic final : public CAIGestion_MinisterNotBuilt
{
public:
    CAIGestion_Economic() : CAIGestion_MinisterNotBuilt("economic") {}

    int32_t GetTipoMinistro() const override { return MINISTER_ECONOMIC; }
    IAIGestion_Report* GetReport() override { return &m_Report; }
    CAIGestion_EconomicReport& GetReportData() { return m_Report; }

    // Until the minister's own planning is built: nothing to note, no site chosen.

    /// An order the president carried out.
    void NotifyOrderAccepted(const TAIGestionOrder& /*orden*/) {}
    /// The province of the country where the building goes; 0 when none.
    uint32_t ElegirEmplazamiento(uint32_t /*uIDPais*/, uint32_t /*uIdxEdificio*/, bool /*bForce*/) { return 0; }

private:
    CAIGestion_EconomicReport m_Report;
};
