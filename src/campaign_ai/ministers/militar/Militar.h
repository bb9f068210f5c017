// CAIGestion_Militar: the militar minister of an AI president.
#pragma once

#include "campaign_ai/ministers/MinisterNotBuilt.h"
#include "campaign_ai/reports/MilitarReport.h"

class CAIGestion_Militar final : public CAIGestion_MinisterNotBuilt
{
public:
    CAIGestion_Militar() : CAIGestion_MinisterNotBuilt("military") {}

    int32_t GetTipoMinistro() const override { return MINISTER_MILITAR; }
    IAIGestion_Report* GetReport() override { return &m_Report; }
    CAIGestion_MilitarReport& GetReportData() { return m_Report; }

    /// The military minister's own start: the definitions and its player.
    bool Init(IAIGestion_President* pPresident, const StrHandle& hFichero, uint32_t uIDJugador);

private:
    CAIGestion_MilitarReport m_Report;
};
