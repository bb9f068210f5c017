// Troop groups and unit models: a troop's soldiers updated together, outside the scene's drawable list.
#include "graphics/scene/GrxTroopGroup.h"

#include "core/containers/SlabPools.h"
#include "core/sb/SBNode.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "platform/CrtRand.h"
#include "render/TextureCache.h"
#include "render/device/GrxResources.h"
#include "render/frame/GrxOcclusion.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxCamera.h"
#include "render/scene/GrxGeometry.h"
#include "render/scene/GrxMesh.h"
#include "render/scene/GrxModel.h"
#include "render/scene/GrxSceneHelpers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
/// Soldiers are drawn this far above their logic height.
constexpr float kLift = 10.0f;

/// The file name with the text before its extension (or at its end without one).
std::string InsertBeforeExtension(std::string name, const std::string& text)
{
    // The last dot counts only when it stands after the last slash, so a dot in a folder name is
    // not taken for an extension. "grx/inf.tga" with "2" becomes "grx/inf2.tga", while
    // "units.old/inf" becomes "units.old/inf2".
    const size_t dot = name.find_last_of('.');
    const size_t slash = name.find_last_of("\\/");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        name += text;
    else
        name.insert(dot, text);
    return name;
}

/// "TEX" names the texture as it is; "RANDOMTEX" gets a digit 1 to 3 before the extension (or at the end).
std::string TextureOfKey(const CSBNode& definition, const char* pszPlain, const char* pszRandom)
{
    // The plain key wins, and then no random number is drawn. Adding it to a block that has the
    // random key therefore also shifts the sequence for whatever draws next.
    if (const char* pszText = definition.GetChild(pszPlain).GetText(nullptr))
        return pszText;
    const char* pszText = definition.GetChild(pszRandom).GetText(nullptr);
    if (pszText == nullptr)
        return {};
    // Dividing by one more than the largest draw keeps the quotient at 0, 1 or 2. A draw of 0
    // gives '1' and the largest gives '3', so "inf.tga" can become "inf3.tga".
    const char digit = static_cast<char>('1' + platform::CrtRand() * 3 / (platform::kCrtRandMax + 1));
    return InsertBeforeExtension(pszText, std::string(1, digit));
}

/// Puts the texture on the sub-node's own material copies; nothing when the model has no such sub-node.
void TextureSubNode(CGrxModel* pModel, uint32_t uIndex, const std::string& file)
{
    // An empty file name is how the caller says that the definition has no texture for this
    // sub-node; the model then keeps the one it was read with.
    if (pModel == nullptr || file.empty() || pModel->GetChildCount() <= uIndex)
        return;
    const uint32_t uTexture = GetTextureCache().Load(file.c_str());
    if (uTexture == 0)
        return;
    CGrxNode* pNode = pModel->GetChild(uIndex);
    // The materials are copied before they are changed, because other copies of the model may
    // share them and would change too.
    CloneSubtreeMaterials(pNode, true);
    SetSubtreeTexture(pNode, uTexture, true);
    // Gives up the reference from Load. This has to follow the assignment, since before it nothing
    // here ties the texture to the materials.
    GetTextureCache().Release(uTexture);
}

/// A copy of the subtree in which every vertex-animated mesh shows whole key frames.
CGrxNode* CloneForFrames(CGrxNode* pNode)
{
    // The flag test spares plain nodes the dynamic_cast. A node that has the flags but is no
    // CGrxTweenGeometry gets the ordinary Clone.
    auto* pTween = pNode->HasFlags(kGrxNodeGeometry | kGrxNodeAnimated)
                       ? dynamic_cast<CGrxTweenGeometry*>(pNode)
                       : nullptr;
    CGrxNode* pCopy = pTween != nullptr ? pTween->CloneAsFrameGeometry(false) : pNode->Clone(false);
    if (pCopy == nullptr)
        return nullptr;
    // Children are copied by recursion and hung under the copy, so the tree keeps its shape. A
    // child that cannot be copied is left out with everything below it; a copy that cannot be
    // attached has no owner and is released here.
    for (uint32_t i = 0; i < pNode->GetChildCount(); ++i)
        if (CGrxNode* pChild = CloneForFrames(pNode->GetChild(i)))
            if (!pChild->AttachTo(pCopy, false, false))
                pChild->Release();
    return pCopy;
}

/// Variant 0 of a unit: drawn far away and without animation interpolation. Its meshes follow the model's
/// own controller, so that switching variants keeps the pose and costs nothing.
CGrxModel* BuildFrameVariant(CGrxModel* pModel)
{
    if (pModel == nullptr)
        return nullptr;
    CGrxNode* pCopy = CloneForFrames(pModel);
    // The root must still be a model after copying. If it is not, the unit has no variant 0, and
    // CGrxUnitModel::Update draws nothing while that variant is selected.
    auto* pFrameModel = dynamic_cast<CGrxModel*>(pCopy);
    if (pFrameModel == nullptr)
    {
        if (pCopy != nullptr)
            pCopy->Release();
        return nullptr;
    }
    if (CAnimController* pShared = pModel->GetController())
        for (uint32_t i = 0; i < pFrameModel->GetChildCount(); ++i)
            PassControllerDown(pFrameModel->GetChild(i), pShared);
    return pFrameModel;
}

/// Moves the shadow file's first node into the variant, following the controller; null when there is none
/// to move.
CGrxNode* AttachShadowFile(CGrxModel* pVariant, const StrHandle& shadowFile, CAnimController* pController)
{
    if (pVariant == nullptr)
        return nullptr;
    CGrxNode* pShadow = nullptr;
    // Each call gets its own copy of the shadow model, so taking a node out of it does not rob the
    // other variant. When this call is the one that reads the file, the flag keeps the entry until
    // shutdown, and later soldiers copy it without another read.
    CGrxModel* pShadowModel = GetModelCache().LoadSkinnedModel(shadowFile.Text(), kCacheFreeAtShutdown);
    if (pShadowModel != nullptr && pShadowModel->GetChildCount() > 0)
    {
        // The reference moves with the node from the shadow model to the soldier's model.
        CGrxNode* pNode = pShadowModel->GetChild(0);
        pNode->Detach(true);
        if (pNode->AttachTo(pVariant, false, true))
        {
            pShadow = pNode;
            if (pController != nullptr)
                PassControllerDown(pNode, pController);
        }
        else
            pNode->Release();
    }
    // The shadow model goes back even when it had no child or the attachment failed. The moved
    // node is no longer part of it, and a null model is accepted.
    GetModelCache().Release(pShadowModel);
    return pShadow;
}

/// Gives each one-layer material of the shadow the selection and team layers, named after its texture.
void AddHighlightLayers(CGrxNode* pShadow)
{
    if (pShadow == nullptr)
        return;
    // The shadow needs its own material copies before slots are added, or the layers would also
    // appear wherever else those materials are used.
    CloneSubtreeMaterials(pShadow, false);
    std::vector<CGrxMaterial*> materials;
    CollectMaterials(pShadow, materials, false);
    for (CGrxMaterial* pMaterial : materials)
    {
        CGrxBaseTexture* pTexture = GetTextureCache().GetTexture(pMaterial->GetTexture(0));
        // Only a material with a single slot and a known texture is extended. One that already has
        // more slots is left alone, so running this twice would not stack further layers.
        if (pMaterial->GetSlotCount() != 1 || pTexture == nullptr)
            continue;
        const std::string name = pTexture->GetName();
        for (const auto& [pszSuffix, uBit] :
             {std::pair{"Sel", CGrxUnitModel::kHighlightSelected}, {"Team", CGrxUnitModel::kHighlightTeam}})
        {
            // The new slot is the last one. Starting from one slot, "sombra.tga" gets
            // "sombraSel.tga" in slot 1 and "sombraTeam.tga" in slot 2, each tied to its own bit
            // of GetHighlightState.
            pMaterial->AddSlots(1);
            const uint32_t uSlot = pMaterial->GetSlotCount() - 1;
            pMaterial->LoadTextureDefault(InsertBeforeExtension(name, pszSuffix).c_str(), uSlot);
            pMaterial->SetSlotHighlightBits(uSlot, uBit);
        }
    }
}

/// The variant's own shadow: the first mesh named "sombra*".
CGrxNode* FindOwnShadow(CGrxModel* pVariant)
{
    if (pVariant == nullptr)
        return nullptr;
    // Only the one node that the search returns is looked at. If it is not geometry, the variant
    // counts as having no shadow.
    CGrxNode* pNode = pVariant->FindByPattern("sombra*", true);
    return pNode != nullptr && pNode->HasFlags(kGrxNodeGeometry) ? pNode : nullptr;
}
} // namespace

void* CGrxUnitModel::operator new(std::size_t size)
{
    // The size is passed on because a class derived from this one without its own operator new
    // also allocates here, with a size that may be larger.
    return CSlabPools::For<CGrxUnitModel>().Allocate(size);
}

void* CGrxUnitModel::operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return CSlabPools::For<CGrxUnitModel>().Allocate(size, std::nothrow);
}

void CGrxUnitModel::operator delete(void* pMemory, std::size_t size) noexcept
{
    CSlabPools::For<CGrxUnitModel>().Free(pMemory, size);
}

// The language calls this form when the constructor throws after the nothrow new. It brings no
// size, so the pool has to free the block without one.
void CGrxUnitModel::operator delete(void* pMemory, const std::nothrow_t&) noexcept
{
    CSlabPools::For<CGrxUnitModel>().FreeUnsized(pMemory);
}

CGrxNode* CGrxUnitModel::GetNode()
{
    return GetVariantModel(m_iVariant);
}

// Fills the model and its frame copy only. Shadows, highlight layers and the animation set come
// from LoadFromDefinition, so on a fresh object PlayAnimation answers false after this.
bool CGrxUnitModel::Load(const StrHandle& name, uint32_t flags)
{
    m_pModel = GetModelCache().LoadAnimatedModel(name.Text(), flags);
    m_pFrameModel = BuildFrameVariant(m_pModel);
    m_Name = name;
    SetVisible(true);
    return true;
}

// The steps build on each other: model and frame copy, textures, shadows, highlight layers,
// animation set. The layers, for example, are named after the shadow's texture, which the step
// before may just have replaced.
bool CGrxUnitModel::LoadFromDefinition(const CSBNode& definition, const char* pszTextureFolder,
                                       bool bHighlights)
{
    const std::string folder = pszTextureFolder != nullptr ? pszTextureFolder : "";
    m_Name = definition.GetChild("GRX").GetValueHandle();
    m_AnimationSet = definition.GetChild("ANM").GetValueHandle();
    m_pModel = GetModelCache().LoadAnimatedModel(m_Name.Text(), kCacheFreeWhenUnused);
    m_pFrameModel = BuildFrameVariant(m_pModel);
    // One draw per key, in this order, so that the random textures repeat with the sequence.
    const std::string first = TextureOfKey(definition, "TEX", "RANDOMTEX");
    const std::string second = TextureOfKey(definition, "TEX2", "RANDOMTEX2");
    CGrxModel* const apVariants[2] = {m_pFrameModel, m_pModel};
    for (CGrxModel* pVariant : apVariants)
    {
        // This comes before a shadow file is attached, while the indices 0 and 1 still count only
        // the model's own sub-nodes. An empty name is passed on without the folder, because the
        // folder alone would get past the check for an empty file.
        TextureSubNode(pVariant, 0, first.empty() ? first : folder + first);
        TextureSubNode(pVariant, 1, second.empty() ? second : folder + second);
    }

    m_bHighlightLayers = false;
    const StrHandle shadowFile = definition.GetChild("SHADOW").GetValueHandle();
    const char* pszOwnFolder = definition.GetChild("USEOWNSHADOWFROMFOLDER").GetText(nullptr);
    for (int32_t iVariant = 0; iVariant < 2; ++iVariant)
    {
        CGrxModel* pVariant = apVariants[iVariant];
        CGrxNode*& pShadow = m_apShadows[iVariant];
        if (shadowFile)
        {
            pShadow = AttachShadowFile(pVariant, shadowFile, GetAnimationController());
            // Variant 1 comes last and so decides: with a shadow file the flag ends true only when
            // highlights are wanted and m_pModel is there. A shadow that could not be attached is
            // null, which AddHighlightLayers skips.
            m_bHighlightLayers = bHighlights && pVariant != nullptr;
            continue;
        }
        pShadow = FindOwnShadow(pVariant);
        // The model's own shadow gets highlight layers only together with a texture folder.
        // Without one it keeps its materials, and highlights are remembered but not shown.
        if (pShadow != nullptr && pszOwnFolder != nullptr)
        {
            m_bHighlightLayers = bHighlights;
            CloneSubtreeMaterials(pShadow, false);
            RetextureSubtree(pShadow, pszOwnFolder, false);
        }
    }

    if (m_bHighlightLayers)
    {
        AddHighlightLayers(m_apShadows[0]);
        AddHighlightLayers(m_apShadows[1]);
        // Brings the new slots to the current state, in case a highlight was set before loading.
        ApplyHighlights();
    }
    for (CGrxNode* pShadow : m_apShadows)
        MarkShadowNode(pShadow);

    // A set that fails to read leaves a soldier that stands still, still loaded.
    m_pAnimationSet = CAnimationSet::ShareSoldierSet(m_AnimationSet);
    if (m_pAnimationSet->IsLoaded())
    {
        m_pAnimationSet->Bind(m_pModel);
        m_pAnimationSet->Bind(m_pFrameModel);
    }
    SetVisible(true);
    return true;
}

void CGrxUnitModel::Update()
{
    ++m_iUpdates;
    Interpolate(GetFrameTiming().fFraction);
    ApplyColourChanges();
    CGrxModel* pCurrent = GetVariantModel(m_iVariant);
    // Interpolation and colour changes have already run, so they keep pace even without a model.
    // Past this point m_pModel is set as well, since the frame variant is only ever made from it.
    if (pCurrent == nullptr)
        return;
    TMatrix4 world;
    TVector3 at = GetDrawnPosition();
    at.y += kLift;
    BuildDrawMatrix(world, at, GetDrawnAngles().y, nullptr);
    // Both variants get the matrix, whichever is drawn, so that neither is left standing at an old
    // place.
    m_pModel->SetLocalMatrix(world);
    if (m_pFrameModel != nullptr)
        m_pFrameModel->SetLocalMatrix(world);
    // Both variants follow variant 1's controller.
    AdvanceAnimation(m_pModel);
    // An invisible soldier skips only the drawing. Its animation has already advanced, so it
    // reappears in the right pose.
    if (IsVisible())
        pCurrent->Render(true, GetDrawFlag());
}

// Both variants take the colour, or a soldier would change its look whenever the distance switches
// the variant.
void CGrxUnitModel::ApplyColour(const SGrxColour& colour)
{
    ApplyModelColour(m_pModel, colour);
    ApplyModelColour(m_pFrameModel, colour);
}

void CGrxUnitModel::ApplyAlpha(float alpha, bool bChanged, bool bTranslucent)
{
    ApplyModelAlpha(m_pModel, alpha, bChanged, bTranslucent);
    ApplyModelAlpha(m_pFrameModel, alpha, bChanged, bTranslucent);
}

void CGrxUnitModel::SelectVariant(bool bFar, bool bVeryFar)
{
    const CGrxScene* pScene = GetScene();
    const bool bInterpolation = pScene != nullptr && pScene->GetAnimationInterpolation();
    // Without a scene the interpolation counts as off, which gives variant 0. With it on, a group
    // 12000 away is far and gives 0, and one 8000 away gives 1. The very far flag is only recorded
    // and has no part in the choice.
    m_iVariant = !bInterpolation || bFar ? 0 : 1;
    m_bFar = bFar;
    m_bVeryFar = bVeryFar;
    Update();
}

// The group is left through the scene and not through LeaveGroup, which would put variant 1 back.
// Once out, the soldier gets no more distance decisions from the group, so variant 0 stays.
void CGrxUnitModel::OnDeath()
{
    if (m_pGroup != nullptr)
        if (CGrxScene* pScene = GetScene())
            pScene->DetachFromGroup(this);
    m_iVariant = 0;
    FadeColour(0.6f, 0.6f, 0.6f, 1000.0f);
}

// The state is stored even without highlight layers, so GetHighlightState stays right; only the
// write to the materials is left out. Any value but 0 means the team.
void CGrxUnitModel::SetHighlight(int32_t iWhich)
{
    (iWhich == 0 ? m_bSelected : m_bTeamShown) = true;
    if (m_bHighlightLayers)
        ApplyHighlights();
}

void CGrxUnitModel::ClearHighlight(int32_t iWhich)
{
    (iWhich == 0 ? m_bSelected : m_bTeamShown) = false;
    if (m_bHighlightLayers)
        ApplyHighlights();
}

uint32_t CGrxUnitModel::GetHighlightState() const
{
    return (m_bSelected ? kHighlightSelected : 0u) | (m_bTeamShown ? kHighlightTeam : 0u);
}

void CGrxUnitModel::ApplyHighlights()
{
    // The materials of both shadows are written, so the highlight survives a switch of variant.
    std::vector<CGrxMaterial*> materials;
    for (CGrxNode* pShadow : m_apShadows)
        if (pShadow != nullptr)
            CollectMaterials(pShadow, materials, false);
    for (CGrxMaterial* pMaterial : materials)
        pMaterial->SetHighlight(GetHighlightState());
}

CAnimController* CGrxUnitModel::GetAnimationController()
{
    // The variants share variant 1's controller.
    return m_pModel != nullptr ? m_pModel->GetController() : nullptr;
}

bool CGrxUnitModel::PlayAnimation(uint32_t uId, float fStartFraction)
{
    // The entry is needed here for its own weight; the call below looks it up again by the
    // identifier. Without a set or an entry nothing is played.
    const SAnimationEntry* pEntry = m_pAnimationSet != nullptr ? m_pAnimationSet->GetEntry(uId) : nullptr;
    return pEntry != nullptr && PlayAnimationWithTransition(uId, fStartFraction, pEntry->uWeight);
}

bool CGrxUnitModel::PlayAnimationWithTransition(uint32_t uId, float fStartFraction, uint32_t uWeight)
{
    const SAnimationEntry* pEntry = m_pAnimationSet != nullptr ? m_pAnimationSet->GetEntry(uId) : nullptr;
    return PlaySetEntry(GetAnimationController(), pEntry, fStartFraction, uWeight);
}

void CGrxUnitModel::ReleaseResources()
{
    // These pointers lead into the two variants and hold no reference, so they are cleared before
    // the variants are released.
    m_apShadows[0] = m_apShadows[1] = nullptr;
    StrHandleClear(m_AnimationSet);
    // The models go first: their controller may still point at one of the set's animations.
    if (m_pFrameModel != nullptr)
        m_pFrameModel->Release();
    m_pFrameModel = nullptr;
    // Only variant 1 came from the cache and goes back under its name. The frame copy was made
    // here and is released directly, since handing it in as well could count one load as two
    // give-backs.
    GiveBackModel(m_Name, m_pModel);
    m_pAnimationSet.reset();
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
    if (m_pGroup == nullptr)
        return;
    if (CGrxScene* pScene = GetScene())
        pScene->DetachFromGroup(this);
    // The group's distance decision no longer applies, so the unit returns to the interpolated
    // variant. A unit in no group has returned above with its variant unchanged.
    m_iVariant = 1;
}

CGrxTroopGroup::CGrxTroopGroup()
{
    // Without a manager the pointer stays null, and Update then culls by the frustum alone.
    if (CGrxOcclusionManager* pManager = GetOcclusionManager())
        m_pOcclusion = pManager->AddItem();
}

CGrxTroopGroup::~CGrxTroopGroup()
{
    if (CGrxOcclusionManager* pManager = GetOcclusionManager())
        pManager->RemoveItem(m_pOcclusion);
}

void CGrxTroopGroup::Update()
{
    // The start value is 400 squared, so a small or empty group still gets a radius of 400.
    float r2 = kMinRadiusSquared;
    TVector3 half{kVolumeMarginXZ, kVolumeMarginXZ, kVolumeMarginXZ};
    for (const CGrxUnitModel* pChild : m_vChildren)
    {
        const TVector3& p = pChild->GetPosition();
        const TVector3 d{p.x - m_vCentre.x, p.y - m_vCentre.y, p.z - m_vCentre.z};
        const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
        // A soldier outside the sphere so far raises r2 to its own squared distance plus 160000:
        // 500 away gives 250000 + 160000 = 410000, a radius of about 640. As r2 only grows, the
        // sphere holds every soldier's position, though its size can depend on their order.
        if (d2 > r2)
            r2 = d2 + kMinRadiusSquared;
        half.x = std::max(half.x, std::fabs(d.x));
        half.y = std::max(half.y, std::fabs(d.y));
        half.z = std::max(half.z, std::fabs(d.z));
    }
    m_fRadius = std::sqrt(r2);
    // The box reaches at least 300, 450 and 300 from the centre, because the half sizes start at
    // 150 before the margins are added. A soldier 400 off along x makes it 550 on that axis.
    if (m_pOcclusion != nullptr)
        m_pOcclusion->SetPlacement(
            m_vCentre, {half.x + kVolumeMarginXZ, half.y + kVolumeMarginY, half.z + kVolumeMarginXZ},
            kVolumeSizeFactor * r2);
    CGrxCameraNode* pCamera = GetCurrentCamera();
    if (pCamera != nullptr)
    {
        const Sphere sphere{m_vCentre, m_fRadius};
        m_bCulled = pCamera->GetFrustum()->ClassifySphere(sphere) == kFrustumOutside;
        if (m_pOcclusion != nullptr)
        {
            // The volume follows the frustum result alone and is set before the hidden answer is
            // added. A group that is merely hidden stays active, so it can be found visible again
            // later.
            m_pOcclusion->SetActive(!m_bCulled);
            // Hidden by what stood in front of it in the last frame.
            if (!m_bCulled && m_pOcclusion->IsHidden())
                m_bCulled = true;
        }
        // A culled group stops here: its soldiers are neither interpolated, animated nor drawn by
        // this update, and the far flags keep their last values.
        if (m_bCulled)
            return;
        // One distance, from the camera to the centre, serves the whole troop, so its soldiers
        // switch variant together. Exactly 10000 still counts as near.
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
        // Without a camera the group is always drawn, with the far flags of the last distance that
        // was measured.
        m_bCulled = false;
    }
    // SelectVariant also updates and draws the soldier, so no separate Update call may be added
    // here, or its update would run twice in a frame.
    for (size_t i = 0; i < m_vChildren.size(); ++i)
        m_vChildren[i]->SelectVariant(m_bFar, m_bVeryFar);
}
} // namespace game
