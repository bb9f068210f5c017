// BarcoState_Huir: a ship sailing off the battle, away from the map's centre, avoiding ships but free to
// cross the map's edge. It never finishes by itself.
#pragma once

#include "naval/ai/BarcoState.h"
#include "naval/ai/DatosAIBarco.h"

class BarcoState_Huir final : public IBarcoState
{
public:
    /// The course is ordered again when the flight heading moves off it by more than this, radians.
    static constexpr float kTolerancia = 0.1f;

    explicit BarcoState_Huir(CBarcoAI* pAI) : IBarcoState(pAI) {}
    uint32_t GetKind() const override { return 3; }
    uint32_t GetAction() const override { return 3; }
    void OnEnter(IBarcoState* pAnterior, const TParamsEstado& params) override;
    void OnExit(IBarcoState* pSiguiente) override;
    void Update() override;
    bool HandleMessage(const sMsg& msg) override;
    std::string GetDebugText() const override { return "Huir"; }

    /// The heading from the map's centre to the ship, radians in one turn.
    float RumboHuida() const;

private:
    uint32_t m_SubCase = 0;
    game::TparamsInstintos m_prevParams;
    bool m_bEntrado = false;
};
