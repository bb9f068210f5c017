// Battle buildings with their queued damage models, swaying plants, map objects and creatures.
#include "graphics/objects/GrxBattlefieldObjects.h"

#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "platform/CrtRand.h"
#include "render/files/ModelLoader.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxAnimation.h"
#include "render/scene/GrxGeometry.h"
#include "render/scene/GrxMesh.h"
#include "render/scene/GrxModel.h"
#include "render/scene/GrxSceneHelpers.h"

#include <algorithm>
#include <cmath>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Runs the battlefield's loaded models: buildings whose named parts are replaced by queued
// animated models, plants that sway, and map objects drawn as loaded. A building part waits on its
// queue, plays a replacement to its end, is frozen on the last frame and may then take the next
// entry. The part's state records who owns its node, so it has to match the node whenever one is
// disposed of. Swaying models turn their meshes through a precomputed table of rotations. Load
// comes before Update, and ReleaseResources drops node pointers along with the models.
constexpr float kHighlightGrey = 0.71f;
constexpr float kArrowTilt = 0.5235988f; ///< 30 degrees about x
constexpr float kSwayAngle = 0.0314159f; ///< 1.8 degrees each way
constexpr float kSwayEntriesPerMs = 30.0f * 0.001f;
// Limits the jump after a long frame; it takes effect from about 333 ms.
constexpr float kSwayMostEntries = 10.0f;
constexpr float kSwayLast = 239.0f;
constexpr float kSwayPhaseScale = 0.0072939238f; ///< a 15-bit random number into 0 ... 239
/// Plain or static nodes, as the model cache reads them.
constexpr uint32_t kStaticGeometryLoadOption = 512;

void AdvanceController(CAnimController* pController)
{
    // A negative frame time is raised to 0 first: cast to unsigned, -1 would become over four
    // billion milliseconds.
    if (pController != nullptr)
        pController->Update(static_cast<uint32_t>(std::max(GetFrameTiming().iFrameMs, 0)));
}
} // namespace

// Kind 7.

bool CGrxBattleBuilding::Load(const StrHandle& name, uint32_t flags)
{
    CGrxInstancedModel::Load(name, flags);
    // The arrow is loaded once and survives a repeated Load; success needs both the building and
    // the arrow.
    if (m_pArrow == nullptr)
        m_pArrow = GetModelCache().LoadAnimatedModel(kOccupiableArrowModel, flags);
    m_bArrowShown = false;
    return GetNode() != nullptr && m_pArrow != nullptr;
}

bool CGrxBattleBuilding::AddPart(const char* pszName)
{
    CGrxNode* pModel = GetNode();
    SPart part;
    part.name = StrHandle(pszName != nullptr ? pszName : "");
    MatrixIdentity(part.local);
    part.pNode = pModel != nullptr && pszName != nullptr ? pModel->FindByName(pszName, true) : nullptr;
    if (part.pNode != nullptr)
    {
        // Done before any highlight changes the look of this subtree; Replace and Freeze do the
        // same for the nodes they bring in.
        CloneSubtreeMaterials(part.pNode, true);
        part.bHasNode = true;
        part.pParent = part.pNode->GetParent();
        part.local = *part.pNode->GetLocalMatrix();
    }
    // The record is kept even when no node was found, so part numbers follow the order of AddPart
    // calls.
    m_vParts.push_back(std::move(part));
    return m_vParts.back().bHasNode;
}

void CGrxBattleBuilding::QueuePartModel(uint32_t part, const char* pszModel, uint32_t flags, float speed)
{
    // Entries wait here until Update takes them, one at a time and in order.
    if (part < m_vParts.size() && pszModel != nullptr)
        m_vParts[part].queue.push_back({pszModel, flags, speed});
}

void CGrxBattleBuilding::ApplyHighlightLook(SPart& part, bool bOn)
{
    // Works on the node alone and leaves bHighlighted to the caller, so Replace and Freeze can
    // repeat the look on a new node. The states are built last, after variant, tint and alpha are
    // set.
    SetSubtreePresetVariant(part.pNode, bOn, true);
    const float grey = bOn ? kHighlightGrey : 1.0f;
    SetSubtreeTint(part.pNode, grey, grey, grey, true);
    SetSubtreeAlpha(part.pNode, 1.0f, false, false, true);
    BuildSubtreeStates(part.pNode, true);
}

void CGrxBattleBuilding::SetPartHighlightLook(uint32_t part, bool bOn)
{
    if (part >= m_vParts.size())
        return;
    SPart& record = m_vParts[part];
    // A request for a part without a node is dropped, not remembered for a later replacement.
    if (!record.bHasNode || record.pNode == nullptr || record.bHighlighted == bOn)
        return;
    ApplyHighlightLook(record, bOn);
    record.bHighlighted = bOn;
}

void CGrxBattleBuilding::ShowArrow(const TVector3& position, float yaw)
{
    m_bArrowShown = true;
    if (m_pArrow == nullptr)
        return;
    TMatrix4 tilt;
    MatrixRotationX(tilt, kArrowTilt);
    TMatrix4 turn;
    MatrixRotationY(turn, yaw);
    // Tilt, then turn, then move: the position comes last so that the rotations do not swing the
    // arrow about the world origin.
    MatrixMultiplyInPlace(tilt, turn);
    TMatrix4 move;
    MatrixTranslation(move, position.x, position.y, position.z);
    MatrixMultiplyInPlace(tilt, move);
    m_pArrow->SetLocalMatrix(tilt);
}

void CGrxBattleBuilding::DisposeNode(SPart& part)
{
    if (part.pNode != nullptr)
    {
        // Playing and as-loaded models came from the cache and go back to it. The state must
        // therefore still describe the old node, which is why Replace changes it after this call.
        if (part.state == kPartPlaying || part.state == kPartAsLoaded)
            GetModelCache().Release(static_cast<CGrxModel*>(part.pNode));
        else
            part.pNode->Release(); // the building's own node or the frozen copy: its parent held it
    }
    // Released after the node, because a frozen copy uses this animation's key frames.
    if (part.pFrozenAnimation != nullptr)
        part.pFrozenAnimation->Release();
    part.pFrozenAnimation = nullptr;
    part.pNode = nullptr;
    part.bHasNode = false;
}

void CGrxBattleBuilding::Replace(SPart& part, const SPendingModel& entry)
{
    // Takes the current parent and placement before the node goes. If an earlier load failed and
    // left no node, the stored values serve instead.
    if (part.pNode != nullptr)
    {
        part.pParent = part.pNode->GetParent();
        part.local = *part.pNode->GetLocalMatrix();
    }
    DisposeNode(part);
    // After a failed load the part holds nothing, in its own state, until the next replacement.
    part.state = kPartOwn;
    CGrxModel* pModel = GetModelCache().LoadAnimatedModel(entry.model.c_str(), entry.flags);
    if (pModel == nullptr)
        return;
    // The replacement takes over the part's name, parent and placement, so it stands where the old
    // node stood.
    pModel->SetName(part.name.Text());
    if (part.pParent != nullptr)
        pModel->AttachTo(part.pParent, false, true);
    pModel->SetLocalMatrix(part.local);
    part.pNode = pModel;
    part.state = kPartPlaying;
    part.speed = entry.speed;
    part.delay = 0;
    if (CAnimController* pController = pModel->GetController(); pController && pController->GetAnimation())
        pController->Play(pController->GetAnimation(), pController->GetStartFrame(),
                          pController->GetEndFrame(), 0, 1);
    CloneSubtreeMaterials(pModel, true);
    part.bHasNode = true;
    // The new model arrives with its own look, so a standing highlight has to be applied again.
    if (part.bHighlighted)
        ApplyHighlightLook(part, true);
}

void CGrxBattleBuilding::Freeze(SPart& part)
{
    auto* pPlaying = static_cast<CGrxModel*>(part.pNode);
    CAnimController* pController = pPlaying->GetController();
    IGrxAnimation* pAnimation = pController != nullptr ? pController->GetAnimation() : nullptr;
    // The copy shares the animation's key frames: it keeps a reference while it shows the last one.
    CGrxNode* pCopy = pPlaying->Clone(true);
    if (pAnimation != nullptr)
    {
        // Taken before the playing model goes back to the cache, so the animation outlives that
        // release; DisposeNode gives the reference up.
        pAnimation->AddRef();
        // With 30 frames this is 29. An empty animation gives 0, since 0 - 1 would wrap to a huge
        // unsigned number.
        const uint32_t last = pAnimation->GetFrameCount() > 0 ? pAnimation->GetFrameCount() - 1 : 0;
        if (CAnimController* pHeld = pCopy->GetController())
        {
            // Playing from the last frame to the last and then pausing holds the copy in its final
            // pose.
            pHeld->Play(pAnimation, last, last, 0, 1);
            pHeld->SetPaused(true);
        }
    }
    // Parent and placement are read before the release, after which pPlaying must not be touched.
    CGrxNode* pParent = pPlaying->GetParent();
    const TMatrix4 local = *pPlaying->GetLocalMatrix();
    GetModelCache().Release(pPlaying);
    if (pParent != nullptr)
        pCopy->AttachTo(pParent, false, true);
    pCopy->SetLocalMatrix(local);
    part.pNode = pCopy;
    part.pFrozenAnimation = pAnimation;
    part.pParent = pParent;
    part.local = local;
    CloneSubtreeMaterials(pCopy, true);
    if (part.bHighlighted)
        ApplyHighlightLook(part, true);
}

void CGrxBattleBuilding::Update()
{
    // A part does one thing per call: sit out a delay, play, or take a queued model. A new entry
    // therefore waits until the running animation has ended.
    for (SPart& part : m_vParts)
    {
        if (part.delay > 0)
        {
            --part.delay;
            continue;
        }
        if (part.state == kPartPlaying)
        {
            CAnimController* pController = part.pNode != nullptr ? part.pNode->GetController() : nullptr;
            if (pController == nullptr)
            {
                // Without a controller there is nothing to play, so the model stays as loaded and
                // the queue may go on at the next Update.
                part.state = kPartAsLoaded;
                continue;
            }
            pController->SetSpeed(part.speed);
            AdvanceController(pController);
            if (pController->IsFinished())
            {
                if (pController->GetAnimation() != nullptr)
                {
                    Freeze(part);
                    // Set once Freeze has swapped the nodes: from here the node is the copy, which
                    // DisposeNode releases directly instead of through the cache.
                    part.state = kPartFrozen;
                }
                else
                    part.state = kPartAsLoaded;
            }
            continue;
        }
        if (!part.queue.empty())
        {
            // A copy, because pop_front destroys the entry that a reference would point to.
            const SPendingModel entry = part.queue.front();
            part.queue.pop_front();
            Replace(part, entry);
            // The next Update only uses up this delay, so a new model's animation first advances
            // in the one after it.
            part.delay = 1;
        }
    }
    // Drawn after the parts have moved on, so the frame shows their new poses.
    CGrxNode* pModel = GetNode();
    if (pModel != nullptr)
    {
        AdvanceController(pModel->GetController());
        pModel->Render(true, true);
    }
    if (m_bArrowShown && m_pArrow != nullptr)
    {
        AdvanceController(m_pArrow->GetController());
        m_pArrow->Render(true, true);
    }
}

void CGrxBattleBuilding::ReleaseResources()
{
    // Replacements go back to the cache before the building model takes its subtree with it.
    for (SPart& part : m_vParts)
        if (part.state != kPartOwn)
            DisposeNode(part);
    // Queued models are dropped too, and parts added later are numbered from 0 again.
    m_vParts.clear();
    GetModelCache().Release(m_pArrow);
    m_pArrow = nullptr;
    m_bArrowShown = false;
    CGrxInstancedModel::ReleaseResources();
}

// Kind 16.

bool CGrxSwayingModel::Load(const StrHandle& name, uint32_t flags)
{
    CGrxInstancedModel::Load(name, flags);
    m_vSways.clear();
    CGrxNode* pModel = GetNode();
    // A model without children counts as loaded but does not sway.
    if (pModel == nullptr || pModel->GetChildCount() == 0)
        return pModel != nullptr;
    for (int i = 0; i < kTableSize; ++i)
    {
        // One full swing: entry 0 is -1.8 degrees, 60 upright, 120 is +1.8, 180 upright again, and
        // 239 is almost back at -1.8, so the table can repeat without a jump.
        const float step = static_cast<float>(i < 120 ? i : i - 120) * (2.0f * kSwayAngle / 120.0f);
        MatrixRotationZ(m_aTable[static_cast<size_t>(i)], i < 120 ? step - kSwayAngle : kSwayAngle - step);
    }
    std::vector<CGrxNode*> meshes;
    CollectNodes({pModel, &meshes, kGrxNodeGeometry});
    for (CGrxNode* pNode : meshes)
    {
        const auto* pMesh = dynamic_cast<const CGrxGeometry*>(pNode);
        // Billboards get no entry, so Update leaves their matrices alone.
        if (pMesh == nullptr || (pMesh->GetRenderFlags() & kRenderBillboard) != 0)
            continue;
        // A random starting point for each mesh keeps the plants from swinging in step.
        const float phase = static_cast<float>(platform::CrtRand()) * kSwayPhaseScale;
        m_vSways.push_back({phase, pNode, *pNode->GetLocalMatrix()});
    }
    return true;
}

void CGrxSwayingModel::Update()
{
    const float step = std::min(GetFrameTiming().fFrameMs * kSwayEntriesPerMs, kSwayMostEntries);
    for (SSway& sway : m_vSways)
    {
        // The fraction is cut off and the index held within the table's 240 entries.
        const int entry = std::clamp(static_cast<int>(sway.phase), 0, kTableSize - 1);
        TMatrix4 local;
        // Built from the stored initial matrix, not the current one, so rotations do not pile up
        // from frame to frame.
        MatrixMultiply(local, m_aTable[static_cast<size_t>(entry)], sway.initial);
        sway.pNode->SetLocalMatrix(local);
        sway.phase += step;
        // A single subtraction is enough because a step is at most 10 entries: 239.5 becomes 0.5.
        if (sway.phase > kSwayLast)
            sway.phase -= kSwayLast;
    }
    CGrxInstancedModel::Update();
}

void CGrxSwayingModel::ReleaseResources()
{
    // The entries point at the model's nodes, so they go before the base class releases the model.
    m_vSways.clear();
    CGrxInstancedModel::ReleaseResources();
}

// Kinds 17 and 18.

CGrxMapObject::~CGrxMapObject()
{
    // Covers an object destroyed without ReleaseResources, which nulls the pointer and so prevents
    // a second release.
    if (m_pOwnModel != nullptr)
        m_pOwnModel->Release();
}

CGrxNode* CGrxMapObject::GetNode()
{
    return m_pOwnModel;
}

bool CGrxMapObject::Load(const StrHandle& name, uint32_t flags)
{
    (void)flags;
    m_Name = name;
    SetVisible(true);
    CGrxModelLoader* pLoader = GetModelLoader();
    // A model already held is kept and counts as success; nothing is loaded over it.
    if (pLoader == nullptr || m_pOwnModel != nullptr)
        return m_pOwnModel != nullptr;
    BeginResourceOwner();
    // The leading :: picks the global CGrxStaticModel, not the scene object class of the same name
    // in this namespace.
    pLoader->SetRoot(new ::CGrxStaticModel);
    m_pOwnModel = pLoader->LoadModel(name.Text(), kStaticGeometryLoadOption);
    // Map objects do not play a vertex animation, so one taken from the loader is released at
    // once.
    if (CGrxVertexAnimation* pUnused = pLoader->TakeVertexAnimation())
        pUnused->Release();
    // Closes the owner scope before the null test, so a failed load leaves it closed too.
    EndResourceOwner();
    if (m_pOwnModel == nullptr)
        return false;
    std::vector<CGrxNode*> meshes;
    CollectNodes({m_pOwnModel, &meshes, kGrxNodeGeometry});
    for (CGrxNode* pNode : meshes)
        pNode->AddMarks(kGrxNodeStaticGeometry);
    return true;
}

void CGrxMapObject::Update()
{
    if (m_pOwnModel != nullptr)
        m_pOwnModel->Render(true, true);
}

void CGrxMapObject::ReleaseResources()
{
    StrHandleClear(m_Name);
    if (m_pOwnModel != nullptr)
        m_pOwnModel->Release();
    m_pOwnModel = nullptr;
}

bool CGrxMapObjectAlt::Load(const StrHandle& name, uint32_t flags)
{
    if (!CGrxMapObject::Load(name, flags))
        return false;
    // Reached with a loaded node only; the states are built after the preset so that they are made
    // from it.
    SetSubtreePreset(GetNode(), kMapObjectAltPreset, true);
    BuildSubtreeStates(GetNode(), true);
    return true;
}
} // namespace game
