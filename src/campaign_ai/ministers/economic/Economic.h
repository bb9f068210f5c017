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

private:
    CAIGestion_EconomicReport m_Report;
};
