// Route segments: an instance of the segment model per segment, laid out once: scaled to the segment's
// ground length, turned along it, level, and set back by the gaps.
#include "graphics/campaign/GrxRouteSegments.h"

#include "graphics/campaign/MapNodes.h"
#include "graphics/scene/ModelCache.h"
#include "render/TextureCache.h"
#include "render/scene/GrxModel.h"
#include "render/scene/GrxSceneHelpers.h"

#include <cmath>

#include "platform/Safeguards.h"

namespace game
{
CGrxRouteSegments::~CGrxRouteSegments()
{
    CGrxRouteSegments::ReleaseResources();
}

void CGrxRouteSegments::ReleaseInstances(size_t from)
{
    for (size_t i = from; i < m_vPoints.size(); ++i)
        GiveBackMapModel(m_vPoints[i].pInstance);
}

void CGrxRouteSegments::ReleaseResources()
{
    m_Name = StrHandle();
    ReleaseInstances(0);
    m_vPoints.clear();
    GiveBackMapModel(m_pModel);
    for (uint32_t& uTexture : m_auTextures)
    {
        if (uTexture != 0)
            GetTextureCache().Release(uTexture);
        uTexture = 0;
    }
}

bool CGrxRouteSegments::Load(const std::vector<TVector3>& points, const char* pszModel)
{
    ReleaseResources();
    m_Name = StrHandle(pszModel != nullptr ? pszModel : "");
    m_pModel = GetModelCache().LoadAnimatedModel(m_Name.Text(), kCacheFreeWhenUnused);
    m_uTexture = 2;
    SetPoints(points);
    m_bVisible = true;
    m_fStartGap = 0.0f;
    m_fEndGap = 0.0f;
    m_bLaidOut = false;
    return true;
}

void CGrxRouteSegments::SetPoints(const std::vector<TVector3>& points)
{
    if (m_pModel == nullptr)
        return;
    if (points.size() < m_vPoints.size())
        ReleaseInstances(points.size());
    m_vPoints.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
    {
        SPoint& point = m_vPoints[i];
        point.position = points[i];
        const bool bLast = i + 1 == points.size();
        if (bLast)
            GiveBackMapModel(point.pInstance);
        else if (point.pInstance == nullptr)
        {
            point.pInstance = GetModelCache().LoadAnimatedModel(m_pModel->GetSourceName().Text(), kCacheFreeWhenUnused);
            if (point.pInstance != nullptr)
                CloneSubtreeMaterials(point.pInstance, true);
        }
    }
    m_bLaidOut = false;
}

void CGrxRouteSegments::SetGaps(float start, float end)
{
    m_fStartGap = start;
    m_fEndGap = end;
    m_bLaidOut = false;
}

void CGrxRouteSegments::LayOut()
{
    const SGrxLocalBox& box = *m_pModel->GetLocalBox();
    const float length = box.vMax.z - box.vMin.z;
    const uint32_t uTexture = m_uTexture < m_auTextures.size() ? m_auTextures[m_uTexture] : 0;
    for (size_t i = 0; i + 1 < m_vPoints.size(); ++i)
    {
        CGrxModel* pInstance = m_vPoints[i].pInstance;
        if (pInstance == nullptr)
            continue;
        const TVector3& p = m_vPoints[i].position;
        const TVector3& q = m_vPoints[i + 1].position;
        const TVector3 delta{q.x - p.x, q.y - p.y, q.z - p.z};
        const float d = std::sqrt(delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
        float s = m_fStartGap;
        float t = m_fEndGap;
        if (s > d)
        {
            s = d;
            t = 0.0f;
        }
        else if (s + t > d)
            t = d - s;
        // Two equal points make a segment of no length and no direction: it shrinks to nothing.
        const TVector3 u = d > 0.0f ? TVector3{delta.x / d, delta.y / d, delta.z / d} : TVector3{0.0f, 0.0f, 0.0f};
        const TVector3 start{p.x + u.x * s, p.y + u.y * s, p.z + u.z * s};
        const float endX = q.x - u.x * t;
        const float endZ = q.z - u.z * t;
        const float ground = std::hypot(endX - start.x, endZ - start.z);
        const float scale = length > 0.0f ? ground / length : 0.0f;
        const float heading = std::atan2(endX - start.x, endZ - start.z);
        TMatrix4 matrix;
        MatrixScaling(matrix, scale, scale, scale);
        TMatrix4 turn;
        MatrixRotationY(turn, heading);
        MatrixMultiplyInPlace(matrix, turn);
        pInstance->SetLocalMatrix(WithTranslation(matrix, start));
        if (uTexture != 0)
        {
            SetSubtreeTexture(pInstance, uTexture, true);
            BuildSubtreeStates(pInstance, true);
        }
    }
    m_bLaidOut = true;
}

void CGrxRouteSegments::Update()
{
    if (!m_bVisible || m_pModel == nullptr)
        return;
    if (!m_bLaidOut)
        LayOut();
    for (const SPoint& point : m_vPoints)
        if (point.pInstance != nullptr)
            point.pInstance->Render(true, true);
}
} // namespace game
