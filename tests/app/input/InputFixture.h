// The input service running behind a headless main window: events go in as SDL events and reach the service
// through the window's message pump and window procedure, as in the game.
#pragma once

#include "InputFakes.h"
#include "app/input/InputManager.h"
#include "platform/Clock.h"

#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// SDL's button numbers.
inline constexpr int kButtonLeft = 1;
inline constexpr int kButtonMiddle = 2;
inline constexpr int kButtonRight = 3;

class InputFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    /// Creates the main window with this client size (virtual units are then 1024 / width client pixels
    /// each) and starts the input service with the cursor device linked, or without one.
    void StartWindow(int width, int height, bool bFullscreen, bool bCursorDevice = false);

    // Each helper injects one event and pumps it through; positions are client pixels.
    void Move(int x, int y);
    /// Button presses are half a second apart, so no two of them make a double click unless asked.
    void Press(int button, int x, int y);
    void Release(int button, int x, int y);
    /// Down, up, down, up at one place and one moment: the window makes the second down a double click.
    void DoubleClick(int button, int x, int y);
    void Wheel(int notches);
    void Key(bool bDown, int scancode, int keycode, uint16_t modifiers, bool bRepeat = false);
    void Type(const char* pszUtf8);
    void Focus(bool bGained);
    void Pump();

    CRecordingReceiver& AddReceiver(const std::string& name, uint32_t uMask, const SInputArea* pArea,
                                    bool bConsume = false);
    CInputManager& Input() { return GetInputManager(); }
    /// The events received since the last look, then forgotten.
    Journal Take();

    Journal m_journal;
    platform::FakeClock m_clock{1000};
    CFakeCursorDevice m_device; ///< linked when StartWindow asks for a cursor device

private:
    platform::ScopedClock m_scopedClock{m_clock};
    std::vector<std::unique_ptr<CRecordingReceiver>> m_receivers;
};
