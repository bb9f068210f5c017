// Windows-1252 and UTF-8 conversions over UTF-16.
#include "platform/CodePage.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

using namespace platform;

// Checks single characters and whole strings in both directions between Windows-1252, UTF-16 and
// UTF-8. The table cases run one byte at a time, and the plain tests then cover replacement of
// unmappable text, a round trip over the byte range, and malformed sequences.
struct CodePageCase
{
    unsigned char ansi;
    char16_t wide;
};

void PrintTo(const CodePageCase& c, std::ostream* os)
{
    *os << "Byte" << std::hex << std::uppercase << static_cast<int>(c.ansi);
}

class CodePageTable : public ::testing::TestWithParam<CodePageCase>
{
};

TEST_P(CodePageTable, ConvertsBothWays)
{
    EXPECT_EQ(AnsiCharToWide(GetParam().ansi), GetParam().wide);
    // The cast keeps bytes from 0x80 up comparable where plain char is signed.
    EXPECT_EQ(static_cast<unsigned char>(WideCharToAnsi(GetParam().wide)), GetParam().ansi);
}

INSTANTIATE_TEST_SUITE_P(Windows1252, CodePageTable,
                         ::testing::Values(CodePageCase{'A', u'A'}, CodePageCase{0x80, u'\x20AC'},
                                           CodePageCase{0x81, u'\x0081'}, CodePageCase{0x8C, u'\x0152'},
                                           CodePageCase{0x9F, u'\x0178'}, CodePageCase{0xA0, u'\x00A0'},
                                           CodePageCase{0xE9, u'\x00E9'}, CodePageCase{0xFF, u'\x00FF'}),
                         SCaseNameFromPrint());

TEST(CodePage, UnmappableWideCharactersBecomeTheDefaultCharacter)
{
    // The literal is split because a hex escape takes every hex digit after it, so "b" would join
    // \x4E2D.
    EXPECT_EQ(WideToAnsi(u"a\x4E2D"
                         u"b"),
              "a?b");
    EXPECT_EQ(WideToAnsi(u"\xD83D\xDE00"), "?"); // a surrogate pair is one character
    EXPECT_EQ(WideToAnsi(u"\xDC00x"), "?x");     // a lone surrogate too
}

TEST(CodePage, EveryByteSurvivesARoundTrip)
{
    std::string all;
    // Starts at 1, so the zero byte is not covered.
    for (int c = 1; c < 256; ++c)
        all += static_cast<char>(c);
    EXPECT_EQ(WideToAnsi(AnsiToWide(all)), all);
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
}

TEST(CodePage, Utf8ConversionsReplaceBrokenSequences)
{
    EXPECT_EQ(Utf16ToUtf8(u"\x00E9\x20AC\xD83D\xDE00"), "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToUtf16("\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"), u"\x00E9\x20AC\xD83D\xDE00");
    EXPECT_EQ(Utf8ToUtf16("a\xC3"), u"a\xFFFD");         // truncated sequence
    // One replacement per byte: 0xC0 cannot start a sequence and 0xAF cannot stand alone.
    EXPECT_EQ(Utf8ToUtf16("\xC0\xAF"), u"\xFFFD\xFFFD"); // overlong form
    EXPECT_EQ(Utf16ToUtf8(u"\xD800"), "\xEF\xBF\xBD");   // unpaired surrogate
}
