// The key-name table and the modifier names.
#include "core/text/KeyNames.h"

#include <cstring>

namespace
{
// Indexed by virtual-key code. Codes without a name of their own are "KEY_0x" and two hexadecimal digits.
// 0x2F and 0x6C share "KEY_NULL"; lookups by name find the first.
// clang-format off
constexpr const char* kKeyNames[kKeyNameCount] = {
    /* 0x00 */ "KEY_0x00", "KEY_0x01", "KEY_0x02", "KEY_0x03",
    /* 0x04 */ "KEY_0x04", "KEY_0x05", "KEY_0x06", "KEY_0x07",
    /* 0x08 */ "KEY_BACK", "KEY_TAB", "KEY_0x0A", "KEY_0x0B",
    /* 0x0C */ "KEY_0x0C", "KEY_RETURN", "KEY_0x0E", "KEY_0x0F",
    /* 0x10 */ "KEY_SHIFT", "KEY_CONTROL", "KEY_ALT", "KEY_PAUSE",
    /* 0x14 */ "KEY_CAPSLOCK", "KEY_0x15", "KEY_0x16", "KEY_0x17",
    /* 0x18 */ "KEY_0x18", "KEY_0x19", "KEY_0x1A", "KEY_ESCAPE",
    /* 0x1C */ "KEY_0x1C", "KEY_0x1D", "KEY_0x1E", "KEY_0x1F",
    /* 0x20 */ "KEY_SPACE", "KEY_PRIOR", "KEY_NEXT", "KEY_END",
    /* 0x24 */ "KEY_HOME", "KEY_LEFT", "KEY_UP", "KEY_RIGHT",
    /* 0x28 */ "KEY_DOWN", "KEY_0x29", "KEY_0x2A", "KEY_0x2B",
    /* 0x2C */ "KEY_SYSRQ", "KEY_INSERT", "KEY_DELETE", "KEY_NULL",
    /* 0x30 */ "KEY_0", "KEY_1", "KEY_2", "KEY_3",
    /* 0x34 */ "KEY_4", "KEY_5", "KEY_6", "KEY_7",
    /* 0x38 */ "KEY_8", "KEY_9", "KEY_0x3A", "KEY_0x3B",
    /* 0x3C */ "KEY_0x3C", "KEY_0x3D", "KEY_0x3E", "KEY_0x3F",
    /* 0x40 */ "KEY_0x40", "KEY_A", "KEY_B", "KEY_C",
    /* 0x44 */ "KEY_D", "KEY_E", "KEY_F", "KEY_G",
    /* 0x48 */ "KEY_H", "KEY_I", "KEY_J", "KEY_K",
    /* 0x4C */ "KEY_L", "KEY_M", "KEY_N", "KEY_O",
    /* 0x50 */ "KEY_P", "KEY_Q", "KEY_R", "KEY_S",
    /* 0x54 */ "KEY_T", "KEY_U", "KEY_V", "KEY_W",
    /* 0x58 */ "KEY_X", "KEY_Y", "KEY_Z", "KEY_LWIN",
    /* 0x5C */ "KEY_RWIN", "KEY_APPS", "KEY_0x5E", "KEY_SLEEP",
    /* 0x60 */ "KEY_NUMPAD0", "KEY_NUMPAD1", "KEY_NUMPAD2", "KEY_NUMPAD3",
    /* 0x64 */ "KEY_NUMPAD4", "KEY_NUMPAD5", "KEY_NUMPAD6", "KEY_NUMPAD7",
    /* 0x68 */ "KEY_NUMPAD8", "KEY_NUMPAD9", "KEY_MULTIPLY", "KEY_ADD",
    /* 0x6C */ "KEY_NULL", "KEY_SUBTRACT", "KEY_DECIMAL", "KEY_DIVIDE",
    /* 0x70 */ "KEY_F1", "KEY_F2", "KEY_F3", "KEY_F4",
    /* 0x74 */ "KEY_F5", "KEY_F6", "KEY_F7", "KEY_F8",
    /* 0x78 */ "KEY_F9", "KEY_F10", "KEY_F11", "KEY_F12",
    /* 0x7C */ "KEY_F13", "KEY_F14", "KEY_F15", "KEY_0x7F",
    /* 0x80 */ "KEY_0x80", "KEY_0x81", "KEY_0x82", "KEY_0x83",
    /* 0x84 */ "KEY_0x84", "KEY_0x85", "KEY_0x86", "KEY_0x87",
    /* 0x88 */ "KEY_0x88", "KEY_0x89", "KEY_0x8A", "KEY_0x8B",
    /* 0x8C */ "KEY_0x8C", "KEY_0x8D", "KEY_0x8E", "KEY_0x8F",
    /* 0x90 */ "KEY_NUMLOCK", "KEY_SCROLL", "KEY_0x92", "KEY_0x93",
    /* 0x94 */ "KEY_0x94", "KEY_0x95", "KEY_0x96", "KEY_0x97",
    /* 0x98 */ "KEY_0x98", "KEY_0x99", "KEY_0x9A", "KEY_0x9B",
    /* 0x9C */ "KEY_0x9C", "KEY_0x9D", "KEY_0x9E", "KEY_0x9F",
    /* 0xA0 */ "KEY_LSHIFT", "KEY_RSHIFT", "KEY_LCONTROL", "KEY_RCONTROL",
    /* 0xA4 */ "KEY_LALT", "KEY_RALT", "KEY_0xA6", "KEY_0xA7",
    /* 0xA8 */ "KEY_0xA8", "KEY_0xA9", "KEY_0xAA", "KEY_0xAB",
    /* 0xAC */ "KEY_0xAC", "KEY_0xAD", "KEY_0xAE", "KEY_0xAF",
    /* 0xB0 */ "KEY_0xB0", "KEY_0xB1", "KEY_0xB2", "KEY_0xB3",
    /* 0xB4 */ "KEY_0XB4", "KEY_0xB5", "KEY_0xB6", "KEY_0xB7",
    /* 0xB8 */ "KEY_0xB8", "KEY_0xB9", "KEY_LBRACKET", "KEY_RBRACKET",
    /* 0xBC */ "KEY_COMMA", "KEY_SLASH", "KEY_PERIOD", "KEY_BACKSLASH",
    /* 0xC0 */ "KEY_SEMICOLON", "KEY_0xC1", "KEY_0xC2", "KEY_0xC3",
    /* 0xC4 */ "KEY_0xC4", "KEY_0xC5", "KEY_0xC6", "KEY_0xC7",
    /* 0xC8 */ "KEY_0xC8", "KEY_0xC9", "KEY_0xCA", "KEY_0xCB",
    /* 0xCC */ "KEY_0xCC", "KEY_0xCD", "KEY_0xCE", "KEY_0xCF",
    /* 0xD0 */ "KEY_0xD0", "KEY_0xD1", "KEY_0xD2", "KEY_0xD3",
    /* 0xD4 */ "KEY_0xD4", "KEY_0xD5", "KEY_0xD6", "KEY_0xD7",
    /* 0xD8 */ "KEY_0xD8", "KEY_0xD9", "KEY_0xDA", "KEY_MINUS",
    /* 0xDC */ "KEY_GRAVE", "KEY_EQUALS", "KEY_APOSTROPHE", "KEY_0xDF",
    /* 0xE0 */ "KEY_0xE0", "KEY_0xE1", "KEY_0xE2", "KEY_0xE3",
    /* 0xE4 */ "KEY_0xE4", "KEY_0xE5", "KEY_0xE6", "KEY_0xE7",
    /* 0xE8 */ "KEY_0xE8", "KEY_0xE9", "KEY_0xEA", "KEY_0xEB",
    /* 0xEC */ "KEY_0xEC", "KEY_0xED", "KEY_0xEE", "KEY_0xEF",
    /* 0xF0 */ "KEY_0xF0", "KEY_0xF1", "KEY_0xF2", "KEY_0xF3",
    /* 0xF4 */ "KEY_0xF4", "KEY_0xF5", "KEY_0xF6", "KEY_0xF7",
    /* 0xF8 */ "KEY_0xF8", "KEY_0xF9", "KEY_0xFA", "KEY_0xFB",
    /* 0xFC */ "KEY_0xFC", "KEY_0xFD", "KEY_0xFE", "KEY_0xFF",
    /* 0x100 */ "KEY_INVALID",
};
// clang-format on

struct SModifier
{
    const char* name;
    uint32_t bit;
};

// Both Shift keys share one bit.
constexpr SModifier kModifiers[] = {
    {"L_ALT", 1}, {"R_ALT", 2}, {"L_CTRL", 4}, {"R_CTRL", 8}, {"L_SHIFT", 16}, {"R_SHIFT", 16},
};
} // namespace

const char* KeyNameFromCode(uint32_t code)
{
    return code < kKeyNameCount ? kKeyNames[code] : nullptr;
}

uint32_t KeyCodeFromName(const char* name)
{
    if (name == nullptr)
        return kKeyInvalid;
    for (uint32_t code = 0; code < kKeyNameCount; ++code)
        if (std::strcmp(kKeyNames[code], name) == 0)
            return code;
    return kKeyInvalid;
}

uint32_t ModifierBitFromName(const char* name)
{
    if (name == nullptr)
        return 0;
    for (const SModifier& modifier : kModifiers)
        if (std::strcmp(modifier.name, name) == 0)
            return modifier.bit;
    return 0;
}

#include "platform/Safeguards.h"
