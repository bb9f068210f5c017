// Kind 25: a building or capital on the campaign map with its pick volume, shadow, turning selection ring,
// a stack of status icons, and the annexation and siege bars with the siege's militia figures.
#pragma once

#include "core/math/Matrix4.h"
#include "graphics/scene/GrxObject.h"

#include <array>
#include <cstdint>

class CGrxModel;

namespace game
{
inline constexpr const char* kBuildingSelectorModel = "Game/GameModes/Gestion/Models3D/SelectorCuartel.V3D";

class CGrxMapBuilding final : public CGrxModelObject
{
public:
    static constexpr uint32_t kIconCount = 10;
    /// The icons that carry bars: annexation and siege.
    static constexpr uint32_t kAnnexationIcon = 5;
    static constexpr uint32_t kSiegeIcon = 9;
    static constexpr uint32_t kMilitiaNodes = 4;

    ~CGrxMapBuilding() override;

    int32_t GetType() const override { return kGrxMapBuilding; }
    CGrxNode* GetNode() override;
    void Update() override;
    void ReleaseResources() override;

    /// Always true: a building whose model is missing draws nothing. Icons are loaded only when asked for.
    bool Load(const char* pszModel, bool bWithIcons, uint32_t uCacheFlags);
    void ShowSelector() { m_bRingShown = true; }
    void HideSelector() { m_bRingShown = false; }
    /// Indices outside the stack do nothing.
    void ShowIcon(int32_t index, bool bShown);
    /// Each value is held within [1, 100] percent of its bar's height.
    void SetAnnexationBars(float first, float second);
    void SetSiegeBars(float first, float second);
    /// The siege icon shows the militia figures numbered up to this count.
    void SetMilitiaCount(uint32_t uCount) { m_uMilitia = uCount; }
    void SetLayerVariant(bool bOn);
    void SetLayerVariantAllowed(bool bAllowed) { m_bLayerVariantAllowed = bAllowed; }
    void SetScale(const TVector3& scale) { m_vScale = scale; }

    CGrxModel* GetModel() const { return m_pModel; }
    CGrxModel* GetPickVolume() const { return m_pPickVolume; }
    CGrxModel* GetRing() const { return m_pRing; }
    CGrxModel* GetIcon(uint32_t index) const { return index < kIconCount ? m_aIcons[index].pModel : nullptr; }
    bool IsIconShown(uint32_t index) const { return index < kIconCount && m_aIcons[index].bShown; }
    float GetAnnexationBar(uint32_t i) const { return m_aAnnexation[i & 1u].value; }
    float GetSiegeBar(uint32_t i) const { return m_aSiege[i & 1u].value; }
    uint32_t GetMilitiaCount() const { return m_uMilitia; }
    CGrxNode* GetMilitiaNode(uint32_t i) const { return i < kMilitiaNodes ? m_apMilitia[i] : nullptr; }
    float GetRingAngle() const { return m_fRingAngle; }
    bool GetLayerVariant() const { return m_bLayerVariant; }

private:
    struct SIcon
    {
        CGrxModel* pModel = nullptr;
        bool bShown = false;
    };
    struct SBar
    {
        float value = 100.0f;
        CGrxNode* pNode = nullptr; ///< in its icon, not a counted reference
        TMatrix4 initial{};
    };

    static void TakeBars(CGrxModel* pIcon, std::array<SBar, 2>& bars);
    static void ScaleBars(std::array<SBar, 2>& bars, float first, float second);
    void DrawSiegeIcon(CGrxModel* pIcon);

    CGrxModel* m_pModel = nullptr;
    CGrxModel* m_pPickVolume = nullptr;
    CGrxModel* m_pRing = nullptr;
    float m_fRingAngle = 0.0f;
    bool m_bRingShown = false;
    std::array<SIcon, kIconCount> m_aIcons{};
    std::array<SBar, 2> m_aAnnexation{};
    std::array<SBar, 2> m_aSiege{};
    uint32_t m_uMilitia = kMilitiaNodes;
    std::array<CGrxNode*, kMilitiaNodes> m_apMilitia{};
    TVector3 m_vScale{1.0f, 1.0f, 1.0f};
    bool m_bLayerVariantAllowed = true;
    bool m_bLayerVariant = false;
};
} // namespace game
