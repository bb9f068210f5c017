// CUIC_BarraControlBarcos, the naval HUD's ship control bar (the ship selector and the orders panel), and
// CUIC_PanelOrdenesBarcos, the order buttons of the selected ship, which turns the buttons' messages into
// order messages for the naval screen.
#pragma once

#include "app/services/ServiceLink.h"
#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_BarraPorcentaje.h"
#include "ui/framework/controls/UIC_Slider.h"
#include "ui/widgets/units/UIC_SelectorBarcos.h"

#include <cstdint>
#include <vector>

// Builds a two-level control in which the bar passes calls from the naval screen down to a ship
// selector and an orders panel, and passes their messages back up unchanged. The bar remembers the
// id of the current ship and drops reports about others, while the panel keeps just whether a ship
// is selected and which order bits are available. Those two values decide how buttons look and how
// a click is translated. Start must succeed before the other calls have any visible effect, and
// Stop drops the child pointers, which the methods therefore test for null.
class CUIC_BotonIntermitente;
class CUIC_ControlInfoBarco;
class CUIC_ZonaSensible;
class IShipSource;
class svcGestorVentanaTutorial;
struct SShipView;

class CUIC_PanelOrdenesBarcos : public CUIC
{
public:
    /// The order message the panel sends for its own orders.
    static constexpr uint32_t MSG_GAME_PANEL_ORDENES_PRESSED = 68;
    /// The code the panel sends its orders under.
    static constexpr uint32_t kIDPanel = 0x504F4241; // 'POBA'

    /// Available orders.
    enum EOrden : uint32_t
    {
        // Each order is one bit, so a set of them is combined with or: stop, follow and cannonball
        // together make 0x43.
        ORDEN_PARAR = 0x01,
        ORDEN_SEGUIR = 0x02,
        ORDEN_ABORDAR = 0x20,
        ORDEN_BALA_CANON = 0x40,
        ORDEN_METRALLA = 0x80,
        ORDEN_FUEGO = 0x100,
        ORDEN_DISPARO_BABOR = 0x200,
        ORDEN_DISPARO_ESTRIBOR = 0x400,
        ORDEN_RANGO = 0x1000,
        ORDEN_AUTO_BABOR = 0x2000,
        ORDEN_AUTO_ESTRIBOR = 0x4000,
    };

    struct sInfoBotones
    {
        // Created buttons in the order of their parameters, without nulls; the panel refers to
        // them but does not delete them.
        std::vector<CUIC_BotonIntermitente*> botones;
        int32_t initPos[2] = {0, 0};
    };

    struct sGrupoParams
    {
        std::vector<CSBNode> botones; ///< blinking-button blocks
        // Runs parallel to botones: the entry at the same index is that button's id.
        std::vector<uint32_t> ids;
        int32_t initPos[2] = {0, 0};
    };

    struct sUICPanelOrdenesBarcosInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 38; }

        // When true, children are shifted by pos and the area is computed from them; when false,
        // positions are used as read.
        bool bRelative = true;
        sGrupoParams tipoAtaque;
        sGrupoParams accionAtaque;
        // The stop, follow and board blocks are kept as nodes, because the buttons read their own
        // parameters when they are created.
        CSBNode parar;
        CSBNode seguir;
        CSBNode abordar;
        CUIC_Slider::sUICSliderInitParams amplitudRango;
        CUIC_BarraPorcentaje::sUICBarraPorcentajeInitParams barraAncla;
        uint32_t uIDParar = 0;
        uint32_t uIDSeguir = 0;
        uint32_t uIDAbordar = 0;
        uint32_t uIDAmplitudRango = 0;
        // ReadParams sets it to the stop button's id.
        uint32_t uIDBarraAncla = 0;
        // Where the anchor bar stands while the stop button is pressed, as a position and not a
        // distance.
        int32_t deltaAncla[2] = {0, 0};
        int32_t pos[2] = {0, 0};
        SUIRect totalSize;
    };

    explicit CUIC_PanelOrdenesBarcos(CProc* pParent);
    ~CUIC_PanelOrdenesBarcos() override;

    // Static, so the bar can check the panel's section before it creates any control. On false the
    // record is partly filled and must not be used.
    static bool ReadParams(const CSBNode& node, sUICPanelOrdenesBarcosInitParams& params);
    bool Start(const CSBNode& params) override;
    // Also called directly by the bar, which has already parsed the record and so has no need of
    // Start.
    bool Init(const sUICPanelOrdenesBarcosInitParams& params);
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    void SetAvailableOrders(uint32_t uFlags);
    /// 0, 1, 2 or -1 for none.
    void SetAttackType(int32_t iIndex);
    void SetAutoFire(bool bEstribor, bool bOn);
    void SetRangeFraction(float fFraction);
    // Hides the progress bar in every case; the stop button changes just when a ship is selected.
    void SetAnchored(bool bOn);
    void SetAnchorProgress(float fFraction);
    void SetBroadsideBlink(bool bEstribor, bool bOn);
    void SelectShip();
    void ClearSelection();
    // Also called on each selection and deselection. It sends the order with value 0 even if
    // nothing was being followed.
    void CancelFollow();
    void CancelBoarding();

    /// A group button, the stop, follow or board button by its id; null when none has it.
    CUIC_BotonIntermitente* FindButton(uint32_t uID) const;
    CUIC_BotonIntermitente* GetParar() const { return m_pParar; }
    CUIC_BotonIntermitente* GetSeguir() const { return m_pBtnSeguir; }
    CUIC_BotonIntermitente* GetAbordar() const { return m_pBtnAbordar; }
    CUIC_Slider* GetAmplitudRango() const { return m_pAmplitudRango; }
    CUIC_BarraPorcentaje* GetBarraAncla() const { return m_pBarraAncla; }
    CUIC_ZonaSensible* GetZone() const { return m_pZonaSensible; }
    CUIC_BotonIntermitente* GetTipoAtaquePulsado() const { return m_pBotonTipoAtaquePulsado; }
    const SUIRect& GetTotalSize() const { return m_totalSize; }
    uint32_t GetAvailableOrders() const { return m_uOrders; }
    bool IsBarcoSelected() const { return m_bBarcoSelected; }

private:
    // False at the first button that cannot be created; the earlier ones remain in the group for
    // KillParts.
    bool CreateGroup(sInfoBotones& group, const sGrupoParams& params);
    CUIC_BotonIntermitente* CreateButton(const CSBNode& node, uint32_t uID);
    void Place(CUIC* pControl, int32_t iDX, int32_t iDY) const;
    // For a failed Init: it kills the children, whereas Stop merely forgets them.
    void KillParts();
    template <class F> void ForEachChild(F f) const;
    void SendOrder(uint32_t uCode, uint32_t uValue);
    /// Follow or board back to their idle state, then the order that cancels the target mode.
    void CancelTarget(CUIC_BotonIntermitente* pButton, uint32_t uBit, uint32_t uCode, bool bUnselect);
    void SetButtonsEnabled(CUIC_BotonIntermitente* pButton, bool bEnabled);
    // Lifts the stop button and, if it was down, returns the anchor bar to its resting place.
    void ReleaseStop();
    // Reads the stored flags, so m_uOrders must be updated before buttons are adjusted.
    bool IsOn(uint32_t uBit) const { return (m_uOrders & uBit) != 0; }
    bool IsTipoAtaque(const CUIC* pControl) const;

    sInfoBotones m_tipoAtaque;
    sInfoBotones m_accionAtaque;
    CUIC_BotonIntermitente* m_pParar = nullptr;
    CUIC_BotonIntermitente* m_pBtnSeguir = nullptr;
    CUIC_BotonIntermitente* m_pBtnAbordar = nullptr;
    CUIC_Slider* m_pAmplitudRango = nullptr;
    CUIC_BarraPorcentaje* m_pBarraAncla = nullptr;
    // The panel's position, added to each child of a relative panel when it is created.
    int32_t m_initPos[2] = {0, 0};
    int32_t m_DeltaAncla[2] = {0, 0};
    // The anchor bar's resting position, used when the stop button is released.
    int32_t m_BarraAncla[2] = {0, 0};
    SUIRect m_totalSize;
    bool m_bRelative = true;
    // Points into the ammunition group or is null, so it has to be cleared whenever that group is.
    CUIC_BotonIntermitente* m_pBotonTipoAtaquePulsado = nullptr;
    CUIC_ZonaSensible* m_pZonaSensible = nullptr;
    // Must be changed before the cancel methods are called, since they choose between enabling and
    // disabling by it.
    bool m_bBarcoSelected = false;
    // Kept between calls so that Resume can apply the same orders again.
    uint32_t m_uOrders = 0;
    // May lead to no service, in which case child messages are not filtered.
    TServiceLink<svcGestorVentanaTutorial> m_Filtro;
};

class CUIC_BarraControlBarcos : public CUIC
{
public:
    struct sUICBarraControlBarcosInitParams : CUIC::sUICInitParams
    {
        uint32_t GetKind() const override { return 33; }

        CUIC_SelectorBarcos::sUICSelectorBarcosInitParams selector;
        CUIC_PanelOrdenesBarcos::sUICPanelOrdenesBarcosInitParams panel;
        SUIRect zona;
        uint32_t uIDSelector = 0;
        uint32_t uIDPanel = 0;
    };

    explicit CUIC_BarraControlBarcos(CProc* pParent);
    ~CUIC_BarraControlBarcos() override;

    /// The base keys, "ZONA", "SELECTOR" and "PANEL_ORDENES", all required.
    static bool ReadParams(const CSBNode& node, sUICBarraControlBarcosInitParams& params);
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;

    void Populate(uint32_t uIDJugador);
    void SelectShip(uint32_t uIDBarco);
    void DeselectShip(uint32_t uIDBarco);
    void RemoveShip(uint32_t uIDBarco);
    // 0 when there is no selector.
    uint32_t GetShipIdAt(uint32_t uIndex) const;
    void SetAvailableOrders(uint32_t uFlags);
    void SetAttackType(int32_t iIndex);
    void SetAutoFire(bool bEstribor, bool bOn);
    void SetRangeFraction(float fFraction);
    void SetAnchored(bool bOn);
    // Ignored unless the id is that of the current ship.
    void SetAnchorProgress(uint32_t uIDBarco, float fFraction);
    void SetBroadsideBlink(uint32_t uIDBarco, bool bEstribor, bool bOn);
    void CancelFollow();
    void CancelBoarding();
    void RefreshCondition(uint32_t uIDBarco);
    void SetReload(uint32_t uIDBarco, int32_t iSide, float fFraction);
    void SetSpeed(uint32_t uIDBarco, float fValue);
    /// Shows that ship in the attached information panel, or clears it; nothing without a panel.
    void SetControlInfo(const SShipView* pBarco);
    /// A ship's per-side flag, passed by the selector; the bar keeps nothing of it.
    void SetSideFlag(int32_t /*iSide*/, uint8_t /*uFlag*/) {}

    CUIC_SelectorBarcos* GetSelector() const { return m_pSelector; }
    CUIC_PanelOrdenesBarcos* GetPanel() const { return m_pPanelOrdenes; }
    uint32_t GetIDBarco() const { return m_uIDBarco; }

private:
    template <class F> void ForEachChild(F f) const;

    CUIC_ZonaSensible* m_pZonaSensible = nullptr; ///< nothing creates it
    CUIC_SelectorBarcos* m_pSelector = nullptr;
    CUIC_PanelOrdenesBarcos* m_pPanelOrdenes = nullptr;
    CUIC_ControlInfoBarco* m_pControlInfo = nullptr; ///< nothing attaches one
    // The current ship, set by SelectShip; DeselectShip puts it back to 0.
    uint32_t m_uIDBarco = 0;
    // Asked for the pause state in Resume and for the ship's data in SelectShip; both check it for
    // null first.
    TServiceLink<IShipSource> m_GestorBarcos;
};
