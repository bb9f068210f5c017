// The edit box: its record, its children, the character sets of its modes, focus changes, keyboard input,
// the caret's blinking and key repeat.
#include "ui/framework/controls/UIC_EditBox.h"

#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "ui/framework/service/UIChildControl.h"

#include <algorithm>
#include <string_view>

namespace
{
const char* const kDefaultCaret = "Game/UI/Comun/DummyCursor.tga";
// The three kinds of event that OnInputEvent handles; SetFocus registers for them when editing
// starts.
constexpr uint32_t kKeyboardEvents = KEY_DOWN | KEY_UP | CHAR;
/// The caret shows for this many steps plus one, then hides as long.
constexpr int32_t kBlinkSteps = 7;
/// Characters are refused by a text this much narrower than the box.
constexpr int32_t kWidthMargin = 30;
/// The text starts this far right of the box.
constexpr int32_t kTextIndent = 15;
/// The box whose editing holds the keyboard. The input service hands keys to the newest receiver first and a
/// SIMPLE box consumes them all, so two editing boxes would fight over the keys: one edits at a time.
CUIC_EditBox* g_pEditing = nullptr;

// The set for boxes with no narrower mode, and the base of the FILENAME set. Nothing above 0xFF
// passes, so an accepted code fits one char16_t.
bool InDefaultSet(uint32_t c)
{
    if (c < 0x20 || c > 0xFF)
        return false;
    // The code-page gaps of 0x80 to 0x9F that are no characters.
    if (c == 0x80 || (c >= 0x82 && c <= 0x8C) || c == 0x8E || (c >= 0x91 && c <= 0x9C) || c == 0x9E ||
        c == 0x9F)
        return false;
    return true;
}

// The ASCII codes are, in order, " * / : < > ? and \. FILENAME mode takes these out of the default
// set.
bool IsFileNameExcluded(uint32_t c)
{
    return c == 0x22 || c == 0x2A || c == 0x2F || c == 0x3A || c == 0x3C || c == 0x3E || c == 0x3F ||
           c == 0x5C;
}
} // namespace

// These values give a box a caret even when its node has no "CURSOR" block. Init later replaces
// the height with that of the text.
CUIC_EditBox::sUICEditBoxInitParams::sUICEditBoxInitParams()
{
    cursorInitParams.hFileName = StrHandle(kDefaultCaret);
    cursorInitParams.iAncho = 16;
    cursorInitParams.iAlto = 16;
    cursorInitParams.bAlpha = true;
    cursorInitParams.transparency = 255;
    cursorInitParams.priority = 1;
}

// Fails when the text keys, a given "CURSOR" block or a given "TECLA_FOCO" block cannot be read.
// The record may be partly filled by then, so a caller must not use it after false.
bool ReadEditBoxParams(const CSBNode& node, CUIC_EditBox::sUICEditBoxInitParams& params)
{
    if (!ReadTextParams(node, params))
        return false;
    const int32_t iX = node.GetChild("X").GetInt(0);
    const int32_t iY = node.GetChild("Y").GetInt(0);
    const int32_t iSX = node.GetChild("SX").GetInt(0);
    const int32_t iSY = node.GetChild("SY").GetInt(0);
    // The rectangle holds corners, not sizes: X 10 with SX 100 gives a right edge of 110.
    params.rAreaZona = SUIRect{iX, iY, iX + iSX, iY + iSY};
    params.priority = static_cast<uint8_t>(node.GetChild("PRIORITY").GetInt(0));
    const CSBNode back = node.GetChild("FONDO");
    // Reset first, so a record used twice keeps no picture from the earlier read. Init makes a
    // background only when the file name is set.
    params.bitmapInitParams = CUIC_Bitmap::sUICBitmapInitParams();
    if (!back.IsEmpty())
    {
        CUIC_Bitmap::sUICBitmapInitParams& bitmap = params.bitmapInitParams;
        bitmap.hFileName = back.GetChild("FILE").GetValueHandle();
        bitmap.priority = static_cast<uint8_t>(back.GetChild("PRIORITY").GetInt(params.priority));
        bitmap.iUPos = back.GetChild("U").GetInt(0);
        bitmap.iVPos = back.GetChild("V").GetInt(0);
        bitmap.transparency = static_cast<uint8_t>(back.GetChild("TRANSPARENCY").GetInt(255));
        bitmap.bAlpha = back.GetChild("ALPHA").GetBool(false);
        bitmap.iXPos = iX;
        bitmap.iYPos = iY;
        bitmap.iAncho = iSX;
        bitmap.iAlto = iSY;
    }
    const CSBNode cursor = node.GetChild("CURSOR");
    if (!cursor.IsEmpty())
    {
        // A given block starts from a blank record, so the constructor's default picture and 16 by
        // 16 size do not mix with its keys.
        params.cursorInitParams = CUIC_Bitmap::sUICBitmapInitParams();
        if (!ReadBitmapParams(cursor, params.cursorInitParams))
            return false;
    }
    // Set after the block is read, so it overrides any priority the block gave and keeps the caret
    // above the box.
    params.cursorInitParams.priority = static_cast<uint8_t>(params.priority + 1);
    params.iMaxText = node.GetChild("MAX").GetInt(20);
    uint32_t uFlags = 0;
    // Each mode is its own boolean key and several may be on together; IsValidChar settles which
    // character set wins.
    const std::pair<const char*, uint32_t> modes[] = {{"NUMERIC", CUIC_EditBox::MODE_NUMERIC},
                                                      {"FILENAME", CUIC_EditBox::MODE_FILENAME},
                                                      {"SIMPLE_FILENAME", CUIC_EditBox::MODE_SIMPLE_FILENAME},
                                                      {"PASSWORD", CUIC_EditBox::MODE_PASSWORD},
                                                      {"SIMPLE", CUIC_EditBox::MODE_SIMPLE},
                                                      {"BATALLA", CUIC_EditBox::MODE_BATALLA}};
    for (const auto& [pszKey, uBit] : modes)
        if (node.GetChild(pszKey).GetBool(false))
            uFlags |= uBit;
    params.uFlagsTipo = uFlags;
    if (node.HasKey("TECLA_FOCO") && !ReadTeclaParams(node.GetChild("TECLA_FOCO"), params.teclaInitParams))
        return false;
    // A negative count becomes 0 before the cast; -1 cast directly would be a wait of 4294967295
    // steps.
    params.uTicksToBeginRepeat =
        static_cast<uint32_t>(std::max(0, node.GetChild("TICKS_TO_BEGIN").GetInt(5)));
    params.uTicksToRepeat = static_cast<uint32_t>(std::max(0, node.GetChild("TICKS_TO_REPEAT").GetInt(0)));
    return true;
}

// The tests run from narrow to wide and the first matching mode decides: NUMERIC together with
// FILENAME takes digits only. PASSWORD, SIMPLE and BATALLA have no influence on the set.
bool CUIC_EditBox::IsValidChar(uint32_t uFlags, uint32_t uChar)
{
    if ((uFlags & MODE_NUMERIC) != 0)
        return uChar >= '0' && uChar <= '9';
    if ((uFlags & MODE_FILENAME) != 0)
        return InDefaultSet(uChar) && !IsFileNameExcluded(uChar);
    if ((uFlags & MODE_SIMPLE_FILENAME) != 0)
    {
        static constexpr std::u16string_view kSimple =
            u" !()0123456789@ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
        // The range test must come before the cast: 0x10041 would be cut to 0x0041 and pass as
        // "A".
        return uChar <= 0xFFFF && kSimple.find(static_cast<char16_t>(uChar)) != std::u16string_view::npos;
    }
    return InDefaultSet(uChar);
}

CUIC_EditBox::CUIC_EditBox(CProc* pParent) : CUIC_Text(pParent)
{
    ReplaceFocusKeys(m_EditFocusKeys);
}

CUIC_EditBox::~CUIC_EditBox()
{
    // Clears g_pEditing if it points here, so the next box to take the keyboard does not call into
    // a destroyed one.
    Stop();
}

bool CUIC_EditBox::Start(const CSBNode& params)
{
    sUICEditBoxInitParams record;
    // Init stops the box itself when it fails, so Stop below can run a second time; it is needed
    // for the case where only the reading failed.
    if (!ReadEditBoxParams(params, record) || !Init(record, true))
    {
        Stop();
        return false;
    }
    return true;
}

// Used at the start of Init, so that a repeated Init does not pile a second set of children on the
// first, and on Init's failure path.
void CUIC_EditBox::KillEditChildren()
{
    KillChild(m_pTecla);
    KillChild(m_pZonaSensible);
    KillChild(m_pFondo);
    KillChild(m_pCursor);
}

// With bFull false only the CUIC part of the base is set up and the text part is left as it was.
// Either way the children are rebuilt and the text ends up empty, so a caption must be set after
// Init, not before.
bool CUIC_EditBox::Init(const sUICEditBoxInitParams& params, bool bFull)
{
    const auto fail = [this]
    {
        // The children go first, because Stop merely sets their pointers to null and they could no
        // longer be reached from here.
        KillEditChildren();
        Stop();
        return false;
    };
    if (bFull ? !CUIC_Text::Init(params) : !CUIC::Init(params))
        return fail();
    KillEditChildren();
    m_Priority = params.priority;
    m_uFlagsTipo = params.uFlagsTipo;
    // SIMPLE, PASSWORD and BATALLA choose no character set, so a box with only those still gets
    // MODE_ANY.
    if ((m_uFlagsTipo & (MODE_FILENAME | MODE_NUMERIC | MODE_SIMPLE_FILENAME)) == 0)
        m_uFlagsTipo |= MODE_ANY;
    // In this mode editing is started by a key control; the mouse zone below is still made but
    // stays inactive.
    if ((m_uFlagsTipo & MODE_BATALLA) != 0)
    {
        m_pTecla = CreateChildControl<CUIC_Tecla>("UIC_TECLA", this);
        if (m_pTecla == nullptr)
            return fail();
        // OnChildMessage compares a key message's sender with this id to recognise the box's own
        // key.
        m_pTecla->m_uFliID = FourCC("FOCO");
        if (!m_pTecla->Init(params.teclaInitParams))
            return fail();
    }
    m_pZonaSensible = CreateChildControl<CUIC_ZonaSensible>("UIC_ZONASENSIBLE", this);
    CUIC_ZonaSensible::sUICZonaSensibleInitParams zone;
    // The zone follows the box: screens resume their controls without activating them again. It stays
    // enabled, as an active disabled control suspends itself and would take no clicks.
    zone.bIsActive = m_bIsActive && (m_uFlagsTipo & MODE_BATALLA) == 0;
    zone.bWantFadeIn = false;
    zone.bWantFadeOut = false;
    // The zone also holds the box's rectangle: GetX, GetY, GetWidth and GetHeight read it. It is
    // therefore needed in every mode and must exist before anything is placed.
    zone.rZona = params.rAreaZona;
    zone.uEventos = MOUSE_CLICKS_RELEASES;
    if (m_pZonaSensible == nullptr || !m_pZonaSensible->Init(zone))
        return fail();
    // With a limit of 0 AddChar refuses every character. The limit applies to typing;
    // SetTextHandle cuts at kMaxBuffer instead.
    m_iMaxText = std::clamp(params.iMaxText, 0, kMaxBuffer);
    if (params.bitmapInitParams.hFileName)
    {
        CUIC_Bitmap::sUICBitmapInitParams back = params.bitmapInitParams;
        // The background is drawn at the box's priority, whatever its own record says.
        back.priority = m_Priority;
        m_pFondo = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
        if (m_pFondo == nullptr || !m_pFondo->Init(back))
            return fail();
    }
    CUIC_Bitmap::sUICBitmapInitParams caret = params.cursorInitParams;
    caret.priority = static_cast<uint8_t>(m_Priority + 1);
    // The caret stays hidden until SetFocus shows it.
    caret.bIsActive = false;
    m_pCursor = CreateChildControl<CUIC_Bitmap>("UIC_BITMAP", this);
    if (m_pCursor == nullptr || !m_pCursor->Init(caret))
        return fail();
    m_wszText.clear();
    m_wszOrgText.clear();
    m_bActual = false;
    m_bTextChanged = false;
    m_iTicksCursor = 0;
    m_uTicksToBeginRepeat = params.uTicksToBeginRepeat;
    m_uTicksToRepeat = params.uTicksToRepeat;
    m_uCounter = m_uTicksToBeginRepeat;
    m_uKeyPressed = 0;
    // Must precede the caret's sizing and placing, which take the height, position and width of
    // the text as shown.
    Redraw();
    // The caret is as tall as a line of the font.
    m_pCursor->SetSize(m_pCursor->GetWidth(), CUIC_Text::GetHeight(), false);
    PlaceCaret();
    return true;
}

void CUIC_EditBox::Stop()
{
    // Done whether or not the box was initialised, as the pointer is shared by all boxes and must
    // not outlive this one.
    if (g_pEditing == this)
        g_pEditing = nullptr;
    if (m_bInit)
    {
        // With the pointers null, GetX and GetY fall back to the text's own position, and the
        // width and height read 0.
        m_pTecla = nullptr;
        m_pZonaSensible = nullptr;
        m_pFondo = nullptr;
        m_pCursor = nullptr;
        m_bActual = false;
        m_bTextChanged = false;
        m_uKeyPressed = 0;
        GetInputReceiver().Unregister();
    }
    CUIC_Text::Stop();
}

void CUIC_EditBox::AddModeFlags(uint32_t uFlags)
{
    m_uFlagsTipo |= uFlags;
}

// Changes only what is drawn, never m_wszText, which lets AddChar try a longer text before
// accepting it. An empty text is drawn as one space, and in PASSWORD mode "abc" is drawn as "***".
void CUIC_EditBox::ShowText(const std::u16string& text)
{
    std::u16string shown;
    if (text.empty())
        shown = u" ";
    else if ((m_uFlagsTipo & MODE_PASSWORD) != 0)
        shown.assign(text.size(), u'*');
    else
        shown = text;
    CUIC_Text::SetText(StrHandle(std::u16string_view(shown)));
}

void CUIC_EditBox::Redraw()
{
    ShowText(m_wszText);
    PlaceText();
}

void CUIC_EditBox::PlaceText()
{
    // The unqualified calls measure the box and the CUIC_Text ones the drawn text. A box at 100
    // and 30 high with a text 16 high puts the text at 100 + (30 - 16) / 2 = 107.
    const int32_t iY = GetY() + (GetHeight() - CUIC_Text::GetHeight()) / 2;
    CUIC_Text::SetPosition(GetX() + kTextIndent, iY);
}

void CUIC_EditBox::PlaceCaret()
{
    if (m_pCursor == nullptr)
        return;
    // Reads the text's position and width, so PlaceText has to run first. A text at 25 and 40 wide
    // puts the caret at 25 + 40 + 3 = 68.
    const int32_t iX = CUIC_Text::GetX() + CUIC_Text::GetWidth() + 3;
    const int32_t iY = GetY() + (GetHeight() - m_pCursor->GetHeight()) / 2;
    m_pCursor->SetPosition(iX, iY);
}

void CUIC_EditBox::Refresh()
{
    Redraw();
    PlaceCaret();
}

// Replaces both the text and the copy that Escape restores. Neither the mode's character set nor
// m_iMaxText is checked, and no message is sent.
void CUIC_EditBox::SetTextHandle(const StrHandle& hText)
{
    std::u16string text = StrHandleGetWString(hText.Id());
    if (text.size() > static_cast<size_t>(kMaxBuffer))
        text.resize(kMaxBuffer);
    m_wszText = text;
    m_wszOrgText = text;
    Refresh();
}

// A negative number brings its minus sign along even in NUMERIC mode, as the set is tested only
// for typed characters.
void CUIC_EditBox::SetNumber(int32_t iNumber)
{
    const std::string digits = std::to_string(iNumber);
    m_wszText.assign(digits.begin(), digits.end());
    m_wszOrgText = m_wszText;
    Refresh();
}

void CUIC_EditBox::ClearText()
{
    m_wszText.clear();
    m_wszOrgText.clear();
    Refresh();
}

// The receiver may free the box during the call, so a caller that goes on using the box afterwards
// must check a CControlGuard first.
void CUIC_EditBox::Send(uint32_t uNumber, uint32_t uParam1)
{
    sUIMsg msg;
    msg.uMsg = uNumber;
    msg.uSender = m_uFliID;
    msg.Param(1) = uParam1;
    SendMessage(msg);
}

// Does nothing unless the receiver is registered, so it can pause and continue keyboard input but
// never start it; SetFocus does the registering.
void CUIC_EditBox::SetInputEnabled(bool bEnabled)
{
    if (IUIInput* pInput = GetUIPorts().pInput; pInput != nullptr && GetInputReceiver().IsRegistered())
        pInput->SetEnabled(&GetInputReceiver(), bEnabled);
}

// Switches the keyboard side of focus: registration, caret and m_bActual. On ending,
// MSG_EDITBOX_TEXT_CHANGED goes out if the text changed or bForce is set, with parameter 1 telling
// the forced case. It is sent last, when the state is settled and no member is read any more.
void CUIC_EditBox::SetFocus(bool bFocus, bool bForce)
{
    bool bSendChanged = false;
    if (bFocus)
    {
        // Ending the other box sends messages, and their receiver may free this box too.
        const CControlGuard guard(*this);
        TakeKeyboardFromOther();
        if (!guard.Alive())
            return;
        g_pEditing = this;
        GetInputReceiver().Register(kKeyboardEvents, nullptr);
    }
    else
    {
        if (g_pEditing == this)
            g_pEditing = nullptr;
        GetInputReceiver().Unregister();
        // A key held when editing ends gets no release here any more.
        m_uKeyPressed = 0;
        if (m_bTextChanged || bForce)
        {
            bSendChanged = true;
            m_bTextChanged = false;
        }
    }
    if (m_pCursor != nullptr)
        m_pCursor->SetActive(bFocus);
    Refresh();
    m_bActual = bFocus;
    if (bSendChanged)
        Send(MSG_EDITBOX_TEXT_CHANGED, bForce ? 1 : 0);
}

void CUIC_EditBox::TakeKeyboardFromOther()
{
    CUIC_EditBox* pOther = g_pEditing;
    if (pOther == nullptr || pOther == this)
        return;
    // The other box ends as if its focus were taken: 104, then 105 when its text changed.
    g_pEditing = nullptr;
    pOther->m_EditFocusKeys.SetHaveFocus(false);
}

// Gaining focus announces MSG_EDITBOX_GAIN_FOCUS before editing starts; losing it announces
// MSG_EDITBOX_LOSE_FOCUS before editing ends, so a text change is reported after the loss. The
// guard is checked after each step that may run foreign code.
void CUIC_EditBox::OnHaveFocus(bool bHave)
{
    m_EditFocusKeys.StoreHaveFocus(bHave);
    const CControlGuard guard(*this);
    if (bHave)
    {
        TakeKeyboardFromOther();
        if (!guard.Alive())
            return;
        for (CUIC* pKey : {m_EditFocusKeys.m_pFocusKeyNext, m_EditFocusKeys.m_pFocusKeyPrev,
                           m_EditFocusKeys.m_pFocusKeyChangeState})
            if (pKey != nullptr)
                pKey->SetReceiverControl(this);
        Send(MSG_EDITBOX_GAIN_FOCUS, 0);
        if (!guard.Alive())
            return;
        // Clears the repeat state, so a key remembered from earlier editing does not start
        // repeating in the new one.
        m_uCounter = m_uTicksToBeginRepeat;
        m_uKeyPressed = 0;
        SetFocus(true, false);
    }
    else
    {
        Send(MSG_EDITBOX_LOSE_FOCUS, 0);
        if (!guard.Alive())
            return;
        SetFocus(false, false);
    }
}

void CUIC_EditBox::OnChildMessage(sUIMsg& msg)
{
    // A SIMPLE box that is not being edited waits for its own click or its own key to begin, and
    // passes other messages on. Once editing, or without SIMPLE, messages go to HandleFocusKeys
    // instead.
    if ((m_uFlagsTipo & MODE_SIMPLE) != 0 && !m_bActual)
    {
        const bool bOwnPress = msg.uMsg == MSG_MOUSE_L_CLICK && msg.uSender == m_uFliID;
        const bool bOwnKey =
            msg.uMsg == MSG_KEY_DOWN && m_pTecla != nullptr && msg.uSender == m_pTecla->m_uFliID;
        if (bOwnPress || bOwnKey)
        {
            GetInputReceiver().Unregister();
            m_EditFocusKeys.SetHaveFocus(true);
        }
        else
        {
            SendMessage(msg);
        }
        return;
    }
    const CControlGuard guard(*this);
    if (HandleFocusKeys(msg) == 3 && guard.Alive())
    {
        // The flag is written directly, so OnHaveFocus does not run and no MSG_EDITBOX_LOSE_FOCUS
        // is sent here. The forced SetFocus reports the text even when it did not change.
        m_EditFocusKeys.m_bHaveFocus = false;
        SetFocus(false, true);
    }
}

// Serves both real key presses and the repeats made by Update. True means the key is used up; for
// a SIMPLE box OnInputEvent turns false into true as well.
bool CUIC_EditBox::HandleKeyDown(uint32_t uKey)
{
    m_uCounter = m_uTicksToBeginRepeat;
    m_uKeyPressed = uKey;
    const bool bSimple = (m_uFlagsTipo & MODE_SIMPLE) != 0;
    switch (uKey)
    {
    case kKeyBackspace:
        // On an empty text nothing is sent, yet the key still counts as used.
        if (!m_wszText.empty())
        {
            m_wszText.pop_back();
            m_bTextChanged = true;
            Refresh();
            Send(MSG_EDITBOX_TEXT_CHANGED_CHAR, 0);
        }
        return true;
    case kKeyLeft:
    case kKeyRight:
        return true;
    case kKeyEnter:
        if (bSimple)
        {
            // Accepts the text: it becomes what a later Escape restores. It is stored before focus
            // ends, because that sends messages.
            m_wszOrgText = m_wszText;
            m_EditFocusKeys.SetHaveFocus(false);
        }
        return false;
    case kKeyEscape:
        if (bSimple)
        {
            // Returns to the text last set or accepted with Enter. Parameter 1 is 1 in the message
            // below, against 0 for typing and Backspace.
            m_wszText = m_wszOrgText;
            Refresh();
            const CControlGuard guard(*this);
            Send(MSG_EDITBOX_TEXT_CHANGED_CHAR, 1);
            if (guard.Alive())
                m_EditFocusKeys.SetHaveFocus(false);
        }
        return false;
    default:
        return false;
    }
}

void CUIC_EditBox::AddChar(uint32_t uChar)
{
    if (static_cast<int32_t>(m_wszText.size()) >= m_iMaxText || !IsValidChar(m_uFlagsTipo, uChar))
        return;
    // A file name may contain spaces but not begin with one.
    if (uChar == u' ' && m_wszText.empty() && (m_uFlagsTipo & (MODE_FILENAME | MODE_SIMPLE_FILENAME)) != 0)
        return;
    const std::u16string candidate = m_wszText + static_cast<char16_t>(uChar);
    ShowText(candidate);
    // The width is known only after drawing, so the candidate is shown first and the old text
    // drawn again if it is too wide. A box 200 wide takes texts narrower than 170; in PASSWORD
    // mode the asterisks are measured.
    const bool bFits = CUIC_Text::GetWidth() < GetWidth() - kWidthMargin;
    if (!bFits)
    {
        Redraw();
        return;
    }
    m_wszText = candidate;
    m_bTextChanged = true;
    Refresh();
    Send(MSG_EDITBOX_TEXT_CHANGED_CHAR, 0);
}

// A SIMPLE box consumes every key and character event while editing. Other boxes consume just
// Backspace, Left and Right, and let the rest go on to further receivers.
bool CUIC_EditBox::OnInputEvent(const SUIInputEvent& event)
{
    if (!m_bActual)
        return false;
    // The handlers send messages whose receiver may free the box: only this copy is read afterwards.
    const bool bSimple = (m_uFlagsTipo & MODE_SIMPLE) != 0;
    switch (event.uType)
    {
    case MSG_KEY_DOWN:
        return HandleKeyDown(event.aWords[0]) || bSimple;
    case MSG_KEY_UP:
        // Only the release of the latest key stops the repeat: with A held, then B pressed,
        // letting go of A leaves B remembered.
        if (event.aWords[0] == m_uKeyPressed)
            m_uKeyPressed = 0;
        return bSimple;
    case MSG_CHAR:
        AddChar(event.aWords[0]);
        return bSimple;
    default:
        return false;
    }
}

void CUIC_EditBox::Update()
{
    if (!m_bActual)
        return;
    if (m_bIsActive && m_pCursor != nullptr)
    {
        if (m_iTicksCursor <= 0)
        {
            m_pCursor->SetActive(!m_pCursor->IsActive());
            m_iTicksCursor = kBlinkSteps;
        }
        else
        {
            --m_iTicksCursor;
        }
    }
    if (m_uKeyPressed == 0)
        return;
    // With a delay of 5, five steps count down and the sixth repeats the key. A repeat count of 0
    // then repeats it on every step. Letters arrive as MSG_CHAR, so they are not repeated here.
    if (m_uCounter > 0)
    {
        --m_uCounter;
        return;
    }
    const CControlGuard guard(*this);
    HandleKeyDown(m_uKeyPressed);
    // HandleKeyDown has just reset the counter to the long first delay; this puts the shorter
    // repeat interval in its place.
    if (guard.Alive())
        m_uCounter = m_uTicksToRepeat;
}

void CUIC_EditBox::SetActive(bool bActive)
{
    // Forgets a pending change in both directions, so an unforced end of editing reports only what
    // was typed after this call.
    m_bTextChanged = false;
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->SetActive(bActive && (m_uFlagsTipo & MODE_BATALLA) == 0);
    if (m_pTecla != nullptr)
        m_pTecla->SetActive(bActive);
    if (m_pFondo != nullptr)
        m_pFondo->SetActive(bActive);
    CUIC_Text::SetActive(bActive);
    if (bActive)
    {
        SetInputEnabled(true);
        // m_bActual survives deactivation, so a box switched off while being edited resumes
        // editing here, without a new MSG_EDITBOX_GAIN_FOCUS.
        if (m_bActual)
        {
            SetFocus(true, false);
        }
        else
        {
            GetInputReceiver().Unregister();
            if (m_pCursor != nullptr)
                m_pCursor->SetActive(false);
            Refresh();
        }
    }
    else
    {
        // The receiver stays registered and is only disabled, so activation can enable it again.
        SetInputEnabled(false);
        if (m_pCursor != nullptr)
            m_pCursor->SetActive(false);
    }
}

void CUIC_EditBox::Resume()
{
    CUIC_Text::Resume();
    for (CUIC* pChild : {static_cast<CUIC*>(m_pZonaSensible), static_cast<CUIC*>(m_pTecla)})
        if (pChild != nullptr)
            pChild->Resume();
    // A resumed but inactive box must not take keys, hence the flag instead of true.
    SetInputEnabled(m_bIsActive);
}

void CUIC_EditBox::Suspend()
{
    CUIC_Text::Suspend();
    for (CUIC* pChild : {static_cast<CUIC*>(m_pZonaSensible), static_cast<CUIC*>(m_pTecla)})
        if (pChild != nullptr)
            pChild->Suspend();
    SetInputEnabled(false);
}

void CUIC_EditBox::SetPosition(int32_t iX, int32_t iY)
{
    // The zone moves first, because PlaceText and PlaceCaret below read the new position back from
    // it.
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->SetPosition(iX, iY);
    if (m_pFondo != nullptr)
        m_pFondo->SetPosition(iX, iY);
    PlaceText();
    PlaceCaret();
}

int32_t CUIC_EditBox::GetX() const
{
    // The zone's position is the box's; the text's own X lies kTextIndent further right and serves
    // only while there is no zone.
    return m_pZonaSensible != nullptr ? m_pZonaSensible->GetX() : CUIC_Text::GetX();
}

int32_t CUIC_EditBox::GetY() const
{
    return m_pZonaSensible != nullptr ? m_pZonaSensible->GetY() : CUIC_Text::GetY();
}

int32_t CUIC_EditBox::GetWidth() const
{
    return m_pZonaSensible != nullptr ? m_pZonaSensible->GetWidth() : 0;
}

int32_t CUIC_EditBox::GetHeight() const
{
    return m_pZonaSensible != nullptr ? m_pZonaSensible->GetHeight() : 0;
}

void CUIC_EditBox::SetPriority(int32_t iPriority)
{
    if (m_pFondo != nullptr)
        m_pFondo->SetPriority(iPriority);
    if (m_pZonaSensible != nullptr)
        m_pZonaSensible->SetPriority(iPriority);
    // Keeps the caret one step above the background, as Init set it up.
    if (m_pCursor != nullptr)
        m_pCursor->SetPriority(iPriority + 1);
}

void CUIC_EditBox::SetLayer(int32_t iLayer)
{
    CUIC_Text::SetLayer(iLayer);
    if (m_pFondo != nullptr)
        m_pFondo->SetLayer(iLayer);
    if (m_pCursor != nullptr)
        m_pCursor->SetLayer(iLayer);
}

#include "platform/Safeguards.h"
