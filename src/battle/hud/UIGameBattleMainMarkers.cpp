// The battle screen's waypoint markers, the occupation candidate with its flip key, the reinforcement button
// and the countdown text.
#include "battle/hud/UIGameBattleMain.h"

#include "battle/hud/HudGroups.h"
#include "battle/hud/HudTroops.h"
#include "battle/hud/UIC_BarraControlTropa.h"
#include "core/runtime/FourCC.h"

// Accepts the battle screen's calls for waypoint markers, the occupation candidate, the side flip,
// the reinforcement button and the countdown text, and returns without reading or changing any
// state of the screen. The methods share nothing and can be called in any order and with any
// arguments. The casts to void mark the parameters as deliberately unused, which keeps the
// compiler's unused-parameter warnings quiet.
void CUIGameBattleMain::AddWaypointMarker(float fX, float fZ, uint32_t uIDTropa)
{
    (void)fX;
    (void)fZ;
    (void)uIDTropa;
}

void CUIGameBattleMain::OnWaypointAdded(uint32_t uIDTropa, const float* pXZ)
{
    (void)uIDTropa;
    (void)pXZ;
}

void CUIGameBattleMain::RemoveWaypointMarker(uint32_t uIDTropa, uint32_t uIndice)
{
    (void)uIDTropa;
    (void)uIndice;
}

void CUIGameBattleMain::RemoveWaypointMarkers(uint32_t uIDTropa)
{
    (void)uIDTropa;
}

void CUIGameBattleMain::RebuildWaypointMarkers(bool bClear)
{
    (void)bClear;
}

void CUIGameBattleMain::ShowOccupationCandidate(uint32_t uEdificio, uint32_t uModulo)
{
    (void)uEdificio;
    (void)uModulo;
}

void CUIGameBattleMain::HideOccupationCandidate() {}

void CUIGameBattleMain::FlipOccupationSide(const sUIMsg& msg)
{
    (void)msg;
}

void CUIGameBattleMain::UpdateReinforcementButton(bool bKeep)
{
    (void)bKeep;
}

void CUIGameBattleMain::UpdateCountdownText() {}

#include "platform/Safeguards.h"
