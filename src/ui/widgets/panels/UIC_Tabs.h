// CUIC_Panel, one page of a tab set: a background, a tab button and controls loaded from a file; and
// CUIC_Tabs, the set that shows one panel at a time in front, its tab pressed, and reports the choice.
#pragma once

#include "ui/framework/service/UIC.h"

#include <cstdint>
#include <vector>

class CUIC_Bitmap;
class CUIC_Boton;
class CUIC_Tabs;
class CUIC_ZonaSensible;

class CUIC_Panel : public CUIC
{
public:
    struct sControl
    {
        CUIC* pControl = nullptr;
        uint32_t uPosX = 0; ///< the position as loaded, from the panel's origin
        uint32_t uPosY = 0;
    };

    explicit CUIC_Panel(CProc* pParent);
    ~CUIC_Panel() override;

    /// The tab set starts its panels through this: the node is also the background's bitmap block, with
    /// "PESTANIA" (required) and "CONTROLES" (a file of controls). Fails with nothing left behind.
    bool Init(const CSBNode& node, CUIC_Tabs* pTabs);
    /// The control with the identifier among the loaded ones, or null.
    CUIC* FindControl(uint32_t uId) const;
    void SetControlsActive(bool bActive);
    /// The background and controls shown and the tab pressed.
    void Show(bool bSound);
    void Hide();
    /// The background's drawing priority; 0 without one.
    int32_t GetPriority() const;

    void Stop() override;
    void Resume() override;
    void Suspend() override;
    /// The tab and the background follow; the loaded controls are left to Show.
    void SetActive(bool bActive) override;
    void Enable(bool bEnable) override;
    void SetPosition(int32_t iX, int32_t iY) override;
    int32_t GetX() const override;
    int32_t GetY() const override;
    /// The loaded controls draw one above.
    void SetPriority(int32_t iPriority) override;
    void SetLayer(int32_t iLayer) override;
    void OnChildMessage(sUIMsg& msg) override;

    CUIC_Bitmap* GetBackground() const { return m_pFondo; }
    CUIC_Boton* GetTabButton() const { return m_pBotonPestanya; }
    CUIC_Tabs* GetTabs() const { return m_pTabs; }
    const std::vector<sControl>& GetControls() const { return m_Controles; }

private:
    bool LoadControls(const StrHandle& hFile);
    /// Kills every part made and forgets them.
    void Clear();

    CUIC_Bitmap* m_pFondo = nullptr;
    CUIC_ZonaSensible* m_pZonaSensible = nullptr;
    CUIC_Tabs* m_pTabs = nullptr;
    std::vector<sControl> m_Controles;
    CUIC_Boton* m_pBotonPestanya = nullptr;
};

class CUIC_Tabs : public CUIC
{
public:
    /// The index of no panel.
    static constexpr uint32_t kNoPanel = 1024;

    explicit CUIC_Tabs(CProc* pParent);
    ~CUIC_Tabs() override;

    /// Panels whose set-up fails are left out; the first panel is shown.
    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    /// Activation shows the selected panel in front and hides the others.
    void SetActive(bool bActive) override;
    void SetLayer(int32_t iLayer) override;
    void OnChildMessage(sUIMsg& msg) override;

    /// Hides the shown panel and shows the one at the index in front; beyond the last none is shown.
    void SelectPanel(uint32_t uIndex, bool bSound);
    CUIC_Panel* GetPanel(uint32_t uIndex) const;
    uint32_t IndexOf(const CUIC_Panel* pPanel) const;
    CUIC_Panel* FindPanel(uint32_t uId) const;

    const std::vector<CUIC_Panel*>& GetPanels() const { return m_vPaneles; }
    uint32_t GetCurrentIndex() const { return m_uPanelActual; }
    bool IsAnimated() const { return m_bAnimado; }
    int32_t GetMaxPriority() const { return m_uMaxPriority; }

private:
    CUIC_Panel* CreatePanel(const CSBNode& entry);
    /// The panel takes the front priority from the panel that held it.
    void BringToFront(CUIC_Panel* pPanel);

    std::vector<CUIC_Panel*> m_vPaneles;
    uint32_t m_uPanelActual = 0;
    bool m_bAnimado = false;
    int32_t m_uMaxPriority = 0;
};
