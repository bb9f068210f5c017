// The thunder flash: a white screen sprite flickering by noise while a flash lasts, then fading out, with the
// thunder sound; flashes are drawn at random while the rain holds.
#pragma once

#include "core/math/Noise.h"
#include "core/procs/UpdateRegistry.h"

#include <cstdint>
#include <string>

namespace game
{
class CGrxSprite;
struct TDefLluvia;

class CRelampago final : public IUpdatable
{
public:
    CRelampago();
    ~CRelampago() override;

    /// Makes the flash sprite through the scene manager (hidden, white, alpha 0, additive); false without a
    /// scene manager, the flash then only plays its sound.
    bool Init();
    /// Gives the sprite back and stops updating.
    void Shutdown();

    void SetParams(const TDefLluvia& entry);
    void SetEnabled(bool bOn) { m_bEnabled = bOn; }
    bool IsEnabled() const { return m_bEnabled; }
    bool IsFlashing() const { return m_bFlashing; }

    /// Once per tick while the rain holds: perhaps starts a flash.
    void Step();
    void Update(float frameMs) override;

    CGrxSprite* GetSprite() const { return m_pSprite; }
    float GetFlashDuration() const { return m_fDuration; }
    float GetNoiseOffset() const { return m_fNoiseOffset; }
    float GetProbability() const { return m_fProbability; }
    float GetFadeTime() const { return m_fFadeTime; }
    float GetHalfAmplitude() const { return m_fHalfAmplitude; }
    const Noise1D& GetNoise() const { return m_Noise; }

private:
    bool m_bEnabled = false;
    bool m_bFlashing = false;
    CGrxSprite* m_pSprite = nullptr; ///< kind 2, owned by the scene manager
    Noise1D m_Noise;
    float m_fBaseDuration = 300.0f; ///< ms
    float m_fElapsed = 0.0f;        ///< ms
    float m_fProbability = 0.1f;    ///< per tick
    float m_fDuration = 0.0f;       ///< this flash's, ms
    uint32_t m_uVoice = 0;
    float m_fNoiseOffset = 0.0f;
    float m_fFadeTime = 300.0f; ///< ms
    float m_fHalfAmplitude = 0.5f;
    std::string m_Sound = "S_TRUENO";
};
} // namespace game
