// The headless window, the input service and the screen of the pointer tests.
#include "PointerFixture.h"
#include "app/plugins/Plugins.h"

#include "app/MainWindow.h"
#include "app/input/InputManager.h"
#include "core/text/KeyBindings.h"
#include "platform/Clock.h"

#include "support/WindowEvents.h"

namespace
{
// Drives the interface as a real mouse and keyboard would: events are pushed into a headless
// window, pumped through the input service and passed by an adapter to the open screen. What the
// screen sends its owner piles up until a test takes it. This clock is shared by the tests of the
// process and never set back; only presses and double clicks move it.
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
    Plugins().pWindowInput = &GetInputManager();
    ASSERT_TRUE(GetInputManager().InputInit());
    // Events left over from creating the window are drained before the adapter and the screen
    // exist, so tests start with an empty queue.
    Pump();
    m_pInputAdapter = std::make_unique<CUIInputAdapter>(GetInputManager());
    // The ports are copied, changed and set again, so those the base fixture installed stay in
    // place.
    SUIPorts ports = GetUIPorts();
    ports.pInput = m_pInputAdapter.get();
    ports.pSound = &m_Sound;
    SetUIPorts(ports);
    m_Sound.m_Lengths = {{"CLICK", 300}, {"HOVER", 200}};
    m_Textures.m_Sizes["btn.png"] = {64, 64};
    // The edit box's default caret.
    m_Textures.m_Sizes["Game/UI/Comun/DummyCursor.tga"] = {16, 16};
    m_pScreen = dynamic_cast<CUI*>(CObjectFactory::Create("UI_GENERICO", nullptr));
    ASSERT_NE(m_pScreen, nullptr);
    ASSERT_TRUE(m_pScreen->Open(StrHandle("PRUEBA"), &m_Owner, 1, CSBNode()));
}

void PointerFixture::TearDown()
{
    // Controls unregister from the input service as the tree frees them.
    UIFixture::TearDown();
    // The adapter refers to the input service, so it goes before the service shuts down; the
    // window's pointer to the service is cleared before the window is destroyed.
    m_pInputAdapter.reset();
    GetInputManager().InputShutdown();
    Plugins().pWindowInput = nullptr;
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
    window_events::PushMove(x, y);
    Pump();
}

void PointerFixture::Press(int button, int x, int y)
{
    // Half a second passes before each press, so two single clicks never share a time. The release
    // that follows does not move the clock.
    g_Clock.Advance(500);
    window_events::PushButton(true, button, x, y);
    Pump();
}

void PointerFixture::Release(int button, int x, int y)
{
    window_events::PushButton(false, button, x, y);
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
    window_events::PushDoubleClick(button, x, y);
    Pump();
}

void PointerFixture::Wheel(int notches)
{
    window_events::PushWheel(notches);
    Pump();
}

void PointerFixture::Key(bool bDown, int scancode, int keycode, uint16_t modifiers, bool bRepeat)
{
    window_events::PushKey(bDown, scancode, keycode, modifiers, bRepeat);
    Pump();
}

// Only the tree is updated here: no events are pumped and the fake clock is not advanced.
void PointerFixture::Step(uint32_t uSteps)
{
    for (uint32_t i = 0; i < uSteps; ++i)
        m_pTree->UpdateAll();
}

// Reading the numbers also empties the record, so a later Take returns only newer messages.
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
