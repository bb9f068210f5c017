// Key names and modifier names of key-binding files.
#include "core/text/KeyNames.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

// Tables of names check the translation between key names and codes, and from modifier names to
// bits. Names match exactly, and 256 answers for anything unknown as well as for KEY_INVALID
// itself, so that result alone does not tell the two apart. Unknown modifiers give 0.
TEST(KeyNamesTest, NamesToCodes)
{
    const struct
    {
        const char* name;
        uint32_t code;
    } cases[] = {
        {"KEY_F1", 0x70},
        {"KEY_INVALID", 256},
        {"KEY_NULL", 0x2F},
        {"KEY_0XB4", 0xB4},
        {"KEY_0xB5", 0xB5},
        {"KEY_0x00", 0},
        {"KEY_0xFF", 0xFF},
        {"KEY_BACK", 0x08},
        {"KEY_APOSTROPHE", 0xDE},
        {"KEY_LBRACKET", 0xBA},
        {"KEY_Z", 0x5A},
        {"KEY_0", 0x30},
        {"KEY_NUMPAD9", 0x69},
        {"KEY_F15", 0x7E},
        {"KEY_RALT", 0xA5},
        {"KEY_SLEEP", 0x5F},
        // Not names: case matters, and codes with a name of their own have no hexadecimal one.
        {"key_f1", 256},
        {"KEY_0x70", 256},
        {"KEY_0xb5", 256},
        {"", 256},
        {"KEY_F1 ", 256},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(KeyCodeFromName(c.name), c.code) << c.name;
    }
    EXPECT_EQ(KeyCodeFromName(nullptr), kKeyInvalid);
}

TEST(KeyNamesTest, TableShape)
{
    // 113 named codes below 256 (two of them share KEY_NULL); the rest use the hexadecimal form.
    std::set<std::string> named;
    // Counts the codes whose name is just their hexadecimal form. The set drops repeats, so the
    // shared KEY_NULL makes 113 named codes but 112 different names.
    uint32_t hexCount = 0;
    for (uint32_t code = 0; code < 256; ++code)
    {
        char hex[16];
        std::snprintf(hex, sizeof(hex), "KEY_0x%02X", code);
        const std::string name = KeyNameFromCode(code);
        if (name == hex)
        {
            ++hexCount;
        }
        else
        {
            named.insert(name);
        }
    }
    EXPECT_EQ(256 - hexCount, 113u);
    EXPECT_EQ(named.size(), 112u);
    // 0x6C does not survive a round trip: its name is KEY_NULL, which translates back to 0x2F.
    EXPECT_STREQ(KeyNameFromCode(0x6C), "KEY_NULL");
    EXPECT_STREQ(KeyNameFromCode(256), "KEY_INVALID");
    // 256 is the last code with a name; beyond it the result is null and must be checked before
    // use as a text.
    EXPECT_EQ(KeyNameFromCode(257), nullptr);
}

TEST(KeyNamesTest, ModifierBits)
{
    // Both shift keys give bit 16, so a mask cannot tell left from right. Unknown names give 0 and
    // add nothing when combined.
    const struct
    {
        const char* name;
        uint32_t bit;
    } cases[] = {
        {"L_ALT", 1},    {"R_ALT", 2}, {"L_CTRL", 4}, {"R_CTRL", 8}, {"L_SHIFT", 16},
        {"R_SHIFT", 16}, {"SHIFT", 0}, {"l_alt", 0},  {"", 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ModifierBitFromName(c.name), c.bit) << c.name;
    }
    EXPECT_EQ(ModifierBitFromName(nullptr), 0u);
}
