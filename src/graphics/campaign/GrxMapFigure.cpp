// Campaign map figures: loading the figure with its flag, pedestal, shadow, volumes, ring and icons; the
// glide, the ring's turn and the icon stack drawn each frame.
#include "graphics/campaign/GrxMapFigure.h"

#include "graphics/campaign/MapNodes.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "render/scene/AnimController.h"
#include "render/scene/GrxAnimation.h"
#include "render/scene/GrxModel.h"
#include "render/scene/GrxSceneHelpers.h"

#include <algorithm>
#include <cmath>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// ShowIcon's index picks from this table, and Update stacks the shown icons in the same order, the
// first lowest.
constexpr const char* kFigureIcons[CGrxMapFigure::kIconCount] = {
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoSinTropas\\IconoSinTropas.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoRefuerzo\\IconoRefuerzo.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\CruzRoja\\IconoCruzRoja.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoReparacionDeBarco\\ReparacionDeBarco.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\CruzAzul\\IconoCruzAzul.V3D",
    "Game\\GameModes\\Gestion\\Iconos3D\\IconoReparacionDeBarcoRojo\\IconoReparacionDeBarcoRojo.V3D",
};
/// Figures stand this far above the ground they are placed on.
constexpr float kFigureLift = 5.0f;
/// The random start frame's scale: 1 / 32767.
constexpr float kRandScale = 0.00003051851f;
} // namespace

CGrxMapFigure::~CGrxMapFigure()
{
    // For a kind 24 figure the derived destructor has already released everything once, so a
    // release must leave the object fit to be released again.
    CGrxMapFigure::ReleaseResources();
}

CGrxNode* CGrxMapFigure::GetNode()
{
    return m_pModel;
}

void CGrxMapFigure::ReleaseResources()
{
    m_Name = StrHandle();
    // The pedestal is a node inside the figure model, so the pointer is dropped along with it.
    m_pPedestal = nullptr;
    // The figure goes before the flag: it holds the flag's meshes, which the flag's controller drives.
    GiveBackMapModel(m_pModel);
    GiveBackMapModel(m_pFlag);
    m_flagFile.clear();
    GiveBackMapModel(m_pRing);
    GiveBackMapModel(m_pPickVolume);
    GiveBackMapModel(m_pHotSpot);
    for (SIcon& icon : m_aIcons)
    {
        GiveBackMapModel(icon.pModel);
        icon.bShown = false;
    }
}

// The order of the steps matters: the result animations are bound first, then the flag's meshes
// join the figure, and only then are textures replaced and nodes looked up. The scale, the hot
// spot flag and any running glide are left as they were.
bool CGrxMapFigure::Load(const char* pszModel, const char* pszTextureFolder)
{
    // This call is virtual, so a kind 24 figure also clears its animation set before a new model
    // comes in.
    ReleaseResources();
    const std::string model = pszModel != nullptr ? pszModel : "";
    m_Name = StrHandle(model.c_str());
    m_pModel = GetModelCache().LoadAnimatedModel(model.c_str(), kCacheFreeWhenUnused);
    if (m_pModel != nullptr)
    {
        OnModelLoaded(model);
        TakeFlag(model);
        if (pszTextureFolder != nullptr)
        {
            // The materials are cloned first so that the new textures go on this figure's own
            // copies, not on materials shared with other users of the model. The flag's meshes are
            // already in the tree by now.
            CloneSubtreeMaterials(m_pModel, true);
            RetextureSubtree(m_pModel, pszTextureFolder, true);
        }
        m_pPedestal = FindNodeNamed(m_pModel, "IdPeana");
        m_pPickVolume = GetModelCache().LoadModel(InsertBeforeExtension(model, "Vol").c_str(), kCacheFreeWhenUnused);
        m_pHotSpot =
            GetModelCache().LoadModel(InsertBeforeExtension(model, "HotSpot").c_str(), kCacheFreeWhenUnused);
        PrepareShadowNode(this, "Sombra*");
        m_pRing = GetModelCache().LoadModel(kFigureSelectorModel, kCacheFreeWhenUnused);
        for (uint32_t i = 0; i < kIconCount; ++i)
            m_aIcons[i].pModel = GetModelCache().LoadAnimatedModel(kFigureIcons[i], kCacheFreeWhenUnused);
    }
    // The owner's colour returns to black, so callers set it after loading. It may run before the
    // highlight is reset below, because black times either look is still black.
    SetOwnerColour(0xFF000000u);
    m_fRingAngle = 0.0f;
    m_bRingShown = false;
    m_bHighlightAllowed = true;
    m_bHighlighted = false;
    SetVisible(true);
    return true;
}

// Tries the numbers 1 to 5 and keeps the first for which the figure has a place node and the
// folder has a flag file. A model with only PosBandera3 takes Bandera3.V3D. If that file does not
// load, the search goes on with the next number.
void CGrxMapFigure::TakeFlag(const std::string& model)
{
    const std::string folder = FolderOf(model);
    for (uint32_t k = 1; k <= kFlagChoices; ++k)
    {
        const std::string digit = std::to_string(k);
        CGrxNode* pPlace = FindNodeNamed(m_pModel, ("PosBandera" + digit).c_str());
        if (pPlace == nullptr)
            continue;
        const std::string file = folder + "Bandera" + digit + ".V3D";
        m_pFlag = GetModelCache().LoadAnimatedModel(file.c_str(), kCacheFreeWhenUnused);
        if (m_pFlag == nullptr)
            continue;
        m_flagFile = file;
        // The flag takes its place node's matrix before its meshes are moved into the figure.
        m_pFlag->SetLocalMatrix(*pPlace->GetLocalMatrix());
        MoveChildren(m_pFlag, m_pModel, kGrxNodeGeometry, true);
        // The controller stays with the flag model although the meshes have left it. That is why
        // m_pFlag is kept and advanced in Update without being rendered itself.
        CAnimController* pController = m_pFlag->GetController();
        IGrxAnimation* pAnimation = pController != nullptr ? pController->GetAnimation() : nullptr;
        if (pAnimation != nullptr && pAnimation->GetFrameCount() > 0)
        {
            // Starts the flag at a random frame so that figures loaded together do not wave in
            // step. With 31 frames the last is 30, and a random 16384 gives 16384 * 30 / 32767,
            // cut to frame 15. The clamp below guards the top end against rounding.
            const float last = static_cast<float>(pAnimation->GetFrameCount() - 1);
            const auto uStart =
                static_cast<uint32_t>(static_cast<float>(MapGraphicsRand()) * last * kRandScale);
            if (pController->Play(pAnimation, std::min(uStart, pAnimation->GetFrameCount() - 1), kAnimLastFrame,
                                  0, kAnimLoopForever))
                pController->SetRateAndSpeed(pAnimation->GetFps(), 1.0f);
        }
        return;
    }
}

void CGrxMapFigure::ApplyColour(const SGrxColour& colour)
{
    SetSubtreeTint(m_pPedestal, colour.r, colour.g, colour.b, false);
}

// Icons fade with the figure only while they are shown. The ring and the hot spot are not touched.
void CGrxMapFigure::ApplyAlpha(float alpha, bool bChanged, bool bTranslucent)
{
    ApplyModelAlpha(m_pModel, alpha, bChanged, bTranslucent);
    for (const SIcon& icon : m_aIcons)
        if (icon.bShown)
            ApplyModelAlpha(icon.pModel, alpha, bChanged, bTranslucent);
}

// Keeps the colour as given, so that SetHighlightLook can apply it again with or without the grey.
// 0xFF8040FF becomes about 0.50, 0.25 and 1.0, or 0.36, 0.18 and 0.71 while highlighted.
void CGrxMapFigure::SetOwnerColour(uint32_t uColour)
{
    m_uOwnerColour = uColour;
    const float look = m_bHighlighted ? kMapHighlightGrey : 1.0f;
    SetColourNow(static_cast<float>((uColour >> 16) & 0xFFu) / 255.0f * look,
                 static_cast<float>((uColour >> 8) & 0xFFu) / 255.0f * look,
                 static_cast<float>(uColour & 0xFFu) / 255.0f * look);
}

// While highlighting is not allowed the call is ignored, switching off included, so a highlighted
// figure must be reset before it is disallowed.
void CGrxMapFigure::SetHighlightLook(bool bOn)
{
    if (!m_bHighlightAllowed || bOn == m_bHighlighted)
        return;
    if (m_pModel != nullptr)
    {
        SetSubtreePresetVariant(m_pModel, bOn, true);
        const float grey = bOn ? kMapHighlightGrey : 1.0f;
        SetSubtreeTint(m_pModel, grey, grey, grey, true);
        BuildSubtreeStates(m_pModel, true);
    }
    // The flag has to change before SetOwnerColour, which reads it. That call is needed because
    // the grey tint above went over the whole model and the pedestal must get its owner's colour
    // back.
    m_bHighlighted = bOn;
    SetOwnerColour(m_uOwnerColour);
}

// Restarts the clock, so 2.5 seconds gives a full glide of 2500 ms from now.
void CGrxMapFigure::SetMoveDuration(float seconds)
{
    m_fMoveElapsedMs = 0.0f;
    m_fMoveDurationMs = seconds * 1000.0f;
    // Written as a negated comparison so that NaN ends the glide too, like zero and negative
    // values. Setting the position and yaw to themselves drops what was left of the move.
    if (!(m_fMoveDurationMs > 0.0f))
    {
        m_fMoveDurationMs = 0.0f;
        SetPosition(GetPosition());
        SetYawNow(GetYaw());
    }
}

// Negative indices are rejected before the cast to unsigned. The flags are cleared on release, so
// they do not carry over to a newly loaded model.
void CGrxMapFigure::ShowIcon(int32_t index, bool bShown)
{
    if (index >= 0 && static_cast<uint32_t>(index) < kIconCount)
        m_aIcons[static_cast<size_t>(index)].bShown = bShown;
}

// Advances the glide, places and animates the figure, then draws it with its ring, hot spot and
// icons. The glide and the colour changes go on even without a model.
void CGrxMapFigure::Update()
{
    const SGrxFrameTiming& timing = GetFrameTiming();
    float fraction = timing.fFraction;
    // During a glide the share of its own time replaces the frame fraction: 500 ms into 2000 ms
    // gives 0.25, however many logic steps have passed.
    if (m_fMoveDurationMs > 0.0f)
    {
        m_fMoveElapsedMs += timing.fFrameMs;
        fraction = m_fMoveElapsedMs / m_fMoveDurationMs;
        if (fraction >= 1.0f)
        {
            // At the end the figure is set on its target and the glide is switched off, so later
            // frames use the normal fraction again. The fraction goes back to 0 because a value
            // above 1 would carry the figure past its target.
            m_fMoveElapsedMs = 0.0f;
            m_fMoveDurationMs = 0.0f;
            SetPosition(GetPosition());
            SetYawNow(GetYaw());
            fraction = 0.0f;
        }
    }
    Interpolate(fraction);
    TVector3 at = GetDrawnPosition();
    at.y += kFigureLift;
    ApplyColourChanges();
    if (m_pModel == nullptr)
        return;
    TMatrix4 world;
    BuildDrawMatrix(world, at, GetDrawnAngles().y, &m_vScale);
    m_pModel->SetLocalMatrix(world);
    // The figure and its flag keep animating while hidden, so they have not fallen behind when
    // shown again. Icons, further down, advance only when drawn.
    AdvanceMapModel(m_pModel, timing.iFrameMs);
    AdvanceMapModel(m_pFlag, timing.iFrameMs);
    if (!IsVisible())
        return;
    m_pModel->Render(true, GetDrawFlag());
    // The ring is left out as soon as the figure is enlarged on any axis. Its angle also stands
    // still then.
    if (m_bRingShown && m_pRing != nullptr && m_vScale.x <= 1.0f && m_vScale.y <= 1.0f && m_vScale.z <= 1.0f)
    {
        m_fRingAngle = TurnMapRing(m_fRingAngle, timing.fFrameMs);
        TMatrix4 ring;
        BuildDrawMatrix(ring, at, m_fRingAngle, &m_vScale);
        m_pRing->SetLocalMatrix(ring);
        m_pRing->Render(true, GetDrawFlag());
    }
    if (m_bHotSpotShown && m_pHotSpot != nullptr)
    {
        m_pHotSpot->SetLocalMatrix(world);
        m_pHotSpot->Render(true, GetDrawFlag());
    }
    // Starts at the figure's own matrix and climbs by the height of each icon drawn, so hidden
    // icons take no room.
    TMatrix4 stack = world;
    for (const SIcon& icon : m_aIcons)
    {
        if (!icon.bShown || icon.pModel == nullptr)
            continue;
        icon.pModel->SetLocalMatrix(stack);
        AdvanceMapModel(icon.pModel, timing.iFrameMs);
        icon.pModel->Render(true, GetDrawFlag());
        stack.m[13] += BoxHeight(icon.pModel);
    }
}

// Kind 24.

void CGrxAnimatedMapFigure::OnModelLoaded(const std::string& model)
{
    // Runs inside Load, once m_pModel is set. The set is bound only when its file could be read;
    // otherwise it stays empty and PlayResultAnimation finds no entry.
    m_set.Clear();
    const std::string file = InsertBeforeExtension(model, "Ani");
    // Searching for a dot or a slash together makes sure that only a real extension is cut. In
    // "a.b/ArmyAni" the last hit is the slash, so the name is kept whole and ".sb" is appended.
    const size_t dot = file.find_last_of("./\\");
    const std::string sb =
        (dot != std::string::npos && file[dot] == '.' ? file.substr(0, dot) : file) + ".sb";
    if (m_set.ReadResultSet(sb.c_str()))
        m_set.Bind(m_pModel);
}

// The model goes first because its controller may still be playing an animation owned by the set.
void CGrxAnimatedMapFigure::ReleaseResources()
{
    CGrxMapFigure::ReleaseResources();
    m_set.Clear();
}

// An animation still running is not restarted, but one that has finished may be played again. An
// entry that does not loop plays once, and Update clears it afterwards.
void CGrxAnimatedMapFigure::PlayResultAnimation(uint32_t uId)
{
    const SAnimationEntry* pEntry = m_set.GetEntry(uId);
    CAnimController* pController = m_pModel != nullptr ? m_pModel->GetController() : nullptr;
    if (pEntry == nullptr || pEntry->pAnimation == nullptr || pController == nullptr ||
        (pController->GetAnimation() == pEntry->pAnimation && !pController->IsFinished()))
        return;
    if (pController->Play(pEntry->pAnimation, 0, kAnimLastFrame, pEntry->uWeight,
                          pEntry->bLoop ? kAnimLoopForever : 1))
        pController->SetRateAndSpeed(pEntry->pAnimation->GetFps(), 1.0f);
}

// Does nothing when there is no model or the model has no controller.
void CGrxAnimatedMapFigure::StopAnimation()
{
    if (CAnimController* pController = m_pModel != nullptr ? m_pModel->GetController() : nullptr)
        pController->ClearAnimation();
}

void CGrxAnimatedMapFigure::Update()
{
    CGrxMapFigure::Update();
    // Checked after the base update, which has advanced and drawn the figure, so the last frame of
    // a finished animation is still seen before it is cleared.
    CAnimController* pController = m_pModel != nullptr ? m_pModel->GetController() : nullptr;
    if (pController != nullptr && pController->GetAnimation() != nullptr && pController->IsFinished())
        StopAnimation();
}
} // namespace game
