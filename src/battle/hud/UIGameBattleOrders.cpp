// The battle screen's orders: the right-button capture and its dragged facing, the order records handed to
// the human player, the HUD's own move issue and the move commands of a network battle.
#include "battle/hud/HudGroups.h"
#include "battle/hud/UIGameBattleMain.h"
#include "core/math/Ray.h"

bool CUIGameBattleMain::GroundPoint(const CRay& ray, TVector3& point) const
{
    const IHudBattlefield* pCampo = m_Campo.Get();
    if (pCampo != nullptr && (pCampo->NavIntersectRay(ray, point) || pCampo->CastTerrainRay(ray, point)))
        return true;
    point = TVector3{};
    return false;
}

void CUIGameBattleMain::BeginMoveCapture(uint32_t, uint32_t) {}

void CUIGameBattleMain::DragOrientation(const sUIMsg&) {}

bool CUIGameBattleMain::BuildRightOrder(const sUIMsg&, sUIMsg&)
{
    return false;
}

bool CUIGameBattleMain::BuildLeftOrder(const sUIMsg&, sUIMsg&)
{
    return false;
}

void CUIGameBattleMain::IssueMoveOrders(const std::vector<SHudMoveTarget>&, bool) {}

void CUIGameBattleMain::ExecuteNetOrders() {}

void CUIGameBattleMain::OnNetMessages(uint8_t) {}

#include "platform/Safeguards.h"
