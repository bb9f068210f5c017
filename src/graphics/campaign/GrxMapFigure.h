// Kinds 23 and 24: a figure on the campaign map (a merchant fleet; an army or a war fleet with its result
// animations) with its flag, its pedestal in the owner's colour, a shadow, pick volume and hot spot, a
// turning selection ring, a stack of status icons, a highlighted look and moves that glide over a set time.
#pragma once

#include "graphics/scene/AnimationSet.h"
#include "graphics/scene/GrxObject.h"

#include <array>
#include <cstdint>
#include <string>

class CGrxModel;

namespace game
{
/// The ring under a selected figure.
inline constexpr const char* kFigureSelectorModel = "Game/GameModes/Gestion/Models3D/Selector.V3D";
/// The highlighted look multiplies the owner's colour by this grey.
inline constexpr float kMapHighlightGrey = 0.71f;

class CGrxMapFigure : public CGrxModelObject
{
public:
    static constexpr uint32_t kIconCount = 6;
    static constexpr uint32_t kFlagChoices = 5;

    ~CGrxMapFigure() override;

    int32_t GetType() const override { return kGrxMapFigure; }
    CGrxNode* GetNode() override;
    void Update() override;
    void ReleaseResources() override;
    /// The owner's colour goes on the pedestal alone.
    void ApplyColour(const SGrxColour& colour) override;
    void ApplyAlpha(float alpha, bool bChanged, bool bTranslucent) override;

    /// Always true: a figure whose model is missing draws nothing. The folder, when given, holds textures
    /// that replace the model's of the same names.
    bool Load(const char* pszModel, const char* pszTextureFolder);

    /// 0xAARRGGBB; the alpha byte is not used.
    void SetOwnerColour(uint32_t uColour);
    void SetHighlightLook(bool bOn);
    void SetHighlightAllowed(bool bAllowed) { m_bHighlightAllowed = bAllowed; }
    /// The next moves glide over that many seconds whatever the logic step; 0 ends a glide at once.
    void SetMoveDuration(float seconds);
    void ShowSelector() { m_bRingShown = true; }
    void HideSelector() { m_bRingShown = false; }
    /// Indices outside the stack do nothing.
    void ShowIcon(int32_t index, bool bShown);
    void SetScale(const TVector3& scale) { m_vScale = scale; }
    void SetHotSpotShown(bool bShown) { m_bHotSpotShown = bShown; }

    CGrxModel* GetModel() const { return m_pModel; }
    CGrxModel* GetPickVolume() const { return m_pPickVolume; }
    CGrxModel* GetHotSpot() const { return m_pHotSpot; }
    CGrxModel* GetRing() const { return m_pRing; }
    CGrxModel* GetFlag() const { return m_pFlag; }
    CGrxModel* GetIcon(uint32_t index) const { return index < kIconCount ? m_aIcons[index].pModel : nullptr; }
    bool IsIconShown(uint32_t index) const { return index < kIconCount && m_aIcons[index].bShown; }
    CGrxNode* GetPedestal() const { return m_pPedestal; }
    /// The flag model's file, empty when the figure has none.
    const std::string& GetFlagFile() const { return m_flagFile; }
    float GetRingAngle() const { return m_fRingAngle; }
    bool IsHighlighted() const { return m_bHighlighted; }
    uint32_t GetOwnerColour() const { return m_uOwnerColour; }
    bool IsGliding() const { return m_fMoveDurationMs > 0.0f; }

protected:
    /// Kind 24 binds its result animations here, before the flag is placed.
    virtual void OnModelLoaded(const std::string& /*model*/) {}

    CGrxModel* m_pModel = nullptr;

private:
    struct SIcon
    {
        CGrxModel* pModel = nullptr;
        bool bShown = false;
    };

    void TakeFlag(const std::string& model);
    void DrawIcons(const TMatrix4& world);

    CGrxModel* m_pFlag = nullptr;
    std::string m_flagFile;
    CGrxModel* m_pRing = nullptr;
    float m_fRingAngle = 0.0f;
    bool m_bRingShown = false;
    CGrxNode* m_pPedestal = nullptr; ///< in the figure model, not a counted reference
    CGrxModel* m_pPickVolume = nullptr;
    CGrxModel* m_pHotSpot = nullptr;
    bool m_bHotSpotShown = false;
    uint32_t m_uOwnerColour = 0xFF000000u;
    TVector3 m_vScale{1.0f, 1.0f, 1.0f};
    bool m_bHighlightAllowed = true;
    bool m_bHighlighted = false;
    float m_fMoveElapsedMs = 0.0f;
    float m_fMoveDurationMs = 0.0f;
    std::array<SIcon, kIconCount> m_aIcons{};
};

/// Result animations of an army or war fleet, by identifier.
enum EMapFigureAnimation : uint32_t
{
    kFigureSelection = 0,
    kFigureVictory = 1,
    kFigureDefeat = 2,
};

class CGrxAnimatedMapFigure final : public CGrxMapFigure
{
public:
    /// The figure goes before its set: its controller may play one of the set's animations.
    ~CGrxAnimatedMapFigure() override { CGrxAnimatedMapFigure::ReleaseResources(); }
    int32_t GetType() const override { return kGrxAnimatedMapFigure; }
    void Update() override;
    void ReleaseResources() override;

    /// Nothing when the set lacks it or the figure already plays it.
    void PlayResultAnimation(uint32_t uId);
    void StopAnimation();
    const CAnimationSet& GetResultSet() const { return m_set; }

protected:
    void OnModelLoaded(const std::string& model) override;

private:
    CAnimationSet m_set;
};
} // namespace game
