// CAIGestion_MinisterNotBuilt: the stand-in behaviour of a minister whose own judgement is not built yet: it
// refuses every order, costs nothing, has no preference and says so once in the log.
#pragma once

#include "campaign_ai/Minister.h"

class CAIGestion_MinisterNotBuilt : public CAIGestion_Minister
{
public:
    /// szKind names the minister in the log line ("economic", ...).
    explicit CAIGestion_MinisterNotBuilt(const char* szKind) : m_szKind(szKind) {}

    float EvaluatePreference(const TAIGestionOrder& orden) override;
    void EvaluateOrder(uint32_t& uStatus, const TAIGestionOrder& orden) override;
    void GetOrderCost(sRiquezas& coste, const TAIGestionOrder& orden) override;
    void UpdateReport(bool bCompleto) override;

private:
    void LogOnce() const;

    const char* m_szKind;
};
