// The headless window, the input service and the screen of the pointer tests.
#include "PointerFixture.h"

#include "app/MainWindow.h"
#include "app/input/InputManager.h"
#include "core/text/KeyBindings.h"
#include "platform/Clock.h"

#include <SDL.h>

namespace
{
void Push(SDL_Event event)
{
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushButton(uint32_t type, int button, int x, int y)
{
    SDL_Event event{};
    event.type = type;
    event.button.button = static_cast<uint8_t>(button);
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    Push(event);
}

platform::FakeClock g_Clock{1000};
} // namespace

void PointerFixture::SetUp()
{
    UIFixture::SetUp();
    ASSERT_TRUE(KeyBindingTableInit());
    platform::SetClock(&g_Clock);
    ASSERT_TRUE(platform::WindowBackendStart("headless"));
    // A 1024 by 768 client: window pixels are virtual-screen units.
    SetFullscreen(false, true);
    SetWindowClientSize(1024, 768);
    ASSERT_TRUE(
        CreateMainWindow(nullptr, platform::SW_SHOWDEFAULT, "ClassTamblinCorvessa", "Corvessa", 0, 0));
    SetWindowInput(&GetInputManager());
    ASSERT_TRUE(GetInputManager().InputInit());
    Pump();
    m_pInputAdapter = std::make_unique<CUIInputAdapter>(GetInputManager());
    SUIPorts ports = GetUIPorts();
    ports.pInput = m_pInputAdapter.get();
    ports.pSound = &m_Sound;
    SetUIPorts(ports);
    m_Sound.m_Lengths = {{"CLICK", 300}, {"HOVER", 200}};
    m_Textures.m_Sizes["btn.png"] = {64, 64};
    m_pScreen = dynamic_cast<CUI*>(CObjectFactory::Create("UI_GENERICO", nullptr));
    ASSERT_NE(m_pScreen, nullptr);
    ASSERT_TRUE(m_pScreen->Open(StrHandle("PRUEBA"), &m_Owner, 1, CSBNode()));
}

void PointerFixture::TearDown()
{
    // Controls unregister from the input service as the tree frees them.
    UIFixture::TearDown();
    m_pInputAdapter.reset();
    GetInputManager().InputShutdown();
    SetWindowInput(nullptr);
    DestroyMainWindow();
    platform::WindowBackendShutdown();
    platform::SetClock(nullptr);
    KeyBindingTableShutdown();
}

void PointerFixture::Pump()
{
    bool bQuit = false;
    PumpMessages(bQuit);
}

void PointerFixture::Move(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    Push(event);
    Pump();
}

void PointerFixture::Press(int button, int x, int y)
{
    g_Clock.Advance(500);
    PushButton(SDL_MOUSEBUTTONDOWN, button, x, y);
    Pump();
}

void PointerFixture::Release(int button, int x, int y)
{
    PushButton(SDL_MOUSEBUTTONUP, button, x, y);
    Pump();
}

void PointerFixture::Click(int button, int x, int y)
{
    Press(button, x, y);
    Release(button, x, y);
}

void PointerFixture::DoubleClick(int button, int x, int y)
{
    g_Clock.Advance(500);
    for (int i = 0; i < 2; ++i)
    {
        PushButton(SDL_MOUSEBUTTONDOWN, button, x, y);
        PushButton(SDL_MOUSEBUTTONUP, button, x, y);
    }
    Pump();
}

void PointerFixture::Wheel(int notches)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(event);
    Pump();
}

void PointerFixture::Key(bool bDown, int scancode, int keycode, uint16_t modifiers, bool bRepeat)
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

void PointerFixture::Step(uint32_t uSteps)
{
    for (uint32_t i = 0; i < uSteps; ++i)
        m_pTree->UpdateAll();
}

std::vector<uint32_t> PointerFixture::Numbers()
{
    std::vector<uint32_t> numbers;
    for (const SReceived& received : Take())
        numbers.push_back(received.uMsg);
    return numbers;
}

std::vector<SReceived> PointerFixture::Take()
{
    return std::exchange(m_Owner.m_Received, {});
}

#include "platform/Safeguards.h"
