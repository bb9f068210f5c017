// The headless window and event injection of the input tests.
#include "app/plugins/Plugins.h"
#include "InputFixture.h"

#include "app/MainWindow.h"
#include "app/input/DeviceLinks.h"

#include <SDL.h>

#include <cstring>

using namespace platform;

namespace
{
void Push(SDL_Event event)
{
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}
} // namespace

void InputFixture::SetUp()
{
    ASSERT_TRUE(WindowBackendStart("headless"));
}

void InputFixture::TearDown()
{
    Input().InputShutdown();
    Plugins().inputLinks = SInputOptionsLinks();
    Plugins().pWindowInput = nullptr;
    DestroyMainWindow();
    WindowBackendShutdown();
}

void InputFixture::StartWindow(int width, int height, bool bFullscreen, bool bCursorDevice)
{
    SInputOptionsLinks links;
    links.pCursorDevice = bCursorDevice ? &m_device : nullptr;
    Plugins().inputLinks = links;
    SetFullscreen(bFullscreen, true);
    SetWindowClientSize(width, height);
    ASSERT_TRUE(CreateMainWindow(nullptr, SW_SHOWDEFAULT, "ClassTamblinCorvessa", "Corvessa", 0, 0));
    Plugins().pWindowInput = &Input();
    ASSERT_TRUE(Input().InputInit());
    Pump();
    Take();
}

void InputFixture::Pump()
{
    bool bQuit = false;
    PumpMessages(bQuit);
}

void InputFixture::Move(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    Push(event);
    Pump();
}

void InputFixture::PushButton(uint32_t type, int button, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = static_cast<uint8_t>(button);
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    Push(event);
}

void InputFixture::Press(int button, int x, int y)
{
    m_clock.Advance(500);
    PushButton(SDL_MOUSEBUTTONDOWN, button, x, y);
    Pump();
}

void InputFixture::Release(int button, int x, int y)
{
    PushButton(SDL_MOUSEBUTTONUP, button, x, y);
    Pump();
}

void InputFixture::DoubleClick(int button, int x, int y)
{
    m_clock.Advance(500);
    for (int i = 0; i < 2; ++i)
    {
        PushButton(SDL_MOUSEBUTTONDOWN, button, x, y);
        PushButton(SDL_MOUSEBUTTONUP, button, x, y);
    }
    Pump();
}

void InputFixture::Wheel(int notches)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(event);
    Pump();
}

void InputFixture::Key(bool bDown, int scancode, int keycode, uint16_t modifiers, bool bRepeat)
{
    SDL_Event event{};
    event.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = bRepeat ? 1 : 0;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    event.key.keysym.sym = keycode;
    event.key.keysym.mod = modifiers;
    Push(event);
    Pump();
}

void InputFixture::Type(const char* pszUtf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, pszUtf8, sizeof(event.text.text) - 1);
    Push(event);
    Pump();
}

void InputFixture::Focus(bool bGained)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = bGained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    Push(event);
    Pump();
}

CRecordingReceiver& InputFixture::AddReceiver(const std::string& name, uint32_t uMask,
                                              const SInputArea* pArea, bool bConsume)
{
    m_receivers.push_back(std::make_unique<CRecordingReceiver>(m_journal, name));
    CRecordingReceiver& receiver = *m_receivers.back();
    receiver.m_bConsume = bConsume;
    EXPECT_TRUE(Input().InputRegisterReceiver(&receiver, uMask, pArea));
    return receiver;
}

Journal InputFixture::Take()
{
    return std::exchange(m_journal, {});
}

#include "platform/Safeguards.h"
