// The table from SDL scancodes and keycodes to virtual-key codes.
#include "platform/window/KeyMap.h"

#include "platform/window/Window.h"

#include <SDL.h>

namespace platform
{
namespace
{
// One row: an SDL key position, its virtual-key code and the extended flag, the last two returned
// unchanged by MapSdlKey.
struct TScanKey
{
    SDL_Scancode eScancode;
    uint32_t uCode;
    bool bExtended;
};

// Holds the keys that follow no numeric range; MapSdlKey settles letters, digits, function keys
// and keypad digits before it searches here. Keys that share a code differ by the flag where
// Windows tells them apart: Return and keypad Enter are both VK_RETURN, and only Enter is
// extended.
constexpr TScanKey kScanKeys[] = {
    {SDL_SCANCODE_RETURN, VK_RETURN, false},
    {SDL_SCANCODE_ESCAPE, VK_ESCAPE, false},
    {SDL_SCANCODE_BACKSPACE, VK_BACK, false},
    {SDL_SCANCODE_TAB, VK_TAB, false},
    {SDL_SCANCODE_SPACE, VK_SPACE, false},
    {SDL_SCANCODE_MINUS, VK_OEM_MINUS, false},
    {SDL_SCANCODE_EQUALS, VK_OEM_PLUS, false},
    {SDL_SCANCODE_LEFTBRACKET, VK_OEM_4, false},
    {SDL_SCANCODE_RIGHTBRACKET, VK_OEM_6, false},
    {SDL_SCANCODE_BACKSLASH, VK_OEM_5, false},
    {SDL_SCANCODE_NONUSHASH, VK_OEM_5, false},
    {SDL_SCANCODE_SEMICOLON, VK_OEM_1, false},
    {SDL_SCANCODE_APOSTROPHE, VK_OEM_7, false},
    {SDL_SCANCODE_GRAVE, VK_OEM_3, false},
    {SDL_SCANCODE_COMMA, VK_OEM_COMMA, false},
    {SDL_SCANCODE_PERIOD, VK_OEM_PERIOD, false},
    {SDL_SCANCODE_SLASH, VK_OEM_2, false},
    {SDL_SCANCODE_NONUSBACKSLASH, VK_OEM_102, false},
    {SDL_SCANCODE_CAPSLOCK, VK_CAPITAL, false},
    {SDL_SCANCODE_PRINTSCREEN, VK_SNAPSHOT, true},
    {SDL_SCANCODE_SCROLLLOCK, VK_SCROLL, false},
    {SDL_SCANCODE_PAUSE, VK_PAUSE, false},
    {SDL_SCANCODE_INSERT, VK_INSERT, true},
    {SDL_SCANCODE_HOME, VK_HOME, true},
    {SDL_SCANCODE_PAGEUP, VK_PRIOR, true},
    {SDL_SCANCODE_DELETE, VK_DELETE, true},
    {SDL_SCANCODE_END, VK_END, true},
    {SDL_SCANCODE_PAGEDOWN, VK_NEXT, true},
    {SDL_SCANCODE_RIGHT, VK_RIGHT, true},
    {SDL_SCANCODE_LEFT, VK_LEFT, true},
    {SDL_SCANCODE_DOWN, VK_DOWN, true},
    {SDL_SCANCODE_UP, VK_UP, true},
    {SDL_SCANCODE_NUMLOCKCLEAR, VK_NUMLOCK, true},
    {SDL_SCANCODE_KP_DIVIDE, VK_DIVIDE, true},
    {SDL_SCANCODE_KP_MULTIPLY, VK_MULTIPLY, false},
    {SDL_SCANCODE_KP_MINUS, VK_SUBTRACT, false},
    {SDL_SCANCODE_KP_PLUS, VK_ADD, false},
    {SDL_SCANCODE_KP_ENTER, VK_RETURN, true},
    {SDL_SCANCODE_APPLICATION, VK_APPS, true},
    {SDL_SCANCODE_LCTRL, VK_CONTROL, false},
    {SDL_SCANCODE_LSHIFT, VK_SHIFT, false},
    {SDL_SCANCODE_LALT, VK_MENU, false},
    {SDL_SCANCODE_LGUI, VK_LWIN, true},
    {SDL_SCANCODE_RCTRL, VK_CONTROL, true},
    {SDL_SCANCODE_RSHIFT, VK_SHIFT, false},
    {SDL_SCANCODE_RALT, VK_MENU, true},
    {SDL_SCANCODE_RGUI, VK_RWIN, true},
};

// Keypad 1 to 9, 0 and the decimal point without Num Lock: the navigation keys they are labelled with.
constexpr uint32_t kKeypadNavigation[] = {VK_END,  VK_DOWN, VK_NEXT,  VK_LEFT,   VK_CLEAR, VK_RIGHT,
                                          VK_HOME, VK_UP,   VK_PRIOR, VK_INSERT, VK_DELETE};
} // namespace

TVirtualKey MapSdlKey(int iScancode, int32_t iKeycode, uint16_t uModifiers)
{
    // Tested before any position: on a French layout the key at SDL_SCANCODE_Q has the keycode 'a'
    // and must give 'A'.
    if (iKeycode >= SDLK_a && iKeycode <= SDLK_z)
        return {static_cast<uint32_t>('A' + (iKeycode - SDLK_a)), false};
    // Reached when the layout puts no Latin letter on the key, as a Cyrillic one does; the
    // position then decides, so shortcuts on letters keep working.
    if (iScancode >= SDL_SCANCODE_A && iScancode <= SDL_SCANCODE_Z)
        return {static_cast<uint32_t>('A' + (iScancode - SDL_SCANCODE_A)), false};
    // SDL orders the digit keys 1 to 9 and then 0, so 0 needs a test of its own. SDL_SCANCODE_3
    // gives '1' + 2 = '3'.
    if (iScancode >= SDL_SCANCODE_1 && iScancode <= SDL_SCANCODE_9)
        return {static_cast<uint32_t>('1' + (iScancode - SDL_SCANCODE_1)), false};
    if (iScancode == SDL_SCANCODE_0)
        return {'0', false};
    if (iScancode >= SDL_SCANCODE_F1 && iScancode <= SDL_SCANCODE_F12)
        return {VK_F1 + static_cast<uint32_t>(iScancode - SDL_SCANCODE_F1), false};
    // SDL's scancodes for F13 to F24 do not follow on from F12, hence two ranges.
    if (iScancode >= SDL_SCANCODE_F13 && iScancode <= SDL_SCANCODE_F24)
        return {VK_F13 + static_cast<uint32_t>(iScancode - SDL_SCANCODE_F13), false};
    if (iScancode >= SDL_SCANCODE_KP_1 && iScancode <= SDL_SCANCODE_KP_PERIOD)
    {
        // SDL numbers keypad 1 to 9, 0 and the decimal point in a row, so the index runs from 0 to
        // 10 and matches the eleven entries of kKeypadNavigation.
        const int index = iScancode - SDL_SCANCODE_KP_1;
        // The missing extended flag tells these from the separate navigation keys: keypad 7 gives
        // VK_HOME without it, the Home key with it.
        if ((uModifiers & KMOD_NUM) == 0)
            return {kKeypadNavigation[index], false};
        if (iScancode == SDL_SCANCODE_KP_PERIOD)
            return {VK_DECIMAL, false};
        // Keypad 7 has index 6 and gives VK_NUMPAD0 + 7. Keypad 0 comes after 9 with index 9 and
        // would give 10, so it is set to 0.
        return {VK_NUMPAD0 + static_cast<uint32_t>(iScancode == SDL_SCANCODE_KP_0 ? 0 : index + 1), false};
    }
    for (const TScanKey& key : kScanKeys)
        if (key.eScancode == iScancode)
            return {key.uCode, key.bExtended};
    // OnKey drops a key with code 0.
    return {0, false};
}
} // namespace platform

#include "platform/Safeguards.h"
