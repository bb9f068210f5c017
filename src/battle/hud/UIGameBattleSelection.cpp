// The battle screen's selection: the troop selection records, the drag box over the battlefield and the
// hot keys of the selection and the minimap.
#include "battle/hud/HudGroups.h"
#include "battle/hud/UIGameBattleMain.h"

bool CUIGameBattleMain::ValidateSelection(sUIMsg&) const
{
    return false;
}

void CUIGameBattleMain::ApplySelection(const sUIMsg&) {}

void CUIGameBattleMain::UpdateDragBox(const sUIMsg&) {}

void CUIGameBattleMain::EndDrag(const sUIMsg&) {}

void CUIGameBattleMain::CancelDrag() {}

void CUIGameBattleMain::SelectInBox() {}

void CUIGameBattleMain::ClearSelection() {}

void CUIGameBattleMain::UnselectAll() {}

void CUIGameBattleMain::ToggleMinimap() {}

#include "platform/Safeguards.h"
