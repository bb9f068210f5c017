// The DirectX version provider answers 9.0c unless a test says otherwise; versions order part by part.
#include "platform/system/DirectXVersion.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

using namespace platform;

// Checks the process-wide DirectX version answer and the arithmetic on versions. The first test
// walks the provider through its states: default, replaced, absent and reset; the order matters,
// since the replaced letter 'b' is what later shows that a failed query wrote nothing. The
// parameterised suite then holds the numeric code and the comparison with 9.0c against one table
// of versions.
TEST(DirectXVersion, ProviderAnswersNineOhCUnlessSetOtherwise)
{
    DirectXVersion version;
    ASSERT_TRUE(QueryDirectXVersion(&version));
    EXPECT_EQ(DirectXVersionCode(version), 0x90003u);

    const DirectXVersion older{9, 0, 'b'};
    SetDirectXVersion(&older);
    ASSERT_TRUE(QueryDirectXVersion(&version));
    EXPECT_EQ(version.cLetter, 'b');
    EXPECT_EQ(DirectXVersionCode(version), 0x90002u);

    SetDirectXVersion(nullptr);
    EXPECT_FALSE(QueryDirectXVersion(&version));
    EXPECT_EQ(version.cLetter, 'b') << "a failed query leaves its destination alone";
    EXPECT_FALSE(QueryDirectXVersion(nullptr));

    ResetDirectXVersion();
    ASSERT_TRUE(QueryDirectXVersion(&version));
    EXPECT_EQ(version.cLetter, 'c');
}

struct VersionCase
{
    DirectXVersion version;
    // Major from bit 16, minor from bit 8, and the letter's place in the alphabet at the bottom,
    // in either case: 8.1z gives 0x80000 + 0x100 + 26 = 0x8011A. A blank or a digit counts as 0.
    uint32_t code;
    bool bOlder;
};

void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << "Version" << c.version.uMajor << "_" << c.version.uMinor
        << (c.version.cLetter == ' ' ? std::string("NoLetter") : std::string(1, c.version.cLetter));
}

class DirectXVersionOrder : public ::testing::TestWithParam<VersionCase>
{
};

TEST_P(DirectXVersionOrder, CodeAndComparisonWithNineOhC)
{
    EXPECT_EQ(DirectXVersionCode(GetParam().version), GetParam().code);
    EXPECT_EQ(IsDirectXOlderThan9_0c(GetParam().version), GetParam().bOlder);
}

// The last case gives 0x80000 + 300 * 0x100 = 0x92C00, above the 0x90003 of 9.0c, so comparing
// codes alone would answer wrongly.
INSTANTIATE_TEST_SUITE_P(
    Versions, DirectXVersionOrder,
    ::testing::Values(VersionCase{{9, 0, 'c'}, 0x90003, false}, VersionCase{{9, 0, 'C'}, 0x90003, false},
                      VersionCase{{9, 0, 'b'}, 0x90002, true}, VersionCase{{9, 0, ' '}, 0x90000, true},
                      VersionCase{{9, 0, '1'}, 0x90000, true}, VersionCase{{9, 0, 'd'}, 0x90004, false},
                      VersionCase{{9, 1, ' '}, 0x90100, false}, VersionCase{{8, 1, 'z'}, 0x8011A, true},
                      VersionCase{{10, 0, ' '}, 0xA0000, false},
                      // Older, although a minor part too large for its byte
                      // makes the code read newer.
                      VersionCase{{8, 300, ' '}, 0x92C00, true}),
    SCaseNameFromPrint());
