// The land battle's 3-D markers: the HUD icon that grows in and shrinks away (kind 13), the troop flag with
// its row of status icons facing the camera (kind 14) and the pooled formation-slot markers (kind 15).
#pragma once

#include "graphics/scene/GrxModelObjects.h"

#include <array>
#include <cstdint>
#include <vector>

namespace game
{
class CGrxHudIcon final : public CGrxStaticModel
{
public:
    enum EScaleMode : int32_t
    {
        kStill = 0,
        kGrowing = 1,
        kShrinking = 2,
    };

    int32_t GetType() const override { return kGrxHudIcon; }
    /// False (nothing drawn) when the model is missing, so that its owner can give it back.
    bool Load(const StrHandle& name, uint32_t flags) override;
    void Update() override;
    void ShowIcon(bool bRestart);
    void HideIcon(bool bRestart);

    float GetCurrentScale() const { return m_fScale; }
    int32_t GetScaleMode() const { return m_iMode; }

private:
    float m_fScale = 0.0f;
    float m_fMaxScale = 1.0f;
    float m_fMinScale = 0.2f;
    float m_fStep = 0.25f;
    int32_t m_iMode = kStill;
};

/// The status icons' model files, by icon index.
extern const char* const kFlagIconModels[7];

class CGrxTroopFlag final : public CGrxAnimatedModel
{
public:
    static constexpr int kIconCount = 7;
    enum EPulseMode : int32_t
    {
        kPulseNone = 0,
        kPulseGrowing = 1,
        kPulseShrinking = 2,
        kPulseReturning = 3,
    };

    CGrxTroopFlag() { SetUseScale(true); }
    int32_t GetType() const override { return kGrxTroopFlag; }
    /// Hiding hides every icon; showing shows none of them.
    void SetVisible(bool bVisible) override;
    /// The flag model, then the seven icons, hidden. False (nothing drawn) when the flag model is missing.
    bool Load(const StrHandle& name, uint32_t flags) override;
    void ReleaseResources() override;
    void Update() override;

    void ShowStatusIcon(int index, bool bShow);
    /// 4, 5 or 6 shows that fire icon alone; other values change nothing.
    void SetFireIcon(int kind);
    void ShowFireIcons(bool bShow);
    void SetHighlighted(bool bOn);

    CGrxStaticModel* GetIcon(int index) const
    {
        return index >= 0 && index < kIconCount ? m_apIcons[static_cast<size_t>(index)] : nullptr;
    }
    int32_t GetPulseMode() const { return m_iPulseMode; }
    float GetPulseScale() const { return m_fPulseScale; }
    bool IsHighlighted() const { return m_bHighlighted; }

private:
    void PlaceIcons();

    std::array<CGrxStaticModel*, kIconCount> m_apIcons{};
    float m_fSpacing = 300.0f;
    float m_fIconHeight = 750.0f;
    float m_fHighlightHeight = 200.0f;
    int32_t m_iPulseMode = kPulseNone;
    float m_fPulseScale = 1.0f;
    bool m_bHighlighted = false;
};

/// The pulse every highlighted flag writes each frame, so that flags highlighted later join in step.
struct SFlagPulse
{
    int32_t iMode = CGrxTroopFlag::kPulseGrowing;
    float fScale = 1.0f;
};
const SFlagPulse& GetSharedFlagPulse();
/// Back to the program-start values (tests).
void ResetSharedFlagPulse();

/// The slot markers' model files: infantry, cavalry, artillery.
extern const char* const kPlacementMarkerModels[3];

class CGrxPlacementMarkers final : public CGrxObject
{
public:
    enum EFadeMode : int32_t
    {
        kFadeNone = 0,
        kFadeShown = 1,
        kFadeFading = 2,
        kFadeDone = 3,
    };
    struct SPlaced
    {
        TVector3 position;
        CGrxStaticModel* pObject;
    };

    int32_t GetType() const override { return kGrxPlacementMarkers; }
    void SetVisible(bool) override {}
    bool IsVisible() const override { return false; }
    void ApplyColour(const SGrxColour&) override {}
    void ApplyAlpha(float, bool, bool) override {}
    void Update() override;
    void ReleaseResources() override;

    /// Once per object: a second call changes nothing.
    void CreatePools(uint32_t infantry, uint32_t infantryExtra, uint32_t cavalry, uint32_t cavalryExtra,
                     uint32_t artillery, uint32_t artilleryExtra);
    /// Takes the first hidden marker of the kind's pool; nothing when the pool has none.
    void AddMarker(const TVector3& position, int kind);
    void MoveMarker(uint32_t index, const TVector3& position);
    void ShowMarkers();
    void FadeOutMarkers();

    int32_t GetFadeMode() const { return m_iFadeMode; }
    const std::vector<SPlaced>& GetPlaced() const { return m_vPlaced; }
    const std::vector<CGrxStaticModel*>& GetPool(int kind) const
    {
        return m_aPools[static_cast<size_t>(kind)];
    }

private:
    std::vector<SPlaced> m_vPlaced;
    std::array<std::vector<CGrxStaticModel*>, 3> m_aPools;
    bool m_bPoolsCreated = false;
    int32_t m_iFadeMode = kFadeNone;
    float m_fFadeStep = -0.001f;
    float m_fCountdown = 1.0f;
    bool m_bFirstFadeDone = false;
};
} // namespace game
