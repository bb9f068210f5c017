// Panels and tab sets: a panel's parts and loaded controls, showing one panel in front, and the selection
// messages.
#include "ui/widgets/panels/UIC_Tabs.h"

#include "core/sb/SBNode.h"
#include "ui/framework/controls/UIC_Bitmap.h"
#include "ui/framework/controls/UIC_Boton.h"
#include "ui/framework/service/UIChildControl.h"
#include "ui/widgets/keyboard/ManagedControls.h"

#include <algorithm>

// Shows one panel at a time out of a set, each with a background, a tab button and optional
// controls loaded from a file. A released button makes the panel send a select message with its
// identifier; the tab set turns that into an index, hides the old panel, raises and shows the new
// one, then reports the choice. A panel's rank is the priority of its background sprite, and the
// shown panel takes the highest one. Clear kills a panel's children, whereas Stop only forgets
// them, so Clear has to run first when both are used.
CUIC_Panel::CUIC_Panel(CProc* pParent) : CUIC(pParent) {}

CUIC_Panel::~CUIC_Panel()
{
    CUIC_Panel::Stop();
}

void CUIC_Panel::Clear()
{
    for (sControl& control : m_Controles)
        KillChild(control.pControl);
    m_Controles.clear();
    KillChild(m_pFondo);
    KillChild(m_pBotonPestanya);
    m_pZonaSensible = nullptr;
    m_pTabs = nullptr;
}

// Creates and starts one control per entry of the file. An entry whose control cannot be created
// is skipped, but one that fails to start ends the loading with false; the controls listed before
// it stay in m_Controles until Init's failure path clears them.
bool CUIC_Panel::LoadControls(const StrHandle& hFile)
{
    CSBNode root;
    if (!root.LoadFile(hFile))
        return false;
    for (uint32_t i = 0; i < root.GetCount(); ++i)
    {
        const CSBNode entry = root.GetChildAt(i);
        const uint32_t uId = static_cast<uint32_t>(entry.GetChild("ID").GetInt(0));
        CUIC* pControl = CreateControlUnder(entry.GetChild("TIPO").GetValueHandle(), this, uId);
        if (pControl == nullptr)
            continue;
        if (!pControl->Start(entry.GetChild("PARAMS")))
        {
            KillChild(pControl);
            return false;
        }
        // The starting position is kept as the control's offset for SetPosition. A negative one
        // survives the unsigned fields because SetPosition casts it back: -5 is stored as
        // 4294967291 and read as -5 again.
        m_Controles.push_back(
            {pControl, static_cast<uint32_t>(pControl->GetX()), static_cast<uint32_t>(pControl->GetY())});
    }
    return true;
}

bool CUIC_Panel::Init(const CSBNode& node, CUIC_Tabs* pTabs)
{
    const auto fail = [this]
    {
        // Clear needs the pointers to kill the children, and Stop may drop them, so this order
        // must stay.
        Clear();
        Stop();
        return false;
    };
    if (!CUIC::Start(node))
        return fail();
    m_pFondo = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
    // The background reads its settings from the panel's own block.
    if (m_pFondo == nullptr || !m_pFondo->Start(node))
        return fail();
    const CSBNode tab = node.GetChild("PESTANIA");
    if (!tab.HasKey("TIPO") || !tab.HasKey("PARAMS"))
        return fail();
    // The button gets the panel's own identifier.
    CUIC* pButton = CreateControlUnder(tab.GetChild("TIPO").GetValueHandle(), this, m_uFliID);
    m_pBotonPestanya = dynamic_cast<CUIC_Boton*>(pButton);
    if (m_pBotonPestanya == nullptr)
    {
        // A control of another type leaves m_pBotonPestanya null, so Clear could not reach it; it
        // has to be killed through pButton.
        KillChild(pButton);
        return fail();
    }
    if (!m_pBotonPestanya->Start(tab.GetChild("PARAMS")))
        return fail();
    if (node.HasKey("CONTROLES") && !LoadControls(node.GetChild("CONTROLES").GetValueHandle()))
        return fail();
    // The block gives the button's place relative to the background: (10, -20) with the background
    // at (200, 300) becomes (210, 280).
    m_pBotonPestanya->SetPosition(m_pBotonPestanya->GetX() + m_pFondo->GetX(),
                                  m_pBotonPestanya->GetY() + m_pFondo->GetY());
    // Set last, because OnChildMessage reports no button release while m_pTabs is null.
    m_pTabs = pTabs;
    return true;
}

void CUIC_Panel::Stop()
{
    if (m_bInit)
    {
        m_pFondo = nullptr;
        m_pZonaSensible = nullptr;
        m_pTabs = nullptr;
        m_pBotonPestanya = nullptr;
        m_Controles.clear();
    }
    CUIC::Stop();
}

// Searches only the controls loaded from the file, not the background or the tab button, and
// returns the first match.
CUIC* CUIC_Panel::FindControl(uint32_t uId) const
{
    for (const sControl& control : m_Controles)
        if (control.pControl->m_uFliID == uId)
            return control.pControl;
    return nullptr;
}

void CUIC_Panel::SetControlsActive(bool bActive)
{
    for (const sControl& control : m_Controles)
        control.pControl->SetActive(bActive);
}

void CUIC_Panel::Show(bool bSound)
{
    SetControlsActive(true);
    if (m_pFondo != nullptr)
        m_pFondo->SetActive(true);
    if (m_pBotonPestanya != nullptr)
        m_pBotonPestanya->Press(bSound);
}

// The button is released but not deactivated, so the tab of a hidden panel can still be chosen.
void CUIC_Panel::Hide()
{
    SetControlsActive(false);
    if (m_pBotonPestanya != nullptr)
        m_pBotonPestanya->Release();
    if (m_pFondo != nullptr)
        m_pFondo->SetActive(false);
}

// The background's sprite stands for the whole panel; without one the priority is 0. CUIC_Tabs
// ranks its panels by this value.
int32_t CUIC_Panel::GetPriority() const
{
    const IGrxSprite2D* pSprite = m_pFondo != nullptr ? m_pFondo->GetSprite() : nullptr;
    return pSprite != nullptr ? pSprite->GetPriority() : 0;
}

void CUIC_Panel::Resume()
{
    if (m_pBotonPestanya != nullptr)
        m_pBotonPestanya->Resume();
    CUIC::Resume();
}

void CUIC_Panel::Suspend()
{
    if (m_pBotonPestanya != nullptr)
        m_pBotonPestanya->Suspend();
    CUIC::Suspend();
}

void CUIC_Panel::SetActive(bool bActive)
{
    if (m_pBotonPestanya != nullptr)
        m_pBotonPestanya->SetActive(bActive);
    if (m_pFondo != nullptr)
        m_pFondo->SetActive(bActive);
    // The loaded controls go off even when the panel is activated. CUIC_Tabs::SetActive turns them
    // on again through Show, for the selected panel alone.
    SetControlsActive(false);
    CUIC::SetActive(bActive);
}

void CUIC_Panel::Enable(bool bEnable)
{
    if (m_pBotonPestanya != nullptr)
        m_pBotonPestanya->Enable(bEnable);
}

void CUIC_Panel::SetPosition(int32_t iX, int32_t iY)
{
    // Each control keeps its stored offset: one at (20, 15) goes to (120, 65) when the panel moves
    // to (100, 50).
    for (const sControl& control : m_Controles)
        control.pControl->SetPosition(iX + static_cast<int32_t>(control.uPosX),
                                      iY + static_cast<int32_t>(control.uPosY));
    if (m_pFondo != nullptr)
        m_pFondo->SetPosition(iX, iY);
    if (m_pBotonPestanya != nullptr)
        m_pBotonPestanya->SetPosition(iX, iY);
}

int32_t CUIC_Panel::GetX() const
{
    const IGrxSprite2D* pSprite = m_pFondo != nullptr ? m_pFondo->GetSprite() : nullptr;
    return pSprite != nullptr ? pSprite->GetX() : 0;
}

int32_t CUIC_Panel::GetY() const
{
    const IGrxSprite2D* pSprite = m_pFondo != nullptr ? m_pFondo->GetSprite() : nullptr;
    return pSprite != nullptr ? pSprite->GetY() : 0;
}

void CUIC_Panel::SetPriority(int32_t iPriority)
{
    if (m_pFondo != nullptr)
        m_pFondo->SetPriority(iPriority);
    if (m_pBotonPestanya != nullptr)
        m_pBotonPestanya->SetPriority(iPriority);
    // The controls go one step above the background, kept within 0 to 255: priority 10 gives 11,
    // and 255 wraps to 0.
    const int32_t iAbove = (iPriority + 1) & 0xFF;
    for (const sControl& control : m_Controles)
        control.pControl->SetPriority(iAbove);
}

void CUIC_Panel::SetLayer(int32_t iLayer)
{
    if (m_pFondo != nullptr)
        m_pFondo->SetLayer(iLayer);
    if (m_pBotonPestanya != nullptr)
        m_pBotonPestanya->SetLayer(iLayer);
    for (const sControl& control : m_Controles)
        control.pControl->SetLayer(iLayer);
}

void CUIC_Panel::OnChildMessage(sUIMsg& msg)
{
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && m_pTabs != nullptr)
    {
        sUIMsg select;
        select.uMsg = MSG_GAME_TABPANEL_PANEL_SELECT;
        select.uSender = m_uFliID;
        // CUIC_Tabs looks the panel up by this identifier, not by an index.
        select.Param(1) = m_uFliID;
        SendMessage(select);
    }
    else if (msg.uMsg == MSG_GAME_TABPANEL_PANEL_SELECT)
    {
        // A tab set inside the panel reports its choice as a sub-panel's.
        sUIMsg nested = msg;
        // The inner set has already put an index into Param(1). Under the old message number, the
        // outer set would take that index for the identifier of one of its own panels and switch
        // to it.
        nested.uMsg = MSG_GAME_TABPANEL_SUBPANEL_SELECT;
        SendMessage(nested);
    }
}

CUIC_Tabs::CUIC_Tabs(CProc* pParent) : CUIC(pParent) {}

CUIC_Tabs::~CUIC_Tabs()
{
    CUIC_Tabs::Stop();
}

CUIC_Panel* CUIC_Tabs::CreatePanel(const CSBNode& entry)
{
    const uint32_t uId = static_cast<uint32_t>(entry.GetChild("ID").GetInt(0));
    auto* pPanel = dynamic_cast<CUIC_Panel*>(CreateControlUnder(StrHandle("UIC_PANEL"), this, uId));
    // Start adds whatever non-null pointer comes back, so pPanel has to be null after KillChild
    // for a failed panel to be left out.
    if (pPanel != nullptr && !pPanel->Init(entry.GetChild("PARAMS"), this))
        KillChild(pPanel);
    return pPanel;
}

bool CUIC_Tabs::Start(const CSBNode& params)
{
    if (!CUIC::Start(params))
    {
        for (CUIC_Panel*& pPanel : m_vPaneles)
            KillChild(pPanel);
        Stop();
        return false;
    }
    m_bAnimado = params.GetChild("ANIMADO").GetBool(false);
    const CSBNode list = params.GetChild("PANELES");
    // Panels that fail are skipped, so an index counts the panels made and not the entries: if the
    // second of three fails, the third gets index 1.
    for (uint32_t i = 0; i < list.GetCount(); ++i)
        if (CUIC_Panel* pPanel = CreatePanel(list.GetChildAt(i)))
            m_vPaneles.push_back(pPanel);
    // Fixes the front priority as the highest one found among the panels, or 0 if none is higher.
    // BringToFront only hands this value around.
    m_uMaxPriority = 0;
    for (const CUIC_Panel* pPanel : m_vPaneles)
        m_uMaxPriority = std::max(m_uMaxPriority, pPanel->GetPriority());
    for (CUIC_Panel* pPanel : m_vPaneles)
        pPanel->Hide();
    m_uPanelActual = 0;
    // Shows the first panel without sound. With no panels, GetPanel returns null and Start still
    // succeeds.
    SelectPanel(0, false);
    return true;
}

void CUIC_Tabs::Stop()
{
    if (m_bInit)
        m_vPaneles.clear();
    CUIC::Stop();
}

void CUIC_Tabs::Resume()
{
    CUIC::Resume();
    for (CUIC_Panel* pPanel : m_vPaneles)
        pPanel->Resume();
}

void CUIC_Tabs::Suspend()
{
    CUIC::Suspend();
    for (CUIC_Panel* pPanel : m_vPaneles)
        pPanel->Suspend();
}

// Each panel's SetActive comes first because it switches the backgrounds on and the loaded
// controls off; the selection is then restored on top of that, without sound.
void CUIC_Tabs::SetActive(bool bActive)
{
    for (CUIC_Panel* pPanel : m_vPaneles)
        pPanel->SetActive(bActive);
    if (bActive)
    {
        // Activating every panel shows every background; only the selected panel stays shown.
        for (CUIC_Panel* pPanel : m_vPaneles)
            if (pPanel != GetPanel(m_uPanelActual))
                pPanel->Hide();
        if (CUIC_Panel* pShown = GetPanel(m_uPanelActual))
        {
            BringToFront(pShown);
            pShown->Show(false);
        }
    }
    CUIC::SetActive(bActive);
}

void CUIC_Tabs::SetLayer(int32_t iLayer)
{
    for (CUIC_Panel* pPanel : m_vPaneles)
        pPanel->SetLayer(iLayer);
}

// Null for an index out of range, which lets SelectPanel and SetActive work with no panel
// selected.
CUIC_Panel* CUIC_Tabs::GetPanel(uint32_t uIndex) const
{
    return uIndex < m_vPaneles.size() ? m_vPaneles[uIndex] : nullptr;
}

// A null pointer from a failed FindPanel matches no entry and so gives kNoPanel.
uint32_t CUIC_Tabs::IndexOf(const CUIC_Panel* pPanel) const
{
    for (size_t i = 0; i < m_vPaneles.size(); ++i)
        if (m_vPaneles[i] == pPanel)
            return static_cast<uint32_t>(i);
    return kNoPanel;
}

CUIC_Panel* CUIC_Tabs::FindPanel(uint32_t uId) const
{
    for (CUIC_Panel* pPanel : m_vPaneles)
        if (pPanel->m_uFliID == uId)
            return pPanel;
    return nullptr;
}

// Swaps priorities: the panel that holds the highest one takes the old priority of pPanel, which
// then takes the highest. With 5, 6 and 7, raising the first gives 7, 6 and 5. The old value must
// be read before anything changes. Only the raised panel keeps its controls active.
void CUIC_Tabs::BringToFront(CUIC_Panel* pPanel)
{
    const int32_t iPriority = pPanel->GetPriority();
    for (CUIC_Panel* pOther : m_vPaneles)
    {
        if (pOther == pPanel)
            continue;
        if (pOther->GetPriority() == m_uMaxPriority)
            pOther->SetPriority(iPriority);
        pOther->SetControlsActive(false);
    }
    pPanel->SetPriority(m_uMaxPriority);
    pPanel->SetControlsActive(true);
}

// The old panel is hidden first, even when the same one is chosen again, and is then shown anew.
// An index out of range is stored too and leaves no panel shown.
void CUIC_Tabs::SelectPanel(uint32_t uIndex, bool bSound)
{
    if (CUIC_Panel* pShown = GetPanel(m_uPanelActual))
        pShown->Hide();
    m_uPanelActual = uIndex;
    if (CUIC_Panel* pPanel = GetPanel(uIndex))
    {
        BringToFront(pPanel);
        pPanel->Show(bSound);
    }
}

void CUIC_Tabs::OnChildMessage(sUIMsg& msg)
{
    if (msg.uMsg == MSG_GAME_TABPANEL_PANEL_SELECT)
    {
        // Param(1) arrives as a panel identifier and leaves as an index. An unknown identifier
        // gives kNoPanel, which is still selected and reported.
        const uint32_t uIndex = IndexOf(FindPanel(msg.Param(1)));
        SelectPanel(uIndex, true);
        sUIMsg copy = msg;
        copy.uSender = m_uFliID;
        copy.Param(1) = uIndex;
        // Sent after the switch, so a receiver that asks for the current panel finds the new one.
        SendMessage(copy);
    }
    else if (msg.uMsg == MSG_GAME_TABPANEL_SUBPANEL_SELECT)
    {
        sUIMsg copy = msg;
        // A choice made in a nested set changes nothing here and is sent on with its sender and
        // index intact.
        SendMessage(copy);
    }
}

#include "platform/Safeguards.h"
