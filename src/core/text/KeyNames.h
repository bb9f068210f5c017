// Names of the virtual-key codes and of the modifier keys, as key-binding files write them.
#pragma once

#include <cstdint>

/// The code of "KEY_INVALID": no key.
inline constexpr uint32_t kKeyInvalid = 256;
inline constexpr uint32_t kKeyNameCount = 257;

/// The name of a code 0 to 256; null beyond.
const char* KeyNameFromCode(uint32_t code);
/// The first code whose name is exactly `name` (case-sensitive), or kKeyInvalid.
uint32_t KeyCodeFromName(const char* name);
/// The modifier bit of "L_ALT", "R_ALT", "L_CTRL", "R_CTRL", "L_SHIFT" or "R_SHIFT"; 0 for any other text.
uint32_t ModifierBitFromName(const char* name);
