// The combat order panels: the framed panel base (a background with a sensitive zone over it), the
// commander's panel of general-order buttons defined by data, and the troop orders panel whose buttons
// follow the selected troops' available actions.
#pragma once

#include "app/services/ServiceLink.h"
#include "battle/hud/adapters/HudGroups.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/service/UICFactory.h"

#include <cstdint>
#include <vector>

class CUIC_Boton;
class IBattleHudController;

class CUIC_PanelOrdenesCombate : public CUIC
{
public:
    explicit CUIC_PanelOrdenesCombate(CProc* pParent);
    ~CUIC_PanelOrdenesCombate() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;

    CUIC_Bitmap* GetFondo() const { return m_pImgFondo; }
    CUIC_ZonaSensible* GetZona() const { return m_pZonaSensible; }

protected:
    CUIC_Bitmap* m_pImgFondo = nullptr;
    CUIC_ZonaSensible* m_pZonaSensible = nullptr;
};

class CUIC_PanelOrdenesCombateMando final : public CUIC_PanelOrdenesCombate
{
public:
    struct sCtrlInfo
    {
        std::vector<CUIC*> accionesGenerales; ///< in definition order
    };

    explicit CUIC_PanelOrdenesCombateMando(CProc* pParent);
    ~CUIC_PanelOrdenesCombateMando() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    const sCtrlInfo& GetCtrlInfo() const { return m_CtrlInfo; }

private:
    uint32_t m_uIDPlayer = 0;
    sCtrlInfo m_CtrlInfo;
};

class CUIC_PanelOrdenesCombateTropa final : public CUIC
{
public:
    enum ETactica : int32_t
    {
        TACTICA_TROPAS = 0,
        TACTICA_GRUPOS = 1,
    };

    explicit CUIC_PanelOrdenesCombateTropa(CProc* pParent);
    ~CUIC_PanelOrdenesCombateTropa() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    /// Releases the exclusive commands, refreshes from the selection (group 10) and hides "BHPO"; nothing
    /// but the last while the controller's bar is hidden.
    void RefreshOrders(const IHudGroups* pGrupos);
    /// An action button counts only while enabled; a tactics button by its pressed state alone.
    bool IsButtonPressed(uint32_t uId) const;
    void SetReinforcementsAvailable(bool bAvailable);
    void SetOrderGroups(bool bTacticas, bool bFormaciones, bool bAcciones);
    void SetUIGameBattleMain(IBattleHudController* pController) { m_UIGameBattleMain = pController; }

    bool GetTactGrpEnabled() const { return m_bTactGrpEnabled; }
    bool GetFormacionesEnabled() const { return m_bFormacionesEnabled; }
    bool GetAccionesOrdenes() const { return m_bAccionesOrdenes; }
    int32_t GetTacticaSeleccionada() const { return m_iTacticaSeleccionada; }
    const game::UICFactory& GetAcciones() const { return m_ControlesAcciones; }
    const game::UICFactory& GetTacticas(int32_t iSet) const { return m_ControlesTacticas[iSet == 0 ? 0 : 1]; }
    /// The button of that id in any of the three sets, or null.
    CUIC_Boton* FindButton(uint32_t uId) const;

private:
    void Refresh(const IHudGroups* pGrupos);
    void ShowTacticas(int32_t iTactica);
    /// Resumes or suspends the control of that id in any set.
    void EnableButton(uint32_t uId, bool bEnable) const;
    void ShowButton(uint32_t uId, bool bShow) const;
    /// Released with its look, only when present and enabled.
    void ReleaseIfEnabled(uint32_t uId) const;
    void ShowFormationPreview(uint32_t uIndex) const;
    bool IsPanelRunning() const { return GetNode() != nullptr && !IsSuspended(); }

    bool m_bTactGrpEnabled = true;
    bool m_bFormacionesEnabled = true;
    bool m_bAccionesOrdenes = true;
    game::UICFactory m_ControlesAcciones;
    game::UICFactory m_ControlesTacticas[2];
    int32_t m_iTacticaSeleccionada = TACTICA_TROPAS;
    IBattleHudController* m_UIGameBattleMain = nullptr;
    TServiceLink<IHudGroups> m_Grupos;
};
