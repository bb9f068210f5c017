// The spin: its record, its three children, stepping and repeating, and the messages of its children.
#include "ui/framework/controls/UIC_Spin.h"

#include "core/procs/ObjectFactory.h"
#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"

#include <algorithm>
#include <limits>

// Runs a number field made of an edit box and two buttons. Start reads the record and Init builds
// the three children, whose messages come back through OnChildMessage with the child's number as
// sender. That method steps the value, takes typed text or moves the focus, and then reports to
// the spin's own receiver. While a button is held, Update repeats the step without sending a
// message; the release reports the change. A replaced focus object passes focus settings from the
// spin to its children.
bool ReadSpinParams(const CSBNode& node, CUIC_Spin::sUICSpinInitParams& params)
{
    if (!ReadBaseParams(node, params))
        return false;
    if (!node.HasKey("BTN_UP") || !node.HasKey("BTN_DOWN") || !node.HasKey("EDIT"))
        return false;
    if (!ReadBotonTextoParams(node.GetChild("BTN_UP"), params.btnUpInitParams) ||
        !ReadBotonTextoParams(node.GetChild("BTN_DOWN"), params.btnDownInitParams) ||
        !ReadEditBoxParams(node.GetChild("EDIT"), params.editInitParams))
        return false;
    params.iX = node.GetChild("X").GetInt(0);
    params.iY = node.GetChild("Y").GetInt(0);
    params.iMin = node.GetChild("MIN").GetInt(0);
    params.iMax = node.GetChild("MAX").GetInt(99);
    params.uIncremento = static_cast<uint32_t>(node.GetChild("INCREMENTO").GetInt(1));
    // A block without "ACTUAL" starts at its minimum, so "MIN" has to be read first.
    params.iValorActual = node.GetChild("ACTUAL").GetInt(params.iMin);
    params.uTimeOut = static_cast<uint32_t>(node.GetChild("TIMEOUT").GetInt(4));
    return true;
}

// Reading ends at the first character that is not a digit: "-12a" gives -12, and "abc" gives 0.
int32_t CUIC_Spin::ParseNumber(std::u16string_view text)
{
    size_t i = 0;
    bool bNegative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        bNegative = text[i++] == u'-';
    int64_t iValue = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
    {
        // Beyond 32 bits the value only saturates, so the sum is capped long before 64 bits overflow.
        iValue = std::min<int64_t>(iValue * 10 + (text[i] - u'0'), int64_t{1} << 40);
    }
    // The sign is applied after the cap, so "-3000000000" is still exact here and the clamp below
    // makes it -2147483648.
    if (bNegative)
        iValue = -iValue;
    return static_cast<int32_t>(std::clamp<int64_t>(iValue, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// The base keeps the setting for the spin itself, and the children get the same one, since the
// child with the focus acts for the whole spin. Children that do not exist are skipped. The three
// key setters below work the same way.
void CUIC_Spin::CSpinFocusKeys::SetInGestorFocus(bool bIn)
{
    CFocusKeys::SetInGestorFocus(bIn);
    m_Spin.ForEachChild([bIn](CUIC& child) { child.GetFocusKeys().SetInGestorFocus(bIn); });
}

void CUIC_Spin::CSpinFocusKeys::SetKeyNext(CUIC* pKey)
{
    CFocusKeys::SetKeyNext(pKey);
    m_Spin.ForEachChild([pKey](CUIC& child) { child.GetFocusKeys().SetKeyNext(pKey); });
}

void CUIC_Spin::CSpinFocusKeys::SetKeyPrev(CUIC* pKey)
{
    CFocusKeys::SetKeyPrev(pKey);
    m_Spin.ForEachChild([pKey](CUIC& child) { child.GetFocusKeys().SetKeyPrev(pKey); });
}

void CUIC_Spin::CSpinFocusKeys::SetKeyChangeState(CUIC* pKey)
{
    CFocusKeys::SetKeyChangeState(pKey);
    m_Spin.ForEachChild([pKey](CUIC& child) { child.GetFocusKeys().SetKeyChangeState(pKey); });
}

void CUIC_Spin::CSpinFocusKeys::SetHaveFocus(bool bHave)
{
    CFocusKeys::SetHaveFocus(bHave);
    if (bHave)
    {
        // A spin that gets the focus with no child chosen gives it to the edit box; a child chosen
        // earlier by FocusChild is kept.
        if (m_Spin.m_pCtrlFocus == nullptr)
            m_Spin.m_pCtrlFocus = m_Spin.m_pEditBox;
        if (m_Spin.m_pCtrlFocus != nullptr)
            m_Spin.m_pCtrlFocus->GetFocusKeys().SetHaveFocus(true);
    }
    else
    {
        CUIC* pChild = m_Spin.m_pCtrlFocus;
        // Cleared before the child is told, so any call back into the spin meanwhile finds no
        // focus child.
        m_Spin.m_pCtrlFocus = nullptr;
        if (pChild != nullptr)
            pChild->GetFocusKeys().SetHaveFocus(false);
    }
}

CUIC_Spin::CUIC_Spin(CProc* pParent) : CUIC(pParent)
{
    ReplaceFocusKeys(m_SpinFocusKeys);
}

CUIC_Spin::~CUIC_Spin()
{
    Stop();
}

bool CUIC_Spin::Start(const CSBNode& params)
{
    sUICSpinInitParams record;
    if (!ReadSpinParams(params, record) || !Init(record))
    {
        Stop();
        return false;
    }
    return true;
}

void CUIC_Spin::KillSpinChildren()
{
    KillChild(m_pBtnUp);
    KillChild(m_pBtnDown);
    KillChild(m_pEditBox);
    // The focus pointer refers to one of the three children, so it must not outlive them.
    m_pCtrlFocus = nullptr;
}

CUIC_BotonTexto* CUIC_Spin::CreateButton(uint32_t uChild,
                                         const CUIC_BotonTexto::sUICBotonTextoInitParams& params)
{
    auto* pButton = CreateChildControl<CUIC_BotonTexto>("UIC_BOTONTEXTO", this);
    if (pButton == nullptr)
        return nullptr;
    // The child's messages carry this number, and OnChildMessage tells the buttons apart by it.
    pButton->m_uFliID = uChild;
    if (!pButton->Init(params))
    {
        KillChild(pButton);
        return nullptr;
    }
    // The record places a button relative to the spin: a button at X 10 in a spin at X 100 goes to
    // 110. Init must therefore set m_pos before it creates any child.
    pButton->SetPosition(m_pos[0] + pButton->GetX(), m_pos[1] + pButton->GetY());
    return pButton;
}

bool CUIC_Spin::Init(const sUICSpinInitParams& params)
{
    const auto fail = [this]
    {
        // The children are killed before Stop, because Stop merely forgets their pointers and
        // KillChild would then have nothing to work on.
        KillSpinChildren();
        Stop();
        return false;
    };
    if (!CUIC::Init(params))
        return fail();
    // An Init on a spin that already has children removes them before new ones take their place.
    KillSpinChildren();
    m_pos[0] = params.iX;
    m_pos[1] = params.iY;
    m_iValorMin = params.iMin;
    m_iValorMax = params.iMax;
    m_uIncremento = params.uIncremento;
    m_iValorActual = params.iValorActual;
    m_uTimeOut = params.uTimeOut;
    m_uTimer = 0;
    m_bClickUp = false;
    m_bClickDown = false;
    m_pBtnUp = CreateButton(CHILD_UP, params.btnUpInitParams);
    if (m_pBtnUp == nullptr)
        return fail();
    m_pBtnDown = CreateButton(CHILD_DOWN, params.btnDownInitParams);
    if (m_pBtnDown == nullptr)
        return fail();
    m_pEditBox = CreateChildControl<CUIC_EditBox>("UIC_EDITBOX", this);
    if (m_pEditBox == nullptr)
        return fail();
    m_pEditBox->m_uFliID = CHILD_EDIT;
    if (!m_pEditBox->Init(params.editInitParams, true))
        return fail();
    m_pEditBox->SetPosition(m_pos[0] + m_pEditBox->GetX(), m_pos[1] + m_pEditBox->GetY());
    m_pEditBox->AddModeFlags(CUIC_EditBox::MODE_NUMERIC);
    m_pEditBox->Refresh();
    ShowValue();
    return true;
}

void CUIC_Spin::Stop()
{
    // Forgets the children without killing them; code that wants them gone calls KillSpinChildren
    // first.
    if (m_bInit)
    {
        m_pBtnUp = nullptr;
        m_pBtnDown = nullptr;
        m_pEditBox = nullptr;
        m_pCtrlFocus = nullptr;
        m_bClickUp = false;
        m_bClickDown = false;
        m_uTimer = 0;
    }
    CUIC::Stop();
}

CUIC* CUIC_Spin::GetChild(uint32_t uChild) const
{
    switch (uChild)
    {
    case CHILD_UP:
        return m_pBtnUp;
    case CHILD_DOWN:
        return m_pBtnDown;
    case CHILD_EDIT:
        return m_pEditBox;
    default:
        return nullptr;
    }
}

void CUIC_Spin::ShowValue()
{
    if (m_pEditBox != nullptr)
        m_pEditBox->SetNumber(m_iValorActual);
}

void CUIC_Spin::SetValue(int32_t iValue)
{
    // Bounds given the wrong way round keep the value at the minimum.
    m_iValorActual = iValue > m_iValorMax ? m_iValorMax : iValue;
    // The minimum is applied last and therefore wins: with a minimum of 10 and a maximum of 5, the
    // value 7 becomes 5 and then 10.
    m_iValorActual = m_iValorActual < m_iValorMin ? m_iValorMin : m_iValorActual;
    ShowValue();
}

void CUIC_Spin::StepUp()
{
    // Added in 64 bits, so a value near the 32-bit limit cannot wrap before it is held to the
    // maximum. From 98 a step of 5 gives 103, which becomes 99 with the default bounds.
    const int64_t iNext = int64_t{m_iValorActual} + m_uIncremento;
    m_iValorActual = static_cast<int32_t>(std::min<int64_t>(iNext, m_iValorMax));
    ShowValue();
}

void CUIC_Spin::StepDown()
{
    // The same on the way down: from 3 a step of 5 gives -2, which a minimum of 0 turns into 0.
    const int64_t iNext = int64_t{m_iValorActual} - m_uIncremento;
    m_iValorActual = static_cast<int32_t>(std::max<int64_t>(iNext, m_iValorMin));
    ShowValue();
}

void CUIC_Spin::Send(uint32_t uNumber)
{
    sUIMsg msg;
    msg.uMsg = uNumber;
    msg.uSender = m_uFliID;
    SendMessage(msg);
}

// With the focus already in the spin, it moves from the old child to the new one at once.
// Otherwise the child is just remembered and the spin asks its receiver for the focus; when that
// is granted, SetHaveFocus(true) hands it to the remembered child.
void CUIC_Spin::FocusChild(uint32_t uChild)
{
    CUIC* pChild = GetChild(uChild);
    if (pChild == nullptr)
        return;
    const CFocusKeys& keys = GetFocusKeys();
    if (keys.m_bInGestorFocus && keys.m_bHaveFocus)
    {
        CUIC* pOld = m_pCtrlFocus;
        m_pCtrlFocus = pChild;
        if (pOld != nullptr && pOld != pChild)
            pOld->GetFocusKeys().SetHaveFocus(false);
        pChild->GetFocusKeys().SetHaveFocus(true);
        return;
    }
    m_pCtrlFocus = pChild;
    Send(MSG_GAME_CONTROL_FOCUS_ACQUIRE);
}

void CUIC_Spin::OnChildMessage(sUIMsg& msg)
{
    switch (msg.uMsg)
    {
    case MSG_GAME_CONTROL_FOCUS_NEXT:
    case MSG_GAME_CONTROL_FOCUS_PREVIOUS:
        // Sent on under the spin's own identifier, so the receiver sees one control and not its
        // parts.
        Send(msg.uMsg);
        return;
    case MSG_GAME_CONTROL_FOCUS_ACQUIRE:
        FocusChild(msg.uSender);
        return;
    case MSG_GAME_BUTTON_DOWN:
        if (msg.uSender == CHILD_UP)
        {
            // Each press starts the repeat count afresh, so time left over from an earlier press
            // does not shorten the wait.
            m_uTimer = 0;
            m_bClickUp = true;
        }
        else if (msg.uSender == CHILD_DOWN)
        {
            m_uTimer = 0;
            m_bClickDown = true;
        }
        return;
    case MSG_GAME_BUTTON_RELEASE:
    case MSG_GAME_BUTTON_RELEASE_OUT:
    {
        uint32_t uSend = 0;
        // A release inside the button steps once, also after repeats. A release outside takes no
        // step.
        if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == CHILD_UP)
        {
            StepUp();
            uSend = MSG_GAME_SPIN_UP;
        }
        else if (msg.uMsg == MSG_GAME_BUTTON_RELEASE && msg.uSender == CHILD_DOWN)
        {
            StepDown();
            uSend = MSG_GAME_SPIN_DOWN;
        }
        // A release that ends a recorded press is reported as a changed value; the up and down
        // messages go out only for a release without such a press.
        if (m_bClickUp || m_bClickDown)
            uSend = MSG_GAME_SPIN_VALUE_CHANGED;
        // Cleared before sending, which ends the repeat in Update and lets the receiver find the
        // spin at rest.
        m_bClickUp = false;
        m_bClickDown = false;
        if (uSend != 0)
            Send(uSend);
        return;
    }
    case MSG_EDITBOX_TEXT_CHANGED:
        // SetValue clamps the typed number and writes it back to the box: "250" with a maximum of
        // 99 shows 99.
        if (m_pEditBox != nullptr)
            SetValue(ParseNumber(m_pEditBox->GetEditText()));
        Send(MSG_GAME_SPIN_VALUE_CHANGED);
        return;
    default:
        return;
    }
}

void CUIC_Spin::Update()
{
    if (!m_bInit || !(m_bClickUp || m_bClickDown))
        return;
    // With the default of 4, the unsigned timer goes from 0 to 4294967295 % 4 = 3, then to 2, 1
    // and 0, so a held button steps on the fourth update. A time of 0 steps at each update, and
    // testing for it first avoids a division by zero.
    m_uTimer = m_uTimeOut == 0 ? 0 : (m_uTimer - 1) % m_uTimeOut;
    if (m_uTimer != 0)
        return;
    if (m_bClickUp)
        StepUp();
    if (m_bClickDown)
        StepDown();
}

void CUIC_Spin::Resume()
{
    ForEachChild([](CUIC& child) { child.Resume(); });
    CUIC::Resume();
}

void CUIC_Spin::Suspend()
{
    ForEachChild([](CUIC& child) { child.Suspend(); });
    CUIC::Suspend();
}

void CUIC_Spin::SetActive(bool bActive)
{
    ForEachChild([bActive](CUIC& child) { child.SetActive(bActive); });
    CUIC::SetActive(bActive);
}

void CUIC_Spin::SetPosition(int32_t iX, int32_t iY)
{
    if (m_pEditBox == nullptr)
        return;
    // The shift is taken before the box moves: a box going from 100 to 120 moves both buttons by
    // 20, and the layout keeps its shape.
    const int32_t iDX = iX - m_pEditBox->GetX();
    const int32_t iDY = iY - m_pEditBox->GetY();
    m_pEditBox->SetPosition(iX, iY);
    for (CUIC_BotonTexto* pButton : {m_pBtnUp, m_pBtnDown})
        if (pButton != nullptr)
            pButton->SetPosition(pButton->GetX() + iDX, pButton->GetY() + iDY);
}

void CUIC_Spin::SetLayer(int32_t iLayer)
{
    ForEachChild([iLayer](CUIC& child) { child.SetLayer(iLayer); });
}

#include "platform/Safeguards.h"
