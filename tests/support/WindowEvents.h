// Window events for the headless main window, pushed as SDL events; the caller pumps them through the
// window procedure. Only tests that link SDL include this.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace window_events
{
inline void Push(SDL_Event event)
{
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

inline void PushMove(int x, int y)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    Push(event);
}

/// SDL's button numbers: 1 left, 2 middle, 3 right.
inline void PushButton(bool bDown, int button, int x, int y)
{
    SDL_Event event{};
    event.type = bDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = static_cast<uint8_t>(button);
    event.button.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    Push(event);
}

/// Down, up, down, up at one place and one moment: the window makes the second down a double click.
inline void PushDoubleClick(int button, int x, int y)
{
    for (int i = 0; i < 2; ++i)
    {
        PushButton(true, button, x, y);
        PushButton(false, button, x, y);
    }
}

inline void PushWheel(int notches)
{
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.y = notches;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(event);
}

inline void PushKey(bool bDown, int scancode, int keycode, uint16_t modifiers, bool bRepeat)
{
    SDL_Event event{};
    event.type = bDown ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = bDown ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = bRepeat ? 1 : 0;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
    event.key.keysym.sym = keycode;
    event.key.keysym.mod = modifiers;
    Push(event);
}

inline void PushText(const char* pszUtf8)
{
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::strncpy(event.text.text, pszUtf8, sizeof(event.text.text) - 1);
    Push(event);
}

inline void PushFocus(bool bGained)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = bGained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    Push(event);
}
} // namespace window_events
