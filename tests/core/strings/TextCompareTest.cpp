// Case-folding and wildcard comparisons, as tables of texts and results.
#include "core/strings/TextCompare.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

namespace
{
// Two comparisons run over tables of text pairs, each with the exact result expected, so -1 and 1
// are checked as values and not just as signs. StrCmpNoCase orders texts without regard to ASCII
// case, and StrMatchWildcard also accepts '*' and '?' on either side. A null text counts as an
// empty one in both.
struct CompareCase
{
    const char* a;
    const char* b;
    int expected;
};

// GoogleTest finds this overload by the type of its argument and uses it to show a case. Null is
// replaced first, because streaming a null char pointer is undefined.
void PrintTo(const CompareCase& c, std::ostream* out)
{
    *out << '"' << (c.a ? c.a : "(null)") << "\" vs \"" << (c.b ? c.b : "(null)") << '"';
}

class StrCmpNoCaseTable : public ::testing::TestWithParam<CompareCase>
{
};

class StrMatchWildcardTable : public ::testing::TestWithParam<CompareCase>
{
};
} // namespace

TEST_P(StrCmpNoCaseTable, Orders)
{
    EXPECT_EQ(StrCmpNoCase(GetParam().a, GetParam().b), GetParam().expected);
}

// Bytes above 0x7F are not folded and order as signed values: E4 is -28, so it comes after C4
// (-60) but before 'A' (65).
INSTANTIATE_TEST_SUITE_P(
    Cases, StrCmpNoCaseTable,
    ::testing::Values(CompareCase{"abc", "ABD", -1}, CompareCase{"Zeta", "zeta", 0}, CompareCase{"", "", 0},
                      CompareCase{"\xE4", "\xC4", 1}, CompareCase{"\xE4", "A", -1},
                      CompareCase{"abc", "ab", 1}, CompareCase{"ab", "abc", -1},
                      // Folding goes to upper case, so '_' (0x5F) sorts after every letter.
                      CompareCase{"_", "a", 1}, CompareCase{"a", "_", -1},
                      // '*' and '?' are plain characters here.
                      CompareCase{"a*", "abc", -1}, CompareCase{nullptr, "", 0},
                      CompareCase{nullptr, "a", -1}),
    SCaseNameFromPrint());

TEST_P(StrMatchWildcardTable, Matches)
{
    EXPECT_EQ(StrMatchWildcard(GetParam().a, GetParam().b), GetParam().expected);
}

// A '?' has to consume one character. If the other text has ended, the side with the '?' counts as
// the smaller, so "fo?" against "fo" gives -1 although it is the longer text. A '*' matches
// whatever is left, even nothing.
INSTANTIATE_TEST_SUITE_P(Cases, StrMatchWildcardTable,
                         ::testing::Values(CompareCase{"FOO*", "foobar", 0}, CompareCase{"f?o", "FOO", 0},
                                           CompareCase{"fo?", "fo", -1}, CompareCase{"fo", "fo?", 1},
                                           CompareCase{"abc", "abd", -1}, CompareCase{"ABC", "abc", 0},
                                           CompareCase{"abc", "a*", 0}, CompareCase{"*", "", 0},
                                           CompareCase{"", "*", 0}, CompareCase{"a?c", "abd", -1},
                                           CompareCase{"?", "", -1}, CompareCase{"", "?", 1},
                                           CompareCase{"ab", "abc", -1}, CompareCase{"\xE4", "\xC4", 1},
                                           CompareCase{"_", "a", 1}, CompareCase{nullptr, "*", 0}),
                         SCaseNameFromPrint());
