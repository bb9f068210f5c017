// Troop groups and unit models: a troop's soldiers updated together, outside the scene's drawable list.
#include "graphics/scene/GrxTroopGroup.h"

#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "render/scene/GrxCamera.h"
#include "render/scene/GrxModel.h"

#include <cmath>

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
    ++m_iUpdates;
    UpdateModelObject(*this, m_pModel, nullptr, true);
}

void CGrxUnitModel::SelectVariant(bool bFar, bool bVeryFar)
{
    m_bFar = bFar;
    m_bVeryFar = bVeryFar;
    Update();
}

void CGrxUnitModel::ReleaseResources()
{
    GiveBackModel(m_Name, m_pModel);
}

void CGrxUnitModel::JoinGroup(CGrxTroopGroup* pGroup)
{
    CGrxScene* pScene = GetScene();
    if (pScene == nullptr)
        return;
    // Joining while in a group only leaves it: a second call with the same group toggles the model out.
    if (m_pGroup != nullptr)
        pScene->DetachFromGroup(this);
    else
        pScene->AttachToGroup(this, pGroup);
}

void CGrxUnitModel::LeaveGroup()
{
    if (CGrxScene* pScene = GetScene())
        pScene->DetachFromGroup(this);
}

void CGrxTroopGroup::Update()
{
    float r2 = kMinRadiusSquared;
    for (const CGrxUnitModel* pChild : m_vChildren)
    {
        const TVector3& p = pChild->GetPosition();
        const float dx = p.x - m_vCentre.x;
        const float dy = p.y - m_vCentre.y;
        const float dz = p.z - m_vCentre.z;
        const float d2 = dx * dx + dy * dy + dz * dz;
        if (d2 > r2)
            r2 = d2 + kMinRadiusSquared;
    }
    m_fRadius = std::sqrt(r2);
    CGrxCameraNode* pCamera = GetCurrentCamera();
    if (pCamera != nullptr)
    {
        const Sphere sphere{m_vCentre, m_fRadius};
        m_bCulled = pCamera->GetFrustum()->ClassifySphere(sphere) == kFrustumOutside;
        if (m_bCulled)
            return;
        const TVector3* pEye = pCamera->GetWorldPosition();
        const float ex = pEye->x - m_vCentre.x;
        const float ey = pEye->y - m_vCentre.y;
        const float ez = pEye->z - m_vCentre.z;
        const float distance = std::sqrt(ex * ex + ey * ey + ez * ez);
        m_bFar = distance > kFarDistance;
        m_bVeryFar = distance > kVeryFarDistance;
    }
    else
    {
        m_bCulled = false;
    }
    for (size_t i = 0; i < m_vChildren.size(); ++i)
        m_vChildren[i]->SelectVariant(m_bFar, m_bVeryFar);
}
} // namespace game
