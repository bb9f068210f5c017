// BarcoState_Parado: the idle state. Entering it asks the fleet director for a new plan when the director
// plans for the ship's side.
#pragma once

#include "naval/ai/BarcoState.h"

class BarcoState_Parado final : public IBarcoState
{
public:
    explicit BarcoState_Parado(CBarcoAI* pAI) : IBarcoState(pAI) {}
    uint32_t GetKind() const override { return 0; }
    uint32_t GetAction() const override { return 0; }
    void OnEnter(IBarcoState* pAnterior, const TParamsEstado& params) override;
    std::string GetDebugText() const override { return "Parado"; }
};
