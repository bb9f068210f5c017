// The soldier at rest: randomly varied rest and idle animations, and the animations his battalion orders
// him to play a number of times.
#pragma once

#include "battle/troops/soldier/UnidadState.h"

class UnidadState_Parada final : public IUnidadState
{
public:
    explicit UnidadState_Parada(CUnidadBase* pUnidad = nullptr) : IUnidadState(pUnidad) {}

    int32_t GetKind() const override { return kStateParada; }
    int32_t GetAction() const override { return ::kAccionParada; }
    void OnEnter(IUnidadState* pPrevious, const SUnidadStateParams* pParams) override;
    void Update() override;

    /// Plays the animation that many times from one random start; answers the duration in seconds, 0
    /// when loops is not positive.
    float PlayExternal(int32_t anim, int32_t loops);
    /// No more repeats of the ordered animation; answers whether one plays.
    bool StopExternalLoop();

    int32_t m_SubCase = 0; ///< 0 resting, 1 an idle variant, 2 a gun crew member putting his tool down
    uint32_t m_WaitFrames = 0;
    uint32_t m_FrameCount = 0;
    int32_t m_nLoopsLeft = 0;
    bool m_bExternalAni = false;
    int32_t m_ExternalAniID = 0;
    float m_ExternalStartFrame = 0.0f;

private:
    void Rest(int32_t anim);
    /// Counts one step; true once the count reaches the limit.
    bool CountTo(uint32_t limit);
};
