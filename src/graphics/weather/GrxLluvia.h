// CGrxLluvia: the rain of the weather, falling drops and ground splashes kept in a box in front of the camera
// that follows it, faded in and out by density and drawn through the renderer's dynamic quad buffer.
#pragma once

#include "core/math/Noise.h"
#include "core/math/Vector.h"
#include "core/procs/UpdateRegistry.h"
#include "graphics/weather/WeatherFade.h"

#include <cstdint>
#include <vector>

class CGrxCameraNode;
class CGrxStateBlock;

namespace game
{
class IGroundSource;
class IOceanSurface;
struct TDefLluvia;

class CGrxLluvia final : public IUpdatable
{
public:
    static constexpr uint32_t kMaxDrops = 5000;
    static constexpr uint32_t kMaxSplashes = kMaxDrops / 10;
    /// Quads written and drawn per batch.
    static constexpr uint32_t kBatchQuads = 1024;
    /// Dead drops are reborn on frames this far apart.
    static constexpr float kSpawnPeriodMs = 250.0f;

    struct SDrop
    {
        TVector3 vPos{};
        TVector3 vVel{}; ///< units per second
        float fLength = 0.0f;
        float fWidth = 0.0f;
        bool bAlive = false;
    };

    struct SSplash
    {
        TVector3 vPos{};    ///< the height is filled when drawn
        float fLife = 0.0f; ///< remaining, ms
        bool bAlive = false;
    };

    /// Either source may be null (the naval battle has no ground, the land battle no ocean).
    CGrxLluvia(IGroundSource* pGround, IOceanSurface* pOcean);
    ~CGrxLluvia() override;
    CGrxLluvia(const CGrxLluvia&) = delete;
    CGrxLluvia& operator=(const CGrxLluvia&) = delete;

    /// Takes the entry's values and the width of the view at "FAR" from the main camera, and starts a fade to
    /// the entry's density over its fade time.
    void SetParams(const TDefLluvia& def);
    /// A fraction of the maximum density in [0, 1]; others are ignored.
    void FadeTo(float fraction);
    bool IsFaded() const { return m_fade.bDone; }
    bool HasVisibleDrops() const { return m_uVisibleDrops > 0; }
    void SetEnabled(bool bEnabled);
    bool IsEnabled() const { return m_bEnabled; }
    /// Overrides of the entry's wind (the naval battle's own wind).
    void SetWindDirection(float fRadians) { m_fWindDir = fRadians; }
    void SetWindSpeed(float fSpeed) { m_fWindSpeed = fSpeed; }

    void Update(float frameMs) override;
    void Draw();

    /// Drops per unit volume now, and the most the volume holds (0 for an entry without a volume).
    float GetDensity() const { return m_fDensity; }
    float GetMaxDensity() const { return m_fMaxDensity; }
    /// The present density as a fraction of the maximum; 0 while the maximum is 0.
    float GetDensityRatio() const { return m_fMaxDensity > 0.0f ? m_fDensity / m_fMaxDensity : 0.0f; }
    const std::vector<SDrop>& GetDrops() const { return m_vDrops; }
    const std::vector<SSplash>& GetSplashes() const { return m_vSplashes; }
    uint32_t GetVisibleDropCount() const { return m_uVisibleDrops; }
    uint32_t GetVisibleSplashCount() const { return m_uVisibleSplashes; }
    uint32_t GetFreeDropCount() const { return static_cast<uint32_t>(m_vFreeDrops.size()); }
    /// The box of the last update: corner, depth and width vectors.
    const TVector3& GetBoxCorner() const { return m_vCorner; }
    const TVector3& GetBoxDepth() const { return m_vDepth; }
    const TVector3& GetBoxWidth() const { return m_vWidthVec; }

private:
    void UpdateBox(CGrxCameraNode& camera);
    void MoveDrops(float seconds);
    void SpawnDrops();
    void UpdateSplashes(float frameMs, float seconds);
    void DrawDrops(CGrxCameraNode& camera);
    void DrawSplashes(CGrxCameraNode& camera);
    /// Writes and draws quads in batches; pfnWrite fills the four vertices of item i and returns false to
    /// skip it.
    template <typename FWrite> void DrawQuads(uint32_t uCount, FWrite&& pfnWrite);

    bool m_bEnabled = false;
    float m_fDown = 0.0f;
    float m_fUp = 0.0f;
    float m_fFallHeight = 0.0f;
    TVector3 m_vCorner{};
    TVector3 m_vDepth{};
    TVector3 m_vWidthVec{};
    TVector3 m_vForward{0.0f, 0.0f, 1.0f}; ///< the camera's horizontal forward axis of the last update
    float m_fNear = 0.0f;
    float m_fFar = 0.0f;
    float m_fBoxDepth = 0.0f;
    float m_fBoxWidth = 0.0f;
    float m_fVolume = 0.0f;
    float m_afSize[2] = {0.0f, 0.0f};    ///< drop width and length
    float m_afSizeVar[2] = {0.0f, 0.0f}; ///< their variations
    uint32_t m_uDropTexture = 0;
    uint32_t m_uSplashTexture = 0;
    float m_fFallSpeed = 0.0f;
    float m_fDensity = 0.0f;
    float m_fMaxDensity = 0.0f;
    float m_fTanAngMax = 0.0f;
    float m_fFallSpeedVar = 0.0f;
    float m_fWindSpeed = 0.0f;
    float m_fWindDir = 0.0f;
    bool m_bIncl = true;
    bool m_bSplash = false;
    float m_afSplashSize[2] = {0.0f, 0.0f};
    float m_fSplashLife = 0.0f;
    float m_fFadeTime = 0.0f; ///< "INTERP", ms
    SWeatherFade m_fade;
    float m_fSpawnAccum = 0.0f;
    std::vector<SDrop> m_vDrops;
    std::vector<uint32_t> m_vFreeDrops;
    std::vector<uint32_t> m_vVisibleDrops;
    uint32_t m_uVisibleDrops = 0;
    std::vector<SSplash> m_vSplashes;
    std::vector<uint32_t> m_vFreeSplashes;
    std::vector<uint32_t> m_vVisibleSplashes;
    uint32_t m_uVisibleSplashes = 0;
    float m_fElapsed = 0.0f;
    Noise1D m_windSpeedNoise;
    Noise1D m_windDirNoise;
    IGroundSource* m_pGround;
    IOceanSurface* m_pOcean;
    bool m_bSpawnFrame = false;
    CGrxStateBlock* m_pStates = nullptr; ///< made on the first draw
};
} // namespace game
