// The visible part of coded texts and the colour run carried past their end.
#include "core/text/TextCodes.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Each case pairs a coded text with what remains visible and with the code needed to reopen a
// colour run on a following line. One test body runs them all through StripTextCodes, with and
// without a carry text, and through VisibleTextLength, which must agree with the stripped size.
struct STextCodesCase
{
    // Also becomes part of the GoogleTest name, so it must be unique and hold only letters and
    // digits.
    const char* name;
    std::u16string text;
    std::u16string visible;
    std::u16string reopen; ///< appended to the carry text when a run stays open
};

void PrintTo(const STextCodesCase& c, std::ostream* pOut)
{
    *pOut << c.name;
}

class TextCodesCases : public testing::TestWithParam<STextCodesCase>
{
};

TEST_P(TextCodesCases, StripsCodesAndReopensTheOpenRun)
{
    const STextCodesCase& c = GetParam();
    // The carry starts as "x" so that overwriting it instead of appending would be noticed.
    std::u16string carry = u"x";
    EXPECT_EQ(StripTextCodes(c.text, &carry), c.visible);
    EXPECT_EQ(carry, u"x" + c.reopen);
    EXPECT_EQ(VisibleTextLength(c.text), c.visible.size());
    EXPECT_EQ(StripTextCodes(c.text), c.visible);
}

// \C toggles: the first opens a run and takes up to six digits, the next closes it and takes none.
// That is why the 'b' after the closing \C in RunOpenedTwiceClosesOnce stays visible although it
// is a hexadecimal digit. Only the last run is still open there, so the carry gets \c445566, with
// a small c whatever the text used.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextCodesCases,
    testing::Values(STextCodesCase{"Plain", u"Hello world", u"Hello world", u""},
                    STextCodesCase{"Empty", u"", u"", u""},
                    STextCodesCase{"ClosedRun", u"a\\CFF0000red\\C b", u"ared b", u""},
                    STextCodesCase{"LowerCaseCodes", u"a\\cFF0000red\\c b", u"ared b", u""},
                    STextCodesCase{"OpenRunIsReopened", u"a \\C00FF00green", u"a green", u"\\c00FF00"},
                    STextCodesCase{"RunOpenedTwiceClosesOnce", u"\\C112233a\\Cb\\C445566c", u"abc",
                                   u"\\c445566"},
                    STextCodesCase{"ColourCutShort", u"a\\C12", u"a", u"\\c12"},
                    STextCodesCase{"ColourWithoutDigits", u"a\\C", u"a", u"\\c"},
                    STextCodesCase{"SpaceCodeHidesTheNextCharacter", u"a\\Sxb", u"ab", u""},
                    STextCodesCase{"SpaceCodeAtTheEnd", u"a\\S", u"a", u""},
                    STextCodesCase{"OtherPairsHidden", u"\\Na\\Qb\\\\c", u"abc", u""},
                    STextCodesCase{"LoneFinalBackslash", u"ab\\", u"ab", u""}),
    [](const testing::TestParamInfo<STextCodesCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(TextCodesTest, LongLinesAreWhole)
{
    // No fixed buffer: a line far beyond any screen width keeps every character.
    std::u16string text;
    // Each round adds 12 characters of which only 'w' and 'x' are visible, so 3000 rounds give
    // 6000.
    for (int i = 0; i < 3000; ++i)
        text += u"w\\C123456x\\C";
    EXPECT_EQ(VisibleTextLength(text), 6000u);
}
} // namespace
