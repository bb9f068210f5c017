// CAIGestion_Diplomatic: the diplomatic minister of an AI president.
#pragma once

#include "campaign_ai/ministers/MinisterNotBuilt.h"
#include "campaign_ai/reports/DiplomaticReport.h"

class CAIGestion_Diplomatic final : public CAIGestion_MinisterNotBuilt
{
public:
    CAIGestion_Diplomatic() : CAIGestion_MinisterNotBuilt("diplomatic") {}

    int32_t GetTipoMinistro() const override { return MINISTER_DIPLOMATIC; }
    IAIGestion_Report* GetReport() override { return &m_Report; }
    CAIGestion_DiplomaticReport& GetReportData() { return m_Report; }

private:
    CAIGestion_DiplomaticReport m_Report;
};
