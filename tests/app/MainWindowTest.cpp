// The main window: creation, mode and size, the pump's quit flag and the window procedure's handling.
#include "app/MainWindow.h"
#include "app/plugins/Plugins.h"
#include "support/CaseNames.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace
{
// Shared by the tests that create a window, and also used by the test that occupies the name
// beforehand to make creation fail.
constexpr const char* kClassName = "ClassTamblinCorvessa";

/// Records the calls the window procedure makes on the input service.
class CFakeInput final : public IWindowInput
{
public:
    // The defaults describe a running service with a visible cursor that is not a hardware one. A
    // test changes a flag before it sends the message under study.
    bool m_bInitialised = true;
    bool m_bHardwareCursor = false;
    bool m_bCursorVisible = true;
    std::vector<std::string> m_calls;

    // The three queries are not recorded, so the window procedure may ask them as often as it
    // likes without disturbing the expected call lists.
    bool InputIsInitialised() const override { return m_bInitialised; }
    bool InputIsHardwareCursor() const override { return m_bHardwareCursor; }
    bool InputIsCursorVisible() const override { return m_bCursorVisible; }
    void InputSetCursorVisible(bool bVisible) override { Record("CursorVisible", bVisible); }
    void InputOnActivate(bool bActive) override { Record("Activate", bActive); }
    void InputOnCaptureChanged() override { m_calls.emplace_back("CaptureChanged"); }
    void InputOnChar(uint32_t uChar) override { Record("Char", static_cast<int>(uChar)); }
    void InputOnKeyDown(uint32_t uKey) override { Record("KeyDown", static_cast<int>(uKey)); }
    void InputOnKeyUp(uint32_t uKey) override { Record("KeyUp", static_cast<int>(uKey)); }
    void InputOnMouseMove(int x, int y) override { Record("Move", x, y); }
    void InputOnLeftButtonDown(int x, int y) override { Record("LeftDown", x, y); }
    void InputOnLeftButtonUp(int x, int y) override { Record("LeftUp", x, y); }
    void InputOnLeftDoubleClick(int x, int y) override { Record("LeftDouble", x, y); }
    void InputOnRightButtonDown(int x, int y) override { Record("RightDown", x, y); }
    void InputOnRightButtonUp(int x, int y) override { Record("RightUp", x, y); }
    void InputOnRightDoubleClick(int x, int y) override { Record("RightDouble", x, y); }
    void InputOnMiddleButtonDown(int x, int y) override { Record("MiddleDown", x, y); }
    void InputOnMiddleButtonUp(int x, int y) override { Record("MiddleUp", x, y); }
    void InputOnMiddleDoubleClick(int x, int y) override { Record("MiddleDouble", x, y); }
    void InputOnMouseWheel(int x, int y, int iNotches) override { Record("Wheel", x, y, iNotches); }

    /// The calls made since the last look, then forgotten.
    std::vector<std::string> Take() { return std::exchange(m_calls, {}); }

private:
    // Builds one text per call: the name, then each argument after a space. The fold over the
    // comma operator runs left to right, so arguments keep their order, and the cast turns a bool
    // into 0 or 1. Record("Wheel", 512, 384, 2) stores "Wheel 512 384 2".
    template <typename... TArgs> void Record(const char* name, TArgs... args)
    {
        std::string call = name;
        ((call += " " + std::to_string(static_cast<int>(args))), ...);
        m_calls.push_back(call);
    }
};

// These lists live at file scope because the hooks that fill them are lambdas without captures and
// cannot reach the fixture's members.
std::vector<std::pair<float, float>> g_scales;
std::vector<std::pair<WPARAM, LPARAM>> g_socketNotes;

// Base of the tests that need a window backend. Each test gets a new fixture object, but the
// backend, the plugin table and the main window are process-wide, so SetUp and TearDown must bring
// them up and down around it.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here makes googletest skip the test body, while TearDown still runs.
        ASSERT_TRUE(WindowBackendStart("headless"));
        // The lists outlive the fixture object, so entries from an earlier test would otherwise be
        // counted in this one.
        g_scales.clear();
        g_socketNotes.clear();
        Plugins().pfnScreenScale = [](float fX, float fY) { g_scales.emplace_back(fX, fY); };
        Plugins().pfnSocketNotify = [](WPARAM w, LPARAM l) { g_socketNotes.emplace_back(w, l); };
    }

    void TearDown() override
    {
        // The window goes first, while plugins and backend are still up: destroying it can call
        // the input service, for instance when it holds the mouse capture. m_input is still alive
        // here, since the fixture object is destroyed after TearDown.
        DestroyMainWindow();
        ResetPlugins();
        WindowBackendShutdown();
    }

    /// Creates the window with the input service up and the given client size.
    HWND Create(int width = 640, int height = 480, bool bFullscreen = false)
    {
        // Set before the window exists, so that calls made during creation land in m_input and can
        // be discarded below.
        Plugins().pWindowInput = &m_input;
        SetFullscreen(bFullscreen, true);
        SetWindowClientSize(width, height);
        // EXPECT rather than ASSERT, because a fatal assertion needs a function returning void. On
        // failure the caller goes on with whatever GetMainWindow returns. Tests rely on the
        // position (10, 20) given here.
        EXPECT_TRUE(CreateMainWindow(nullptr, SW_SHOWDEFAULT, kClassName, "Corvessa", 10, 20));
        bool bQuit = false;
        // Drains what creation left in the queue. Together with Take this lets a test start with
        // an empty call list, so its expected list holds only the calls it caused.
        PumpMessages(bQuit);
        m_input.Take();
        return GetMainWindow();
    }

    // Hands the message straight to the window procedure, past the queue and the pump, so a test
    // can check the returned result as well as the calls made.
    LRESULT Call(uint32_t msg, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return WndProc(GetMainWindow(), msg, wParam, lParam);
    }

    // The plugin table holds this object's address once Create has run. A new fixture per test
    // also means the flags start from their defaults.
    CFakeInput m_input;
};

TEST_F(MainWindowTest, CreatesOneWindowOfItsClass)
{
    const HWND hWnd = Create(320, 200);
    ASSERT_NE(hWnd, nullptr);
    EXPECT_EQ(GetWindowLong(hWnd, GWL_STYLE), kWindowedStyle | WS_VISIBLE);
    EXPECT_EQ(GetClientWidth(), 320);
    EXPECT_EQ(GetClientHeight(), 200);
    // The frame is 3 pixels on each side and the caption 19 on top, so a 320 by 200 client area
    // gives a window of 326 by 225.
    EXPECT_EQ(GetWindowWidth(), 320 + 2 * 3);
    EXPECT_EQ(GetWindowHeight(), 200 + 19 + 2 * 3);
    RECT rc{};
    GetWindowRect(hWnd, &rc);
    EXPECT_EQ(rc.left, 10);
    EXPECT_EQ(rc.top, 20);
    // A second creation while a window exists must fail and leave the first handle in place.
    EXPECT_FALSE(CreateMainWindow(nullptr, SW_SHOWDEFAULT, kClassName, "Corvessa", 0, 0));
    EXPECT_EQ(GetMainWindow(), hWnd);
}

TEST_F(MainWindowTest, ATakenClassNameFailsTheCreation)
{
    WNDCLASSEX other{};
    other.cbSize = sizeof(WNDCLASSEX);
    other.lpfnWndProc = DefWindowProc;
    other.lpszClassName = kClassName;
    // Fatal on failure: if the name were not really taken, the failed creation below would prove
    // nothing about it.
    ASSERT_NE(RegisterClassEx(&other), 0);
    EXPECT_FALSE(CreateMainWindow(nullptr, SW_SHOWDEFAULT, kClassName, "Corvessa", 0, 0));
    EXPECT_EQ(GetMainWindow(), nullptr);
    EXPECT_EQ(GetClientWidth(), 0);
}

// Screen and client sizes go in; x and y are the expected top left corner.
struct TCentreCase
{
    int screenWidth;
    int screenHeight;
    int clientWidth;
    int clientHeight;
    int x;
    int y;
};

// googletest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// type it prints.
void PrintTo(const TCentreCase& c, std::ostream* os)
{
    *os << "Screen" << c.screenWidth << "x" << c.screenHeight << " Client" << c.clientWidth << "x"
        << c.clientHeight;
}

// Needs no backend or window, because the function under test takes the screen size as arguments.
class Centring : public ::testing::TestWithParam<TCentreCase>
{
};

// Half of screen minus client, by integer division. A screen width of 801 and a client width of
// 320 give 481 / 2 = 240. For 1024 and 1025 the result is -1 / 2 = 0, where rounding down would
// give -1. A client area larger than the screen is not clamped: (1024 - 1280) / 2 = -128.
TEST_P(Centring, HalvesTheDifferenceTowardsZero)
{
    const TCentreCase& c = GetParam();
    const POINT position =
        CentredWindowPosition(c.screenWidth, c.screenHeight, c.clientWidth, c.clientHeight);
    EXPECT_EQ(position.x, c.x);
    EXPECT_EQ(position.y, c.y);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Centring,
                         ::testing::Values(TCentreCase{1024, 768, 640, 480, 192, 144},
                                           TCentreCase{1920, 1080, 1024, 768, 448, 156},
                                           TCentreCase{1024, 768, 1025, 769, 0, 0},
                                           TCentreCase{1024, 768, 1280, 1024, -128, -128},
                                           TCentreCase{801, 601, 320, 200, 240, 200}),
                         SCaseNameFromPrint());

TEST_F(MainWindowTest, CentredOnThePrimaryScreen)
{
    // The size must be known before creation, since the position is computed from it.
    SetWindowClientSize(320, 200);
    ASSERT_TRUE(CreateMainWindowCentred(nullptr, SW_SHOWDEFAULT, kClassName, "Corvessa"));
    RECT rc{};
    GetWindowRect(GetMainWindow(), &rc);
    // The client width is centred, not the outer width of 326, so the frame does not enter the
    // calculation.
    EXPECT_EQ(rc.left, (GetSystemMetrics(SM_CXSCREEN) - 320) / 2);
    EXPECT_EQ(rc.top, (GetSystemMetrics(SM_CYSCREEN) - 200) / 2);
}

// The scale is the client size over the virtual screen of 1024 by 768: 1280 / 1024 and 960 / 768
// are both 1.25. No window exists here, so the size and the mode work without one.
TEST_F(MainWindowTest, ClientSizeSetsOuterSizeAndTellsTheScale)
{
    SetWindowClientSize(1280, 960);
    EXPECT_FLOAT_EQ(GetScreenScaleX(), 1.25f);
    EXPECT_FLOAT_EQ(GetScreenScaleY(), 1.25f);
    ASSERT_EQ(g_scales.size(), 1u);
    EXPECT_EQ(g_scales[0], std::make_pair(1.25f, 1.25f));

    g_scales.clear();
    SetFullscreen(false, false); // already windowed: nothing happens
    EXPECT_TRUE(g_scales.empty());
    // A real change of mode reports the scale once, even though the client size was not set again.
    SetFullscreen(true, false);
    EXPECT_EQ(g_scales.size(), 1u);
    EXPECT_TRUE(IsFullscreen());
    EXPECT_FALSE(IsWindowed());
}

TEST_F(MainWindowTest, SwitchingModesRestylesAndResizesTheWindow)
{
    const HWND hWnd = Create(640, 480);
    SetFullscreen(true, false);
    // The visible bit is masked out because the comparison is about the frame style alone.
    EXPECT_EQ(GetWindowLong(hWnd, GWL_STYLE) & ~WS_VISIBLE, kFullscreenStyle);
    EXPECT_EQ(GetClientWidth(), 640);
    // Full screen has no frame, so outer and client width are equal.
    EXPECT_EQ(GetWindowWidth(), 640);
    RECT rc{};
    GetDrawRect(&rc);
    EXPECT_EQ(rc.right, 640);
    EXPECT_EQ(rc.bottom, 480);

    SetFullscreen(false, false);
    EXPECT_EQ(GetWindowLong(hWnd, GWL_STYLE) & ~WS_VISIBLE, kWindowedStyle);
    EXPECT_EQ(GetClientWidth(), 640);
    EXPECT_EQ(GetClientHeight(), 480);
    // The client size survives the round trip and the frame is added again: 480 + 19 + 2 * 3 =
    // 505.
    EXPECT_EQ(GetWindowHeight(), 480 + 25);
    GetWindowRect(hWnd, &rc);
    EXPECT_EQ(rc.left, 10); // it stays where it was
    GetDrawRect(&rc);
    EXPECT_EQ(rc.right, 640);
}

// One key message and the call expected from it. In lParam, bit 24 marks an extended key, bit 29
// that Alt is held, and bit 30 that the key was already down.
struct TKeyCase
{
    uint32_t message;
    WPARAM key;
    uint32_t lParam;
    const char* call; ///< "" when the input service is not called
};

void PrintTo(const TKeyCase& c, std::ostream* os)
{
    *os << "Message" << std::hex << c.message << " Key" << c.key << " Bits" << c.lParam;
}

// Uses WithParamInterface because MainWindowTest is already a testing::Test; TestWithParam would
// add a second Test base.
class KeyHandling : public MainWindowTest, public ::testing::WithParamInterface<TKeyCase>
{
};

TEST_P(KeyHandling, TranslatesSidesAndDropsRepeats)
{
    Create();
    const TKeyCase& c = GetParam();
    // The result is 0 for a dropped repeat too, so the message counts as handled even when the
    // service hears nothing.
    EXPECT_EQ(Call(c.message, c.key, static_cast<LPARAM>(c.lParam)), 0);
    // An empty text has to become an empty list, not a list holding one empty string.
    const std::vector<std::string> expected =
        c.call[0] != '\0' ? std::vector<std::string>{c.call} : std::vector<std::string>{};
    EXPECT_EQ(m_input.Take(), expected);
}

// Bit 24 picks the right-hand key: VK_CONTROL with 0x01000001 becomes 163, without the bit 162.
// VK_LEFT has the same bit but stays 37, as it has no sides. 0x40000001 has bit 30 set, so that
// key-down is dropped; key-ups such as 0xC1000001 carry bit 30 as well and must still get through.
INSTANTIATE_TEST_SUITE_P(Keys, KeyHandling,
                         ::testing::Values(TKeyCase{WM_KEYDOWN, 'A', 0x00000001, "KeyDown 65"},
                                           TKeyCase{WM_KEYDOWN, VK_CONTROL, 0x00000001, "KeyDown 162"},
                                           TKeyCase{WM_KEYDOWN, VK_CONTROL, 0x01000001, "KeyDown 163"},
                                           TKeyCase{WM_KEYDOWN, VK_SHIFT, 0x00000001, "KeyDown 160"},
                                           TKeyCase{WM_KEYDOWN, VK_SHIFT, 0x01000001, "KeyDown 161"},
                                           TKeyCase{WM_SYSKEYDOWN, VK_MENU, 0x20000001, "KeyDown 164"},
                                           TKeyCase{WM_SYSKEYDOWN, VK_MENU, 0x21000001, "KeyDown 165"},
                                           TKeyCase{WM_KEYDOWN, VK_LEFT, 0x01000001, "KeyDown 37"},
                                           TKeyCase{WM_KEYDOWN, 'A', 0x40000001, ""},
                                           TKeyCase{WM_KEYUP, VK_CONTROL, 0xC1000001, "KeyUp 163"},
                                           TKeyCase{WM_SYSKEYUP, VK_MENU, 0xE0000001, "KeyUp 164"},
                                           TKeyCase{WM_CHAR, 0xE9, 1, "Char 233"},
                                           TKeyCase{WM_SYSCHAR, 'x', 1, "Char 120"}),
                         SCaseNameFromPrint());

// The repeat rule seen through the queue: the second and third key-down carry bit 30 and vanish,
// leaving one pair for key 87, which is 'W'.
TEST_F(MainWindowTest, AHeldKeyGivesOneDownAndOneUp)
{
    const HWND hWnd = Create();
    PostMessage(hWnd, WM_KEYDOWN, 'W', 0x00000001);
    PostMessage(hWnd, WM_KEYDOWN, 'W', 0x40000001);
    PostMessage(hWnd, WM_KEYDOWN, 'W', 0x40000001);
    PostMessage(hWnd, WM_KEYUP, 'W', 0xC0000001);
    bool bQuit = false;
    EXPECT_EQ(PumpMessages(bQuit), 0);
    EXPECT_FALSE(bQuit);
    EXPECT_EQ(m_input.Take(), (std::vector<std::string>{"KeyDown 87", "KeyUp 87"}));
}

// Unlike the Alt key itself, F4 with Alt held is kept from the input service, both down and up.
// The pump reports the quit while the window stays in existence.
TEST_F(MainWindowTest, AltF4ReachesTheDefaultProcedureAndQuits)
{
    const HWND hWnd = Create();
    PostMessage(hWnd, WM_SYSKEYDOWN, VK_F4, 0x20000001);
    PostMessage(hWnd, WM_SYSKEYUP, VK_F4, 0xE0000001);
    bool bQuit = false;
    PumpMessages(bQuit);
    EXPECT_TRUE(bQuit);
    EXPECT_TRUE(m_input.Take().empty());
    EXPECT_TRUE(IsWindow(hWnd)); // the entry point destroys it after shutdown
}

// The quit arises only while the last queued message is being handled. A pump that returned
// without looking again would leave bQuit false until its next call.
TEST_F(MainWindowTest, ACloseAsTheLastPendingMessageStillQuitsInThatPump)
{
    const HWND hWnd = Create();
    PostMessage(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    bool bQuit = false;
    PumpMessages(bQuit);
    EXPECT_TRUE(bQuit);
}

struct TMouseCase
{
    uint32_t message;
    const char* call;
};

void PrintTo(const TMouseCase& c, std::ostream* os)
{
    *os << (*c.call != '\0' ? c.call : "NoCall") << " Message" << std::hex << c.message;
}

class MouseHandling : public MainWindowTest, public ::testing::WithParamInterface<TMouseCase>
{
};

// Client pixels are multiplied by the virtual size and divided by the client size: 640 * 1024 /
// 1280 = 512 and 480 * 768 / 960 = 384.
TEST_P(MouseHandling, ScalesClientPixelsToTheVirtualScreen)
{
    Create(1280, 960);
    EXPECT_EQ(Call(GetParam().message, 0, MAKELPARAM(640, 480)), 0);
    EXPECT_EQ(m_input.Take(), std::vector<std::string>{GetParam().call});
}

INSTANTIATE_TEST_SUITE_P(Buttons, MouseHandling,
                         ::testing::Values(TMouseCase{WM_MOUSEMOVE, "Move 512 384"},
                                           TMouseCase{WM_LBUTTONDOWN, "LeftDown 512 384"},
                                           TMouseCase{WM_LBUTTONUP, "LeftUp 512 384"},
                                           TMouseCase{WM_LBUTTONDBLCLK, "LeftDouble 512 384"},
                                           TMouseCase{WM_RBUTTONDOWN, "RightDown 512 384"},
                                           TMouseCase{WM_RBUTTONUP, "RightUp 512 384"},
                                           TMouseCase{WM_RBUTTONDBLCLK, "RightDouble 512 384"},
                                           TMouseCase{WM_MBUTTONDOWN, "MiddleDown 512 384"},
                                           TMouseCase{WM_MBUTTONUP, "MiddleUp 512 384"},
                                           TMouseCase{WM_MBUTTONDBLCLK, "MiddleDouble 512 384"}),
                         SCaseNameFromPrint());

// 799 * 1024 / 800 is 1022.72 and gives 1022; -10 * 1024 / 800 is -12.8 and gives -12, where
// rounding down would give -13. The coordinates are packed as 16-bit words, so they must be read
// back as signed or -10 would turn into 65526.
TEST_F(MainWindowTest, PositionsTruncateTowardsZeroAndKeepTheirSign)
{
    Create(800, 600);
    Call(WM_MOUSEMOVE, 0, MAKELPARAM(799, 599));
    Call(WM_LBUTTONDOWN, 0, MAKELPARAM(static_cast<uint32_t>(-10), static_cast<uint32_t>(-1)));
    EXPECT_EQ(m_input.Take(), (std::vector<std::string>{"Move 1022 766", "LeftDown -12 -1"}));
}

TEST_F(MainWindowTest, AZeroClientSizeGivesPositionZero)
{
    const HWND hWnd = Create();
    // A window no larger than its frame.
    SetWindowPos(hWnd, HWND_NOTOPMOST, 0, 0, 2 * 3, 19 + 2 * 3, SWP_NOMOVE);
    // Scaling divides by the client size, so an empty client area needs its own answer, here the
    // origin.
    Call(WM_MOUSEMOVE, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(m_input.Take(), std::vector<std::string>{"Move 0 0"});
}

/// The client size a window manager gave the window, and a point of it with the virtual point drawn there.
struct TForcedSizeCase
{
    int width;
    int height;
    int x;
    int y;
    const char* pszPress;
    const char* pszWheel;
};

void PrintTo(const TForcedSizeCase& c, std::ostream* os)
{
    *os << "Client" << c.width << "x" << c.height;
}

class ForcedSize : public MainWindowTest, public ::testing::WithParamInterface<TForcedSizeCase>
{
protected:
    // Takes a copy because SDL_PushEvent wants a non-const pointer. It returns 1 on success, so a
    // filtered event (0) fails as well as an error. The ASSERT ends only this helper, not the
    // calling test.
    static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }
};

// The frame the game draws at its own size is stretched over a client area whose size was forced on the
// window: a press and the wheel at a pixel reach the input service at the virtual point drawn
// there, and the game keeps its own size and scale.
TEST_P(ForcedSize, PointerPositionsFollowTheStretchedFrame)
{
    const TForcedSizeCase& c = GetParam();
    Create(1024, 768);
    // The size change is queued ahead of the press, so the press is translated with the forced
    // size already in effect.
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resized.window.data1 = c.width;
    resized.window.data2 = c.height;
    Push(resized);
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    press.button.x = c.x;
    press.button.y = c.y;
    Push(press);
    // The wheel event is given no position, yet the expected call places it at the pixel of the
    // press before it.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 1;
    Push(wheel);
    bool bQuit = false;
    PumpMessages(bQuit);
    EXPECT_EQ(GetClientWidth(), c.width);
    // The cursor call comes first: the service is told its cursor is visible before it gets the
    // press.
    EXPECT_EQ(m_input.Take(), (std::vector<std::string>{"CursorVisible 1", c.pszPress, c.pszWheel}));
    // A forced size leaves the scale alone, in contrast to SetWindowClientSize, which changes it.
    EXPECT_FLOAT_EQ(GetScreenScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(GetScreenScaleY(), 1.0f);
    RECT draw{};
    GetDrawRect(&draw);
    EXPECT_EQ(draw.right, c.width) << "the picture covers the client area";
}

// In the first case the axes shrink by different amounts: 450 * 1024 / 900 = 512 and 300 * 768 /
// 600 = 384. In the last, 1023 * 1024 / 2048 = 511.5 is cut to 511.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ForcedSize,
    ::testing::Values(TForcedSizeCase{900, 600, 450, 300, "LeftDown 512 384", "Wheel 512 384 1"},
                      TForcedSizeCase{800, 600, 100, 75, "LeftDown 128 96", "Wheel 128 96 1"},
                      TForcedSizeCase{2048, 1536, 1023, 767, "LeftDown 511 383", "Wheel 511 383 1"}),
    SCaseNameFromPrint());

TEST_F(MainWindowTest, WithoutTheInputServiceMessagesGoToTheDefaultProcedure)
{
    Create();
    m_input.m_bInitialised = false;
    Call(WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
    Call(WM_KEYDOWN, 'A', 1);
    Call(WM_CHAR, 'a', 1);
    Call(WM_ACTIVATE, WA_ACTIVE);
    Call(WM_CAPTURECHANGED);
    Call(WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0);
    EXPECT_TRUE(m_input.Take().empty());
    // The activation flag belongs to the window, so it is kept even when the service cannot be
    // told.
    EXPECT_TRUE(IsMainWindowActive());
    // WM_SETCURSOR falls through: the default procedure shows the class cursor.
    SetCursor(nullptr);
    // The cursor was cleared just before, so the arrow found next must come from this message.
    EXPECT_EQ(Call(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 1);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    // A service pointer that is null is a separate case from a service that is present but not
    // initialised.
    Plugins().pWindowInput = nullptr;
    EXPECT_EQ(Call(WM_MOUSEMOVE, 0, 0), 0);
}

// The window procedure remembers between messages whether the pointer is over the frame, so the
// order of the calls matters in this test.
TEST_F(MainWindowTest, TheSystemCursorGivesWayToTheInputCursorInsideTheClientArea)
{
    Create();
    m_input.m_bCursorVisible = false;
    EXPECT_EQ(Call(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 1);
    EXPECT_EQ(GetCursor(), nullptr);
    // This 0 passes on the service's own visibility flag, whereas the same text after the frame
    // move below is an order to hide.
    EXPECT_EQ(m_input.Take(), std::vector<std::string>{"CursorVisible 0"});

    // Over the frame the input cursor hides and the system cursor comes back.
    Call(WM_NCMOUSEMOVE, HTNOWHERE, 0);
    EXPECT_EQ(m_input.Take(), std::vector<std::string>{"CursorVisible 0"});
    Call(WM_NCMOUSEMOVE, HTNOWHERE, 0); // only once
    EXPECT_TRUE(m_input.Take().empty());
    EXPECT_EQ(Call(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 1);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));

    // A move inside the client area ends the frame state. Its calls are dropped so that the last
    // check sees only those of WM_SETCURSOR.
    Call(WM_MOUSEMOVE, 0, 0);
    m_input.Take();
    m_input.m_bCursorVisible = true;
    Call(WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), nullptr);
    EXPECT_EQ(m_input.Take(), std::vector<std::string>{"CursorVisible 1"});
}

// With a hardware cursor the service is not told to hide when the pointer moves onto the frame.
TEST_F(MainWindowTest, AHardwareCursorStaysOverTheFrame)
{
    Create();
    m_input.m_bHardwareCursor = true;
    Call(WM_NCMOUSEMOVE, HTNOWHERE, 0);
    EXPECT_TRUE(m_input.Take().empty());
}

struct TWheelCase
{
    bool bFullscreen;
    int delta;
    const char* call;
};

// Writes "Minus" because googletest does not accept a minus sign in the name of a parameterised
// test.
void PrintTo(const TWheelCase& c, std::ostream* os)
{
    *os << (c.bFullscreen ? "FullScreen" : "Windowed") << " Delta" << (c.delta < 0 ? "Minus" : "")
        << std::abs(c.delta);
}

class WheelHandling : public MainWindowTest, public ::testing::WithParamInterface<TWheelCase>
{
};

// WM_MOUSEWHEEL carries screen coordinates, unlike the other mouse messages, so the procedure has
// to convert them to client pixels before scaling. In a window at (10, 20) the client pixel (640,
// 480) lies at 10 + 3 + 640 = 653 and 20 + 22 + 480 = 522.
TEST_P(WheelHandling, ScreenPositionAndWholeNotches)
{
    const TWheelCase& c = GetParam();
    const HWND hWnd = Create(1280, 960, c.bFullscreen);
    RECT rc{};
    GetWindowRect(hWnd, &rc);
    // Client pixel (640, 480) on the screen.
    const int frameX = c.bFullscreen ? 0 : 3;
    const int frameY = c.bFullscreen ? 0 : 19 + 3;
    const LPARAM screen = MAKELPARAM(static_cast<uint32_t>(rc.left + frameX + 640),
                                     static_cast<uint32_t>(rc.top + frameY + 480));
    Call(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<uint32_t>(c.delta)), screen);
    EXPECT_EQ(m_input.Take(), std::vector<std::string>{c.call});
}

// One notch is 120 and the division cuts towards zero: 240 gives 2, -360 gives -3, 130 gives 1. A
// delta of -119 gives 0 notches but still produces a call.
INSTANTIATE_TEST_SUITE_P(Wheel, WheelHandling,
                         ::testing::Values(TWheelCase{false, 240, "Wheel 512 384 2"},
                                           TWheelCase{false, -360, "Wheel 512 384 -3"},
                                           TWheelCase{false, -119, "Wheel 512 384 0"},
                                           TWheelCase{true, 130, "Wheel 512 384 1"}),
                         SCaseNameFromPrint());

TEST_F(MainWindowTest, FullScreenSkipsBackgroundAndFramePainting)
{
    Create();
    SetFullscreen(true, false);
    // Returning 1 tells the system that the background is already dealt with, so it does not erase
    // it.
    EXPECT_EQ(Call(WM_ERASEBKGND), 1);
    EXPECT_EQ(Call(WM_NCPAINT), 0);
}

TEST_F(MainWindowTest, ClicksInTheClientAreaActivateAndAreEaten)
{
    Create();
    // The click that activates the window is swallowed, so it does not also arrive as a button
    // press. Outside the client area a click activates without being eaten.
    EXPECT_EQ(Call(WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)), MA_ACTIVATEANDEAT);
    EXPECT_EQ(Call(WM_MOUSEACTIVATE, 0, MAKELPARAM(2, WM_LBUTTONDOWN)), MA_ACTIVATE);
}

TEST_F(MainWindowTest, ScreenSaverAndMonitorPowerDownAreRefused)
{
    const HWND hWnd = Create();
    EXPECT_EQ(Call(WM_SYSCOMMAND, SC_SCREENSAVE), 0);
    // The low four bits of a system command are used by the system, so they must be masked off
    // before comparing; an exact match would miss this one.
    EXPECT_EQ(Call(WM_SYSCOMMAND, SC_MONITORPOWER | 2), 0);
    Call(WM_SYSCOMMAND, SC_MINIMIZE); // other commands go on to the default procedure
    EXPECT_TRUE(IsIconic(hWnd));
}

TEST_F(MainWindowTest, ActivationIsRecordedAndTold)
{
    Create();
    Call(WM_ACTIVATEAPP, 1);
    EXPECT_TRUE(IsMainWindowActive());
    // The state sits in the low word while the high word is 1 here. The whole wParam is 0x10000,
    // so testing it for non-zero would wrongly read as active.
    Call(WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1));
    EXPECT_FALSE(IsMainWindowActive());
    EXPECT_EQ(m_input.Take(), (std::vector<std::string>{"Activate 1", "Activate 0"}));
}

TEST_F(MainWindowTest, DestroyReleasesTheCaptureAndPostsQuit)
{
    const HWND hWnd = Create();
    // Without the capture there would be nothing to release, and the CaptureChanged call expected
    // below would not be made.
    SetCapture(hWnd);
    DestroyMainWindow();
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(m_input.Take(), std::vector<std::string>{"CaptureChanged"});
    MSG msg{};
    // Read directly from the queue rather than through PumpMessages, to show that destroying the
    // window posted the quit message itself.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(GetMainWindow(), nullptr);
    // The class went with it, so the window can be made again.
    EXPECT_TRUE(CreateMainWindow(nullptr, SW_SHOWDEFAULT, kClassName, "Corvessa", 0, 0));
}

TEST_F(MainWindowTest, SocketNotificationsReachTheNetwork)
{
    Create();
    // Two different values, so that swapped arguments would be noticed.
    Call(WM_SOCKET_NOTIFY, 7, 9);
    ASSERT_EQ(g_socketNotes.size(), 1u);
    EXPECT_EQ(g_socketNotes[0], std::make_pair(WPARAM{7}, LPARAM{9}));
}

TEST_F(MainWindowTest, PostedMouseMessagesReachTheInputServiceThroughThePump)
{
    // The whole road from the message queue: a double click arrives as down, up, double click, up.
    const HWND hWnd = Create(1024, 768);
    // The client area equals the virtual screen, so (5, 6) comes through unscaled and the check is
    // only about order and kind.
    for (const uint32_t msg : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        PostMessage(hWnd, msg, 0, MAKELPARAM(5, 6));
    bool bQuit = false;
    PumpMessages(bQuit);
    EXPECT_EQ(m_input.Take(),
              (std::vector<std::string>{"LeftDown 5 6", "LeftUp 5 6", "LeftDouble 5 6", "LeftUp 5 6"}));
}
} // namespace
