// CAIGestion_Diplomatic: the diplomatic minister of an AI president.
#pragma once

#include "campaign_ai/ministers/MinisterNotBuilt.h"
#include "campaign_ai/reports/DiplomaticReport.h"

struct TMensajeDiplomatico;

class CAIGestion_Diplomatic final : public CAIGestion_MinisterNotBuilt
{
public:
    CAIGestion_Diplomatic() : CAIGestion_MinisterNotBuilt("diplomatic") {}

    int32_t GetTipoMinistro() const override { return MINISTER_DIPLOMATIC; }
    IAIGestion_Report* GetReport() override { return &m_Report; }
    CAIGestion_DiplomaticReport& GetReportData() { return m_Report; }
    /// The base's start, then the report's.
    bool LoadDefs(IAIGestion_President* pPresident, const StrHandle& hFichero) override
    {
        return CAIGestion_MinisterNotBuilt::LoadDefs(pPresident, hFichero) && m_Report.Init(this);
    }

    // Until the minister's own judgement is built: no better offer, nothing remembered, every message
    // refused.

    /// Improves an own proposal the receiver refused with room for a better offer; whether it did.
    bool RenegotiateOwnProposal(TMensajeDiplomatico& /*mensaje*/) { return false; }
    /// Remembers the receiver's answer to an own proposal.
    void RecordAnswerToOwnProposal(const TMensajeDiplomatico& /*mensaje*/, int32_t /*iRespuesta*/, bool /*bFlag*/) {}
    /// The answer code to a message that reached the player.
    uint32_t AnswerMessage(TMensajeDiplomatico& /*mensaje*/) { return kRespuestaRechazo; }
    static constexpr uint32_t kRespuestaRechazo = 1;
    /// What the player asks for the treaty the message proposes: nothing yet.
    int32_t GetTreatyPrice(const TMensajeDiplomatico& /*mensaje*/, bool /*bFlag*/) const { return 0; }

private:
    CAIGestion_DiplomaticReport m_Report;
};
