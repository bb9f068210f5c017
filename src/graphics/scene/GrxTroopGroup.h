// Troop groups (kind 9), which update and cull the unit models of one troop together, and unit models
// (kind 8), the soldiers' models.
#pragma once

#include "graphics/scene/AnimationSet.h"
#include "graphics/scene/GrxObject.h"

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

class CAnimController;
class CGrxModel;
class CGrxOcclusionItem;
class CSBNode;

namespace game
{
class CGrxTroopGroup;

class CGrxUnitModel : public CGrxModelObject
{
public:
    /// Soldiers' models come from pools of their own, so that a battalion's, made one after another and
    /// moved every logic step, lie side by side.
    static void* operator new(std::size_t size);
    static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
    static void operator delete(void* pMemory, std::size_t size) noexcept;
    static void operator delete(void* pMemory, const std::nothrow_t&) noexcept;

    int32_t GetType() const override { return kGrxUnitModel; }
    CGrxNode* GetNode() override;
    void Update() override;
    void ReleaseResources() override;
    void ApplyColour(const SGrxColour& colour) override;
    void ApplyAlpha(float alpha, bool bChanged, bool bTranslucent) override;

    /// Loads the soldier's model through the model cache; true also when the file is missing.
    bool Load(const StrHandle& name, uint32_t flags);
    /// From a unit block: "GRX" model, "ANM" animation set, "TEX"/"RANDOMTEX" and "TEX2"/"RANDOMTEX2"
    /// textures (paths after `pszTextureFolder`), "SHADOW" model or the model's own "sombra*" mesh.
    bool LoadFromDefinition(const CSBNode& definition, const char* pszTextureFolder, bool bHighlights);
    /// The shadow node of variant 1 (inside its model), or null.
    CGrxNode* GetShadowNode() const { return m_apShadows[1]; }
    CGrxNode* GetShadowNode(int32_t iVariant) const { return m_apShadows[iVariant != 0 ? 1 : 0]; }
    const StrHandle& GetAnimationSetName() const { return m_AnimationSet; }
    /// The soldier set read from "ANM", shared with every unit of that file; null before loading and after
    /// release.
    const CAnimationSet* GetAnimationSet() const { return m_pAnimationSet.get(); }
    /// The current variant's controller; null without a model.
    CAnimController* GetAnimationController();
    /// Plays the set's animation for the identifier from that fraction of its frames to its end with the
    /// entry's own transition weight; false (nothing changed) when the set has no such animation.
    bool PlayAnimation(uint32_t uId, float fStartFraction);
    /// The same with the caller's transition weight.
    bool PlayAnimationWithTransition(uint32_t uId, float fStartFraction, uint32_t uWeight);
    bool HasHighlightLayers() const { return m_bHighlightLayers; }
    static constexpr uint32_t kHighlightSelected = 1;
    static constexpr uint32_t kHighlightTeam = 2;
    /// 0 the selection, 1 the team colour; the shadow's layers show them when it has highlight layers.
    void SetHighlight(int32_t iWhich);
    void ClearHighlight(int32_t iWhich);
    /// 0 none, 1 selected, 2 team, 3 both.
    uint32_t GetHighlightState() const;
    virtual void SetShadowOption(bool bOn) { m_bShadows = bOn; }
    /// The group's distance decision for this frame: variant 0 when far or without animation
    /// interpolation, else 1; then the update.
    void SelectVariant(bool bFar, bool bVeryFar);
    /// A dying soldier is drawn on its own, in variant 0, greying.
    void OnDeath();
    int32_t GetVariant() const { return m_iVariant; }
    bool GetShadowOption() const { return m_bShadows; }
    /// Through the scene manager: leaves the drawable list for the group's child list.
    void JoinGroup(CGrxTroopGroup* pGroup);
    void LeaveGroup();

    CGrxTroopGroup* GetGroup() const { return m_pGroup; }
    void SetGroup(CGrxTroopGroup* pGroup) { m_pGroup = pGroup; }
    /// Variant 1, the model from the cache.
    CGrxModel* GetModel() const { return m_pModel; }
    /// Variant 1, or variant 0: its copy showing whole key frames, which follows variant 1's controller.
    CGrxModel* GetVariantModel(int32_t iVariant) const { return iVariant != 0 ? m_pModel : m_pFrameModel; }
    bool IsFar() const { return m_bFar; }
    bool IsVeryFar() const { return m_bVeryFar; }
    int32_t GetUpdateCount() const { return m_iUpdates; }

private:
    /// Writes the highlight state into every material of both shadow nodes.
    void ApplyHighlights();

    CGrxTroopGroup* m_pGroup = nullptr;
    bool m_bFar = false;
    bool m_bVeryFar = false;
    int32_t m_iUpdates = 0; ///< frames this model was updated
    int32_t m_iVariant = 1;
    CGrxModel* m_pModel = nullptr;
    CGrxModel* m_pFrameModel = nullptr; ///< variant 0, owned
    CGrxNode* m_apShadows[2] = {};      ///< inside the variants, not counted references
    StrHandle m_AnimationSet;           ///< the "ANM" file
    std::shared_ptr<const CAnimationSet> m_pAnimationSet;
    bool m_bHighlightLayers = false;
    bool m_bSelected = false;
    bool m_bTeamShown = false;
    bool m_bShadows = true;
};

class CGrxTroopGroup : public CGrxObject
{
public:
    static constexpr float kMinRadiusSquared = 160000.0f;
    static constexpr float kFarDistance = 10000.0f;
    static constexpr float kVeryFarDistance = 25000.0f;
    static constexpr float kVolumeMarginXZ = 150.0f;
    static constexpr float kVolumeMarginY = 300.0f;
    static constexpr float kVolumeSizeFactor = 2.4f;

    /// Takes an occlusion volume when the renderer has occlusion queries.
    CGrxTroopGroup();
    ~CGrxTroopGroup() override;

    int32_t GetType() const override { return kGrxTroopGroup; }
    void SetVisible(bool) override {}
    bool IsVisible() const override { return true; }
    void ApplyColour(const SGrxColour&) override {}
    void ApplyAlpha(float, bool, bool) override {}
    /// Culls the whole troop with one sphere; a group in view updates and draws its unit models.
    void Update() override;

    void SetCentre(const TVector3& centre) { m_vCentre = centre; }
    std::vector<CGrxUnitModel*>& GetChildren() { return m_vChildren; }
    float GetRadius() const { return m_fRadius; }
    bool IsCulled() const { return m_bCulled; }
    bool IsFar() const { return m_bFar; }
    bool IsVeryFar() const { return m_bVeryFar; }
    CGrxOcclusionItem* GetOcclusionVolume() const { return m_pOcclusion; }

private:
    std::vector<CGrxUnitModel*> m_vChildren;
    CGrxOcclusionItem* m_pOcclusion = nullptr; ///< the renderer's occlusion manager owns it
    TVector3 m_vCentre{0.0f, 0.0f, 0.0f};
    float m_fRadius = 0.0f;
    bool m_bFar = false;
    bool m_bVeryFar = false;
    bool m_bCulled = false;
};
} // namespace game
