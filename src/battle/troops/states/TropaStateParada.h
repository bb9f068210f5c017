// The battalion at rest: it keeps its formation tidy, looks around, steps aside from battalions it stands on
// and lets the whole battalion play ordered animations.
#pragma once

#include "battle/troops/states/TropaState.h"

#include <cstdint>

class TropaState_Parada final : public ITropaState
{
public:
    /// The parameter of action 0.
    struct sDatosParada final : STropaStateParams
    {
        bool m_LanzarSonido = true;
    };

    /// The look-around limits, radians.
    static constexpr float kAngCabezaMax = 0.5235988f;

    explicit TropaState_Parada(CTropaAI* pTropaAI = nullptr) : ITropaState(pTropaAI) {}

    int32_t GetKind() const override { return kTropaStateParada; }
    int32_t GetAction() const override { return kTropaParada; }
    void OnEnter(ITropaState* pPrevious, const STropaStateParams* pParams) override;
    void OnExit(ITropaState* pNext) override;
    /// Never finishes by itself.
    void Update() override;
    /// Reacts to fire (message 34) and always lets the troop AI handle the message too.
    bool HandleMessage(const sMsg& msg) override;

    /// Every standing soldier plays the animation that many times; answers the longest duration (0 when
    /// nobody played).
    float PlayExternal(int32_t anim, int32_t loops);
    void StopExternalLoops();

    /// The logic steps an untidy formation waits before re-forming: 1.5 seconds.
    static int32_t ReformDelay();

    int32_t m_TicksCountBeforeReform = 0;
    bool m_LanzarSonido = true;
    bool m_bAvisoBajoFuego = false; ///< the under-fire cue was already considered
    bool m_ComprobacionDistanciasRealizada = false;
    bool m_ReformarPosDistancia = false;
    bool m_ComprobarSolape = true;

private:
    void CheckSoldierDistances();
    void LookAround();
    void CheckOverlap();
};
