// The single-model kinds: cached models placed at their interpolated position and yaw, instanced models,
// the sea surface, and texture replacement on an object's model.
#include "graphics/scene/GrxModelObjects.h"

#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "platform/Log.h"
#include "render/TextureCache.h"
#include "render/debug/DebugDraw.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxGeometry.h"
#include "render/scene/GrxInstancing.h"
#include "render/scene/GrxModel.h"
#include "render/scene/GrxSceneHelpers.h"

#include <algorithm>
#include <cmath>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Cached models, instanced models and the sea surface are loaded, updated each frame and released
// here, along with helpers that work on an object's renderer nodes. A positioned model's frame
// runs through UpdateModelObject, which settles position and colour, builds the matrix, advances
// the animation and then renders. Instanced models only animate in Update and hand their mesh
// nodes to the batch list once, through CommitInstances. Models belong to the cache and go back
// through GiveBackModel, while the sea is reference counted and made by the factory kept in this
// pointer. Until a factory is registered, no sea can be made.
FOceanSurfaceFactory g_pfnOceanFactory = nullptr;

} // namespace

void UpdateModelObject(CGrxModelObject& object, CGrxModel* pModel, const TVector3* pScale, bool bAnimate,
                       float lift)
{
    // Interpolation and colour run before the null check, so an object without a model still keeps
    // its drawn position and applied colour current. Colour must also precede the visibility test
    // below, because an alpha band change can call SetVisible.
    object.Interpolate(GetFrameTiming().fFraction);
    object.ApplyColourChanges();
    if (pModel == nullptr)
        return;
    TMatrix4 world;
    TVector3 at = object.GetDrawnPosition();
    // The lift goes into a local copy, so it never builds up from frame to frame and
    // GetDrawnPosition stays unraised.
    at.y += lift;
    BuildDrawMatrix(world, at, object.GetDrawnAngles().y, pScale);
    pModel->SetLocalMatrix(world);
    // Animation advances even for a hidden object, so it reappears at the right point instead of
    // where it was last seen.
    if (bAnimate)
        AdvanceAnimation(pModel);
    if (object.IsVisible())
        pModel->Render(true, object.GetDrawFlag());
}

bool PlaySetEntry(CAnimController* pController, const SAnimationEntry* pEntry, float fStartFraction,
                  uint32_t uWeight)
{
    if (pController == nullptr || pEntry == nullptr || pEntry->pAnimation == nullptr)
        return false;
    IGrxAnimation* pAnimation = pEntry->pAnimation;
    // An animation with no frames gives 0 here; plain subtraction would wrap the unsigned count to
    // a huge frame number.
    const uint32_t uLast = pAnimation->GetFrameCount() > 0 ? pAnimation->GetFrameCount() - 1 : 0;
    // The fraction comes from game state: outside [0, 1] (or NaN) it would pick a frame the animation lacks.
    const float fraction = std::isnan(fStartFraction) ? 0.0f : std::clamp(fStartFraction, 0.0f, 1.0f);
    // The cast rounds down: with 31 frames uLast is 30, so a fraction of 0.25 gives 7.5 and starts
    // at frame 7. A fraction of 1 starts on the last frame itself.
    const auto uStart = static_cast<uint32_t>(static_cast<float>(uLast) * fraction);
    if (!pController->Play(pAnimation, uStart, kAnimLastFrame, uWeight, pEntry->bLoop ? kAnimLoopForever : 1))
        return false;
    // Set only once Play has accepted the animation, so a refused call leaves the controller's
    // rate as it was.
    pController->SetRateAndSpeed(pEntry->fFps, 1.0f);
    return true;
}

void AdvanceAnimation(CGrxModel* pModel)
{
    // A negative frame time is raised to 0 first; cast directly to unsigned it would become an
    // enormous step. Models without a controller are skipped.
    if (CAnimController* pController = pModel->GetController())
        pController->Update(static_cast<uint32_t>(std::max(GetFrameTiming().iFrameMs, 0)));
}

void GiveBackModel(StrHandle& name, CGrxModel*& pModel)
{
    StrHandleClear(name);
    GetModelCache().Release(pModel);
    // The pointer is taken by reference, so the owner's own member becomes null and its later
    // Update calls find no model to draw.
    pModel = nullptr;
}

void ApplyModelColour(CGrxModel* pModel, const SGrxColour& colour)
{
    if (pModel != nullptr)
        SetSubtreeTint(pModel, colour.r, colour.g, colour.b, true);
}

void ApplyModelAlpha(CGrxModel* pModel, float alpha, bool bChanged, bool bTranslucent)
{
    if (pModel != nullptr)
        SetSubtreeAlpha(pModel, alpha, bChanged, bTranslucent, true);
}

void BuildDrawMatrix(TMatrix4& out, const TVector3& position, float yaw, const TVector3* pScale)
{
    MatrixRotationY(out, yaw);
    if (pScale != nullptr)
    {
        TMatrix4 scale;
        MatrixScaling(scale, pScale->x, pScale->y, pScale->z);
        MatrixMultiplyInPlace(out, scale);
    }
    // The move comes last so that yaw and scale act about the model's own origin; applied earlier,
    // the position itself would be turned and scaled.
    TMatrix4 move;
    MatrixTranslation(move, position.x, position.y, position.z);
    MatrixMultiplyInPlace(out, move);
}

// Kind 0.

CGrxNode* CGrxStaticModel::GetNode()
{
    return m_pModel;
}

bool CGrxStaticModel::Load(const StrHandle& name, uint32_t flags)
{
    m_pModel = GetModelCache().LoadModel(name.Text(), flags);
    m_Name = name;
    SetVisible(true);
    return true;
}

void CGrxStaticModel::Update()
{
    // The scale is passed even when it is still 1 on each axis, and no animation is advanced for
    // this kind.
    UpdateModelObject(*this, m_pModel, &m_vScale, false);
}

// Kind 1.

CGrxNode* CGrxAnimatedModel::GetNode()
{
    return m_pModel;
}

bool CGrxAnimatedModel::Load(const StrHandle& name, uint32_t flags)
{
    m_pModel = GetModelCache().LoadAnimatedModel(name.Text(), flags);
    m_Name = name;
    SetVisible(true);
    return true;
}

bool CGrxAnimatedModel::LoadShipAnimationSet(const char* pszFile)
{
    m_pShipSet = std::make_unique<CAnimationSet>();
    // The steps stop at the first failure, so Bind runs only on a set that was read. The new set
    // object stays in place even when the result is false.
    return pszFile != nullptr && m_pShipSet->ReadShipSet(pszFile) && m_pShipSet->Bind(m_pModel);
}

bool CGrxAnimatedModel::PlayShipAnimation(uint32_t uId)
{
    // Recorded before the entry is looked up, so asking for animation 13 sets the flag even if
    // nothing can be played, and asking for another id clears it.
    m_bAfterKill = uId == kShipKillAnimation;
    const SAnimationEntry* pEntry = m_pShipSet != nullptr ? m_pShipSet->GetEntry(uId) : nullptr;
    return pEntry != nullptr && m_pModel != nullptr &&
           PlaySetEntry(m_pModel->GetController(), pEntry, 0.0f, pEntry->uWeight);
}

void CGrxAnimatedModel::ReplaceTexturesFromFolder(const char* pszFolder)
{
    if (m_pModel == nullptr)
        return;
    // The materials are shared with other users of the cached model, so the copies must exist
    // before the textures change; otherwise every such user would be retextured.
    CloneSubtreeMaterials(m_pModel, true);
    RetextureSubtree(m_pModel, pszFolder, true);
}

void CGrxAnimatedModel::ReleaseShipPart()
{
    // The model goes first: its controller may still point at one of the set's animations.
    GiveBackModel(m_Name, m_pModel);
    m_pShipSet.reset();
}

void CGrxAnimatedModel::SetLayerVariant(bool bOn)
{
    if (bOn == m_bLayerVariant)
        return;
    if (m_pModel != nullptr)
    {
        SetSubtreePresetVariant(m_pModel, bOn, true);
        // The states are rebuilt after the preset switch so that they are made from the new
        // blending.
        BuildSubtreeStates(m_pModel, true);
    }
    m_bLayerVariant = bOn;
}

void CGrxAnimatedModel::Update()
{
    // A null scale makes BuildDrawMatrix leave out the scaling step, so m_vScale has no effect
    // until SetUseScale(true).
    UpdateModelObject(*this, m_pModel, m_bUseScale ? &m_vScale : nullptr, true);
}

// Kind 6.

CGrxNode* CGrxInstancedModel::GetNode()
{
    return m_pModel;
}

bool CGrxInstancedModel::Load(const StrHandle& name, uint32_t flags)
{
    m_pModel = GetModelCache().LoadAnimatedModel(name.Text(), flags);
    m_Name = name;
    SetVisible(true);
    // The list is rebuilt from the model's direct children only, and children without the geometry
    // flag are left out. The pointers are borrowed and last only as long as the model is held.
    m_vBatchNodes.clear();
    if (m_pModel != nullptr)
        for (uint32_t i = 0; i < m_pModel->GetChildCount(); ++i)
            if (m_pModel->GetChild(i)->HasFlags(kGrxNodeGeometry))
                m_vBatchNodes.push_back(m_pModel->GetChild(i));
    return true;
}

void CGrxInstancedModel::Update()
{
    if (m_pModel != nullptr)
        AdvanceAnimation(m_pModel);
}

void CGrxInstancedModel::CommitInstances()
{
    CGrxBatchList* pBatches = GetBatchList();
    // Without a batch list the committed flag stays false, so a later call can still register the
    // nodes. Once it is set, repeated calls do not register them twice.
    if (pBatches == nullptr || m_bCommitted)
        return;
    for (CGrxNode* pNode : m_vBatchNodes)
        pBatches->RegisterInstancedGeometry(pNode, m_Name);
    m_bCommitted = true;
}

void CGrxInstancedModel::WithdrawInstances()
{
    m_bCommitted = false;
}

void CGrxInstancedModel::ReleaseResources()
{
    // Cleared before the model goes back, since these pointers lead into that model's nodes.
    m_vBatchNodes.clear();
    GiveBackModel(m_Name, m_pModel);
}

// Kind 21.

void SetOceanSurfaceFactory(FOceanSurfaceFactory pfnCreate)
{
    g_pfnOceanFactory = pfnCreate;
}

IOceanSurface* CreateOceanSurface(const SOceanParams* pParams)
{
    return g_pfnOceanFactory != nullptr ? g_pfnOceanFactory(pParams) : nullptr;
}

CGrxOcean::~CGrxOcean()
{
    // This drops only the object's own reference. After ReleaseResources the pointer is null, so
    // the reference is not given up twice.
    if (m_pSurface != nullptr)
        m_pSurface->Release();
}

bool CGrxOcean::Load()
{
    m_Name = StrHandle("MAR");
    SetVisible(true);
    // A surface kept from an earlier Load is reused and merely enabled again below.
    if (m_pSurface == nullptr)
        m_pSurface = CreateOceanSurface(nullptr);
    if (m_pSurface == nullptr)
    {
        platform::LogLine(g_pfnOceanFactory == nullptr ? "ocean surface: no maker is registered"
                                                       : "ocean surface: the maker made none");
        return false;
    }
    m_pSurface->Enable(true);
    return true;
}

void CGrxOcean::Update()
{
    if (m_pSurface != nullptr)
        m_pSurface->Update(GetFrameTiming().fFrameMs);
    const TVector3 origin{0.0f, 0.0f, 0.0f};
    DebugDrawArrow(origin, {5000.0f, 0.0f, 0.0f}, 200.0f, 300.0f, 0xFF0000FF);
    DebugDrawArrow(origin, {0.0f, 5000.0f, 0.0f}, 200.0f, 300.0f, 0xFFFFFF00);
    DebugDrawArrow(origin, {0.0f, 0.0f, 5000.0f}, 200.0f, 300.0f, 0xFFFF0000);
}

void CGrxOcean::ReleaseResources()
{
    StrHandleClear(m_Name);
    if (m_pSurface != nullptr)
    {
        // Disabled before the reference is dropped, because another holder can keep the surface
        // alive and it would otherwise go on showing.
        m_pSurface->Enable(false);
        m_pSurface->Release();
    }
    m_pSurface = nullptr;
}

uint32_t ApplyTextureFile(CGrxObject* pObject, const char* pszFile, bool bReplace)
{
    if (pObject == nullptr || pszFile == nullptr)
        return 0;
    const uint32_t uTexture = GetTextureCache().Load(pszFile);
    if (uTexture == 0)
        return 0;
    if (CGrxNode* pNode = pObject->GetNode())
    {
        // Instances share the cached model's materials until they take copies of their own.
        if (bReplace)
            CloneSubtreeMaterials(pNode, true);
        SetSubtreeTexture(pNode, uTexture, true);
    }
    // The materials hold their own references now.
    GetTextureCache().Release(uTexture);
    return uTexture;
}

bool MarkShadowNode(CGrxNode* pNode)
{
    // The flag is tested before the cast, and a flagged node of another class still ends up null
    // and is refused.
    auto* pMesh =
        pNode != nullptr && pNode->HasFlags(kGrxNodeGeometry) ? dynamic_cast<CGrxGeometry*>(pNode) : nullptr;
    if (pMesh == nullptr)
        return false;
    pMesh->AddMarks(kGrxNodeShadow);
    pMesh->SetBucketTag(kShadowBucketTag);
    // Built last, so that the states take in the new mark and bucket tag.
    pMesh->BuildStates();
    return true;
}

bool PrepareShadowNode(CGrxObject* pObject, const char* pszName)
{
    CGrxNode* pRoot = pObject != nullptr ? pObject->GetNode() : nullptr;
    if (pRoot == nullptr || pszName == nullptr)
        return false;
    // A name that matches no node arrives as null, which MarkShadowNode answers with false.
    return MarkShadowNode(pRoot->FindByPattern(pszName, true));
}

void SetNodeFlags(CGrxObject* pObject, int32_t iWhich, bool bRefresh, bool bRecursive)
{
    CGrxNode* pFirst = pObject != nullptr ? pObject->GetNode() : nullptr;
    if (pFirst == nullptr)
        return;
    // These are marks of their own: the renderer's type bits must stay true to each node's class.
    const uint32_t uMark = iWhich == 0 ? kGrxNodeMarker : iWhich == 1 ? kGrxNodeStaticGeometry : 0u;
    std::vector<CGrxNode*> nodes{pFirst};
    if (CGrxNode* pParent = pFirst->GetParent(); pParent != nullptr && bRecursive)
    {
        bool bAfter = false;
        for (uint32_t i = 0; i < pParent->GetChildCount(); ++i)
        {
            CGrxNode* pNode = pParent->GetChild(i);
            if (bAfter)
                nodes.push_back(pNode);
            // Updated after the push test, so pFirst is not listed twice. With siblings A, B, C
            // and B as the object's node, the list becomes B, C.
            bAfter = bAfter || pNode == pFirst;
        }
    }
    for (CGrxNode* pNode : nodes)
    {
        if (uMark != 0 && pNode->HasFlags(kGrxNodeGeometry))
            pNode->AddMarks(uMark);
        // The refresh does not depend on the mark: nodes that are not meshes, or an iWhich that
        // marks nothing, still get their states rebuilt.
        if (bRefresh)
            BuildSubtreeStates(pNode, bRecursive);
    }
}
} // namespace game
