// The menu manager: reading its menus and links, switching menus and the way back.
#include "ui/framework/controls/UIC_GestorMenus.h"

#include "core/procs/ObjectFactory.h"
#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"

// Builds groups of controls from a record, one group per menu, and keeps one group active at a
// time. Start creates all the controls inactive, then shows the first menu. Messages from the
// controls come through OnChildMessage, which passes them on and, when the sender is linked to a
// menu, calls ChangeMenu. That hides the old group, shows the new one, tells the receiver before
// and after, and keeps the old id on a stack for going back. Receivers may change menus or kill
// the manager during a message, so state is checked again after each send that is followed by more
// work.
CUIC_GestorMenus::CUIC_GestorMenus(CProc* pParent) : CUIC(pParent) {}

CUIC_GestorMenus::~CUIC_GestorMenus() = default;

// The function must not add or remove menus or controls, since that would invalidate the iterators
// of both loops.
template <class F> void CUIC_GestorMenus::ForEachControl(F f)
{
    for (sMenuInfo& menu : m_Menus)
        for (CUIC* pCtrl : menu.ctrls)
            f(*pCtrl);
}

bool CUIC_GestorMenus::Start(const CSBNode& params)
{
    if (!CUIC::Start(params))
        return false;
    const CSBNode menus = params.GetChild("MENUS");
    m_Menus.reserve(menus.GetCount());
    bool bOk = true;
    for (uint32_t i = 0; bOk && i < menus.GetCount(); ++i)
    {
        const CSBNode menu = menus.GetChildAt(i);
        // The menu is added before its controls are made, so m_Menus.back() below is the menu
        // being read.
        m_Menus.push_back({static_cast<uint32_t>(menu.GetChild("ID").GetInt(0)), {}});
        const CSBNode controls = menu.GetChild("CONTROLES");
        for (uint32_t j = 0; bOk && j < controls.GetCount(); ++j)
        {
            const CSBNode entry = controls.GetChildAt(j);
            CUIC* pCtrl = CreateControlUnder(entry.GetChild("TIPO").GetValueHandle(), this,
                                             static_cast<uint32_t>(entry.GetChild("ID").GetInt(0)));
            if (pCtrl == nullptr)
            {
                bOk = false;
                break;
            }
            if (!pCtrl->Start(entry.GetChild("PARAMS")))
            {
                // A control that did not start is in no menu.
                LogControlNotStarted(*pCtrl, entry.GetChild("TIPO").GetValueHandle());
                // The control is not in m_Menus yet, so the clean-up after the loop would not
                // reach it; it has to be killed here.
                pCtrl->Kill();
                bOk = false;
                break;
            }
            pCtrl->SetActive(false);
            m_Menus.back().ctrls.push_back(pCtrl);
        }
        const CSBNode links = menu.GetChild("ENLACES");
        for (uint32_t j = 0; bOk && j < links.GetCount(); ++j)
        {
            const CSBNode link = links.GetChildAt(j);
            m_LinkedCtrls.push_back({static_cast<uint32_t>(link.GetChild("CONTROL_ID").GetInt(0)),
                                     static_cast<uint32_t>(link.GetChild("MENU_ID").GetInt(0))});
        }
    }
    if (!bOk)
    {
        // The kill comes before the clear because the menus hold the pointers it goes through.
        ForEachControl([](CUIC& ctrl) { ctrl.Kill(); });
        m_Menus.clear();
        m_LinkedCtrls.clear();
        Stop();
        return false;
    }
    if (!m_Menus.empty())
    {
        // The opening menu is shown directly: no message is sent and nothing goes on the stack, so
        // there is no way back from it.
        m_uIDActMenu = m_Menus.front().uIDMenu;
        ShowMenu(m_uIDActMenu, true);
    }
    return m_bInit;
}

void CUIC_GestorMenus::Stop()
{
    if (m_bInit)
    {
        m_LinkedCtrls.clear();
        m_Menus.clear();
        m_stackMenus.clear();
    }
    CUIC::Stop();
}

void CUIC_GestorMenus::Resume()
{
    CUIC::Resume();
    ForEachControl([](CUIC& ctrl) { ctrl.Resume(); });
}

void CUIC_GestorMenus::Suspend()
{
    CUIC::Suspend();
    ForEachControl([](CUIC& ctrl) { ctrl.Suspend(); });
}

void CUIC_GestorMenus::SetActive(bool bActive)
{
    // Only the current menu follows the manager; passing the flag to every control would show all
    // the menus at once.
    ShowMenu(m_uIDActMenu, bActive);
    CUIC::SetActive(bActive);
}

void CUIC_GestorMenus::SetLayer(int32_t iLayer)
{
    ForEachControl([iLayer](CUIC& ctrl) { ctrl.SetLayer(iLayer); });
}

CUIC_GestorMenus::sMenuInfo* CUIC_GestorMenus::FindMenu(uint32_t uIDMenu)
{
    for (sMenuInfo& menu : m_Menus)
        if (menu.uIDMenu == uIDMenu)
            return &menu;
    return nullptr;
}

void CUIC_GestorMenus::ShowMenu(uint32_t uIDMenu, bool bShow)
{
    if (sMenuInfo* pMenu = FindMenu(uIDMenu))
        for (CUIC* pCtrl : pMenu->ctrls)
            pCtrl->SetActive(bShow);
}

CUIC* CUIC_GestorMenus::GetControl(uint32_t uIDMenu, uint32_t uIDCtrl) const
{
    for (const sMenuInfo& menu : m_Menus)
    {
        // The first menu with the id decides: when it lacks the control the answer is null, even
        // if a later menu has the same id.
        if (menu.uIDMenu != uIDMenu)
            continue;
        for (CUIC* pCtrl : menu.ctrls)
            if (pCtrl->m_uFliID == uIDCtrl)
                return pCtrl;
        return nullptr;
    }
    return nullptr;
}

uint32_t CUIC_GestorMenus::PopMenu()
{
    if (m_stackMenus.empty())
        return 0;
    const uint32_t uIDMenu = m_stackMenus.back();
    m_stackMenus.pop_back();
    return uIDMenu;
}

void CUIC_GestorMenus::Send(uint32_t uMsg, uint32_t uP1, uint32_t uP2, uint32_t uP3)
{
    sUIMsg msg;
    msg.uMsg = uMsg;
    msg.uSender = m_uFliID;
    msg.Param(1) = uP1;
    msg.Param(2) = uP2;
    msg.Param(3) = uP3;
    SendMessage(msg);
}

void CUIC_GestorMenus::ChangeMenu(uint32_t uIDMenu)
{
    if (!m_bIsActive)
        return;
    bool bPush = true;
    if (uIDMenu == 0)
    {
        // Going back does not push, or two steps back would just swap the same two menus. After 1,
        // 2, 3 the stack is [1, 2]; going back shows 2 and leaves [1].
        uIDMenu = PopMenu();
        bPush = false;
    }
    if (uIDMenu == m_uIDActMenu)
        return;
    const uint32_t uOld = m_uIDActMenu;
    // The receiver may change menus itself or kill the manager while it hears a message.
    const CControlGuard guard(*this);
    Send(MSG_GESTOR_MENUS_EXIT_MENU, uIDMenu, uOld, 0);
    // If the receiver has already switched menus, its choice stands and this change is dropped.
    if (!guard.Alive() || m_uIDActMenu != uOld)
        return;
    ShowMenu(uOld, false);
    ShowMenu(uIDMenu, true);
    if (bPush)
        m_stackMenus.push_back(uOld);
    // The new state is complete before the second message, so a receiver that calls ChangeMenu
    // from it starts from the new menu. Note that the old id is parameter 2 in the exit message
    // but parameter 3 here.
    m_uIDActMenu = uIDMenu;
    Send(MSG_GESTOR_MENUS_NEW_MENU, uIDMenu, 0, uOld);
    if (!guard.Alive())
        return;
    if (IUIInput* pInput = GetUIPorts().pInput)
        pInput->UpdateHover();
}

void CUIC_GestorMenus::OnChildMessage(sUIMsg& msg)
{
    // The link search below works on this copy, so it does not depend on what happens to msg while
    // it is passed on.
    const sUIMsg copy = msg;
    const CControlGuard guard(*this);
    SendMessage(msg);
    if (!guard.Alive())
        return;
    if (copy.uMsg != MSG_KEY_DOWN && copy.uMsg != MSG_GAME_BUTTON_RELEASE &&
        copy.uMsg != MSG_GAME_CLOSE_DIALOGO && copy.uMsg != MSG_VIDEO_END)
        return;
    for (const sLinkedCtrlInfo& link : m_LinkedCtrls)
    {
        if (link.uIDCtrl == copy.uSender)
        {
            // The first matching link wins, and a link to menu 0 goes back. Returning at once also
            // matters because the manager may have been killed inside ChangeMenu, and its link
            // list with it.
            ChangeMenu(link.uIDMenu);
            return;
        }
    }
}

#include "platform/Safeguards.h"
