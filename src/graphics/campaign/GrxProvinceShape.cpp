// Province shapes: the province's mesh found in the shared models, its own materials and layer modes, its
// reference points and its colour.
#include "graphics/campaign/GrxProvinceShape.h"

#include "core/strings/TextCompare.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "render/scene/GrxGeometry.h"
#include "render/scene/GrxModel.h"
#include "render/scene/GrxSceneHelpers.h"

#include <cstring>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
/// Materials flagged as a province's or a shadow's.
constexpr uint32_t kMaterialProvince = 0x40;
/// Layer modes of a freshly loaded shape, by layer kind.
constexpr uint32_t kSingleLayerMode = 7;
constexpr uint32_t kDoubleLayerMode = 8;

/// Our materials hold one layer whose stages are the slots: the layer kind is its stage count.
uint32_t LayerKind(const CGrxMaterial& material)
{
    return material.GetSlotCount();
}

/// The first node in pre-order whose name satisfies the test, kept only when it is a mesh.
template <typename Match> CGrxNode* FindMesh(CGrxNode* pRoot, const Match& match)
{
    for (CGrxNode* pNode = pRoot; pNode != nullptr; pNode = pNode->GetNextInTree())
        if (match(pNode->GetName()))
            return pNode->HasFlags(kGrxNodeGeometry) ? pNode : nullptr;
    return nullptr;
}

CGrxMaterialSet* MaterialsOf(CGrxNode* pNode)
{
    if (pNode == nullptr || !pNode->HasFlags(kGrxNodeGeometry))
        return nullptr;
    CGrxMesh* pMesh = static_cast<CGrxGeometry*>(pNode)->GetMesh();
    return pMesh != nullptr ? pMesh->GetMaterialSet() : nullptr;
}

void GiveBack(CGrxModel*& pModel)
{
    if (pModel != nullptr)
        GetModelCache().Release(pModel);
    pModel = nullptr;
}
} // namespace

CGrxProvinceShape::CGrxProvinceShape()
{
    SetColourNow(0.0f, 0.0f, 0.0f);
    SetAlpha(0.0f);
}

CGrxProvinceShape::~CGrxProvinceShape()
{
    CGrxProvinceShape::ReleaseResources();
}

void CGrxProvinceShape::ReleaseResources()
{
    m_pNode = nullptr;
    m_pSecondNode = nullptr;
    GiveBack(m_pShapes);
    GiveBack(m_pSecond);
    m_Name = StrHandle();
}

bool CGrxProvinceShape::Load(const char* pszNode, const char* pszShapesModel, const char* pszSecondModel)
{
    ReleaseResources();
    m_vPoints.clear();
    const char* pszName = pszNode != nullptr ? pszNode : "";
    const char* pszShapes = pszShapesModel != nullptr ? pszShapesModel : "";
    const char* pszSecond = pszSecondModel != nullptr ? pszSecondModel : "";
    m_pShapes = GetModelCache().LoadModel(pszShapes, kCacheFreeWhenUnused);
    m_pSecond = GetModelCache().LoadModel(pszSecond, kCacheFreeWhenUnused);
    m_pNode = FindMesh(
        m_pShapes, [&](const std::string& name) { return StrMatchWildcard(name.c_str(), pszName) == 0; });
    m_pSecondNode = FindMesh(m_pSecond, [&](const std::string& name) { return name == pszName; });

    SetVisible(true);
    m_Name = StrHandle(pszShapes);

    if (m_pNode != nullptr)
    {
        for (uint32_t i = 0; i < m_pNode->GetChildCount(); ++i)
        {
            CGrxNode* pChild = m_pNode->GetChild(i);
            if (pChild != nullptr && pChild->HasFlags(kGrxNodeDummy))
                m_vPoints.push_back(*pChild->GetWorldPosition());
        }
        CloneSubtreeMaterials(m_pNode, false);
        if (CGrxMaterialSet* pSet = MaterialsOf(m_pNode))
            for (uint32_t i = 0; i < pSet->GetCount(); ++i)
            {
                CGrxMaterial* pMaterial = pSet->GetMaterial(static_cast<int32_t>(i));
                if (pMaterial == nullptr)
                    continue;
                pMaterial->SetFlags(pMaterial->GetFlags() | kMaterialProvince);
                if (LayerKind(*pMaterial) == 1)
                    pMaterial->SetPreset(kSingleLayerMode);
                else if (LayerKind(*pMaterial) == 2)
                    pMaterial->SetPreset(kDoubleLayerMode);
            }
        SetNodeFlags(this, 0, false, false);
        BuildSubtreeStates(m_pNode, false);
    }
    SetColourBytes(0);
    if (m_uLayerMode != kLoadedLayerMode)
    {
        if (m_pNode != nullptr)
        {
            SetSubtreePreset(m_pNode, kLoadedLayerMode, false);
            BuildSubtreeStates(m_pNode, false);
        }
        m_uLayerMode = kLoadedLayerMode;
    }
    return m_pNode != nullptr && m_pSecondNode != nullptr;
}

void CGrxProvinceShape::Update()
{
    Interpolate(GetFrameTiming().fFraction);
    ApplyColourChanges();
    if (m_pNode != nullptr && IsVisible())
        m_pNode->Render(false, GetDrawFlag());
}

void CGrxProvinceShape::ApplyColour(const SGrxColour& colour)
{
    SetSubtreeTint(m_pNode, colour.r, colour.g, colour.b, false);
}

void CGrxProvinceShape::SetLayerMode(uint32_t uMode)
{
    if (uMode == m_uLayerMode)
        return;
    if (m_pNode != nullptr)
    {
        SetSubtreePreset(m_pNode, uMode, false);
        BuildSubtreeStates(m_pNode, false);
    }
    m_uLayerMode = uMode;
}

void CGrxProvinceShape::SetHidden(bool bHidden)
{
    if (bHidden == m_bHidden)
        return;
    m_bHidden = bHidden;
    if (m_pFogListener != nullptr)
        m_pFogListener->Invalidate();
}

void CGrxProvinceShape::SetColourBytes(uint32_t uColour)
{
    SetColourNow(static_cast<float>((uColour >> 16) & 0xFFu) / 255.0f,
                 static_cast<float>((uColour >> 8) & 0xFFu) / 255.0f,
                 static_cast<float>(uColour & 0xFFu) / 255.0f);
}
} // namespace game
