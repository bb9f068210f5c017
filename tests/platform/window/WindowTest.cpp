// Windows and classes: geometry by style, show state, the queue, the default procedure, capture, cursor and
// the choice of backend.
#include "WindowFixture.h"

#include "platform/window/DoubleClick.h"
#include "platform/window/WindowStyle.h"
#include "support/CaseNames.h"
#include "support/LogCapture.h"

#include <cstdlib>

using namespace platform;

namespace
{
// One window style with the mode and client size it must give. The outer size is the same for all
// cases, so the client size shows how much the frame takes.
struct TStyleCase
{
    const char* name;
    uint32_t style;
    // In the cases below the third flag goes with WS_VISIBLE and the fourth with WS_MINIMIZE.
    TSdlWindowMode mode;
    int clientWidth; ///< of an outer rectangle of 646 by 505
    int clientHeight;
};

void PrintTo(const TStyleCase& c, std::ostream* os)
{
    *os << c.name;
}

// WindowFixture already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class StyleMapping : public WindowFixture, public ::testing::WithParamInterface<TStyleCase>
{
};

TEST_P(StyleMapping, ModeAndClientArea)
{
    const TStyleCase& c = GetParam();
    EXPECT_EQ(SdlModeForStyle(c.style), c.mode);
    const HWND hWnd = MakeWindow(c.style, 10, 20, 646, 505);
    RECT rc{};
    ASSERT_TRUE(GetClientRect(hWnd, &rc));
    EXPECT_EQ(rc.right, c.clientWidth);
    EXPECT_EQ(rc.bottom, c.clientHeight);
    ASSERT_TRUE(GetWindowRect(hWnd, &rc));
    EXPECT_EQ(rc.left, 10);
    EXPECT_EQ(rc.top, 20);
    // The outer rectangle ignores the style: 10 + 646 = 656 across and 20 + 505 = 525 down.
    EXPECT_EQ(rc.right, 656);
    EXPECT_EQ(rc.bottom, 525);
    // The client area's bottom-right corner sits on the outer rectangle's, inside any frame.
    POINT corner{c.clientWidth, c.clientHeight};
    ASSERT_TRUE(ClientToScreen(hWnd, &corner));
    // Framed, the client area starts at 10 + 3 = 13 and 20 + 3 + 19 = 42, past the border and
    // caption, so its corner is 13 + 640 = 653 and 42 + 480 = 522. Full screen has no frame, and
    // the corner is that of the outer rectangle.
    EXPECT_EQ(corner.x, c.mode.bFullscreen ? 656 : 653);
    EXPECT_EQ(corner.y, c.mode.bFullscreen ? 525 : 522);
    ASSERT_TRUE(ScreenToClient(hWnd, &corner));
    EXPECT_EQ(corner.x, c.clientWidth);
    EXPECT_EQ(corner.y, c.clientHeight);
    EXPECT_FALSE(ClientToScreen(nullptr, &corner));
}

// Style 0 is framed as well, and a caption outweighs WS_POPUP. A minimised window keeps its full
// client size.
INSTANTIATE_TEST_SUITE_P(
    Styles, StyleMapping,
    ::testing::Values(
        TStyleCase{"Fullscreen", kFullscreen, {true, false, false, false}, 646, 505},
        TStyleCase{"Windowed", kWindowed, {false, true, false, false}, 640, 480},
        TStyleCase{"Overlapped", 0, {false, true, false, false}, 640, 480},
        TStyleCase{"PopupWithCaption", WS_POPUP | WS_CAPTION, {false, true, false, false}, 640, 480},
        TStyleCase{"VisibleFullscreen", kFullscreen | WS_VISIBLE, {true, false, true, false}, 646, 505},
        TStyleCase{"Minimised", kWindowed | WS_VISIBLE | WS_MINIMIZE, {false, true, true, true}, 640, 480}),
    CaseName<TStyleCase>);

TEST_F(WindowFixture, SwitchingStylesKeepsTheOuterRectangleUntilRepositioned)
{
    const HWND hWnd = MakeWindow(kWindowed | WS_VISIBLE, 10, 20, 646, 505);
    EXPECT_EQ(GetWindowLong(hWnd, GWL_STYLE), kWindowed | WS_VISIBLE);
    EXPECT_EQ(SetWindowLong(hWnd, GWL_STYLE, kFullscreen), kWindowed | WS_VISIBLE);
    EXPECT_EQ(GetWindowLong(hWnd, GWL_STYLE),
              kFullscreen | WS_VISIBLE); // showing is not the style's business
    RECT rc{};
    GetClientRect(hWnd, &rc);
    // The frame is gone but the outer width is still 646, so the client area grows from 640 to
    // fill it.
    EXPECT_EQ(rc.right, 646);

    ASSERT_TRUE(SetWindowPos(hWnd, HWND_NOTOPMOST, 0, 0, 640, 480, SWP_SHOWWINDOW));
    GetClientRect(hWnd, &rc);
    EXPECT_EQ(rc.right, 640);
    EXPECT_EQ(rc.bottom, 480);
    // SWP_NOSIZE makes the 1 by 1 size ignored: the width stays 640 and the right edge is 5 + 640
    // = 645.
    ASSERT_TRUE(SetWindowPos(hWnd, HWND_TOP, 5, 6, 1, 1, SWP_NOSIZE));
    GetWindowRect(hWnd, &rc);
    EXPECT_EQ(rc.left, 5);
    EXPECT_EQ(rc.right, 645);
    // SWP_NOMOVE makes the 0, 0 position ignored: the top stays 6 and the bottom is 6 + 200 = 206.
    ASSERT_TRUE(SetWindowPos(hWnd, HWND_TOP, 0, 0, 320, 200, SWP_NOMOVE));
    GetWindowRect(hWnd, &rc);
    EXPECT_EQ(rc.left, 5);
    EXPECT_EQ(rc.bottom, 206);
}

TEST_F(WindowFixture, ShowStates)
{
    const HWND hWnd = MakeWindow(kWindowed, 0, 0, 100, 100);
    EXPECT_FALSE(IsWindowVisible(hWnd));
    // ShowWindow returns whether the window was visible before the call, not whether it worked:
    // false here, true for the next call.
    EXPECT_FALSE(ShowWindow(hWnd, SW_SHOWDEFAULT));
    EXPECT_TRUE(IsWindowVisible(hWnd));
    EXPECT_TRUE(ShowWindow(hWnd, SW_MINIMIZE));
    EXPECT_TRUE(IsIconic(hWnd));
    ShowWindow(hWnd, SW_SHOW); // shows it as it stands
    EXPECT_TRUE(IsIconic(hWnd));
    ShowWindow(hWnd, SW_RESTORE);
    EXPECT_FALSE(IsIconic(hWnd));
    ShowWindow(hWnd, SW_HIDE);
    EXPECT_FALSE(IsWindowVisible(hWnd));
    // Reaches DefWindowProc through the recording procedure at once, with no pump. The window is
    // hidden at this point and still becomes minimised.
    SendMessage(hWnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(hWnd));
}

TEST_F(WindowFixture, ClassRegistrationRefusesBadRecordsAndDuplicates)
{
    MakeWindow(kWindowed, 0, 0, 100, 100);
    WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof(WNDCLASSEX);
    windowClass.lpfnWndProc = DefWindowProc;
    windowClass.lpszClassName = "testwindowclass"; // names compare without case
    EXPECT_EQ(RegisterClassEx(&windowClass), 0);
    // A free name from here on, so each refusal below comes from the one field that is wrong. The
    // size is put back before the procedure is cleared for the same reason.
    windowClass.lpszClassName = "Other";
    windowClass.cbSize = 48;
    EXPECT_EQ(RegisterClassEx(&windowClass), 0);
    windowClass.cbSize = sizeof(WNDCLASSEX);
    windowClass.lpfnWndProc = nullptr;
    EXPECT_EQ(RegisterClassEx(&windowClass), 0);
    EXPECT_EQ(RegisterClassEx(nullptr), 0);
    // None of the refused attempts may have left a class behind under this name.
    EXPECT_EQ(CreateWindowEx(0, "Other", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr), nullptr);
    // Unregistering succeeds while the window made above still exists; the second call finds no
    // class.
    EXPECT_TRUE(UnregisterClass(kClassName, nullptr));
    EXPECT_FALSE(UnregisterClass(kClassName, nullptr));
}

TEST_F(WindowFixture, QueueOrderFiltersAndDestroyedWindows)
{
    const HWND hWnd = MakeWindow(kWindowed, 0, 0, 100, 100);
    ASSERT_TRUE(PostMessage(hWnd, WM_USER, 1, 2));
    ASSERT_TRUE(PostMessage(hWnd, WM_USER + 5, 3, 4));
    MSG msg{};
    // The range skips the older WM_USER, and PM_NOREMOVE leaves the match in the queue for the
    // destruction check below.
    ASSERT_TRUE(PeekMessage(&msg, nullptr, WM_USER + 1, WM_USER + 9, PM_NOREMOVE));
    EXPECT_EQ(msg.message, WM_USER + 5);
    // The stamp comes from the fixture's fake clock, which starts at 1000 and is not advanced
    // here.
    EXPECT_EQ(msg.time, 1000u);
    // A range of 0 to 0 means no filter, so the oldest message comes first.
    ASSERT_TRUE(PeekMessage(&msg, hWnd, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER);
    EXPECT_EQ(msg.lParam, 2);

    ASSERT_TRUE(DestroyWindow(hWnd));
    EXPECT_FALSE(PostMessage(hWnd, WM_USER, 0, 0));
    EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)); // its pending message went with it
    EXPECT_FALSE(DestroyWindow(hWnd));
}

TEST_F(WindowFixture, QuitMessageCarriesTheExitCode)
{
    MakeWindow(kWindowed, 0, 0, 100, 100);
    PostQuitMessage(3);
    MSG msg{};
    ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
    // WM_QUIT belongs to no window, so dispatching it calls no procedure and gives 0.
    EXPECT_EQ(DispatchMessage(&msg), 0);
}

TEST_F(WindowFixture, TheControlCharacterComesRightAfterItsKey)
{
    const HWND hWnd = MakeWindow(kWindowed, 0, 0, 100, 100);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE);
    PushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE);
    // Both key events are queued before the pump, so WM_CHAR has to overtake the waiting key-up.
    // The low word of lParam is the repeat count, 1; 0xC0000001 adds bit 30 (the key was down) and
    // bit 31 (it is being released).
    const std::vector<TRecordedMessage> expected = {
        {hWnd, WM_KEYDOWN, VK_RETURN, 1}, {hWnd, WM_CHAR, '\r', 1}, {hWnd, WM_KEYUP, VK_RETURN, 0xC0000001}};
    EXPECT_EQ(Pump(), expected);
}

TEST_F(WindowFixture, DefaultProcedureShowsTheClassCursorOnlyOverTheClientArea)
{
    const HWND hWnd = MakeWindow(kWindowed, 0, 0, 100, 100);
    // SetCursor returns the cursor it replaces, which shows that the arrow was current. Setting
    // null gives the checks below a state that only the class cursor can change.
    EXPECT_EQ(SetCursor(nullptr), LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(DefWindowProc(hWnd, WM_SETCURSOR, 0, MAKELPARAM(HTNOWHERE, WM_MOUSEMOVE)), 0);
    EXPECT_EQ(GetCursor(), nullptr);
    EXPECT_EQ(DefWindowProc(hWnd, WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 1);
    EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
    // An id with no cursor here gives null; it does not fall back to the arrow.
    EXPECT_EQ(LoadCursor(nullptr, 32513), nullptr);
    EXPECT_EQ(DefWindowProc(hWnd, WM_MOUSEACTIVATE, 0, HTCLIENT), MA_ACTIVATE);
}

TEST_F(WindowFixture, CaptureChangesAreSentToTheWindowThatLosesIt)
{
    const HWND hWnd = MakeWindow(kWindowed, 0, 0, 100, 100);
    // SetCapture returns the previous holder: none at first, then the window itself.
    EXPECT_EQ(SetCapture(hWnd), nullptr);
    EXPECT_EQ(SetCapture(hWnd), hWnd);
    EXPECT_TRUE(Pump().empty()); // taking it again changes nothing
    ASSERT_TRUE(ReleaseCapture());
    EXPECT_EQ(GetCapture(), nullptr);
    // Sent at once, not queued.
    SetCapture(hWnd);
    ReleaseCapture();
    // Pump empties the record before it reads the queue, so a message sent directly is already
    // forgotten and an empty result means that nothing was queued.
    EXPECT_TRUE(Pump().empty());
    EXPECT_TRUE(ReleaseCapture()); // nothing held: nothing sent
    SetCapture(hWnd);
    DestroyWindow(hWnd);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WindowFixture, SystemMetrics)
{
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_GT(GetSystemMetrics(SM_CYSCREEN), 0);
    EXPECT_EQ(GetSystemMetrics(SM_CXDLGFRAME), 3);
    EXPECT_EQ(GetSystemMetrics(SM_CYDLGFRAME), 3);
    // With the 3-pixel borders this gives the frame of the style cases: 640 + 2 * 3 = 646 wide and
    // 480 + 2 * 3 + 19 = 505 high.
    EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
    EXPECT_EQ(GetSystemMetrics(SM_CXDOUBLECLK), 4);
    EXPECT_EQ(GetDoubleClickTime(), 500u);
}

TEST(DoubleClickTracker, WorksAcrossTheClockWrap)
{
    CDoubleClickTracker tracker;
    EXPECT_FALSE(tracker.OnButtonDown(1, 0, 0, 0xFFFFFF00u));
    // Unsigned subtraction survives the wrap: 0x10 - 0xFFFFFF00 = 0x110, or 272 ms, within the 500
    // ms double-click time.
    EXPECT_TRUE(tracker.OnButtonDown(1, 0, 0, 0x00000010u));
    // The pair is used up, so a third quick press is not another double click.
    EXPECT_FALSE(tracker.OnButtonDown(1, 0, 0, 0x00000020u));
    tracker.Reset();
    // Only 16 ms after the last press, but Reset makes this one count as a first press.
    EXPECT_FALSE(tracker.OnButtonDown(1, 0, 0, 0x00000030u));
}

TEST(WindowBackend, ChoiceIsExplicitAndFailuresSayWhy)
{
    LogCapture log;
    EXPECT_FALSE(WindowBackendStart("opengl"));
    EXPECT_TRUE(log.Contains("no backend is named \"opengl\""));

    ASSERT_TRUE(WindowBackendStart("headless"));
    EXPECT_EQ(WindowBackendName(), "headless");
    // Starting the running backend again succeeds; asking for a different one is refused until
    // shutdown.
    EXPECT_TRUE(WindowBackendStart("headless"));
    EXPECT_FALSE(WindowBackendStart("sdl"));
    EXPECT_TRUE(log.Contains("while \"headless\" runs"));
    WindowBackendShutdown();
    EXPECT_EQ(WindowBackendName(), "");

    // A real backend that cannot run is not replaced by the headless one.
    const char* pszPrevious = std::getenv("SDL_VIDEODRIVER");
    // Copied because the pointer from getenv may not survive the setenv calls below.
    const std::string previous = pszPrevious != nullptr ? pszPrevious : "";
    setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    // Keeps the environment from choosing the headless backend while the real one is meant to
    // fail.
    unsetenv("CORVESSA_HEADLESS");
    // Without this, text logged earlier could satisfy the next check.
    log.Clear();
    EXPECT_FALSE(WindowBackendStart("sdl"));
    EXPECT_TRUE(log.Contains("the sdl backend failed: "));
    // The query gives 0 after the failed start, with no other backend brought up to answer it.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_EQ(WindowBackendName(), "");
    WindowBackendShutdown();

    // Nor does it settle for SDL's fallback that shows nothing.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    log.Clear();
    EXPECT_FALSE(WindowBackendStart("sdl"));
    EXPECT_TRUE(log.Contains("the sdl backend found no display (SDL chose \"offscreen\")"));
    EXPECT_EQ(WindowBackendName(), "");
    // A variable that was unset is removed again, not left set to an empty string.
    if (pszPrevious != nullptr)
        setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    WindowBackendShutdown();
}

TEST(WindowBackend, EnvironmentChoosesHeadless)
{
    setenv("CORVESSA_HEADLESS", "1", 1);
    // Nothing has called WindowBackendStart: this query starts a backend itself and takes the
    // choice from the environment. It needs no backend to be running already, so earlier tests
    // must shut theirs down.
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    EXPECT_EQ(WindowBackendName(), "headless");
    WindowBackendShutdown();
    // The environment belongs to the whole process, so a value left here would steer later tests.
    unsetenv("CORVESSA_HEADLESS");
}
} // namespace
