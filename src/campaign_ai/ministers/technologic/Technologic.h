// CAIGestion_Technologic: the technologic minister of an AI president.
#pragma once

#include "campaign_ai/ministers/MinisterNotBuilt.h"
#include "campaign_ai/reports/TechnologicReport.h"

class CAIGestion_Technologic final : public CAIGestion_MinisterNotBuilt
{
public:
    CAIGestion_Technologic() : CAIGestion_MinisterNotBuilt("technologic") {}

    int32_t GetTipoMinistro() const override { return MINISTER_TECHNOLOGIC; }
    IAIGestion_Report* GetReport() override { return &m_Report; }
    CAIGestion_TechnologicReport& GetReportData() { return m_Report; }

    /// The current minimum of the science conversion bar.
    float GetMinBarraCiencia() const { return m_fMinBarraCiencia; }

private:
    float m_fMinBarraCiencia = 0.0f;

private:
    CAIGestion_TechnologicReport m_Report;
};
