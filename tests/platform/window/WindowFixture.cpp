// The recording window fixture.
#include "WindowFixture.h"

#include <ostream>

using namespace platform;

namespace
{
// The window procedure is a plain function with no fixture pointer, so it hands what it receives
// to Pump through this file-level list. SetUp and TearDown both empty it, which keeps one test's
// messages out of the next.
std::vector<TRecordedMessage> g_recorded;

LRESULT RecordingProc(HWND hWnd, uint32_t uMsg, WPARAM wParam, LPARAM lParam)
{
    // Recorded before default handling, so a message that DefWindowProc sends back to the window
    // lands after its cause.
    g_recorded.push_back({hWnd, uMsg, wParam, lParam});
    return DefWindowProc(hWnd, uMsg, wParam, lParam);
}
} // namespace

void PrintTo(const TRecordedMessage& message, std::ostream* pOut)
{
    *pOut << "{msg 0x" << std::hex << message.message << ", w 0x" << message.wParam << ", l 0x"
          << message.lParam << std::dec << "}";
}

void WindowFixture::SetUp()
{
    g_recorded.clear();
    // A fatal failure here makes GoogleTest skip the test body, though TearDown still runs.
    ASSERT_TRUE(WindowBackendStart("headless"));
}

void WindowFixture::TearDown()
{
    WindowBackendShutdown();
    g_recorded.clear();
}

HWND WindowFixture::MakeWindow(uint32_t style, int x, int y, int width, int height, uint32_t classStyle)
{
    WNDCLASSEX windowClass{};
    windowClass.cbSize = sizeof(WNDCLASSEX);
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    // The class name is fixed and duplicates are refused, so call MakeWindow once per test. EXPECT
    // is used because ASSERT cannot return from a function with a result.
    EXPECT_NE(RegisterClassEx(&windowClass), 0);
    m_hWnd =
        CreateWindowEx(0, kClassName, "test", style, x, y, width, height, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(m_hWnd, nullptr);
    // Drops the creation messages, so a test's first Pump reports only what the test caused.
    Drain();
    return m_hWnd;
}

void WindowFixture::Drain()
{
    Pump();
    g_recorded.clear();
}

std::vector<TRecordedMessage> WindowFixture::Pump(bool bWithSetCursor)
{
    // Forgets messages sent straight to the procedure since the last pump; the result covers this
    // pump alone.
    g_recorded.clear();
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        // Must precede dispatch: it queues the WM_CHAR that this same loop then picks up.
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    std::vector<TRecordedMessage> result;
    for (const TRecordedMessage& message : g_recorded)
        if (bWithSetCursor || message.message != WM_SETCURSOR)
            result.push_back(message);
    g_recorded.clear();
    return result;
}

void WindowFixture::Push(SDL_Event event)
{
    // A fatal failure returns from Push only, not from the calling test.
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void WindowFixture::PushKey(uint32_t type, SDL_Scancode scancode, SDL_Keycode keycode, uint16_t modifiers,
                            uint8_t repeat)
{
    SDL_Event event{};
    event.type = type;
    // Derived from the type so the two cannot disagree; any type but SDL_KEYDOWN counts as
    // released.
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = keycode;
    event.key.keysym.mod = modifiers;
    Push(event);
}

void WindowFixture::PushButton(uint32_t type, uint8_t button, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    Push(event);
}

void WindowFixture::PushMotion(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    Push(event);
}

void WindowFixture::PushWindowEvent(SDL_WindowEventID eventId, int data1, int data2)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = static_cast<uint8_t>(eventId);
    event.window.data1 = data1;
    event.window.data2 = data2;
    Push(event);
}
