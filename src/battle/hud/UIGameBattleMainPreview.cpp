// The battle screen's 3-D feedback: the orientation arrow, the formation previews, the click effect, the
// selector models and the script circles drawn on the ground.
#include "battle/hud/UIGameBattleMain.h"

#include "battle/hud/HudGroups.h"
#include "battle/hud/HudMarkers.h"
#include "battle/hud/HudTroops.h"

#include <algorithm>

// Keeps the list of script circles by ID; the marker, arrow, preview and click methods leave the
// screen's state as it is, and the two that return a preview marker return null. Adding a circle
// refuses an ID already in the list, and removing one relies on that by erasing a single match.
void CUIGameBattleMain::StartMarkers() {}

void CUIGameBattleMain::ReleaseMarkers() {}

void CUIGameBattleMain::UpdateMarkers() {}

void CUIGameBattleMain::DrawCircles3D() const {}

void CUIGameBattleMain::ShowArrow(bool bShow, bool bFadeMarker)
{
    (void)bShow;
    (void)bFadeMarker;
}

void CUIGameBattleMain::SetArrow(const TVector3& pos, float fHeading)
{
    (void)pos;
    (void)fHeading;
}

IHudPreviewMarker* CUIGameBattleMain::NewPreviewMarker()
{
    return nullptr;
}

void CUIGameBattleMain::FadeCurrentPreview() {}

IHudPreviewMarker* CUIGameBattleMain::ActivePreview()
{
    return nullptr;
}

void CUIGameBattleMain::PreviewFormation(const TVector3& pos, float fHeading, bool bThrottled, bool bUsePath)
{
    (void)pos;
    (void)fHeading;
    (void)bThrottled;
    (void)bUsePath;
}

void CUIGameBattleMain::LayOutTroop(uint32_t uIDTropa, float fX, float fZ, float fHeading, bool bSobrescribir,
                                    uint32_t& uSlot)
{
    (void)uIDTropa;
    (void)fX;
    (void)fZ;
    (void)fHeading;
    (void)bSobrescribir;
    (void)uSlot;
}

void CUIGameBattleMain::ShowSinglePreview(const TVector3& startPos)
{
    (void)startPos;
}

void CUIGameBattleMain::PlayClickEffect(const TVector3& point)
{
    (void)point;
}

void CUIGameBattleMain::AddCircle3D(uint32_t uID, float fX, float fZ, float fRadius)
{
    // The first circle with an ID wins: adding ID 7 with radius 100 and then ID 7 with radius 200
    // leaves the radius at 100. To move or resize a circle, remove it first.
    for (const SCircle3D& circle : m_Circles)
        if (circle.uID == uID)
            return;
    m_Circles.push_back({uID, fX, fZ, fRadius});
}

void CUIGameBattleMain::RemoveCircle3D(uint32_t uID)
{
    const auto it =
        std::find_if(m_Circles.begin(), m_Circles.end(), [uID](const SCircle3D& c) { return c.uID == uID; });
    // An unknown ID is ignored; the test is needed because erasing the end iterator is undefined.
    if (it != m_Circles.end())
        m_Circles.erase(it);
}

#include "platform/Safeguards.h"
