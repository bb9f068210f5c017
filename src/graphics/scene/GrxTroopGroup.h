// Troop groups (kind 9), which update and cull the unit models of one troop together, and unit models
// (kind 8), the soldiers' models.
#pragma once

#include "graphics/scene/GrxObject.h"

#include <vector>

class CGrxModel;

namespace game
{
class CGrxTroopGroup;

class CGrxUnitModel : public CGrxModelObject
{
public:
    int32_t GetType() const override { return kGrxUnitModel; }
    CGrxNode* GetNode() override;
    void Update() override;
    void ReleaseResources() override;

    /// Loads the soldier's model through the model cache; true also when the file is missing.
    bool Load(const StrHandle& name, uint32_t flags);
    virtual void SetShadowOption(bool bOn) { m_bShadows = bOn; }
    /// The group's distance decision for this frame, then the update.
    void SelectVariant(bool bFar, bool bVeryFar);
    bool GetShadowOption() const { return m_bShadows; }
    /// Through the scene manager: leaves the drawable list for the group's child list.
    void JoinGroup(CGrxTroopGroup* pGroup);
    void LeaveGroup();

    CGrxTroopGroup* GetGroup() const { return m_pGroup; }
    void SetGroup(CGrxTroopGroup* pGroup) { m_pGroup = pGroup; }
    CGrxModel* GetModel() const { return m_pModel; }
    bool IsFar() const { return m_bFar; }
    bool IsVeryFar() const { return m_bVeryFar; }
    int32_t GetUpdateCount() const { return m_iUpdates; }

private:
    CGrxTroopGroup* m_pGroup = nullptr;
    bool m_bFar = false;
    bool m_bVeryFar = false;
    int32_t m_iUpdates = 0; ///< frames this model was updated
    CGrxModel* m_pModel = nullptr;
    bool m_bShadows = false;
};

class CGrxTroopGroup : public CGrxObject
{
public:
    static constexpr float kMinRadiusSquared = 160000.0f;
    static constexpr float kFarDistance = 10000.0f;
    static constexpr float kVeryFarDistance = 25000.0f;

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

private:
    std::vector<CGrxUnitModel*> m_vChildren;
    TVector3 m_vCentre{0.0f, 0.0f, 0.0f};
    float m_fRadius = 0.0f;
    bool m_bFar = false;
    bool m_bVeryFar = false;
    bool m_bCulled = false;
};
} // namespace game
