// Letter-case folding over the letters of Windows-1252.
#include "platform/fs/CaseFold.h"

#include "platform/CodePage.h"

namespace platform
{
// Maps lower-case letters to upper case, one UTF-16 unit at a time, and folds whole UTF-8 names
// with it, taking a shortcut for pure ASCII.
char16_t FoldCase(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return static_cast<char16_t>(c - 0x20);
    // é (0xE9) becomes É (0xC9); 0xF7 is the division sign, not a letter, and must stay.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<char16_t>(c - 0x20);
    switch (c)
    {
    case 0xFF:
        return 0x178; // ÿ
    case 0x161:
        return 0x160; // š
    case 0x153:
        return 0x152; // œ
    case 0x17E:
        return 0x17D; // ž
    default:
        return c;
    }
}

std::string FoldCaseUtf8(std::string_view name)
{
    std::string ascii(name);
    bool onlyAscii = true;
    for (char& c : ascii)
    {
        if (static_cast<unsigned char>(c) >= 0x80)
        {
            onlyAscii = false;
            // The half-folded copy is dropped; the wide path starts again from name.
            break;
        }
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 0x20);
    }
    if (onlyAscii)
        return ascii;
    std::u16string wide = Utf8ToUtf16(name);
    for (char16_t& c : wide)
        c = FoldCase(c);
    return Utf16ToUtf8(wide);
}
} // namespace platform

#include "platform/Safeguards.h"
