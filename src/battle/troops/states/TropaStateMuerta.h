// The destroyed battalion: it stops, hides its banner, counts the lost flag and ignores every message.
#pragma once

#include "battle/troops/states/TropaState.h"

class TropaState_Muerta final : public ITropaState
{
public:
    explicit TropaState_Muerta(CTropaAI* pTropaAI = nullptr) : ITropaState(pTropaAI) {}

    int32_t GetKind() const override { return kTropaStateMuerta; }
    int32_t GetAction() const override { return kTropaMuerta; }
    void OnEnter(ITropaState* pPrevious, const STropaStateParams* pParams) override;
    /// Consumes every message.
    bool HandleMessage(const sMsg& /*msg*/) override { return true; }
};
