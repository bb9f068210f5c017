// The six group formation templates over troop mixes, read as runs of equal rows.
#include "battle/ai/groups/GroupTemplate.h"

#include "support/FakeGroupTroops.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace group_template_test
{
/// A slot: class letter and formation bit, "/mask" when it filters types, "+" with margins; a spacer
/// "S<width>".
std::string SlotText(const SGroupTemplateSlot& slot)
{
    char text[48];
    if (slot.m_Class[0] == kGroupClassNone)
    {
        std::snprintf(text, sizeof text, "S%g", static_cast<double>(slot.m_SpacerWidth));
        return text;
    }
    std::snprintf(text, sizeof text, "%c%u", "ICA"[slot.m_Class[0]], slot.m_Formation);
    std::string out = text;
    if (slot.m_TypeMask[0] != kGroupAnyType)
    {
        std::snprintf(text, sizeof text, "/%X", slot.m_TypeMask[0]);
        out += text;
    }
    if (slot.m_LeftMargin == 250.0f && slot.m_RightMargin == 250.0f)
        out += "+";
    return out;
}

std::string RowText(const SGroupTemplateRow& row)
{
    std::string out;
    for (const SGroupTemplateSlot& slot : row.m_Slots)
        out += SlotText(slot) + " ";
    char text[64];
    std::snprintf(text, sizeof text, "(%g,%g)", static_cast<double>(row.m_GapBefore),
                  static_cast<double>(row.m_GapAfter));
    out += text;
    if (row.m_RowClass != kGroupClassNone || row.m_RowMask != kGroupAnyType)
    {
        std::snprintf(text, sizeof text, " only %u/%X", row.m_RowClass, row.m_RowMask);
        out += text;
    }
    return out;
}

/// The template as runs "count x row".
std::vector<std::string> Runs(const SGroupTemplate& groupTemplate)
{
    std::vector<std::string> runs;
    std::string last;
    uint32_t count = 0;
    const auto flush = [&]
    {
        if (count > 0)
            runs.push_back(std::to_string(count) + " x " + last);
    };
    for (const SGroupTemplateRow& row : groupTemplate.m_Rows)
    {
        std::string text = RowText(row);
        if (text == last)
        {
            ++count;
            continue;
        }
        flush();
        last = std::move(text);
        count = 1;
    }
    flush();
    return runs;
}

struct SMix
{
    uint32_t clase;
    uint32_t tipo;
    uint32_t count;
};

struct STemplateCase
{
    const char* name;
    uint32_t kind;
    std::vector<SMix> mix;
    std::vector<std::string> runs; ///< for kinds 0 to 2 the first sequence of three runs, repeated five times
};

void PrintTo(const STemplateCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr uint32_t kFus = 1, kTir = 2, kHus = 128, kCor = 1024, kCanon = 0x2000;

class GroupTemplateKinds : public ::testing::TestWithParam<STemplateCase>
{
};

TEST_P(GroupTemplateKinds, BuildsTheRowsOfTheMix)
{
    const STemplateCase& c = GetParam();
    CFakeGroupTroops troops;
    uint32_t id = 1;
    for (const SMix& mix : c.mix)
        for (uint32_t i = 0; i < mix.count; ++i)
            troops.Add(id++, mix.clase, mix.tipo);
    SGroupTemplate built;
    ASSERT_TRUE(BuildGroupTemplate(c.kind, troops.Ids(), troops, built));
    std::vector<std::string> expected = c.runs;
    if (c.kind <= 2 && !expected.empty())
    {
        ASSERT_EQ(built.m_Rows.size(), 300u);
        for (uint32_t pass = 1; pass < 5; ++pass)
            expected.insert(expected.end(), c.runs.begin(), c.runs.end());
    }
    EXPECT_EQ(Runs(built), expected);
}

// Kinds 0 to 2: b = 2n (at most 60), spacers (60 - b) x 25 + 250, b / 10 extra pairs.
// Kinds 3 to 5 with 7 guns: rowsA 2, 6 a row, W 9000, remainder 1 (spacers 3750); infantry f = 4 gives k 2
// and f 3; cavalry divided by rowsA: m 2, h 1.
const STemplateCase kTemplateCases[] = {
    {"Kind0ThreeTroops",
     0,
     {{0, kFus, 2}, {1, kHus, 1}},
     {"20 x I8 S1600 I8 (25,25)", "20 x A1 (625,125)", "20 x C8 S1600 C8 (25,25)"}},
    {"Kind0FortyTroopsSixPairs",
     0,
     {{0, kFus, 40}},
     {"20 x I8 S250 I8 S250 I8 S250 I8 S250 I8 S250 I8 S250 I8 S250 I8 (25,25)",
      "20 x A1 S250 A1 S250 A1 S250 A1 S250 A1 S250 A1 S250 A1 (625,125)",
      "20 x C8 S250 C8 S250 C8 S250 C8 S250 C8 S250 C8 S250 C8 S250 C8 (25,25)"}},
    {"Kind0NoTroopsIsEmpty", 0, {}, {}},
    {"Kind1KeepsFormationsCavalryFirst",
     1,
     {{0, kFus, 5}},
     {"20 x C0 S1500 C0 S1500 C0 (25,25)", "20 x I0 S1500 I0 S1500 I0 (25,25)",
      "20 x A0 S1500 A0 (625,125)"}},
    {"Kind2ArtilleryFirst",
     2,
     {{2, kCanon, 1}},
     {"20 x A1 (625,125)", "20 x I8 S1700 I8 (25,25)", "20 x C8 S1700 C8 (25,25)"}},
    {"Kind3SevenGunsPartialRow",
     3,
     {{0, kTir, 2}, {0, kFus, 4}, {1, kHus, 3}, {2, kCanon, 7}},
     {"100 x I8/6+ S9000 I8/6+ (25,25)", "1 x C8+ A1+ A1+ A1+ A1+ A1+ A1+ C8+ (625,125) only 2/3F000",
      "1 x C8+ S3750 A1+ A1+ A1+ A1+ A1+ A1+ S3750 C8+ (625,125)",
      "100 x C8+ A1+ A1+ A1+ A1+ A1+ A1+ C8+ (625,125) only 2/3F000", "100 x C8+ I8+ I8+ C8+ (625,125)"}},
    {"Kind3SixGunsPlainCopy",
     3,
     {{0, kFus, 1}, {2, kCanon, 6}},
     {"100 x S9000 (25,25)", "1 x C8+ A1+ A1+ A1+ A1+ A1+ A1+ C8+ (625,125) only 2/3F000",
      "1 x C8+ A1+ A1+ A1+ A1+ A1+ A1+ C8+ (625,125)",
      "100 x C8+ A1+ A1+ A1+ A1+ A1+ A1+ C8+ (625,125) only 2/3F000", "100 x C8+ I8+ C8+ (625,125)"}},
    // No guns: W 1500, rowsA 0; f = 9 gives k 3 and f 4, so the cavalry divisor is f / 2 = 2.
    {"Kind3NoArtilleryDividesByInfantry",
     3,
     {{0, kTir, 2}, {0, kFus, 9}, {1, kHus, 3}},
     {"100 x I8/6+ S1500 I8/6+ (25,25)", "100 x C8+ C8+ (625,125) only 2/3F000",
      "100 x C8+ I8+ I8+ I8+ C8+ (625,125)"}},
    // 3 guns: rowsA 1 and 9 a row, W 4500, remainder 3 (spacers 1500); the screen holds the hussars; the
    // rear's cuirassiers: C2 = 2 over f 4 rounds up to 1, raised to 2.
    {"Kind4ScreenAndCuirassiers",
     4,
     {{0, kTir, 2}, {0, kFus, 6}, {1, kHus, 2}, {1, kCor, 2}, {2, kCanon, 3}},
     {"100 x C8/C00B80+ S5625 C8/C00B80+ (25,25)", "100 x I8/6+ S4500 I8/6+ (25,25)",
      "1 x C8+ C8+ S1500 A1+ A1+ A1+ A1+ A1+ A1+ A1+ A1+ A1+ S1500 C8+ C8+ (625,125)",
      "100 x A1+ A1+ A1+ A1+ A1+ A1+ A1+ A1+ A1+ (625,125) only 2/3F000",
      "100 x C8/400+ I8+ I8+ C8/400+ (625,125)"}},
    {"Kind5FrontWithoutSpacer",
     5,
     {{0, kTir, 2}, {0, kFus, 4}, {1, kHus, 3}, {2, kCanon, 7}},
     {"100 x I8/6+ I8/6+ (25,2500)", "1 x C8+ A1+ A1+ A1+ A1+ A1+ A1+ C8+ (625,125) only 2/3F000",
      "1 x C8+ S3750 A1+ A1+ A1+ A1+ A1+ A1+ S3750 C8+ (625,125)",
      "100 x C8+ A1+ A1+ A1+ A1+ A1+ A1+ C8+ (625,125) only 2/3F000", "100 x C8+ I8+ I8+ C8+ (625,125)"}},
};

INSTANTIATE_TEST_SUITE_P(Mixes, GroupTemplateKinds, ::testing::ValuesIn(kTemplateCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(GroupTemplate, UnknownKindFailsEmpty)
{
    CFakeGroupTroops troops;
    troops.Add(1, 0, kFus);
    SGroupTemplate built;
    built.m_Rows.resize(3);
    EXPECT_FALSE(BuildGroupTemplate(6, troops.Ids(), troops, built));
    EXPECT_TRUE(built.m_Rows.empty());
}
} // namespace group_template_test
