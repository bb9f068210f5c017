// The template formatter: conversions and flags, and templates that ask for what the call does not supply.
#include "core/text/TextFormat.h"

#include "core/strings/StrHandle.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
struct SFormatCase
{
    const char16_t* templ;
    std::vector<CFmtArg> args;
    const char16_t* expected;
};

void RunCases(const std::vector<SFormatCase>& cases)
{
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const SFormatCase& c = cases[i];
        SCOPED_TRACE(std::to_string(i) + ": " + platform::Utf16ToUtf8(c.templ));
        EXPECT_EQ(platform::Utf16ToUtf8(FormatTextV(c.templ, c.args)), platform::Utf16ToUtf8(c.expected));
    }
}
/// Texts given as string handles need the handle table.
class TextFormatHandleTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StrHandleTableInit()); }
    void TearDown() override { StrHandleTableShutdown(); }
};
} // namespace

TEST(TextFormatTest, Integers)
{
    RunCases({
        {u"%d", {42}, u"42"},
        {u"%i and %d", {-5, 0}, u"-5 and 0"},
        {u"%d", {0xFFFFFFFFu}, u"-1"}, // a 32-bit conversion, as the templates assume
        {u"%u", {-1}, u"4294967295"},
        {u"%02d:%02d:%02d", {1, 2, 30}, u"01:02:30"},
        {u"%8d|%-4d|%+d|% d", {42, 7, 5, 6}, u"      42|7   |+5| 6"},
        {u"%08x %X %#x %o %#o", {0xBEEF, 255, 255, 8, 8}, u"0000beef FF 0xff 10 010"},
        {u"%.2u/%.2u/%.4u %.2u:%.2u", {3u, 7u, 1812u, 9u, 5u}, u"03/07/1812 09:05"},
        {u"[%.0d]", {0}, u"[]"},
        {u"%05.3d", {7}, u"  007"}, // a precision turns zero padding off
        {u"%lld %I64u", {INT64_C(-5000000000), UINT64_C(5000000000)}, u"-5000000000 5000000000"},
        {u"%lu %hd %hhu", {UINT64_C(0x100000005), 70000, 300}, u"5 4464 44"},
        {u"%*d|%-*d|%.*d", {5, 42, 3, 1, 3, 9}, u"   42|1  |009"},
        {u"%*d", {-3, 1}, u"1  "},
        {u"%c%C%c", {u'Z', '\xE9', 65}, u"Z\u00E9A"},
    });
}

TEST_F(TextFormatHandleTest, Texts)
{
    const StrHandle narrowHandle("Caf\xE9");
    const StrHandle wideHandle(std::u16string_view(u"Ky\u00EBv"));
    RunCases({
        {u"%s", {u"Wien"}, u"Wien"},
        {u"%s", {"Caf\xE9"}, u"Caf\u00E9"}, // narrow texts are Windows-1252
        {u"%S|%ls|%hs", {"a", u"b", "c"}, u"a|b|c"},
        {u"%.3s|%-6s|%6s", {"abcdef", "ab", u"cd"}, u"abc|ab    |    cd"},
        {u"%s", {static_cast<const char*>(nullptr)}, u"(null)"},
        {u"%s %s", {narrowHandle, wideHandle}, u"Caf\u00E9 Ky\u00EBv"},
        {u"%s", {std::string("owned")}, u"owned"},
    });
}

TEST(TextFormatTest, Floats)
{
    RunCases({
        {u"%.0f%%", {66.6}, u"67%"},
        {u"%0.3f %.3f", {1.5, -2.0}, u"1.500 -2.000"},
        {u"%f", {0.1f}, u"0.100000"},
        {u"%5.1f|%-7.2f|%+.1f|%08.2f", {3.14159, 2.5, 1.0, -3.5}, u"  3.1|2.50   |+1.0|-0003.50"},
        {u"%e %E", {12345.678, 0.5}, u"1.234568e+04 5.000000E-01"},
        {u"%g %g %G %g", {0.0001, 1e-5, 1e20, 100.0}, u"0.0001 1e-05 1E+20 100"},
        {u"%#.0f %.0e", {3.0, 3.0}, u"3. 3e+00"},
        {u"%f %F", {1.0 / 0.0, -1.0 / 0.0}, u"inf -INF"},
    });
}

TEST(TextFormatTest, DirectivesWithoutASuitableArgumentStayAsWritten)
{
    RunCases({
        {u"%d", {}, u"%d"},
        {u"%s %d (%u)", {"x"}, u"x %d (%u)"}, // too few: nothing past the list is read
        {u"%d", {"text"}, u"%d"},             // wrong type
        {u"%s %d", {7, 8}, u"%s 8"},          // a mismatch still uses up its argument
        {u"%f|%d|%c", {1, 2.5, 1.5}, u"%f|%d|%c"},
        {u"%*d", {"w", 5}, u"%*d"}, // the width must be an integer
        {u"%.*f", {2}, u"%.*f"},    // the width argument alone is not enough
        {u"100% sure %", {}, u"100% sure %"},
        {u"%y %n %p", {1, 2, 3}, u"%y %n %p"}, // unknown or refused conversions
        {u"%%d%%", {}, u"%d%"},
        {u"%99999d", {1}, u"%99999d"}, // widths beyond the limit are refused
        {u"%.5000f", {1.0}, u"%.5000f"},
        {u"%1$s", {"a"}, u"%1$s"},
    });
}

TEST_F(TextFormatHandleTest, VariadicFormAndHandleTemplates)
{
    const StrHandle narrowTemplate("Prisioneros de %s: %u");
    EXPECT_EQ(FormatText(narrowTemplate, u"Prusia", 12u), u"Prisioneros de Prusia: 12");
    const StrHandle wideTemplate(std::u16string_view(u"* Turno (%u) de: %s"));
    EXPECT_EQ(FormatText(wideTemplate, 3, StrHandle("Austria")), u"* Turno (3) de: Austria");
    EXPECT_EQ(FormatText(u"plain"), u"plain");
}
