// The square: the battalion forms square and holds it, fires at enemies that come within range, braces
// against charges, moves whole on a go-to and dissolves into column for any other formation or move order.
#pragma once

#include "battle/troops/states/TropaState.h"

#include <cstdint>

class TropaState_Cuadro final : public ITropaState
{
public:
    /// The phases of m_SubCase.
    enum EFase : int32_t
    {
        kFaseFormar = 0,
        kFaseFormando = 1,
        kFaseParar = 2,
        kFaseEnPie = 3,
        kFaseApuntar = 4,
        kFaseDisparando = 5,
        kFasePrepararCarga = 6,
        kFaseAguantandoCarga = 7,
    };

    /// Below this (soldiers) a battalion cannot hold a square.
    static constexpr int32_t kMinSoldados = 12;
    /// A charge reported closer than this makes the square brace.
    static constexpr float kDistanciaAguantarCarga = 3000.0f;

    explicit TropaState_Cuadro(CTropaAI* pTropaAI = nullptr) : ITropaState(pTropaAI) {}

    int32_t GetKind() const override { return kTropaStateCuadro; }
    int32_t GetAction() const override { return kTropaCuadro; }
    /// Action 10 takes no parameter.
    void OnEnter(ITropaState* pPrevious, const STropaStateParams* pParams) override;
    void OnExit(ITropaState* pNext) override;
    void Update() override;
    bool HandleMessage(const sMsg& msg) override;

    /// The soldiers brace against a charge (phases 6 and 7).
    bool IsBracing() const { return m_SubCase >= kFasePrepararCarga; }
    /// The square fires at an enemy (phases 4 and 5).
    bool IsFiring() const { return m_SubCase == kFaseApuntar || m_SubCase == kFaseDisparando; }

    int32_t m_NumUnidadesAlCrearCuadro = 0;
    bool m_PrepararseParaCarga = false;
    bool m_EnemigoEnRangoDisparo = false;
    bool m_RecibiendoCarga = false;
    int32_t m_SubCase = kFaseFormar;
    uint32_t m_EnemigoID = 0;
    uint32_t m_StartingFlags = 0;

private:
    /// A re-forming sub-state into square at the battalion's heading; phase 1.
    void StartForming();
    /// Message 16: the square placed whole at the point.
    void MoveSquare(const sMsg& msg);
    bool IsTroopInRange(uint32_t troop) const;
};
