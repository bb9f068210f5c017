// CUIC_BarraControlTropa: the troop control bar, the container of the troop orders panel; it relays the
// panel's button messages to the battle screen and lets the controller enable groups of orders, refresh
// them and ask which attack or movement button is pressed. Also the small helpers the screens share for
// groups of controls and buttons.
#pragma once

#include "ui/framework/service/UIC.h"

#include <cstdint>

class CUIC_Boton;
class CUIC_PanelOrdenesCombateTropa;
class IBattleHudController;
class IHudGroups;

class CUIC_BarraControlTropa final : public CUIC
{
public:
    explicit CUIC_BarraControlTropa(CProc* pParent);
    ~CUIC_BarraControlTropa() override;

    /// Builds the panel from "PANEL_ORDENES_TROPA" (required).
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    void SetUIGameBattleMain(IBattleHudController* pController);
    void SetPlayer(uint32_t uIDPlayer, uint32_t, uint32_t) { m_uIDPlayer = uIDPlayer; }
    /// Only while the bar is shown.
    void RefreshOrders(const IHudGroups* pGrupos, bool);
    /// 2 melee ("BACC") before 1 ranged ("BADI"), else 0.
    uint32_t GetAttackMode() const;
    /// 3 while "BIRA" is pressed, else 0.
    uint32_t GetGoToMode() const;
    bool IsButtonPressed(uint32_t uId) const;
    void SetReinforcementsAvailable(bool bAvailable);

    void EnableTacticsOnly();
    void EnableAllOrders();
    void EnableFormationsOnly();
    void EnableFormationsAndActions();
    void EnableAllOrdersAndRefresh(const IHudGroups* pGrupos);
    void DisableAllOrdersAndRefresh(const IHudGroups* pGrupos);

    CUIC_PanelOrdenesCombateTropa* GetPanel() const { return m_pPanelOrdenesTropa; }
    uint32_t GetPlayer() const { return m_uIDPlayer; }

private:
    void SetOrderGroups(bool bTacticas, bool bFormaciones, bool bAcciones);

    uint32_t m_uIDPlayer = 0;
    CUIC_PanelOrdenesCombateTropa* m_pPanelOrdenesTropa = nullptr;
    IBattleHudController* m_UIGameBattleMain = nullptr;
};

/// Gives every control of [pBegin, pEnd) the priority (null entries are skipped); returns the priority.
int32_t SetControlsPriority(CUIC* const* pBegin, CUIC* const* pEnd, int32_t iPriority);
/// Makes the button the group's current one: a different current button is released first.
void SetCurrentButton(CUIC_Boton*& pCurrent, CUIC_Boton* pButton);
/// The current button of a group is marked as under the pointer, without its hover picture.
void SetCurrentButtonInArea(const CUIC_Boton* pCurrent, CUIC_Boton* pButton, bool bInArea);
