// The charge: the battalion hands itself over at once to a melee run in at the charge, which does the
// running, the impact and the fight.
#pragma once

#include "battle/troops/states/TropaState.h"

#include <cstdint>

class CTropaBase;

class TropaState_Carga final : public ITropaState
{
public:
    /// The parameter of action 9: the enemy battalion.
    struct sDatosCarga final : STropaStateParams
    {
        uint32_t m_EnemigoID = 0;
    };

    explicit TropaState_Carga(CTropaAI* pTropaAI = nullptr) : ITropaState(pTropaAI) {}

    int32_t GetKind() const override { return kTropaStateCarga; }
    int32_t GetAction() const override { return kTropaCarga; }
    void OnEnter(ITropaState* pPrevious, const STropaStateParams* pParams) override;
    void OnExit(ITropaState* pNext) override;
    /// Finishes on a dead enemy; otherwise the troop AI's charge order replaces the state.
    void Update() override;
    /// Consumes the attack reports (34, 35).
    bool HandleMessage(const sMsg& msg) override;

    CTropaBase* m_Target = nullptr;
    CTropaBase* m_ThisTropa = nullptr;
    int32_t m_SubCase = 0; ///< 2 the charge order is due
    bool m_CargaValida = false;
    bool m_YaHemosAvisadoCarga = false;
};
