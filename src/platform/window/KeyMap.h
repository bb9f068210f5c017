// SDL keys as Windows virtual-key codes with the extended-key flag.
#pragma once

#include <cstdint>

namespace platform
{
struct TVirtualKey
{
    uint32_t uCode; ///< 0: the key has no virtual-key code and makes no message
    bool bExtended; ///< bit 24 of the key message's lParam
};

/// Letters follow the keyboard layout (the key's SDL keycode), as Windows' letter codes do; every other key
/// follows its position (the SDL scancode). Keypad keys depend on Num Lock, as on Windows. Shift, Control
/// and Alt give the generic codes, the right Control and Alt flagged extended (the right Shift is not).
TVirtualKey MapSdlKey(int iScancode, int32_t iKeycode, uint16_t uModifiers);
} // namespace platform
