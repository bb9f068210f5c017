// Troop groups and unit models: a troop's soldiers updated together, outside the scene's drawable list.
#include "graphics/scene/GrxTroopGroup.h"

#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxModel.h"

#include <algorithm>

#include "platform/Safeguards.h"

namespace game
{
CGrxNode* CGrxUnitModel::GetNode()
{
    return m_pModel;
}

bool CGrxUnitModel::Load(const StrHandle& name, uint32_t flags)
{
    m_pModel = GetModelCache().LoadAnimatedModel(name, flags);
    m_Name = name;
    SetVisible(true);
    return true;
}

void CGrxUnitModel::Update()
{
    UpdateModelObject(*this, m_pModel, nullptr, true);
}

void CGrxUnitModel::ReleaseResources()
{
    GiveBackModel(m_Name, m_pModel);
}

void CGrxUnitModel::JoinGroup(CGrxTroopGroup* pGroup)
{
    if (CGrxScene* pScene = GetScene())
        pScene->AttachToGroup(this, pGroup);
}

void CGrxUnitModel::LeaveGroup()
{
    if (CGrxScene* pScene = GetScene())
        pScene->DetachFromGroup(this);
}

void CGrxTroopGroup::Update()
{
    ApplyColourChanges();
    for (size_t i = 0; i < m_vChildren.size(); ++i)
        m_vChildren[i]->Update();
}
} // namespace game
