// The headless window and event injection of the input tests.
#include "app/plugins/Plugins.h"
#include "InputFixture.h"

#include "app/MainWindow.h"
#include "app/input/DeviceLinks.h"

#include "support/WindowEvents.h"

using namespace platform;

void InputFixture::SetUp()
{
    ASSERT_TRUE(WindowBackendStart("headless"));
}

void InputFixture::TearDown()
{
    // The service stops while the cursor device is still linked, because shutting down hides the
    // cursor and removes its reset listener. The window's link is then cleared before the window
    // is destroyed, so it is null during the destruction.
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
    // The links are in place before InputInit, which binds the cursor device it finds there.
    Plugins().inputLinks = links;
    SetFullscreen(bFullscreen, true);
    SetWindowClientSize(width, height);
    ASSERT_TRUE(CreateMainWindow(nullptr, SW_SHOWDEFAULT, "ClassTamblinCorvessa", "Corvessa", 0, 0));
    // Set once the window exists, so the link is still null while the window is being created.
    Plugins().pWindowInput = &Input();
    ASSERT_TRUE(Input().InputInit());
    // Pumps the start-up events and drops what they put in the journal. Calls recorded by m_device
    // are kept, so cursor tests empty that journal themselves.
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
    window_events::PushMove(x, y);
    Pump();
}

void InputFixture::Press(int button, int x, int y)
{
    m_clock.Advance(500);
    window_events::PushButton(true, button, x, y);
    Pump();
}

void InputFixture::Release(int button, int x, int y)
{
    window_events::PushButton(false, button, x, y);
    Pump();
}

void InputFixture::DoubleClick(int button, int x, int y)
{
    // One step of the clock keeps the first down apart from an earlier press; the four events then
    // share one moment.
    m_clock.Advance(500);
    window_events::PushDoubleClick(button, x, y);
    Pump();
}

void InputFixture::Wheel(int notches)
{
    window_events::PushWheel(notches);
    Pump();
}

void InputFixture::Key(bool bDown, int scancode, int keycode, uint16_t modifiers, bool bRepeat)
{
    window_events::PushKey(bDown, scancode, keycode, modifiers, bRepeat);
    Pump();
}

void InputFixture::Type(const char* pszUtf8)
{
    window_events::PushText(pszUtf8);
    Pump();
}

void InputFixture::Focus(bool bGained)
{
    window_events::PushFocus(bGained);
    Pump();
}

CRecordingReceiver& InputFixture::AddReceiver(const std::string& name, uint32_t uMask,
                                              const SInputArea* pArea, bool bConsume)
{
    // Held by pointer so that a receiver keeps its address when the vector grows: the service and
    // the returned reference both depend on it.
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
