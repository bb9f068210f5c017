// The dialog: its window, standard buttons and controls, the layout of the buttons, fades with their
// countdowns, and the close message.
#include "ui/framework/windows/UIC_Dialogo.h"

#include "app/StartupConfig.h"
#include "core/procs/ObjectFactory.h"
#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"

#include <algorithm>

namespace
{
// Turns seconds into whole logic ticks for the countdowns in Update, dropping any fraction: 0.55 s
// at 30 ticks a second gives 16.5 and returns 16.
int32_t StepsFor(float fSeconds)
{
    const float fSteps = static_cast<float>(GetStartupConfig().GetLogicFps()) * fSeconds;
    // Written as a negated test so that a NaN product ends here too, along with zero and negative
    // times.
    if (!(fSteps > 0.0f))
        return 0;
    // The cap keeps the cast inside int32_t; converting a larger float would be undefined
    // behaviour.
    return fSteps >= 2.0e9f ? 2000000000 : static_cast<int32_t>(fSteps);
}

} // namespace

// Fills the record that Init consumes. Missing keys fall back to defaults, so the only failure is
// the window's own parameters not being readable.
bool ReadDialogoParams(const CSBNode& node, CUIC_Dialogo::sUICDialogoInitParams& params)
{
    ReadBaseParams(node, params);
    params.bIsActive = node.GetChild("ACTIVO").GetBool(false);
    // One FADE key sets both directions and hides FADE_IN and FADE_OUT, which are read only when
    // it is absent. FADE_TIME below takes precedence over its two separate keys in the same way.
    if (node.HasKey("FADE"))
    {
        params.bWantFadeIn = node.GetChild("FADE").GetBool(false);
        params.bWantFadeOut = params.bWantFadeIn;
    }
    else
    {
        params.bWantFadeIn = node.GetChild("FADE_IN").GetBool(false);
        params.bWantFadeOut = node.GetChild("FADE_OUT").GetBool(false);
    }
    if (node.HasKey("FADE_TIME"))
    {
        params.fFadeInTime = node.GetChild("FADE_TIME").GetFloat(0.5f);
        params.fFadeOutTime = params.fFadeInTime;
    }
    else
    {
        params.fFadeInTime = node.GetChild("FADE_IN_TIME").GetFloat(0.5f);
        params.fFadeOutTime = node.GetChild("FADE_OUT_TIME").GetFloat(0.5f);
    }
    params.fFadeInDelay = node.GetChild("FADE_IN_DELAY").GetFloat(0.0f);
    if (!ReadVentanaParams(node, params.ventana))
        return false;
    // The window opens and closes with its dialog.
    params.ventana.bIsActive = params.bIsActive;
    return true;
}

CUIC_Dialogo::CUIC_Dialogo(CProc* pParent) : CUIC(pParent) {}

CUIC_Dialogo::~CUIC_Dialogo() = default;

// Visits the window first, then the controls, then the buttons, including those from AddButton.
// The callback must not add or remove controls or buttons, since that would invalidate the loops
// over the vectors.
template <class F> void CUIC_Dialogo::ForEachChild(F f)
{
    if (m_pVentana != nullptr)
        f(*m_pVentana);
    for (CUIC* pCtrl : m_Ctrls)
        f(*pCtrl);
    for (CUIC* pButton : m_Botones)
        f(*pButton);
}

// Kills the window and everything in both lists, so buttons handed over through AddButton end here
// as well. The lists are emptied afterwards so that no pointer to a killed part stays behind.
void CUIC_Dialogo::KillDialogParts()
{
    KillChild(m_pVentana);
    for (CUIC* pButton : m_Botones)
        pButton->Kill();
    for (CUIC* pCtrl : m_Ctrls)
        pCtrl->Kill();
    m_Botones.clear();
    m_Ctrls.clear();
    m_AddBtns.clear();
}

// A dialog that is already initialised refuses a second start and is left as it was.
bool CUIC_Dialogo::Start(const CSBNode& params)
{
    if (m_bInit)
        return false;
    sUICDialogoInitParams record;
    if (!ReadDialogoParams(params, record))
        return false;
    return StartFrom(params, record);
}

// Builds in a fixed order: Init makes the window, then buttons and controls are attached to it,
// and only then is the active state applied, so that it reaches all of them. If any stage fails,
// everything built so far is killed and the dialog is stopped.
bool CUIC_Dialogo::StartFrom(const CSBNode& params, const sUICDialogoInitParams& record)
{
    m_pVentana = nullptr;
    m_bPostDeactivate = false;
    m_bFadeInDelay = false;
    bool bOk = Init(record);
    if (bOk)
    {
        const CSBNode buttons = params.GetChild("BOTONES");
        if (!buttons.IsEmpty())
        {
            bOk = ReadButtons(buttons);
        }
        else
        {
            m_CfgBtns = sCfgBotones();
            LayoutButtons();
        }
    }
    if (bOk && params.HasKey("CONTROLES"))
        bOk = CreateControls(params.GetChild("CONTROLES"));
    if (!bOk)
    {
        KillDialogParts();
        Stop();
        return false;
    }
    const bool bActive = params.GetChild("ACTIVO").GetBool(false);
    SetActive(bActive);
    SetAlpha(bActive ? 255 : 0);
    return true;
}

// Creates only the dialog and its window; buttons and controls come later from StartFrom or the
// Add methods. It can therefore serve without a node, from a filled record alone.
bool CUIC_Dialogo::Init(const sUICDialogoInitParams& params)
{
    m_bPostDeactivate = false;
    m_bFadeInDelay = false;
    m_pVentana = nullptr;
    if (!CUIC::Init(params))
        return false;
    m_pVentana = CreateChildControl<CUIC_Ventana>("UIC_VENTANA", this);
    if (m_pVentana == nullptr || !m_pVentana->Init(params.ventana))
    {
        KillDialogParts();
        Stop();
        return false;
    }
    m_fAutoFadeInDelay = params.fFadeInDelay;
    m_fAutoFadeInSec = params.fFadeInTime;
    m_fAutoFadeOutSec = params.fFadeOutTime;
    SetAlpha(m_bIsActive ? 255 : 0);
    m_CfgBtns = sCfgBotones();
    LayoutButtons();
    return true;
}

// Creates the buttons under LIST, then hands them to the window and arranges them. It stops at the
// first failure; buttons already in m_Botones are left for StartFrom to kill.
bool CUIC_Dialogo::ReadButtons(const CSBNode& node)
{
    const CSBNode list = node.GetChild("LIST");
    for (uint32_t i = 0; i < list.GetCount(); ++i)
    {
        const CSBNode entry = list.GetChildAt(i);
        CUIC* pButton = CreateControlUnder(entry.GetChild("TIPO").GetValueHandle(), this, 0);
        if (pButton == nullptr)
            return false;
        uint32_t uId = static_cast<uint32_t>(entry.GetChild("ID").GetInt(0));
        static constexpr std::pair<const char*, uint32_t> kFlags[] = {{"ACEPTAR", BUTTON_ACEPTAR},
                                                                      {"CANCELAR", BUTTON_CANCELAR},
                                                                      {"YES", BUTTON_YES},
                                                                      {"NO", BUTTON_NO}};
        // A standard role overrides the numeric ID, and the first true key in table order wins. An
        // entry with ID 7 and CANCELAR set gets BUTTON_CANCELAR; one with both ACEPTAR and YES
        // gets BUTTON_ACEPTAR.
        for (const auto& [key, uFlagId] : kFlags)
        {
            if (entry.GetChild(key).GetBool(false))
            {
                uId = uFlagId;
                break;
            }
        }
        // The identifier is set before Start, so it is already in place while the button starts.
        // OnChildMessage later compares it with the sender of a release.
        pButton->m_uFliID = uId;
        if (!pButton->Start(entry))
        {
            // A button that did not start is no part of the dialog.
            LogControlNotStarted(*pButton, entry.GetChild("TIPO").GetValueHandle());
            pButton->Kill();
            return false;
        }
        pButton->SetActive(m_bIsActive);
        const uint32_t uWindow = GetPriority();
        const uint32_t uWanted = static_cast<uint32_t>(entry.GetChild("PRIORITY").GetInt(0));
        // Raises a button whose PRIORITY does not exceed the window's to one step above it. With
        // the window at 10, a PRIORITY of 10 becomes 11, while 12 is left alone; at 255 there is
        // no room above, so the button shares that value.
        if (uWindow >= uWanted)
            pButton->SetPriority(uWindow == 255 ? 255 : static_cast<int32_t>(uWindow + 1));
        m_Botones.push_back(pButton);
    }
    for (CUIC* pButton : m_Botones)
        m_pVentana->AddCtrl(pButton, pButton->GetX(), pButton->GetY());
    // CENTER has three forms: absent means the default layout, a plain value switches the layout
    // on or off, and a node with children gives margins and spaces.
    const CSBNode centre = node.GetChild("CENTER");
    if (centre.IsEmpty())
    {
        m_CfgBtns = sCfgBotones();
    }
    else if (centre.GetCount() == 0)
    {
        // With false the buttons stay at their own coordinates. A later AddButton or RemoveButton
        // still runs LayoutButtons, which moves every button.
        if (!centre.GetBool(true))
            return true;
        m_CfgBtns = sCfgBotones();
    }
    else
    {
        // A margin of -1, also the value for a missing key, asks LayoutButtons to centre on that
        // axis.
        m_CfgBtns.iXMargen = centre.GetChild("XMARGEN").GetInt(-1);
        m_CfgBtns.iYMargen = centre.GetChild("YMARGEN").GetInt(-1);
        m_CfgBtns.iXSpace = centre.GetChild("XSPACE").GetInt(0);
        m_CfgBtns.iYSpace = centre.GetChild("YSPACE").GetInt(0);
    }
    LayoutButtons();
    return true;
}

// Unlike ReadButtons, this carries on after a failure, so one pass tries every entry. The result
// is still false if any entry failed, and StartFrom then takes the whole dialog down. Each control
// starts from its PARAMS child, not from the entry itself.
bool CUIC_Dialogo::CreateControls(const CSBNode& list)
{
    bool bAll = true;
    for (uint32_t i = 0; i < list.GetCount(); ++i)
    {
        const CSBNode entry = list.GetChildAt(i);
        CUIC* pCtrl = CreateControlUnder(entry.GetChild("TIPO").GetValueHandle(), this,
                                         static_cast<uint32_t>(entry.GetChild("ID").GetInt(0)));
        if (pCtrl == nullptr)
        {
            bAll = false;
            continue;
        }
        if (!pCtrl->Start(entry.GetChild("PARAMS")))
        {
            // A control that did not start is no part of the dialog.
            LogControlNotStarted(*pCtrl, entry.GetChild("TIPO").GetValueHandle());
            pCtrl->Kill();
            bAll = false;
            continue;
        }
        m_Ctrls.push_back(pCtrl);
        m_pVentana->AddCtrl(pCtrl, pCtrl->GetX(), pCtrl->GetY());
    }
    return bAll;
}

// Places all buttons from one starting point, stepping by size plus space. A margin of -1 is
// replaced by half the room left over: in a window 400 wide, two buttons of 100 with a space of 20
// give (400 - 1 - 20 - 200) >> 1 = 89, so they stand at x 89 and 209.
void CUIC_Dialogo::LayoutButtons()
{
    if (m_Botones.empty() || m_pVentana == nullptr)
        return;
    const int32_t n = static_cast<int32_t>(m_Botones.size());
    int32_t iSumWidth = 0;
    int32_t iSumHeight = 0;
    for (const CUIC* pButton : m_Botones)
    {
        iSumWidth += pButton->GetWidth();
        iSumHeight += pButton->GetHeight();
    }
    int32_t iX = m_CfgBtns.iXMargen;
    if (iX == -1)
        iX = (m_pVentana->GetWidth() - 1 - (n - 1) * m_CfgBtns.iXSpace - iSumWidth) >> 1;
    int32_t iY = m_CfgBtns.iYMargen;
    if (iY == -1)
        iY = (m_pVentana->GetHeight() - 1 - (n - 1) * m_CfgBtns.iYSpace - iSumHeight) >> 1;
    for (CUIC* pButton : m_Botones)
    {
        m_pVentana->PlaceAt(pButton, iX, iY);
        // An axis advances only when its space is above zero. An X space alone makes a row, a Y
        // space alone a column, and both together a diagonal.
        if (m_CfgBtns.iXSpace > 0)
            iX += pButton->GetWidth() + m_CfgBtns.iXSpace;
        if (m_CfgBtns.iYSpace > 0)
            iY += pButton->GetHeight() + m_CfgBtns.iYSpace;
    }
}

// Only forgets the parts and kills none of them, which is why the failure paths call
// KillDialogParts first.
void CUIC_Dialogo::Stop()
{
    if (m_bInit)
    {
        m_pVentana = nullptr;
        m_Botones.clear();
        m_Ctrls.clear();
        m_AddBtns.clear();
    }
    CUIC::Stop();
}

// Runs the two countdowns that SetActive starts. They exclude each other, as one needs an inactive
// dialog and the other an active one. A count of 3 is lowered on three updates and acts on the
// fourth.
void CUIC_Dialogo::Update()
{
    if (!m_bIsActive && m_bWantFadeOut && m_bPostDeactivate)
    {
        if (m_nTicsDeactivate == 0)
        {
            m_bPostDeactivate = false;
            // The parts stayed active during the fade-out so that they could still be drawn; now
            // that its time is over they are switched off.
            ForEachChild([](CUIC& child) { child.SetActive(false); });
        }
        else
        {
            --m_nTicsDeactivate;
        }
    }
    else if (m_bIsActive && m_bWantFadeIn && m_bFadeInDelay)
    {
        if (m_nTicsFadeInDelay == 0)
        {
            FadeIn(m_fAutoFadeInSec);
            m_bFadeInDelay = false;
        }
        else
        {
            --m_nTicsFadeInDelay;
        }
    }
}

void CUIC_Dialogo::Resume()
{
    CUIC::Resume();
    ForEachChild([](CUIC& child) { child.Resume(); });
}

void CUIC_Dialogo::Suspend()
{
    CUIC::Suspend();
    ForEachChild([](CUIC& child) { child.Suspend(); });
}

// Opening cancels a pending close, then fades in at once, fades in after a delay, or shows at full
// alpha. Closing with a fade-out suspends the parts and leaves switching them off to Update;
// otherwise they go inactive immediately.
void CUIC_Dialogo::SetActive(bool bActive)
{
    if (bActive)
    {
        m_bPostDeactivate = false;
        m_bFadeInDelay = false;
        if (m_bWantFadeIn)
        {
            if (!m_bWantFadeOut)
            {
                SetAlpha(255);
                // Parts that take part in fading are put back to zero, so the coming fade starts
                // from invisible while the others stay at full alpha.
                ForEachChild(
                    [](CUIC& child)
                    {
                        if (child.GetWantFadeIn() || child.GetWantFadeOut())
                            child.SetAlpha(0);
                    });
            }
            if (m_fAutoFadeInDelay != 0.0f)
            {
                m_bFadeInDelay = true;
                m_nTicsFadeInDelay = StepsFor(m_fAutoFadeInDelay);
            }
            else
            {
                FadeIn(m_fAutoFadeInSec);
            }
        }
        else
        {
            SetAlpha(255);
        }
        ForEachChild([](CUIC& child) { child.SetActive(true); });
        // A close with fade-out suspended the parts, so reopening has to resume them.
        if (m_bWantFadeOut)
            ForEachChild([](CUIC& child) { child.Resume(); });
    }
    else if (m_bIsActive && m_bWantFadeOut)
    {
        if (!m_bPostDeactivate)
        {
            m_bPostDeactivate = true;
            m_nTicsDeactivate = StepsFor(m_fAutoFadeOutSec);
            FadeOut(m_fAutoFadeOutSec);
            ForEachChild([](CUIC& child) { child.Suspend(); });
        }
    }
    else
    {
        if (m_bIsActive)
            m_bPostDeactivate = false;
        ForEachChild([](CUIC& child) { child.SetActive(false); });
    }
    // Comes last because the branches above rely on the state before the change to tell an open
    // dialog from a closed one.
    CUIC::SetActive(bActive);
}

// The dialog has no geometry of its own: position, size, layer and priority all live in the
// window. Without a window the setters do nothing and the getters return 0.
void CUIC_Dialogo::SetPosition(int32_t iX, int32_t iY)
{
    if (m_pVentana != nullptr)
        m_pVentana->SetPosition(iX, iY);
}

int32_t CUIC_Dialogo::GetX() const
{
    return m_pVentana != nullptr ? m_pVentana->GetX() : 0;
}

int32_t CUIC_Dialogo::GetY() const
{
    return m_pVentana != nullptr ? m_pVentana->GetY() : 0;
}

int32_t CUIC_Dialogo::GetWidth() const
{
    return m_pVentana != nullptr ? m_pVentana->GetWidth() : 0;
}

int32_t CUIC_Dialogo::GetHeight() const
{
    return m_pVentana != nullptr ? m_pVentana->GetHeight() : 0;
}

void CUIC_Dialogo::SetLayer(int32_t iLayer)
{
    if (m_pVentana != nullptr)
        m_pVentana->SetLayer(iLayer);
}

uint8_t CUIC_Dialogo::GetPriority() const
{
    return m_pVentana != nullptr ? m_pVentana->GetPriority() : 0;
}

int32_t CUIC_Dialogo::GetLayer() const
{
    return m_pVentana != nullptr ? m_pVentana->GetLayer() : 0;
}

void CUIC_Dialogo::SetModal(bool bModal)
{
    if (m_pVentana != nullptr)
        m_pVentana->SetModal(bModal);
}

// Both outputs are cleared first, so the caller gets defined values even when there is no window.
void CUIC_Dialogo::Centre(int32_t& iX, int32_t& iY)
{
    iX = 0;
    iY = 0;
    if (m_pVentana != nullptr)
        m_pVentana->Center(iX, iY);
}

void CUIC_Dialogo::SetCaption(const StrHandle& hText, int32_t iPos)
{
    if (m_pVentana != nullptr)
        m_pVentana->SetTitle(hText, iPos);
}

// Applies an action to the controls that have a graphic and skips the rest. SetAlpha uses it too;
// the window is in neither list, so callers treat it separately.
template <class TFade> static void FadeEach(std::vector<CUIC*>& list, TFade fade)
{
    for (CUIC* pCtrl : list)
        if (pCtrl->HasGraphic())
            fade(*pCtrl);
}

// Each part decides by its own flag: those that want a fade-in get one, the others jump to full
// alpha at once.
void CUIC_Dialogo::FadeIn(float fSeconds)
{
    const auto fade = [fSeconds](CUIC& ctrl)
    {
        if (ctrl.GetWantFadeIn())
            ctrl.FadeIn(fSeconds);
        else
            ctrl.SetAlpha(255);
    };
    FadeEach(m_Ctrls, fade);
    FadeEach(m_Botones, fade);
    if (m_pVentana != nullptr)
        fade(*m_pVentana);
}

// Mirror of FadeIn: parts that do not want a fade-out vanish immediately instead of lingering
// until the countdown ends.
void CUIC_Dialogo::FadeOut(float fSeconds)
{
    const auto fade = [fSeconds](CUIC& ctrl)
    {
        if (ctrl.GetWantFadeOut())
            ctrl.FadeOut(fSeconds);
        else
            ctrl.SetAlpha(0);
    };
    FadeEach(m_Ctrls, fade);
    FadeEach(m_Botones, fade);
    if (m_pVentana != nullptr)
        fade(*m_pVentana);
}

void CUIC_Dialogo::SetAlpha(uint8_t uAlpha)
{
    const auto set = [uAlpha](CUIC& ctrl) { ctrl.SetAlpha(uAlpha); };
    FadeEach(m_Ctrls, set);
    FadeEach(m_Botones, set);
    if (m_pVentana != nullptr)
        m_pVentana->SetAlpha(uAlpha);
}

void CUIC_Dialogo::Close()
{
    SetActive(false);
}

// Searches only the controls, not the buttons. With duplicate identifiers the earliest created
// wins; nullptr means no match.
CUIC* CUIC_Dialogo::GetControl(uint32_t uId) const
{
    for (CUIC* pCtrl : m_Ctrls)
        if (pCtrl != nullptr && pCtrl->m_uFliID == uId)
            return pCtrl;
    return nullptr;
}

CUIC* CUIC_Dialogo::GetButton(uint32_t uId) const
{
    for (CUIC* pButton : m_Botones)
        if (pButton != nullptr && pButton->m_uFliID == uId)
            return pButton;
    return nullptr;
}

// Only the window takes the control, and one it already holds is ignored. It does not enter
// m_Ctrls, so GetControl does not find it and ForEachChild does not visit it.
void CUIC_Dialogo::AddControl(CUIC* pCtrl, int32_t iX, int32_t iY)
{
    if (m_pVentana != nullptr && !m_pVentana->HoldsCtrl(pCtrl))
        m_pVentana->AddCtrl(pCtrl, iX, iY);
}

// Detaches without killing, and works both for controls in m_Ctrls and for those known only to the
// window.
void CUIC_Dialogo::RemoveControl(CUIC* pCtrl)
{
    m_Ctrls.erase(std::remove(m_Ctrls.begin(), m_Ctrls.end(), pCtrl), m_Ctrls.end());
    if (m_pVentana != nullptr)
        m_pVentana->RemoveCtrl(pCtrl);
}

// Takes in a button made elsewhere and brings it to the dialog's priority, activity, layer and
// suspension. Null and already added buttons are ignored. m_AddBtns records it as added, which
// RemoveButton and OnChildMessage check.
void CUIC_Dialogo::AddButton(CUIC* pButton)
{
    if (pButton == nullptr || m_AddBtns.count(pButton) != 0)
        return;
    const uint32_t uWindow = GetPriority();
    pButton->SetPriority(uWindow == 255 ? 255 : static_cast<int32_t>(uWindow + 1));
    pButton->SetActive(m_bIsActive);
    pButton->SetLayer(GetLayer());
    if (GetNode() != nullptr && !IsSuspended())
        pButton->Resume();
    else
        pButton->Suspend();
    m_AddBtns.insert(pButton);
    m_Botones.push_back(pButton);
    // The origin is provisional, since LayoutButtons below gives the button its real place.
    if (m_pVentana != nullptr)
        m_pVentana->AddCtrl(pButton, 0, 0);
    LayoutButtons();
}

// Accepts only buttons that came through AddButton; those read from BOTONES are left alone. The
// button is detached, not killed, and the remaining ones are arranged again.
void CUIC_Dialogo::RemoveButton(CUIC* pButton)
{
    if (m_AddBtns.erase(pButton) == 0)
        return;
    if (m_pVentana != nullptr)
        m_pVentana->RemoveCtrl(pButton);
    m_Botones.erase(std::remove(m_Botones.begin(), m_Botones.end(), pButton), m_Botones.end());
    LayoutButtons();
}

// Turns the release of a closing button into a close message and handles that by calling itself
// once; the release itself is not passed on. Other messages go straight to SendMessage.
void CUIC_Dialogo::OnChildMessage(sUIMsg& msg)
{
    if (msg.uMsg == MSG_GAME_BUTTON_RELEASE)
    {
        const uint32_t uId = msg.uSender;
        const bool bStandard = uId >= BUTTON_ACEPTAR && uId <= BUTTON_NO;
        const bool bAdded = !m_AddBtns.empty() && uId >= BUTTON_ADDED_FIRST &&
                            uId < BUTTON_ADDED_FIRST + static_cast<uint32_t>(m_Botones.size());
        if (bStandard || bAdded)
        {
            sUIMsg close;
            close.uMsg = MSG_GAME_CLOSE_DIALOGO;
            close.uSender = m_uFliID;
            // Parameter 1 is the button's identifier, 2 tells whether it is in the added range,
            // and 3 is its offset there: BUTTON_ADDED_FIRST + 2 gives 2, a standard button 0.
            close.Param(1) = uId;
            close.Param(2) = bAdded ? 1 : 0;
            close.Param(3) = bAdded ? uId - BUTTON_ADDED_FIRST : 0;
            OnChildMessage(close);
            return;
        }
    }
    // A close message arriving from a child closes this dialog as well. Close runs before the
    // message is sent on, so closing has already begun when the receiver hears of it.
    if (msg.uMsg == MSG_GAME_CLOSE_DIALOGO)
        Close();
    SendMessage(msg);
}

#include "platform/Safeguards.h"
