// A headless window whose procedure records every message, with helpers that inject SDL events and pump.
#pragma once

#include "platform/Clock.h"
#include "platform/window/Window.h"
#include "support/CaseNames.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

/// The game's two window styles: framed and full screen.
inline constexpr uint32_t kWindowed = 0x00CA0008;
inline constexpr uint32_t kFullscreen = 0x80000008;

struct TRecordedMessage
{
    platform::HWND hwnd;
    uint32_t message;
    platform::WPARAM wParam;
    platform::LPARAM lParam;

    bool operator==(const TRecordedMessage&) const = default;
};

void PrintTo(const TRecordedMessage& message, std::ostream* pOut);

class WindowFixture : public ::testing::Test
{
protected:
    static constexpr const char* kClassName = "TestWindowClass";

    void SetUp() override;
    void TearDown() override;

    /// Registers the recording class (with or without double clicks) and creates a window of that class.
    platform::HWND MakeWindow(uint32_t style, int x, int y, int width, int height,
                              uint32_t classStyle = platform::CS_DBLCLKS);
    /// Pumps until the queue is empty, then forgets what was recorded.
    void Drain();
    /// Pumps as the game does (translate and dispatch) and returns everything the procedure received,
    /// WM_SETCURSOR left out unless asked for.
    std::vector<TRecordedMessage> Pump(bool bWithSetCursor = false);

    static void Push(SDL_Event event);
    static void PushKey(uint32_t type, SDL_Scancode scancode, SDL_Keycode keycode, uint16_t modifiers,
                        uint8_t repeat = 0);
    static void PushButton(uint32_t type, uint8_t button, int x, int y);
    static void PushMotion(int x, int y);
    static void PushWindowEvent(SDL_WindowEventID eventId, int data1 = 0, int data2 = 0);

    platform::FakeClock m_clock{1000};
    platform::HWND m_hWnd = nullptr;

private:
    platform::ScopedClock m_scopedClock{m_clock};
};
