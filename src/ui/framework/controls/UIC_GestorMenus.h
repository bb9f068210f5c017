// CUIC_GestorMenus: a control holding several menus, sets of controls of which one is shown at a time,
// switching between them when a linked control is used and remembering the way back.
#pragma once

#include "ui/framework/service/UIC.h"

#include <vector>

class CUIC_GestorMenus : public CUIC
{
public:
    struct sMenuInfo
    {
        uint32_t uIDMenu = 0;
        std::vector<CUIC*> ctrls;
    };
    struct sLinkedCtrlInfo
    {
        uint32_t uIDCtrl = 0;
        uint32_t uIDMenu = 0;
    };

    explicit CUIC_GestorMenus(CProc* pParent);
    ~CUIC_GestorMenus() override;

    bool Start(const CSBNode& params) override;
    void Stop() override;
    void Resume() override;
    void Suspend() override;
    void SetActive(bool bActive) override;
    void OnChildMessage(sUIMsg& msg) override;
    void SetLayer(int32_t iLayer) override;

    /// The first control with the id in the menu with the id; null when either is missing.
    CUIC* GetControl(uint32_t uIDMenu, uint32_t uIDCtrl) const;
    /// Shows another menu; 0 goes back. Only while the manager is active.
    void ChangeMenu(uint32_t uIDMenu);
    /// The last menu to go back to, removed; 0 when there is none.
    uint32_t PopMenu();

    uint32_t GetCurrentMenu() const { return m_uIDActMenu; }
    const std::vector<sMenuInfo>& GetMenus() const { return m_Menus; }
    const std::vector<uint32_t>& GetStack() const { return m_stackMenus; }

private:
    sMenuInfo* FindMenu(uint32_t uIDMenu);
    void ShowMenu(uint32_t uIDMenu, bool bShow);
    void Send(uint32_t uMsg, uint32_t uP1, uint32_t uP2, uint32_t uP3);
    template <class F> void ForEachControl(F f);

    std::vector<sMenuInfo> m_Menus;
    std::vector<sLinkedCtrlInfo> m_LinkedCtrls;
    uint32_t m_uIDActMenu = 0;
    std::vector<uint32_t> m_stackMenus;
};
