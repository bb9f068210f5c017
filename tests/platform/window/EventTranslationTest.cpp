// SDL events in, window messages out: keys, characters, mouse buttons, double clicks, wheel and window
// events.
#include "WindowFixture.h"

#include "platform/window/WindowStyle.h"
#include "support/CaseNames.h"

using namespace platform;

namespace
{
// Pushes SDL events into the queue, pumps them and compares the recorded window messages, in
// order, with the list Windows would give. The window and the clock belong to the fixture, so a
// test can place the window exactly and advance time without waiting. Most suites are tables: a
// row describes one event or press, and a message or delta of 0 means nothing may arrive. Tests
// that need an earlier event just to set the scene drain its messages first, so that the
// comparison covers the event in question.
class EventTranslation : public WindowFixture
{
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // Outer size for a client area of 640 by 480: the frame takes 3 pixels on each side and
        // the top 22 in all, so 646 - 6 = 640 and 505 - 22 - 3 = 480. Screen positions expected in
        // later tests depend on these numbers.
        MakeWindow(kWindowed | WS_VISIBLE, 100, 50, 646, 505);
    }

    // Builds the record expected for the fixture's own window, so that a message sent to another
    // window fails the comparison.
    TRecordedMessage Message(uint32_t msg, WPARAM wParam, LPARAM lParam) const
    {
        return {m_hWnd, msg, wParam, lParam};
    }
};

struct TKeyCase
{
    const char* name;
    uint32_t type;
    // The scancode is the key's position and the keycode is what the layout puts there. The two
    // differ in some rows to show which one decides.
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    uint16_t modifiers;
    uint8_t repeat;
    uint32_t message; ///< 0: no message at all
    uint32_t key;
    // The low word is the repeat count, 1 here. Bit 24 marks an extended key, bit 29 that Alt is
    // held, bit 30 that the key was already down and bit 31 a release. Releasing Alt sets the top
    // three: 0xE0000001.
    uint32_t lParam;
    uint32_t charAfter; ///< the character TranslateMessage adds, or 0
};

void PrintTo(const TKeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeyTranslation : public EventTranslation, public ::testing::WithParamInterface<TKeyCase>
{
};

TEST_P(KeyTranslation, GivesTheWindowsKeyMessage)
{
    const TKeyCase& c = GetParam();
    PushKey(c.type, c.scancode, c.keycode, c.modifiers, c.repeat);
    std::vector<TRecordedMessage> expected;
    if (c.message != 0)
        expected.push_back(Message(c.message, c.key, static_cast<LPARAM>(c.lParam)));
    // The character comes right after its key message and carries the same lParam.
    if (c.charAfter != 0)
        expected.push_back(Message(WM_CHAR, c.charAfter, static_cast<LPARAM>(c.lParam)));
    EXPECT_EQ(Pump(), expected);
}

constexpr uint16_t kNone = KMOD_NONE;

// Letters follow the layout, so Q's position with keycode a gives 'A'; a letter outside the Latin
// alphabet falls back to the position, as do digits. Right Control is extended and right Shift is
// not. AltGr arrives as right Alt with left Control and must not make a system key. Without Num
// Lock the keypad gives navigation keys with bit 24 clear, which is how they differ from the arrow
// block.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTranslation,
    ::testing::Values(
        TKeyCase{"Letter", SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, kNone, 0, WM_KEYDOWN, 'A', 0x00000001, 0},
        TKeyCase{"LetterFollowsLayout", SDL_KEYDOWN, SDL_SCANCODE_Q, SDLK_a, kNone, 0, WM_KEYDOWN, 'A', 1, 0},
        TKeyCase{"NonLatinLetterByPosition", SDL_KEYDOWN, SDL_SCANCODE_Q, 0x0439, kNone, 0, WM_KEYDOWN, 'Q',
                 1, 0},
        TKeyCase{"DigitByPosition", SDL_KEYDOWN, SDL_SCANCODE_1, SDLK_AMPERSAND, kNone, 0, WM_KEYDOWN, '1', 1,
                 0},
        TKeyCase{"RepeatSetsBit30", SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, kNone, 1, WM_KEYDOWN, 'A',
                 0x40000001, 0},
        TKeyCase{"ReleaseSetsBits30And31", SDL_KEYUP, SDL_SCANCODE_A, SDLK_a, kNone, 0, WM_KEYUP, 'A',
                 0xC0000001, 0},
        TKeyCase{"LeftControl", SDL_KEYDOWN, SDL_SCANCODE_LCTRL, SDLK_LCTRL, KMOD_LCTRL, 0, WM_KEYDOWN,
                 VK_CONTROL, 0x00000001, 0},
        TKeyCase{"RightControlIsExtended", SDL_KEYDOWN, SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, 0,
                 WM_KEYDOWN, VK_CONTROL, 0x01000001, 0},
        TKeyCase{"RightShiftIsNotExtended", SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, KMOD_RSHIFT, 0,
                 WM_KEYDOWN, VK_SHIFT, 0x00000001, 0},
        TKeyCase{"LeftAltIsASystemKey", SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT, 0,
                 WM_SYSKEYDOWN, VK_MENU, 0x20000001, 0},
        TKeyCase{"RightAltIsExtended", SDL_KEYDOWN, SDL_SCANCODE_RALT, SDLK_RALT, KMOD_RALT, 0, WM_SYSKEYDOWN,
                 VK_MENU, 0x21000001, 0},
        TKeyCase{"AltReleased", SDL_KEYUP, SDL_SCANCODE_LALT, SDLK_LALT, kNone, 0, WM_SYSKEYUP, VK_MENU,
                 0xE0000001, 0},
        TKeyCase{"AltLetter", SDL_KEYDOWN, SDL_SCANCODE_X, SDLK_x, KMOD_LALT, 0, WM_SYSKEYDOWN, 'X',
                 0x20000001, 0},
        TKeyCase{"AltGrLetterIsNoSystemKey", SDL_KEYDOWN, SDL_SCANCODE_E, SDLK_e, KMOD_RALT | KMOD_LCTRL, 0,
                 WM_KEYDOWN, 'E', 0x00000001, 0},
        TKeyCase{"F10IsASystemKey", SDL_KEYDOWN, SDL_SCANCODE_F10, SDLK_F10, kNone, 0, WM_SYSKEYDOWN, VK_F10,
                 1, 0},
        TKeyCase{"F13", SDL_KEYDOWN, SDL_SCANCODE_F13, SDLK_F13, kNone, 0, WM_KEYDOWN, VK_F13, 1, 0},
        TKeyCase{"ArrowIsExtended", SDL_KEYDOWN, SDL_SCANCODE_LEFT, SDLK_LEFT, kNone, 0, WM_KEYDOWN, VK_LEFT,
                 0x01000001, 0},
        TKeyCase{"KeypadWithNumLock", SDL_KEYDOWN, SDL_SCANCODE_KP_7, SDLK_KP_7, KMOD_NUM, 0, WM_KEYDOWN,
                 VK_NUMPAD0 + 7, 1, 0},
        TKeyCase{"KeypadZeroWithNumLock", SDL_KEYDOWN, SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, 0, WM_KEYDOWN,
                 VK_NUMPAD0, 1, 0},
        TKeyCase{"KeypadWithoutNumLockIsNavigation", SDL_KEYDOWN, SDL_SCANCODE_KP_7, SDLK_KP_7, kNone, 0,
                 WM_KEYDOWN, VK_HOME, 0x00000001, 0},
        TKeyCase{"KeypadPointWithoutNumLock", SDL_KEYDOWN, SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, kNone, 0,
                 WM_KEYDOWN, VK_DELETE, 0x00000001, 0},
        TKeyCase{"KeypadDivideIsExtended", SDL_KEYDOWN, SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, kNone, 0,
                 WM_KEYDOWN, VK_DIVIDE, 0x01000001, 0},
        TKeyCase{"KeypadEnterTypesCarriageReturn", SDL_KEYDOWN, SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, kNone,
                 0, WM_KEYDOWN, VK_RETURN, 0x01000001, '\r'},
        TKeyCase{"BackspaceTypesBackspace", SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kNone, 0,
                 WM_KEYDOWN, VK_BACK, 1, '\b'},
        TKeyCase{"Punctuation", SDL_KEYDOWN, SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, kNone, 0, WM_KEYDOWN,
                 VK_OEM_1, 1, 0},
        TKeyCase{"KeyWithoutCode", SDL_KEYDOWN, SDL_SCANCODE_MUTE, SDLK_MUTE, kNone, 0, 0, 0, 0, 0}),
    CaseName<TKeyCase>);

TEST_F(EventTranslation, AltF4ClosesThroughTheDefaultProcedure)
{
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F4, SDLK_F4, KMOD_LALT);
    // The key message alone closes nothing here; the default procedure turns it into SC_CLOSE,
    // that into WM_CLOSE, and that into the destruction of the window. A break anywhere in the
    // chain shortens the list.
    const std::vector<TRecordedMessage> expected = {Message(WM_SYSKEYDOWN, VK_F4, 0x20000001),
                                                    Message(WM_SYSCOMMAND, SC_CLOSE, 0),
                                                    Message(WM_CLOSE, 0, 0), Message(WM_DESTROY, 0, 0)};
    EXPECT_EQ(Pump(), expected);
    EXPECT_FALSE(IsWindow(m_hWnd));
}

struct TTextCase
{
    const char* utf8;
    // One entry for each WM_CHAR, as a byte of the code page and not as a Unicode value.
    std::vector<WPARAM> chars;
};

void PrintTo(const TTextCase& c, std::ostream* os)
{
    *os << c.utf8;
}

class TextTranslation : public EventTranslation, public ::testing::WithParamInterface<TTextCase>
{
};

TEST_P(TextTranslation, TypesCharactersOfTheAnsiCodePage)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // SDL's text field is a fixed array, so the copy is bounded and ends with a null.
    SDL_strlcpy(event.text.text, GetParam().utf8, sizeof(event.text.text));
    Push(event);
    std::vector<TRecordedMessage> expected;
    for (const WPARAM c : GetParam().chars)
        expected.push_back(Message(WM_CHAR, c, 1));
    EXPECT_EQ(Pump(), expected);
}

// In the Windows-1252 code page U+00E9 is 0xE9 and the euro sign U+20AC is 0x80. A character the
// page lacks, such as U+4E2D, becomes a single '?', not one for each of its three UTF-8 bytes.
INSTANTIATE_TEST_SUITE_P(Text, TextTranslation,
                         ::testing::Values(TTextCase{"ab", {'a', 'b'}}, TTextCase{"\xC3\xA9", {0xE9}},
                                           TTextCase{"\xE2\x82\xAC", {0x80}},
                                           TTextCase{"\xE4\xB8\xAD", {'?'}}),
                         SCaseNameFromPrint());

TEST_F(EventTranslation, MouseMessagesCarryClientPositionsAndAskForTheCursorFirst)
{
    PushMotion(10, 20);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 11, 21);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, -5, -7);
    // WM_SETCURSOR carries the hit-test code in the low word and the mouse message that caused it
    // in the high word.
    const auto hit = [](uint32_t msg) { return MAKELPARAM(HTCLIENT, msg); };
    const WPARAM self = reinterpret_cast<WPARAM>(m_hWnd);
    const std::vector<TRecordedMessage> expected = {
        Message(WM_SETCURSOR, self, hit(WM_MOUSEMOVE)),   Message(WM_MOUSEMOVE, 0, MAKELPARAM(10, 20)),
        Message(WM_SETCURSOR, self, hit(WM_RBUTTONDOWN)), Message(WM_RBUTTONDOWN, 0, MAKELPARAM(11, 21)),
        Message(WM_SETCURSOR, self, hit(WM_RBUTTONUP)),   Message(WM_RBUTTONUP, 0, MAKELPARAM(-5, -7))};
    // Passing true keeps the WM_SETCURSOR messages in the result; the tests that call Pump()
    // without it expect none.
    const std::vector<TRecordedMessage> got = Pump(true);
    EXPECT_EQ(got, expected);
    // Equal sizes are required before element 5 is read below.
    ASSERT_EQ(got.size(), expected.size());
    // Positions are packed as 16-bit halves, so -5 is stored as 0xFFFB. The macros have to extend
    // the sign, or the caller would see 65531.
    EXPECT_EQ(GET_X_LPARAM(got[5].lParam), -5);
    EXPECT_EQ(GET_Y_LPARAM(got[5].lParam), -7);
}

TEST_F(WindowFixture, FullScreenMousePositionsAreScaledToTheClientSize)
{
    const HWND hWnd = MakeWindow(kFullscreen | WS_VISIBLE, 0, 0, 512, 384);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Events arrive in screen pixels and messages leave in client pixels. On a 1920 by 1080 screen
    // the event is (960, 270), and 960 * 512 / 1920 = 256 and 270 * 384 / 1080 = 96.
    PushMotion(screenWidth / 2, screenHeight / 4);
    const std::vector<TRecordedMessage> expected = {{hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(256, 96)}};
    EXPECT_EQ(Pump(), expected);
    RECT rc{};
    GetClientRect(hWnd, &rc);
    EXPECT_EQ(rc.right, 512);
    EXPECT_EQ(rc.bottom, 384);
}

TEST_F(EventTranslation, ACapturedMouseAsksForNoCursor)
{
    // With the capture held, the move arrives alone, even though true asks for cursor messages as
    // well.
    SetCapture(m_hWnd);
    PushMotion(10, 20);
    const std::vector<TRecordedMessage> expected = {Message(WM_MOUSEMOVE, 0, MAKELPARAM(10, 20))};
    EXPECT_EQ(Pump(true), expected);
}

struct TDoubleClickCase
{
    const char* name;
    uint8_t firstButton;
    uint8_t secondButton;
    uint32_t delayMs;
    // Offset of the second press from the first, which is at (100, 100).
    int dx;
    int dy;
    uint32_t classStyle;
    // A double-click message where one is due, otherwise the plain press of the second button.
    uint32_t secondMessage;
};

void PrintTo(const TDoubleClickCase& c, std::ostream* os)
{
    *os << c.name;
}

class DoubleClick : public WindowFixture, public ::testing::WithParamInterface<TDoubleClickCase>
{
};

TEST_P(DoubleClick, SecondPressWithinTimeAndDistance)
{
    const TDoubleClickCase& c = GetParam();
    // Double clicks depend on the window class, so the window is made here with the row's class
    // style.
    MakeWindow(kWindowed, 0, 0, 646, 505, c.classStyle);
    PushButton(SDL_MOUSEBUTTONDOWN, c.firstButton, 100, 100);
    PushButton(SDL_MOUSEBUTTONUP, c.firstButton, 100, 100);
    // Removes the messages of the first click, so that the second press is the one message left to
    // check.
    Drain();
    // Moves the fixture's clock and does not sleep, which makes limits of a single millisecond
    // testable.
    m_clock.Advance(c.delayMs);
    PushButton(SDL_MOUSEBUTTONDOWN, c.secondButton, 100 + c.dx, 100 + c.dy);
    const std::vector<TRecordedMessage> got = Pump();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].message, c.secondMessage);
    EXPECT_EQ(got[0].lParam, MAKELPARAM(100 + c.dx, 100 + c.dy));
}

constexpr uint8_t kL = SDL_BUTTON_LEFT;
constexpr uint8_t kR = SDL_BUTTON_RIGHT;
constexpr uint8_t kM = SDL_BUTTON_MIDDLE;

// Both limits are inclusive: 500 ms still counts and 501 does not; 2 pixels in either direction
// count and 3 do not. The second press must also use the same button, and the class must have
// CS_DBLCLKS.
INSTANTIATE_TEST_SUITE_P(
    Presses, DoubleClick,
    ::testing::Values(TDoubleClickCase{"Left", kL, kL, 0, 0, 0, CS_DBLCLKS, WM_LBUTTONDBLCLK},
                      TDoubleClickCase{"Right", kR, kR, 100, 0, 0, CS_DBLCLKS, WM_RBUTTONDBLCLK},
                      TDoubleClickCase{"Middle", kM, kM, 100, 0, 0, CS_DBLCLKS, WM_MBUTTONDBLCLK},
                      TDoubleClickCase{"AtTheTimeLimit", kL, kL, 500, 0, 0, CS_DBLCLKS, WM_LBUTTONDBLCLK},
                      TDoubleClickCase{"PastTheTimeLimit", kL, kL, 501, 0, 0, CS_DBLCLKS, WM_LBUTTONDOWN},
                      TDoubleClickCase{"AtTheDistanceLimit", kL, kL, 100, 2, -2, CS_DBLCLKS,
                                       WM_LBUTTONDBLCLK},
                      TDoubleClickCase{"TooFarRight", kL, kL, 100, 3, 0, CS_DBLCLKS, WM_LBUTTONDOWN},
                      TDoubleClickCase{"TooFarUp", kL, kL, 100, 0, -3, CS_DBLCLKS, WM_LBUTTONDOWN},
                      TDoubleClickCase{"OtherButton", kL, kR, 100, 0, 0, CS_DBLCLKS, WM_RBUTTONDOWN},
                      TDoubleClickCase{"ClassWithoutDoubleClicks", kL, kL, 100, 0, 0, 0, WM_LBUTTONDOWN}),
    CaseName<TDoubleClickCase>);

// A double click uses up the press before it. The third press is well within the time limit of the
// second, yet it starts a new sequence and is not a second double click.
TEST_F(EventTranslation, AThirdQuickPressIsAPlainPressAgain)
{
    for (int i = 0; i < 3; ++i)
    {
        PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 50, 50);
        PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 50, 50);
        m_clock.Advance(100);
    }
    std::vector<uint32_t> messages;
    for (const TRecordedMessage& message : Pump())
        messages.push_back(message.message);
    EXPECT_EQ(messages, (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP,
                                               WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

struct TWheelCase
{
    const char* name;
    // Movement in notches with fractions. When it is 0, the whole notches in y are used instead,
    // as in the row with 0.0 and 3, which gives 3 * 120 = 360.
    float preciseY;
    int32_t y;
    // A flipped device reports the opposite direction, so the sign is turned round: one notch
    // gives -120.
    bool bFlipped;
    int delta; ///< 0: no message
};

void PrintTo(const TWheelCase& c, std::ostream* os)
{
    *os << c.name;
}

class WheelTranslation : public EventTranslation, public ::testing::WithParamInterface<TWheelCase>
{
};

TEST_P(WheelTranslation, GivesDeltasOf120PerNotchAtTheScreenPosition)
{
    // The wheel event is given no position here, so the message has to use the last known one, set
    // by this move.
    PushMotion(10, 20);
    Drain();
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = GetParam().y;
    event.wheel.preciseY = GetParam().preciseY;
    event.wheel.direction = GetParam().bFlipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    Push(event);
    std::vector<TRecordedMessage> expected;
    // The client area of the framed window at (100, 50) starts at (103, 72).
    if (GetParam().delta != 0)
        expected.push_back(Message(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<uint32_t>(GetParam().delta)),
                                   MAKELPARAM(113, 92)));
    const std::vector<TRecordedMessage> got = Pump();
    EXPECT_EQ(got, expected);
    if (!got.empty())
    {
        // Reads the delta back as a window procedure would, which checks that negative values keep
        // their sign.
        EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(got[0].wParam), GetParam().delta);
    }
}

INSTANTIATE_TEST_SUITE_P(Wheel, WheelTranslation,
                         ::testing::Values(TWheelCase{"OneNotchAway", 1.0f, 1, false, 120},
                                           TWheelCase{"TwoNotchesBack", -2.0f, -2, false, -240},
                                           TWheelCase{"Flipped", 1.0f, 1, true, -120},
                                           TWheelCase{"WholeNotchesOnly", 0.0f, 3, false, 360},
                                           TWheelCase{"HalfNotch", 0.5f, 0, false, 60},
                                           TWheelCase{"NoMovement", 0.0f, 0, false, 0}),
                         CaseName<TWheelCase>);

TEST_F(EventTranslation, CloseButtonBecomesTheCloseCommand)
{
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    const std::vector<TRecordedMessage> expected = {Message(WM_SYSCOMMAND, SC_CLOSE, 0),
                                                    Message(WM_CLOSE, 0, 0), Message(WM_DESTROY, 0, 0)};
    EXPECT_EQ(Pump(), expected);
}

// Unlike the close button, a quit request goes straight to WM_CLOSE, without WM_SYSCOMMAND before
// it.
TEST_F(EventTranslation, QuitRequestBecomesClose)
{
    SDL_Event event{};
    event.type = SDL_QUIT;
    Push(event);
    const std::vector<TRecordedMessage> expected = {Message(WM_CLOSE, 0, 0), Message(WM_DESTROY, 0, 0)};
    EXPECT_EQ(Pump(), expected);
}

TEST_F(EventTranslation, ActivationAndDeactivationTakingTheCapture)
{
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    // Gaining the focus tells of the application first and the window second; losing it runs in
    // the opposite order.
    const std::vector<TRecordedMessage> gained = {Message(WM_ACTIVATEAPP, 1, 0),
                                                  Message(WM_ACTIVATE, WA_ACTIVE, 0)};
    EXPECT_EQ(Pump(), gained);

    // Taken so that the loss of focus has a capture to end. WM_CAPTURECHANGED must come before the
    // deactivation messages, and GetCapture answers null afterwards.
    SetCapture(m_hWnd);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    const std::vector<TRecordedMessage> lost = {Message(WM_CAPTURECHANGED, 0, 0),
                                                Message(WM_ACTIVATE, WA_INACTIVE, 0),
                                                Message(WM_ACTIVATEAPP, 0, 0)};
    EXPECT_EQ(Pump(), lost);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(EventTranslation, MinimiseAndRestoreChangeTheIconicState)
{
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_EQ(Pump(), (std::vector<TRecordedMessage>{Message(WM_SIZE, SIZE_MINIMIZED, 0)}));
    EXPECT_TRUE(IsIconic(m_hWnd));
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    // A minimised window reports size 0, and restoring reports the client size it had before, so
    // that size must survive being iconic.
    EXPECT_EQ(Pump(), (std::vector<TRecordedMessage>{Message(WM_SIZE, SIZE_RESTORED, MAKELPARAM(640, 480))}));
    EXPECT_FALSE(IsIconic(m_hWnd));
}

TEST_F(EventTranslation, ASizeChangedByTheSystemIsTheNewClientSize)
{
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480); // the size it has: nothing to tell
    EXPECT_TRUE(Pump().empty());
    PushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600);
    // The size from SDL is that of the client area, so it is passed on as it is and the frame is
    // added outside it.
    EXPECT_EQ(Pump(), (std::vector<TRecordedMessage>{Message(WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600))}));
    RECT rc{};
    GetClientRect(m_hWnd, &rc);
    EXPECT_EQ(rc.right, 800);
    EXPECT_EQ(rc.bottom, 600);
    GetWindowRect(m_hWnd, &rc);
    EXPECT_EQ(rc.left, 100);
    // The left edge stays where it was and the window grows to the right, with a frame on both
    // sides: 100 + 800 + 2 * 3 = 906.
    EXPECT_EQ(rc.right, 100 + 800 + 2 * kDlgFrameWidth);
}

TEST_F(EventTranslation, LeavingTheWindowCrossesTheFrame)
{
    // The leave event has no position, so the message reports this last one in screen coordinates:
    // 103 + 1 = 104 and 72 + 2 = 74.
    PushMotion(1, 2);
    Drain();
    PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    EXPECT_EQ(Pump(),
              (std::vector<TRecordedMessage>{Message(WM_NCMOUSEMOVE, HTNOWHERE, MAKELPARAM(104, 74))}));
}
} // namespace
