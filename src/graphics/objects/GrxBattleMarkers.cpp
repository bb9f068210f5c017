// The HUD icon's grow and shrink, the troop flag's pulse and icon row, and the pooled slot markers' fade.
#include "graphics/objects/GrxBattleMarkers.h"

#include "core/math/Angles.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/ModelCache.h"
#include "render/scene/GrxCamera.h"

#include <cmath>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Animates three kinds of battle marker, one step for each Update call: an icon that scales in and
// out, a troop flag that pulses and carries a row of icons, and pools of placement markers that
// fade. The other methods mostly set a mode, visibility or position, and Update carries the modes
// forward. Icons and pooled markers are separate scene objects, created hidden and handed back to
// the scene in ReleaseResources. The pulse declared here is shared by the flags: a highlighted
// flag writes it, and a newly highlighted one starts from it.
SFlagPulse g_sharedPulse;

// The way from 1.0 to 1.4 takes 0.4 / 0.0004 = 1000 ms, and the way back as long.
constexpr float kPulseRate = 0.0004f; ///< pulse scale per millisecond
constexpr float kPulseTop = 1.4f;
constexpr float kMarkerFadeMs = 400.0f;
constexpr float kMarkerHideBelow = 0.1f;

/// A kind-0 object of the scene loaded with the file, hidden; null without a scene.
CGrxStaticModel* CreateHiddenModel(const char* pszFile)
{
    CGrxScene* pScene = GetScene();
    auto* pModel =
        pScene != nullptr ? static_cast<CGrxStaticModel*>(pScene->CreateObject(kGrxStaticModel)) : nullptr;
    if (pModel == nullptr)
        return nullptr;
    // The load result is not examined here, so a non-null return means the object exists, not that
    // its file was found.
    pModel->Load(StrHandle(pszFile), kCacheFreeAtShutdown);
    pModel->SetVisible(false);
    return pModel;
}

void GiveBack(CGrxObject* pObject)
{
    if (CGrxScene* pScene = GetScene())
        pScene->ReleaseObject(pObject);
}
} // namespace

// Kind 13.

bool CGrxHudIcon::Load(const StrHandle& name, uint32_t flags)
{
    CGrxStaticModel::Load(name, flags);
    return GetModel() != nullptr;
}

void CGrxHudIcon::ShowIcon(bool bRestart)
{
    // Without a restart the icon turns round from its present size. From the minimum it takes four
    // Updates: 0.45, 0.7, 0.95, then 1.2 cut to 1.0.
    if (bRestart)
        m_fScale = m_fMinScale;
    SetVisible(true);
    m_iMode = kGrowing;
}

void CGrxHudIcon::HideIcon(bool bRestart)
{
    if (bRestart)
        m_fScale = m_fMaxScale;
    // An icon already resting at the minimum stays hidden instead of showing for one frame. The
    // exact comparison works because Update assigns m_fMinScale itself when shrinking ends.
    SetVisible(m_fScale != m_fMinScale);
    m_iMode = kShrinking;
}

void CGrxHudIcon::Update()
{
    // Noted before the mode can fall to kStill, so the clamped end size is still passed to
    // SetScale on the last step.
    const bool bScaling = m_iMode == kGrowing || m_iMode == kShrinking;
    if (m_iMode == kGrowing)
    {
        m_fScale += m_fStep;
        if (m_fScale >= m_fMaxScale)
        {
            m_fScale = m_fMaxScale;
            m_iMode = kStill;
        }
    }
    else if (m_iMode == kShrinking)
    {
        m_fScale -= m_fStep;
        if (m_fScale <= m_fMinScale)
        {
            m_fScale = m_fMinScale;
            m_iMode = kStill;
            SetVisible(false);
        }
    }
    if (bScaling)
        SetScale({m_fScale, m_fScale, m_fScale});
    CGrxStaticModel::Update();
}

// Kind 14.

const char* const kFlagIconModels[7] = {
    "Game\\UI\\ModeloBatalla\\Iconos3d\\IconosBanderas\\Coraza.V3D",
    "Game\\UI\\ModeloBatalla\\Iconos3d\\IconosBanderas\\Huellas.V3D",
    "Game\\UI\\ModeloBatalla\\Iconos3d\\IconosBanderas\\HuellasAmarillo.V3D",
    "Game\\UI\\ModeloBatalla\\Iconos3d\\IconosBanderas\\Catalejo.V3D",
    "Game\\UI\\ModeloBatalla\\Iconos3d\\IconosBanderas\\PistolaAmarillo.V3D",
    "Game\\UI\\ModeloBatalla\\Iconos3d\\IconosBanderas\\PistolaNaranja.V3D",
    "Game\\UI\\ModeloBatalla\\Iconos3d\\IconosBanderas\\PistolaRojo.V3D",
};

const SFlagPulse& GetSharedFlagPulse()
{
    return g_sharedPulse;
}

void ResetSharedFlagPulse()
{
    g_sharedPulse = SFlagPulse{};
}

bool CGrxTroopFlag::Load(const StrHandle& name, uint32_t flags)
{
    CGrxAnimatedModel::Load(name, flags);
    for (int i = 0; i < kIconCount; ++i)
        if (m_apIcons[static_cast<size_t>(i)] == nullptr)
            m_apIcons[static_cast<size_t>(i)] = CreateHiddenModel(kFlagIconModels[i]);
    return GetModel() != nullptr;
}

void CGrxTroopFlag::ReleaseResources()
{
    CGrxAnimatedModel::ReleaseResources();
    for (CGrxStaticModel*& pIcon : m_apIcons)
    {
        GiveBack(pIcon);
        // Cleared so that GetIcon and PlaceIcons skip the returned object and a later Load creates
        // a new one.
        pIcon = nullptr;
    }
}

void CGrxTroopFlag::SetVisible(bool bVisible)
{
    CGrxAnimatedModel::SetVisible(bVisible);
    // The icons are scene objects of their own, so hiding the flag has to hide them one by one.
    if (!bVisible)
        for (CGrxStaticModel* pIcon : m_apIcons)
            if (pIcon != nullptr)
                pIcon->SetVisible(false);
}

void CGrxTroopFlag::ShowStatusIcon(int index, bool bShow)
{
    if (CGrxStaticModel* pIcon = GetIcon(index))
        pIcon->SetVisible(bShow);
}

void CGrxTroopFlag::SetFireIcon(int kind)
{
    // A value such as 0 does not clear the fire icons; ShowFireIcons(false) does.
    if (kind < 4 || kind > 6)
        return;
    for (int i = 4; i <= 6; ++i)
        ShowStatusIcon(i, i == kind);
}

void CGrxTroopFlag::ShowFireIcons(bool bShow)
{
    // With true, icons 4, 5 and 6 show together, unlike SetFireIcon, which leaves one.
    for (int i = 4; i <= 6; ++i)
        ShowStatusIcon(i, bShow);
}

void CGrxTroopFlag::SetHighlighted(bool bOn)
{
    // A repeated request must not pull the flag back to the shared pulse or restart its return to
    // normal size.
    if (bOn == m_bHighlighted)
        return;
    m_bHighlighted = bOn;
    if (bOn)
    {
        // While no flag is highlighted the shared pulse keeps its last value, and the next flag
        // starts from there.
        m_iPulseMode = g_sharedPulse.iMode;
        m_fPulseScale = g_sharedPulse.fScale;
    }
    else
        m_iPulseMode = kPulseReturning;
}

void CGrxTroopFlag::Update()
{
    const float step = GetFrameTiming().fFrameMs * kPulseRate;
    // Noted before the switch so that the final 1.0 is applied in the step that ends the pulse.
    const bool bPulsing = m_iPulseMode != kPulseNone;
    switch (m_iPulseMode)
    {
    case kPulseGrowing:
        m_fPulseScale += step;
        if (m_fPulseScale >= kPulseTop)
        {
            m_fPulseScale = kPulseTop;
            m_iPulseMode = kPulseShrinking;
        }
        break;
    case kPulseShrinking:
    case kPulseReturning:
        m_fPulseScale -= step;
        if (m_fPulseScale <= 1.0f)
        {
            m_fPulseScale = 1.0f;
            // A highlighted flag at the bottom of its pulse grows again; one returning after its
            // highlight ended stops at normal size.
            m_iPulseMode = m_iPulseMode == kPulseShrinking && m_bHighlighted ? kPulseGrowing : kPulseNone;
        }
        break;
    default:
        break;
    }
    if (bPulsing)
        SetScale({m_fPulseScale, m_fPulseScale, m_fPulseScale});
    // Written after this flag's own step, so a flag joining later picks up the advanced phase.
    // With several highlighted flags the last one updated wins.
    if (m_bHighlighted)
        g_sharedPulse = {m_iPulseMode, m_fPulseScale};
    CGrxAnimatedModel::Update();
    PlaceIcons();
}

void CGrxTroopFlag::PlaceIcons()
{
    // Without a camera there is no line of sight to face: icons and flag keep their placement.
    CGrxCameraNode* pCamera = GetCurrentCamera();
    if (pCamera == nullptr)
        return;
    const TVector3 eye = *pCamera->GetWorldPosition();
    const TVector3& at = GetDrawnPosition();
    // Heading from the flag to the camera, with 0 along +z. The models are given the heading half
    // a turn away from it.
    const float a = std::atan2(eye.x - at.x, eye.z - at.z);
    const float yaw = AngleWrap2Pi(a - kPi);
    // The row can be centred only once the number of visible icons is known.
    int visible = 0;
    for (const CGrxStaticModel* pIcon : m_apIcons)
        if (pIcon != nullptr && pIcon->IsVisible())
            ++visible;
    // The row runs across the line of sight: the lateral axis of the heading towards the camera.
    const float across = std::cos(a), acrossZ = -std::sin(a);
    // Position of the first icon on a centred row: with spacing 300, three icons start at 150 -
    // 450 = -300 and stand at -300, 0 and 300; a single icon stands at 0.
    float offset = m_fSpacing * 0.5f - static_cast<float>(visible) * m_fSpacing * 0.5f;
    const float height = m_fIconHeight + (m_bHighlighted ? m_fHighlightHeight : 0.0f);
    for (CGrxStaticModel* pIcon : m_apIcons)
    {
        if (pIcon == nullptr || !pIcon->IsVisible())
            continue;
        pIcon->SetPosition({at.x + offset * across, at.y + height, at.z + offset * acrossZ});
        pIcon->SetYawNow(yaw);
        offset += m_fSpacing;
    }
    // The flag turns as well, even when no icon is visible.
    SetYawNow(yaw);
}

// Kind 15.

const char* const kPlacementMarkerModels[3] = {
    "Game\\UI\\ModeloBatalla\\Iconos3d\\PosTropas\\SelectorTropaGreen.V3D",
    "Game\\UI\\ModeloBatalla\\Iconos3d\\PosTropas\\SelectorCaballoGreen.V3D",
    "Game\\UI\\ModeloBatalla\\Iconos3d\\PosTropas\\SelectorCanonGreen.V3D",
};

void CGrxPlacementMarkers::CreatePools(uint32_t infantry, uint32_t infantryExtra, uint32_t cavalry,
                                       uint32_t cavalryExtra, uint32_t artillery, uint32_t artilleryExtra)
{
    // A second set would orphan the first pools' objects.
    if (m_bPoolsCreated)
        return;
    const uint32_t counts[3] = {infantry, cavalry, artillery};
    for (size_t kind = 0; kind < 3; ++kind)
    {
        m_aPools[kind].reserve(counts[kind]);
        // Markers that cannot be created are left out, so a pool may be smaller than its count but
        // holds no null.
        for (uint32_t i = 0; i < counts[kind]; ++i)
            if (CGrxStaticModel* pMarker = CreateHiddenModel(kPlacementMarkerModels[kind]))
                m_aPools[kind].push_back(pMarker);
    }
    // Stays set after ReleaseResources, so one object fills its pools once in its life.
    m_bPoolsCreated = true;
    // The extra counts enlarge this reserve alone: 10 infantry and 5 extra make 10 markers but
    // room for 15 entries.
    m_vPlaced.reserve(static_cast<size_t>(infantry) + infantryExtra + cavalry + cavalryExtra + artillery +
                      artilleryExtra);
}

void CGrxPlacementMarkers::AddMarker(const TVector3& position, int kind)
{
    if (kind < 0 || kind > 2)
        return;
    for (CGrxStaticModel* pMarker : m_aPools[static_cast<size_t>(kind)])
        if (!pMarker->IsVisible())
        {
            pMarker->SetPosition(position);
            pMarker->SetVisible(true);
            // MoveMarker's index is the order of successful calls here; a call that finds no free
            // marker adds no entry and shifts no index.
            m_vPlaced.push_back({position, pMarker});
            return;
        }
}

void CGrxPlacementMarkers::MoveMarker(uint32_t index, const TVector3& position)
{
    if (index >= m_vPlaced.size())
        return;
    SPlaced& placed = m_vPlaced[index];
    placed.position = position;
    placed.pObject->SetPosition(position);
    // Moving also shows the marker again if a finished fade had hidden it.
    placed.pObject->SetVisible(true);
}

void CGrxPlacementMarkers::ShowMarkers()
{
    // Shows nothing by itself: it stops a running fade, because Update returns in this mode.
    m_iFadeMode = kFadeShown;
    m_bFirstFadeDone = false;
}

void CGrxPlacementMarkers::FadeOutMarkers()
{
    m_iFadeMode = kFadeFading;
    m_bFirstFadeDone = false;
}

void CGrxPlacementMarkers::Update()
{
    if (m_iFadeMode != kFadeFading)
        return;
    // Counts Update calls, not time: from 1.0 in steps of 0.001, the 0.1 limit is reached after
    // about 900 fading calls.
    m_fCountdown += m_fFadeStep;
    for (SPlaced& placed : m_vPlaced)
    {
        if (!m_bFirstFadeDone)
            placed.pObject->FadeAlpha(0.0f, kMarkerFadeMs);
        else if (placed.pObject != nullptr && m_fCountdown <= kMarkerHideBelow)
        {
            placed.pObject->SetVisible(false);
            // The loop goes on after the mode changes, so the remaining markers are hidden in the
            // same pass.
            m_iFadeMode = kFadeDone;
        }
    }
    // Set after the loop, so the first pass starts the fade on every placed marker.
    m_bFirstFadeDone = true;
}

void CGrxPlacementMarkers::ReleaseResources()
{
    if (m_bPoolsCreated)
        for (std::vector<CGrxStaticModel*>& pool : m_aPools)
        {
            for (CGrxStaticModel* pMarker : pool)
                GiveBack(pMarker);
            pool.clear();
        }
    // These entries borrow pointers from the pools, which have already handed the objects back, so
    // they are just dropped.
    m_vPlaced.clear();
    m_vPlaced.shrink_to_fit();
}
} // namespace game
