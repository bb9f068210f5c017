// Kind 19: loading the ship from its definition and drawing it each frame.
#include "graphics/objects/GrxShip.h"

#include "core/math/Angles.h"
#include "core/sb/SBNode.h"
#include "graphics/camera/GrxCamera.h"
#include "graphics/environment/OceanStrip.h"
#include "graphics/objects/GrxCrewModel.h"
#include "graphics/scene/EffectTable.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/GrxParticles.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "render/TextureCache.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxGeometry.h"
#include "render/scene/GrxMesh.h"
#include "render/scene/GrxModel.h"
#include "render/scene/GrxSceneHelpers.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Builds a ship from a definition node and, each frame, places its five models, crew, wake,
// reflection, effects and firing lines. LoadFromDefinition fills the models first, because
// retexturing, sail animations and flags all work on them. Update then derives two matrices that
// the rest relies on: m_BaseMatrix holds position and heading, and m_WorldMatrix adds the sea's
// motion on top. Marker points stay in ship space and are transformed when needed. Particle
// effects belong to the scene and may vanish at any time, so their pointers are checked against it
// before use.
constexpr uint32_t kDestroyedSailsMaterialFlag = 4;

// Visits a parent before its children and the children in index order. The flag code depends on
// this order being the same on every walk, since it matches meshes to slots by counting.
template <typename Visit> void VisitPreOrder(CGrxNode* pNode, const Visit& visit)
{
    if (pNode == nullptr)
        return;
    visit(pNode);
    for (uint32_t i = 0; i < pNode->GetChildCount(); ++i)
        VisitPreOrder(pNode->GetChild(i), visit);
}

/// Still held by the scene: neither given back nor waiting to be.
bool IsLive(const CGrxObject* pObject)
{
    // The object is only compared by address and not dereferenced, so a pointer whose object the
    // scene has already freed can still be tested. Without a scene nothing counts as live.
    const CGrxScene* pScene = GetScene();
    if (pObject == nullptr || pScene == nullptr)
        return false;
    const auto& drawables = pScene->GetDrawables();
    const auto& deferred = pScene->GetDeferred();
    return std::find(drawables.begin(), drawables.end(), pObject) != drawables.end() &&
           std::find(deferred.begin(), deferred.end(), pObject) == deferred.end();
}

uint32_t ScaleAlpha(uint32_t uColour, float fFactor)
{
    // Only the top byte changes, and the result is truncated: 0xAAFFFFFF at factor 0.5 turns 170
    // into 85 and gives 0x55FFFFFF. The clamp keeps the product within one byte.
    const auto uAlpha = static_cast<uint32_t>(static_cast<float>(uColour >> 24) * std::clamp(fFactor, 0.0f, 1.0f));
    return (uColour & 0x00FFFFFFu) | (uAlpha << 24);
}

TVector3 Normalised(const TVector3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector comes back as zero instead of dividing by zero, which happens when a target
    // coincides with its gun.
    return length > 0.0f ? TVector3{v.x / length, v.y / length, v.z / length} : TVector3{0.0f, 0.0f, 0.0f};
}

// Writes the listed vertex fields but not fHeightOffset; a caller that needs that one set must do
// it itself.
void SetVertex(SOceanStripVertex& vertex, const TVector3& p, float u, float v, uint32_t uColour, float fWaveH,
               float fWaveV)
{
    vertex.fWaveHorizontal = fWaveH;
    vertex.fWaveVertical = fWaveV;
    vertex.x = p.x;
    vertex.y = p.y;
    vertex.z = p.z;
    vertex.u = u;
    vertex.v = v;
    vertex.uColour = uColour;
}

void PlaceEffect(CGrxParticles* pEffect, const TMatrix4& world, const TVector3& at)
{
    // Takes the ship's orientation but replaces its translation, so the effect turns with the ship
    // while sitting at its own world point.
    TMatrix4 matrix = world;
    MatrixSetTranslation(matrix, at);
    pEffect->SetTransform(matrix);
}
} // namespace

void CValueFader::Set(float fValue)
{
    m_fValue = fValue;
    m_fTarget = fValue;
    // Restarting the clock here and in MoveTo keeps idle time before a fade from counting towards
    // its first step.
    m_uLastMs = platform::TimeGetTime();
}

void CValueFader::MoveTo(float fTarget)
{
    m_fTarget = fTarget;
    m_uLastMs = platform::TimeGetTime();
}

void CValueFader::Advance()
{
    const uint32_t uNow = platform::TimeGetTime();
    // The duration is the time for a full 0 to 1 run: with 500 ms, a frame 100 ms later moves the
    // value by 0.2. A zero duration gives a step of 1. The unsigned subtraction stays correct when
    // the millisecond counter wraps.
    const float fStep = m_fDurationMs > 0.0f ? static_cast<float>(uNow - m_uLastMs) / m_fDurationMs : 1.0f;
    m_uLastMs = uNow;
    if (m_fValue < m_fTarget)
        m_fValue = std::min(m_fValue + fStep, m_fTarget);
    else if (m_fValue > m_fTarget)
        m_fValue = std::max(m_fValue - fStep, m_fTarget);
}

CGrxShip::CGrxShip()
{
    MatrixIdentity(m_WindRotation);
    MatrixIdentity(m_BaseMatrix);
    MatrixIdentity(m_WorldMatrix);
    MatrixIdentity(m_aFlagInitial[0]);
    MatrixIdentity(m_aFlagInitial[1]);
    // Starts hidden so that SetVisibleParts at the end of loading sees a real change; it returns
    // early when the visibility already matches.
    CGrxModelObject::SetVisible(false);
}

CGrxShip::~CGrxShip() = default;

CGrxNode* CGrxShip::GetNode()
{
    return m_apModels[0];
}

CGrxNode* CGrxShip::GetMainNode()
{
    return GetNode();
}

bool CGrxShip::LoadFromDefinition(const CSBNode& node)
{
    bool bResult = true;
    if (node.HasKey("GRX"))
    {
        const CSBNode grx = node.GetChild("GRX");
        // Checked before anything is loaded, because LoadModels reads all five entries by index. A
        // short list ends the load here and leaves the ship hidden.
        if (grx.GetCount() < kModelCount)
        {
            platform::LogLine("ship model: \"GRX\" names " + std::to_string(grx.GetCount()) +
                              " models, a ship needs 5");
            return false;
        }
        LoadModels(grx);
    }
    Retexture(node);
    if (node.HasKey("VOL"))
        ReadMarkers(node);
    if (node.HasKey("ANM"))
    {
        m_pAnimations = std::make_unique<CAnimationSet>();
        // The set is bound to model 2, the sails, so the models must be loaded by now. A failure
        // is only logged and does not change the result.
        if (!m_pAnimations->ReadShipSet(node.GetChild("ANM").GetText("")) || !m_pAnimations->Bind(m_apModels[2]))
            platform::LogLine(std::string("ship model: the sail animations \"") + node.GetChild("ANM").GetText("") +
                              "\" could not be read");
    }
    if (node.HasKey("SEL"))
        m_pSelection = GetModelCache().LoadAnimatedModel(node.GetChild("SEL").GetText(""), kCacheFreeWhenUnused);
    m_Name = StrHandle("Barco");
    // The crew is the only later step that can turn the result false; a definition without this
    // key still succeeds.
    if (node.HasKey("TRIPULACION"))
        bResult = LoadCrew(node.GetChild("TRIPULACION"));
    StartCrew();
    SetVisibleParts(true, true, true, true);
    return bResult;
}

void CGrxShip::LoadModels(const CSBNode& grx)
{
    for (uint32_t i = 0; i < kModelCount; ++i)
    {
        const char* pszName = grx.GetChildAt(i).GetText("");
        // The first two models are loaded plain and the other three skinned. A slot may end up
        // null, so users of the array test each entry.
        m_apModels[i] = i < 2 ? GetModelCache().LoadModel(pszName, kCacheFreeWhenUnused)
                              : GetModelCache().LoadSkinnedModel(pszName, kCacheFreeWhenUnused);
    }
    if (CGrxModel* pFlags = m_apModels[4])
        for (uint32_t i = 0; i < pFlags->GetChildCount(); ++i)
            VisitPreOrder(pFlags->GetChild(i), [this](CGrxNode* pNode) {
                // A third flag mesh has no slot: the data gives a ship two flags.
                if (pNode->HasFlags(kGrxNodeGeometry) && m_uFlagMeshes < m_aFlagInitial.size())
                    m_aFlagInitial[m_uFlagMeshes++] = *pNode->GetLocalMatrix();
            });
}

void CGrxShip::Retexture(const CSBNode& node)
{
    if (node.HasKey("TEX"))
    {
        const uint32_t uTexture = GetTextureCache().Load(node.GetChild("TEX").GetText(""));
        if (uTexture != 0)
        {
            for (const uint32_t i : {0u, 3u, 4u})
                if (m_apModels[i] != nullptr)
                {
                    // Materials are cloned before the texture is set, so the change stays with
                    // this ship and does not reach other users of the cached model.
                    CloneSubtreeMaterials(m_apModels[i], true);
                    SetSubtreeTexture(m_apModels[i], uTexture, true);
                }
            // Gives back the reference taken by Load above. The destroyed-sail texture below is
            // kept instead, until ReleaseResources, because it is applied later.
            GetTextureCache().Release(uTexture);
        }
    }
    if (node.HasKey("DESTROY_TEX"))
    {
        m_uDestroyedSails = GetTextureCache().Load(node.GetChild("DESTROY_TEX").GetText(""));
        // Cloned at load time so that ShowDestroyedSails can later alter texture and flags on
        // materials of this ship's own.
        if (m_apModels[2] != nullptr)
            CloneSubtreeMaterials(m_apModels[2], true);
    }
}

void CGrxShip::ReadMarkers(const CSBNode& node)
{
    m_pMarkerModel = GetModelCache().LoadModel(node.GetChild("VOL").GetText(""), kCacheFreeWhenUnused);
    float fMinZ = FLT_MAX;
    float fMaxZ = -FLT_MAX;
    VisitPreOrder(m_pMarkerModel, [&](CGrxNode* pNode) {
        if (!pNode->HasFlags(kGrxNodeDummy))
            return;
        // Elements 12 to 14 hold the translation, which is the marker's position in the marker
        // model's space.
        const TMatrix4* pWorld = pNode->GetWorldMatrix();
        const TVector3 at{pWorld->m[12], pWorld->m[13], pWorld->m[14]};
        fMinZ = std::min(fMinZ, at.z);
        fMaxZ = std::max(fMaxZ, at.z);
        ReadShipMarker(pNode->GetName().c_str(), at, m_Markers);
    });
    // The length is the spread of the markers along z: from -400 to 600 it is 1000. With no
    // markers the limits are still inverted, and the test yields 0 instead of a huge negative
    // number.
    m_fMarkerLength = fMaxZ > fMinZ ? fMaxZ - fMinZ : 0.0f;
    m_vBreakers.clear();
    for (const TVector3& at : m_Markers.vBreakers)
        m_vBreakers.push_back({nullptr, at, false, 0});
    m_DeckPlane = PlaneThrough(m_Markers.aDeckPoints[0], m_Markers.aDeckPoints[1], m_Markers.aDeckPoints[2]);
    // Zero means not yet computed, so it is reset before the call below works the deck out again
    // from the cannons just read.
    m_iMainDeck = 0;
    GetMainDeck();
}

void CGrxShip::ReleaseResources()
{
    ReleaseCrew();
    if (m_uDestroyedSails != 0)
        GetTextureCache().Release(m_uDestroyedSails);
    m_uDestroyedSails = 0;
    StrHandleClear(m_Name);
    // The animations are bound to the sail model, so they are cleared while that model is still
    // held.
    if (m_pAnimations != nullptr)
        m_pAnimations->Clear();
    for (CGrxModel*& pModel : m_apModels)
    {
        GetModelCache().Release(pModel);
        pModel = nullptr;
    }
    GetModelCache().Release(m_pMarkerModel);
    GetModelCache().Release(m_pSelection);
    m_pMarkerModel = nullptr;
    m_pSelection = nullptr;
    m_pAnimations.reset();
    // Deck fires burn out by themselves; the scene gives them back.
    PruneDeckEffects();
    // The loop writes through these pointers, so effects the scene has already dropped must be
    // pruned first.
    for (CGrxParticles* pEffect : m_vDeckEffects)
    {
        pEffect->SetVisible(false);
        pEffect->SetDuration(0.0f);
    }
    m_vDeckEffects.clear();
    // Stops the running effects but keeps the breaker points themselves; inactive entries are
    // skipped inside StopBreaker.
    for (uint32_t i = 0; i < m_vBreakers.size(); ++i)
        StopBreaker(i);
}

void CGrxShip::ApplyColour(const SGrxColour& colour)
{
    for (CGrxModel* pModel : m_apModels)
        ApplyModelColour(pModel, colour);
    // Only the tint changes; the strip's current alpha is passed back in so that a colour change
    // does not undo a fade.
    if (m_pWakeStrip != nullptr)
        m_pWakeStrip->SetColour(colour.r, colour.g, colour.b, m_pWakeStrip->GetAlpha());
    for (SCrewRecord& record : m_vCrew)
        for (CGrxCrewModel* pFigure : {record.pOwn, record.pEnemy})
            if (pFigure != nullptr)
                pFigure->SetParentColour(colour);
    if (m_pLookout != nullptr)
        m_pLookout->SetParentColour(colour);
}

void CGrxShip::ApplyAlpha(float alpha, bool bChanged, bool bTranslucent)
{
    for (CGrxModel* pModel : m_apModels)
        ApplyModelAlpha(pModel, alpha, bChanged, bTranslucent);
    if (m_pWakeStrip != nullptr)
    {
        m_pWakeStrip->SetAlpha(alpha);
        const float* pColour = m_pWakeStrip->GetColour();
        // Sends the stored colour again with the new alpha, the counterpart of what ApplyColour
        // does.
        m_pWakeStrip->SetColour(pColour[0], pColour[1], pColour[2], m_pWakeStrip->GetAlpha());
    }
    for (SCrewRecord& record : m_vCrew)
        for (CGrxCrewModel* pFigure : {record.pOwn, record.pEnemy})
            if (pFigure != nullptr)
                pFigure->SetParentAlpha(alpha);
    if (m_pLookout != nullptr)
        m_pLookout->SetParentAlpha(alpha);
}

TVector3 CGrxShip::ToWorld(const TVector3& p, bool bWorld)
{
    // Uses the matrix left by the last Update, so world positions asked for earlier in a frame are
    // those of the previous one, and before the first Update they equal ship space.
    return bWorld ? TransformPoint(p, m_WorldMatrix) : p;
}

std::array<float, 4> CGrxShip::GetDeckPlane()
{
    // Transforms the three deck points and builds the plane anew, so it tilts with the sea motion,
    // unlike m_DeckPlane, which stays in ship space.
    return PlaneThrough(ToWorld(m_Markers.aDeckPoints[0], true), ToWorld(m_Markers.aDeckPoints[1], true),
                        ToWorld(m_Markers.aDeckPoints[2], true));
}

void CGrxShip::GetBatteryExtent(int32_t iSide, TVector3& front, TVector3& rear) const
{
    // Starting from inverted extremes lets the first cannon on the side win both tests. Guns at z
    // 300, 100 and -200 give 300 as front and -200 as rear; a single gun is both. A side without
    // guns leaves the extremes in place, which a caller has to recognise.
    front = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    rear = {FLT_MAX, FLT_MAX, FLT_MAX};
    for (const SShipCannon& cannon : m_Markers.vCannons)
    {
        if (cannon.iSide != iSide)
            continue;
        if (cannon.vPos.z > front.z)
            front = cannon.vPos;
        if (cannon.vPos.z < rear.z)
            rear = cannon.vPos;
    }
}

int32_t CGrxShip::GetMainDeck()
{
    // Computed on first use and then kept. A result of 0 is indistinguishable from not computed
    // and is worked out again on the next call.
    if (m_iMainDeck == 0)
        m_iMainDeck = ComputeMainDeck(m_Markers.vCannons);
    return m_iMainDeck;
}

bool CGrxShip::GetCannonPosition(int32_t iSide, int32_t iDeck, int32_t iNumber, TVector3& out, bool bWorld,
                                 float fOffsetX, float fOffsetY, float fOffsetZ)
{
    for (const SShipCannon& cannon : m_Markers.vCannons)
        if (cannon.iSide == iSide && cannon.iDeck == iDeck && cannon.iNumber == iNumber)
        {
            // The offset is added in ship space before the transform, so it turns and rolls with
            // the hull. When no cannon matches, out is left untouched.
            out = ToWorld({cannon.vPos.x + fOffsetX, cannon.vPos.y + fOffsetY, cannon.vPos.z + fOffsetZ}, bWorld);
            return true;
        }
    return false;
}

bool CGrxShip::GetEffectPoint(int32_t iNumber, TVector3& out, bool bWorld)
{
    // Looks up by the marker's own number, not by its place in the list; the first match wins.
    for (const SShipEffectPoint& point : m_Markers.vEffectPoints)
        if (point.iNumber == iNumber)
        {
            out = ToWorld(point.vPos, bWorld);
            return true;
        }
    return false;
}

bool CGrxShip::GetSinkingPoint(uint32_t uIndex, TVector3& out, bool bWorld)
{
    if (uIndex >= m_Markers.vSinkingPoints.size())
        return false;
    out = ToWorld(m_Markers.vSinkingPoints[uIndex], bWorld);
    return true;
}

bool CGrxShip::GetBreakerPoint(uint32_t uIndex, TVector3& out, bool& bActive, bool bWorld)
{
    if (uIndex >= m_vBreakers.size())
        return false;
    out = ToWorld(m_vBreakers[uIndex].vPos, bWorld);
    bActive = m_vBreakers[uIndex].bActive;
    return true;
}

// Does nothing for a bad index or a breaker already running, so it can be called repeatedly. If
// the effect cannot be created, the breaker stays inactive and a later call tries again.
void CGrxShip::StartBreaker(uint32_t uIndex)
{
    if (uIndex >= m_vBreakers.size() || m_vBreakers[uIndex].bActive)
        return;
    SBreaker& breaker = m_vBreakers[uIndex];
    CGrxParticles* pEffect = CreateObjectFromDefinition(GetEffectTable(), kBreakerEffect, kCacheFreeWhenUnused);
    if (pEffect == nullptr)
        return;
    PlaceEffect(pEffect, m_WorldMatrix, TransformPoint(breaker.vPos, m_WorldMatrix));
    breaker.pEffect = pEffect;
    breaker.bActive = true;
    breaker.uStartMs = platform::TimeGetTime();
}

void CGrxShip::StopBreaker(uint32_t uIndex)
{
    if (uIndex >= m_vBreakers.size() || !m_vBreakers[uIndex].bActive)
        return;
    SBreaker& breaker = m_vBreakers[uIndex];
    // The scene may have retired the effect on its own already; only one that is still live is
    // given back, which avoids a second release.
    if (IsLive(breaker.pEffect))
        if (CGrxScene* pScene = GetScene())
            pScene->ReleaseObject(breaker.pEffect);
    breaker.pEffect = nullptr;
    breaker.bActive = false;
}

bool CGrxShip::PlaySailAnimation(uint32_t uId, float fStartFraction, uint32_t uWeight)
{
    // Refuses quietly when the ship has no animation set, no such entry or no sail model.
    const SAnimationEntry* pEntry = m_pAnimations != nullptr ? m_pAnimations->GetEntry(uId) : nullptr;
    return pEntry != nullptr && m_apModels[2] != nullptr &&
           PlaySetEntry(m_apModels[2]->GetController(), pEntry, fStartFraction, uWeight);
}

bool CGrxShip::PlaySailAnimation(uint32_t uId, float fStartFraction)
{
    const SAnimationEntry* pEntry = m_pAnimations != nullptr ? m_pAnimations->GetEntry(uId) : nullptr;
    // The entry is fetched here only for its default weight; the overload looks it up again and
    // does the playing.
    return pEntry != nullptr && PlaySailAnimation(uId, fStartFraction, pEntry->uWeight);
}

bool CGrxShip::IsSailAnimationPlaying(uint32_t uId) const
{
    const SAnimationEntry* pEntry = m_pAnimations != nullptr ? m_pAnimations->GetEntry(uId) : nullptr;
    CAnimController* pController = m_apModels[2] != nullptr ? m_apModels[2]->GetController() : nullptr;
    if (pEntry == nullptr || pEntry->pAnimation == nullptr || pController == nullptr)
        return false;
    // A pending animation counts ahead of the current one, so right after a switch is requested
    // the new id answers true and the old one false.
    const IGrxAnimation* pPlaying = pController->GetPendingAnimation() != nullptr
                                        ? pController->GetPendingAnimation()
                                        : pController->GetAnimation();
    return pPlaying == pEntry->pAnimation;
}

float CGrxShip::GetSailAnimationSpeed(uint32_t uId) const
{
    const SAnimationEntry* pEntry = m_pAnimations != nullptr ? m_pAnimations->GetEntry(uId) : nullptr;
    return pEntry != nullptr ? pEntry->fFps : 0.0f;
}

uint32_t CGrxShip::GetSailAnimationLength(uint32_t uId) const
{
    const SAnimationEntry* pEntry = m_pAnimations != nullptr ? m_pAnimations->GetEntry(uId) : nullptr;
    return pEntry != nullptr ? pEntry->uSteps : 0;
}

void CGrxShip::ShowDestroyedSails()
{
    // Needs the texture that Retexture loads for DESTROY_TEX, the same branch that clones the sail
    // materials changed below.
    if (m_apModels[2] == nullptr || m_uDestroyedSails == 0)
        return;
    SetSubtreeTexture(m_apModels[2], m_uDestroyedSails, true);
    std::vector<CGrxMaterial*> materials;
    CollectMaterials(m_apModels[2], materials, true);
    for (CGrxMaterial* pMaterial : materials)
        pMaterial->SetFlags(pMaterial->GetFlags() | kDestroyedSailsMaterialFlag);
    // The render states are rebuilt last, once the new texture and flags are both in place.
    BuildSubtreeStates(m_apModels[2], true);
}

void CGrxShip::ShowFiringLines(int32_t iSide, bool bShow)
{
    const size_t i = static_cast<size_t>(iSide & 1);
    // A repeated request is ignored; otherwise a caller asking every frame would restart the fade
    // each time and it would never finish.
    if (m_abLinesWanted[i] == bShow)
        return;
    m_abLinesWanted[i] = bShow;
    m_aFaders[i].Set(bShow ? 0.0f : 1.0f);
    m_aFaders[i].MoveTo(bShow ? 1.0f : 0.0f);
}

void CGrxShip::SetFiringTargets(const std::vector<TVector3>& targets0, const std::vector<TVector3>& targets1,
                                uint32_t uStart0, uint32_t uStart1, uint32_t uEnd0, uint32_t uEnd1)
{
    // Targets are in ship space, one per gun in order of gun number, and UpdateFiringLines
    // transforms them with the base matrix.
    m_aTargets[0] = targets0;
    m_aTargets[1] = targets1;
    m_auStartColour = {uStart0, uStart1};
    m_auEndColour = {uEnd0, uEnd1};
}

void CGrxShip::SetWakeSegments(const TVector3* pPairs, const float* pU, const float* pB, const float* pAlpha,
                               uint32_t uCount)
{
    // An empty or incomplete call keeps the segments already stored instead of clearing them.
    if (uCount == 0 || pPairs == nullptr || pU == nullptr || pB == nullptr || pAlpha == nullptr)
        return;
    // The strip has room for 40 segments behind its two lead pairs.
    uCount = std::min(uCount, kMaxWakeSegments);
    m_vWakeSegments.resize(uCount);
    // Points come as left and right in turn, so segment 1 takes entries 2 and 3 of pPairs but
    // entry 1 of the other arrays.
    for (uint32_t i = 0; i < uCount; ++i)
        m_vWakeSegments[i] = {pPairs[2 * i], pPairs[2 * i + 1], pU[i], pB[i], pAlpha[i]};
}

void CGrxShip::SetVisibleParts(bool bVisible, bool bWake, bool bReflection, bool bBreakers)
{
    // The part switches matter only when the overall visibility changes; a call that repeats the
    // current state leaves wake, reflection and breakers as they are.
    if (bVisible == IsVisible())
        return;
    CGrxModelObject::SetVisible(bVisible);
    PruneDeckEffects();
    for (CGrxParticles* pEffect : m_vDeckEffects)
        pEffect->SetVisible(bVisible);
    if (bWake)
    {
        // UpdateWake sets the strip's visibility from this flag on each update, so setting the
        // strip alone would not last.
        m_bWakeShown = bVisible;
        if (m_pWakeStrip != nullptr)
            m_pWakeStrip->m_bVisible = bVisible;
    }
    if (bReflection)
    {
        m_bReflectionShown = bVisible;
        if (m_pReflection != nullptr)
            m_pReflection->m_bVisible = bVisible;
    }
    if (bBreakers)
        for (SBreaker& breaker : m_vBreakers)
            if (breaker.bActive && IsLive(breaker.pEffect))
                breaker.pEffect->SetVisible(bVisible);
    for (COceanStrip* pLines : m_apFiringLines)
        if (pLines != nullptr)
            pLines->m_bVisible = bVisible;
    for (SCrewRecord& record : m_vCrew)
        for (CGrxCrewModel* pFigure : {record.pOwn, record.pEnemy})
            if (pFigure != nullptr)
                pFigure->SetVisible(bVisible);
    if (m_pLookout != nullptr)
        m_pLookout->SetVisible(bVisible);
}

void CGrxShip::AddDeckEffect(CGrxParticles* pEffect)
{
    if (pEffect != nullptr)
        m_vDeckEffects.push_back(pEffect);
}

uint32_t CGrxShip::GetDeckEffectCount()
{
    PruneDeckEffects();
    return static_cast<uint32_t>(m_vDeckEffects.size());
}

void CGrxShip::PruneDeckEffects()
{
    // Pointers are dropped without being followed or released, since the effects belong to the
    // scene.
    std::erase_if(m_vDeckEffects, [](const CGrxParticles* pEffect) { return !IsLive(pEffect); });
}

void CGrxShip::ShiftSeaMotion(float fHeave, float fPitch, float fRoll)
{
    // The old target becomes the start of the next blend, which Update walks through by the frame
    // fraction. Two calls without an update between them would skip the first motion.
    m_fPrevHeave = m_fHeave;
    m_fPrevPitch = m_fPitch;
    m_fPrevRoll = m_fRoll;
    m_fHeave = fHeave;
    m_fPitch = fPitch;
    m_fRoll = fRoll;
}

void CGrxShip::Update()
{
    const float f = GetFrameTiming().fFraction;
    ApplyColourChanges();
    Interpolate(f);
    TVector3 at = GetDrawnPosition();
    at.y += kLift;
    const TVector3 from = GetPreviousAngles();
    const TVector3 step = AngleDifference3(from, GetAngles());
    // Blends from the previous angles by a fraction of the angle difference, matching the
    // interpolated position taken above.
    const TVector3 angles{from.x + step.x * f, from.y + step.y * f, from.z + step.z * f};
    MatrixRotationYawPitchRoll(m_BaseMatrix, angles, true);
    MatrixSetTranslation(m_BaseMatrix, at);

    TMatrix4 motion;
    const TVector3 sea{m_fPrevPitch + AngleDifference(m_fPrevPitch, m_fPitch) * f, 0.0f,
                       m_fPrevRoll + AngleDifference(m_fPrevRoll, m_fRoll) * f};
    MatrixRotationYawPitchRoll(motion, sea, true);
    // Heave is blended linearly: from 2 to 6 at fraction 0.25 the ship sits at 3.
    MatrixSetTranslation(motion, {0.0f, m_fPrevHeave + (m_fHeave - m_fPrevHeave) * f, 0.0f});
    // The sea motion is applied first, in the ship's own axes, and the heading and position after
    // it, so pitch and roll follow the hull. Everything below that stands on the ship needs this
    // matrix finished.
    MatrixMultiply(m_WorldMatrix, motion, m_BaseMatrix);
    PlaceModels(m_WorldMatrix);

    for (SCrewRecord& record : m_vCrew)
        if (record.pOwn != nullptr)
            record.pOwn->FollowParent(m_WorldMatrix);
    for (SCrewRecord& record : m_vCrew)
        if (record.pEnemy != nullptr)
            record.pEnemy->FollowParent(m_WorldMatrix);
    if (m_pLookout != nullptr)
        m_pLookout->FollowParent(m_WorldMatrix);
    UpdateWake();
    UpdateReflection();
    // Crew, wake and reflection are updated even for a hidden ship, as each keeps its own
    // visibility. Effects and firing lines are not, so their state stands still until the ship
    // shows again.
    if (!IsVisible())
        return;
    if (m_bSelected && m_pSelection != nullptr)
    {
        // Uses the base matrix, so the marker keeps level while the hull rocks.
        TMatrix4 marker = m_BaseMatrix;
        marker.m[13] += kSelectionLift;
        m_pSelection->SetLocalMatrix(marker);
        m_pSelection->Render(true, GetDrawFlag());
    }
    UpdateEffects();
    UpdateFiringLines();
}

void CGrxShip::PlaceModels(const TMatrix4& world)
{
    for (uint32_t i = 0; i < kModelCount; ++i)
    {
        CGrxModel* pModel = m_apModels[i];
        if (pModel == nullptr)
            continue;
        if (i == 4)
            UpdateFlags(pModel);
        pModel->SetLocalMatrix(world);
        // Runs for a hidden ship too, so the animations have kept time when it is shown again.
        if (pModel->GetController() != nullptr)
            AdvanceAnimation(pModel);
        if (IsVisible())
            pModel->Render(true, i == 3 ? false : GetDrawFlag());
    }
}

void CGrxShip::UpdateFlags(CGrxModel* pFlags)
{
    TMatrix4 undo;
    MatrixInverse(undo, m_BaseMatrix);
    // Only the rotation is to be undone; leaving the translation in would throw the flags away
    // from their masts.
    MatrixSetTranslation(undo, {0.0f, 0.0f, 0.0f});
    TMatrix4 turn;
    // Cancelling the ship's heading makes the flags point with the wind whichever way the hull
    // turns. The sea motion is not part of m_BaseMatrix, so they still rock with the ship.
    MatrixMultiply(turn, m_WindRotation, undo);
    uint32_t uSlot = 0;
    for (uint32_t i = 0; i < pFlags->GetChildCount(); ++i)
        VisitPreOrder(pFlags->GetChild(i), [&](CGrxNode* pNode) {
            if (!pNode->HasFlags(kGrxNodeGeometry) || uSlot >= m_uFlagMeshes)
                return;
            TMatrix4 local;
            // Slots are counted in the same walk order as in LoadModels, which pairs each mesh
            // with its own rest pose. Starting from that pose every frame keeps the turn from
            // accumulating.
            MatrixMultiply(local, turn, m_aFlagInitial[uSlot++]);
            pNode->SetLocalMatrix(local);
        });
}

void CGrxShip::UpdateWake()
{
    if (m_pWakeStrip == nullptr)
        return;
    // The code below reads the first and last segment, two wake points and both strip rows, so the
    // strip is hidden if one of them is lacking.
    if (!m_bWakeShown || m_vWakeSegments.empty() || m_Markers.vWakePoints.size() < 2 ||
        m_pWakeStrip->Rows() < 2)
    {
        m_pWakeStrip->m_bVisible = false;
        return;
    }
    m_pWakeStrip->m_bVisible = true;
    // Advances per update, not per unit of time, and starts over after about 5000 updates.
    m_fWakeScroll = m_fWakeScroll >= 1.0f ? 0.0f : m_fWakeScroll + 0.0002f;
    const auto n = static_cast<uint32_t>(m_vWakeSegments.size());
    // The two lead pairs count as well: with 3 segments, pairs 0 and 1 lead, 2 to 4 carry the
    // segments and s is 0.2.
    const float s = 1.0f / static_cast<float>(n + 2);
    const float u0 = m_vWakeSegments[0].u;
    const TVector3& p0 = m_Markers.vWakePoints[0];
    const uint32_t uPairs = m_pWakeStrip->Columns();
    // The left point (wake point 0's side) goes to the strip's second row: laid astern in that order, the
    // strip's triangles face up past the sea's decal culling, which would otherwise hide the whole wake.
    const auto pair = [&](uint32_t k, const TVector3& left, const TVector3& right, float u, uint32_t uColour,
                          float fWaveH) {
        if (k >= uPairs)
            return;
        SetVertex(m_pWakeStrip->Vertex(1, k), left, u, 0.0f, uColour, fWaveH, 1.0f);
        SetVertex(m_pWakeStrip->Vertex(0, k), right, u, 1.0f, uColour, fWaveH, 1.0f);
    };
    // Both vertices of the first pair share this point on the centre line ahead of the bow wake,
    // so the strip tapers to a tip, and its zero alpha makes it fade in from there.
    const TVector3 ahead = TransformPoint({0.0f, p0.y, p0.z + 500.0f}, m_WorldMatrix);
    pair(0, ahead, ahead, u0 - (s - m_fWakeScroll) * 2.0f, 0x00FFFFFFu, 0.0f);
    m_pWakeStrip->Vertex(0, 0).fHeightOffset = 0.0f;
    m_pWakeStrip->Vertex(1, 0).fHeightOffset = 0.0f;
    pair(1, TransformPoint(p0, m_WorldMatrix), TransformPoint(m_Markers.vWakePoints[1], m_WorldMatrix),
         u0 - s - m_fWakeScroll, 0xAAFFFFFFu, 0.0f);
    if (uPairs > 1)
    {
        m_pWakeStrip->Vertex(0, 1).fHeightOffset = 0.0f;
        m_pWakeStrip->Vertex(1, 1).fHeightOffset = 0.0f;
    }
    for (uint32_t k = 0; k < n; ++k)
    {
        const SWakeSegment& segment = m_vWakeSegments[k];
        const auto uAlpha = static_cast<uint32_t>(std::clamp(segment.fAlpha, 0.0f, 1.0f) * 255.0f);
        // Segment points are used as given, already in world space, so the trail stays where it
        // was laid while the lead pairs move with the ship.
        pair(k + 2, segment.vLeft, segment.vRight, segment.u - m_fWakeScroll, (uAlpha << 24) | 0x00FFFFFFu,
             1.0f);
    }
    // Pairs past the last segment fold onto it, unseen.
    const SWakeSegment& last = m_vWakeSegments[n - 1];
    for (uint32_t k = n + 2; k < uPairs; ++k)
        pair(k, last.vLeft, last.vRight, last.u - m_fWakeScroll, 0x00FFFFFFu, 1.0f);
}

void CGrxShip::UpdateReflection()
{
    if (m_pReflection == nullptr || !m_bReflectionShown)
        return;
    // Each update takes off 0.05, so a reflection at 1 is gone after about 20 updates.
    if (m_bReflectionFading)
        m_fReflectionAlpha -= 0.05f;
    m_pReflection->SetAlpha(m_fReflectionAlpha);
    const TVector3 forward = TransformVector({0.0f, 0.0f, 1.0f}, m_WorldMatrix);
    // Stays at the origin when there is no scene or its camera does not offer this interface.
    TVector3 camera{0.0f, 0.0f, 0.0f};
    if (const CGrxScene* pScene = GetScene())
        if (const auto* pCamera = dynamic_cast<const IGrxCamera*>(pScene->GetCamera()))
            camera = pCamera->GetPosition();
    // The forward direction is flattened so that the reflection lies level whatever the pitch.
    m_pReflection->LayAlong(GetPosition(), {forward.x, 0.0f, forward.z}, m_fMarkerLength, camera);
    if (m_fReflectionAlpha <= 0.0f)
    {
        m_pReflection->m_bVisible = false;
        // Clearing the flag ends the updates at the early return above, so the alpha stops
        // falling.
        m_bReflectionShown = false;
    }
}

void CGrxShip::UpdateEffects()
{
    PruneDeckEffects();
    for (size_t k = 0; k < m_vDeckEffects.size(); ++k)
    {
        TVector3 at{};
        // The place in the list chooses the point: the first effect rides point 1, the second
        // point 2. An effect with no matching point keeps its last position.
        if (GetEffectPoint(static_cast<int32_t>(k + 1), at, true))
            PlaceEffect(m_vDeckEffects[k], m_WorldMatrix, at);
    }
    for (SBreaker& breaker : m_vBreakers)
    {
        // An effect that has ended by itself frees its breaker, which lets StartBreaker run it
        // again. The check must come before the pointer is used below.
        if (breaker.pEffect == nullptr || !IsLive(breaker.pEffect))
        {
            breaker.pEffect = nullptr;
            breaker.bActive = false;
            continue;
        }
        if (breaker.bActive && breaker.pEffect->IsVisible())
            PlaceEffect(breaker.pEffect, m_WorldMatrix, TransformPoint(breaker.vPos, m_WorldMatrix));
    }
}

void CGrxShip::UpdateFiringLines()
{
    const int32_t iMainDeck = GetMainDeck();
    for (int32_t iSide = 0; iSide < 2; ++iSide)
    {
        const auto i = static_cast<size_t>(iSide);
        COceanStrip* pLines = m_apFiringLines[i];
        if (pLines == nullptr)
            continue;
        m_aFaders[i].Advance();
        const float fFade = m_aFaders[i].Get();
        // A line no longer wanted is still drawn until its fade reaches zero.
        if (!m_abLinesWanted[i] && fFade <= 0.0f)
        {
            pLines->m_bVisible = false;
            continue;
        }
        pLines->m_bVisible = true;
        std::vector<SOceanStripVertex>& vertices = pLines->Vertices();
        TVector3 p{0.0f, 0.0f, 0.0f};
        // A line past the last gun (a strip made with room for it) starts where that gun's did: it closes
        // the cone's outline.
        for (uint32_t k = 1; 2 * k <= vertices.size(); ++k)
        {
            for (const SShipCannon& cannon : m_Markers.vCannons)
                if (cannon.iSide == iSide && cannon.iDeck == iMainDeck && cannon.iNumber == static_cast<int32_t>(k))
                {
                    p = cannon.vPos;
                    break;
                }
            SOceanStripVertex& first = vertices[2 * (k - 1)];
            SOceanStripVertex& second = vertices[2 * (k - 1) + 1];
            if (k - 1 >= m_aTargets[i].size())
            {
                // No target for this gun: the line is not drawn.
                first.uColour = second.uColour = 0;
                continue;
            }
            const TVector3& t = m_aTargets[i][k - 1];
            const TVector3 dir = Normalised({t.x - p.x, t.y - p.y, t.z - p.z});
            // The line starts 1000 units out from the gun: with the gun at x 200 and its target at
            // x 5200, it runs from 1200 to 5200. The base matrix keeps the lines steady while the
            // hull rolls.
            const TVector3 a = TransformPoint({p.x + dir.x * 1000.0f, p.y + dir.y * 1000.0f, p.z + dir.z * 1000.0f},
                                              m_BaseMatrix);
            const TVector3 b = TransformPoint(t, m_BaseMatrix);
            const uint32_t uA = ScaleAlpha(m_auStartColour[i], fFade);
            const uint32_t uB = ScaleAlpha(m_auEndColour[i], fFade);
            if (iSide == 0)
            {
                SetVertex(first, a, 0.0f, 0.0f, uA, 0.0f, 0.0f);
                SetVertex(second, b, 0.0f, 1.0f, uB, 0.0f, 0.0f);
            }
            else
            {
                // The second side stores its two ends in the opposite order, and each colour moves
                // with its end so that the start colour stays near the gun.
                SetVertex(first, b, 0.0f, 0.0f, uB, 0.0f, 0.0f);
                SetVertex(second, a, 0.0f, 1.0f, uA, 0.0f, 0.0f);
            }
        }
    }
}

void RegisterShipKinds()
{
    // The nothrow form makes a creator return null when memory runs out instead of throwing.
    SetKindCreator(kGrxShip, []() -> CGrxObject* { return new (std::nothrow) CGrxShip; });
    SetKindCreator(kGrxCrewModel, []() -> CGrxObject* { return new (std::nothrow) CGrxCrewModel; });
}
} // namespace game
