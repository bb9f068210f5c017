// The troop control bar.
#include "battle/hud/panels/UIC_BarraControlTropa.h"

#include "app/input/InputEvents.h"
#include "battle/hud/panels/UIC_PanelOrdenesCombate.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_Boton.h"
#include "ui/framework/service/UIChildControl.h"

// Wraps the troop orders panel: calls on the bar are passed down to the panel, and the panel's
// button messages are passed up with the bar as their sender. Start creates the panel, and until
// it has succeeded the calls that need the panel do nothing or answer 0 or false. The controller
// may be set before or after Start, since both paths hand it to the panel. Which groups of orders
// are enabled is decided by the Enable and Disable methods, which go through SetOrderGroups.
CUIC_BarraControlTropa::CUIC_BarraControlTropa(CProc* pParent) : CUIC(pParent) {}

CUIC_BarraControlTropa::~CUIC_BarraControlTropa()
{
    // The panel is a child control, so the pointer is only forgotten here, not deleted.
    m_pPanelOrdenesTropa = nullptr;
}

bool CUIC_BarraControlTropa::Start(const CSBNode& params)
{
    if (CUIC::Start(params))
    {
        m_pPanelOrdenesTropa =
            CreateChildControl<CUIC_PanelOrdenesCombateTropa>("UIC_PANELORDENESCOMBATETROPA", this);
        const CSBNode panel = params.GetChild("PANEL_ORDENES_TROPA");
        if (m_pPanelOrdenesTropa != nullptr && !panel.IsEmpty() && m_pPanelOrdenesTropa->Start(panel))
        {
            // A controller set before Start had no panel to go to, so it is handed on now.
            if (m_UIGameBattleMain != nullptr)
                m_pPanelOrdenesTropa->SetUIGameBattleMain(m_UIGameBattleMain);
            m_uIDPlayer = 0;
            return m_bInit;
        }
    }
    // Reached when the base start, the panel's creation, its parameters or its own start failed.
    // The child is killed before the bar itself is stopped.
    KillChild(m_pPanelOrdenesTropa);
    Stop();
    return false;
}

void CUIC_BarraControlTropa::Stop()
{
    if (m_bInit)
        m_pPanelOrdenesTropa = nullptr;
    CUIC::Stop();
}

void CUIC_BarraControlTropa::Resume()
{
    CUIC::Resume();
    if (m_pPanelOrdenesTropa != nullptr)
        m_pPanelOrdenesTropa->Resume();
}

void CUIC_BarraControlTropa::Suspend()
{
    CUIC::Suspend();
    if (m_pPanelOrdenesTropa != nullptr)
        m_pPanelOrdenesTropa->Suspend();
}

void CUIC_BarraControlTropa::SetActive(bool bActive)
{
    if (m_pPanelOrdenesTropa != nullptr)
        m_pPanelOrdenesTropa->SetActive(bActive);
    CUIC::SetActive(bActive);
}

void CUIC_BarraControlTropa::OnChildMessage(sUIMsg& msg)
{
    // Works on a copy, so the child's message stays unchanged. Pointer entry and selection go up
    // as they came; messages of other kinds are dropped by the default case.
    sUIMsg out = msg;
    switch (msg.uMsg)
    {
    case MSG_MOUSE_ENTER:
    case MSG_GAME_BUTTON_SELECT:
        break;
    case MSG_GAME_BUTTON_DOWN:
    case MSG_GAME_BUTTON_RELEASE:
        // The bar takes the sender's place, so the button's id moves to parameter 1. Parameter 2
        // keeps only its low byte: 0x1234 becomes 0x34.
        out.uSender = m_uFliID;
        out.Param(1) = msg.uSender;
        out.Param(2) = msg.Param(2) & 0xFFu;
        break;
    default:
        return;
    }
    SendMessage(out);
}

void CUIC_BarraControlTropa::SetUIGameBattleMain(IBattleHudController* pController)
{
    m_UIGameBattleMain = pController;
    if (m_pPanelOrdenesTropa != nullptr)
        m_pPanelOrdenesTropa->SetUIGameBattleMain(pController);
}

void CUIC_BarraControlTropa::RefreshOrders(const IHudGroups* pGrupos, bool)
{
    if (m_bIsActive && m_pPanelOrdenesTropa != nullptr)
        m_pPanelOrdenesTropa->RefreshOrders(pGrupos);
}

uint32_t CUIC_BarraControlTropa::GetAttackMode() const
{
    if (m_pPanelOrdenesTropa == nullptr)
        return 0;
    // Tested first, so melee wins if both buttons are pressed.
    if (m_pPanelOrdenesTropa->IsButtonPressed(FourCC("BACC")))
        return 2;
    return m_pPanelOrdenesTropa->IsButtonPressed(FourCC("BADI")) ? 1 : 0;
}

uint32_t CUIC_BarraControlTropa::GetGoToMode() const
{
    return m_pPanelOrdenesTropa != nullptr && m_pPanelOrdenesTropa->IsButtonPressed(FourCC("BIRA")) ? 3 : 0;
}

bool CUIC_BarraControlTropa::IsButtonPressed(uint32_t uId) const
{
    return m_pPanelOrdenesTropa != nullptr && m_pPanelOrdenesTropa->IsButtonPressed(uId);
}

void CUIC_BarraControlTropa::SetReinforcementsAvailable(bool bAvailable)
{
    if (m_pPanelOrdenesTropa != nullptr)
        m_pPanelOrdenesTropa->SetReinforcementsAvailable(bAvailable);
}

void CUIC_BarraControlTropa::SetOrderGroups(bool bTacticas, bool bFormaciones, bool bAcciones)
{
    if (m_pPanelOrdenesTropa != nullptr)
        m_pPanelOrdenesTropa->SetOrderGroups(bTacticas, bFormaciones, bAcciones);
}

void CUIC_BarraControlTropa::EnableTacticsOnly()
{
    SetOrderGroups(true, false, false);
}

void CUIC_BarraControlTropa::EnableAllOrders()
{
    SetOrderGroups(true, true, true);
}

void CUIC_BarraControlTropa::EnableFormationsOnly()
{
    SetOrderGroups(false, true, false);
}

void CUIC_BarraControlTropa::EnableFormationsAndActions()
{
    SetOrderGroups(false, true, true);
}

void CUIC_BarraControlTropa::EnableAllOrdersAndRefresh(const IHudGroups* pGrupos)
{
    // SetOrderGroups copes with a missing panel, but the refresh below would go through the null
    // pointer.
    if (m_pPanelOrdenesTropa == nullptr)
        return;
    SetOrderGroups(true, true, true);
    // Calls the panel directly and not the bar's RefreshOrders, which does nothing while the bar
    // is inactive.
    m_pPanelOrdenesTropa->RefreshOrders(pGrupos);
}

void CUIC_BarraControlTropa::DisableAllOrdersAndRefresh(const IHudGroups* pGrupos)
{
    if (m_pPanelOrdenesTropa == nullptr)
        return;
    SetOrderGroups(false, false, false);
    // As when enabling, the refresh follows the change of groups and runs even on an inactive bar.
    m_pPanelOrdenesTropa->RefreshOrders(pGrupos);
}

int32_t SetControlsPriority(CUIC* const* pBegin, CUIC* const* pEnd, int32_t iPriority)
{
    for (CUIC* const* p = pBegin; p != pEnd; ++p)
        if (*p != nullptr)
            (*p)->SetPriority(iPriority);
    return iPriority;
}

void SetCurrentButton(CUIC_Boton*& pCurrent, CUIC_Boton* pButton)
{
    // Choosing the current button again must change nothing; without this test it would be
    // released while still current.
    if (pCurrent == pButton)
        return;
    if (pCurrent != nullptr)
        pCurrent->Release();
    // The new button is only recorded, not pressed. Null leaves the group without a current button
    // after the old one's release.
    pCurrent = pButton;
}

void SetCurrentButtonInArea(const CUIC_Boton* pCurrent, CUIC_Boton* pButton, bool bInArea)
{
    // A button that is not the current one is left alone, as is a null button.
    if (pButton != nullptr && pButton == pCurrent)
        pButton->SetInAreaFlag(bInArea);
}

#include "platform/Safeguards.h"
