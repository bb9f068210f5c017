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
    Interpolate(GetFrameTiming().fFraction);
    ApplyColourChanges();
    if (m_pModel == nullptr)
        return;
    TMatrix4 world;
    BuildDrawMatrix(world, GetDrawnPosition(), GetDrawnAngles().y, nullptr);
    m_pModel->SetLocalMatrix(world);
    if (CAnimController* pController = m_pModel->GetController())
        pController->Update(static_cast<uint32_t>(std::max(GetFrameTiming().iFrameMs, 0)));
    if (IsVisible())
        m_pModel->Render(true, GetDrawFlag());
}

void CGrxUnitModel::ReleaseResources()
{
    StrHandleClear(m_Name);
    GetModelCache().Release(m_pModel);
    m_pModel = nullptr;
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
