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
    bool GetShadowOption() const { return m_bShadows; }
    /// Through the scene manager: leaves the drawable list for the group's child list.
    void JoinGroup(CGrxTroopGroup* pGroup);
    void LeaveGroup();

    CGrxTroopGroup* GetGroup() const { return m_pGroup; }
    void SetGroup(CGrxTroopGroup* pGroup) { m_pGroup = pGroup; }
    CGrxModel* GetModel() const { return m_pModel; }

private:
    CGrxTroopGroup* m_pGroup = nullptr;
    CGrxModel* m_pModel = nullptr;
    bool m_bShadows = false;
};

class CGrxTroopGroup : public CGrxObject
{
public:
    int32_t GetType() const override { return kGrxTroopGroup; }
    void SetVisible(bool bVisible) override { m_bVisible = bVisible; }
    bool IsVisible() const override { return m_bVisible; }
    void ApplyColour(const SGrxColour&) override {}
    void ApplyAlpha(float, bool, bool) override {}
    /// Updates its unit models (they draw themselves while the group is visible).
    void Update() override;

    std::vector<CGrxUnitModel*>& GetChildren() { return m_vChildren; }

private:
    std::vector<CGrxUnitModel*> m_vChildren;
    bool m_bVisible = true;
};
} // namespace game
