// The attack line-up's rows, its slot count guards and its template; the kinds the objective factory builds.
#include "battle/ai/objectives/AttackLineUp.h"

#include "battle/ai/objectives/AIObjective.h"
#include "battle/ai/objectives/AIObjectiveManager.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace attack_line_up_test
{
using namespace game;
using Row = std::vector<ELineUpSlot>;
constexpr ELineUpSlot G = ELineUpSlot::Gun;
constexpr ELineUpSlot F = ELineUpSlot::Foot;
constexpr ELineUpSlot H = ELineUpSlot::Horse;
constexpr ELineUpSlot W = ELineUpSlot::WideGap;
constexpr ELineUpSlot N = ELineUpSlot::NarrowGap;

TEST(AttackLineUpTest, GunsStandInTheMiddleWithFootBesideAndHorseOutside)
{
    // Six slots, 3 guns, 4 foot, 2 horse: the second row's three free slots are odd, so narrow gaps pad it.
    EXPECT_EQ(AttackLineRows(3, 4, 2, 6), (std::vector<Row>{{H, F, G, G, F, H}, {N, W, F, G, F, W, W, N}}));
    // A single free slot becomes two narrow gaps.
    EXPECT_EQ(AttackLineRows(1, 5, 4, 6).front(), (Row{N, H, F, G, F, H, N}));
}

TEST(AttackLineUpTest, ExtraTroopsTakeTheFreeSlotsOnceAndTheRestArePadding)
{
    // Second row of 1 gun, 5 foot, 4 horse: two free slots, no horse left, one foot left; the last free slot
    // is a wide gap instead of a search that never ends.
    const std::vector<Row> rows = AttackLineRows(1, 5, 4, 6);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1], (Row{H, F, F, F, H, W}));
    // Every row places at least one troop, however many there are.
    const std::vector<Row> many = AttackLineRows(40, 3, 1, 4);
    size_t guns = 0;
    for (const Row& row : many)
    {
        const auto placed = std::count_if(row.begin(), row.end(), [](ELineUpSlot s) { return s <= H; });
        EXPECT_GT(placed, 0);
        guns += static_cast<size_t>(std::count(row.begin(), row.end(), G));
    }
    EXPECT_EQ(guns, 40u);
    EXPECT_TRUE(AttackLineRows(0, 0, 0, 6).empty());
}

TEST(AttackLineUpTest, SlotsPerRowAreBoundedWhateverTheTuning)
{
    struct Case
    {
        float radius;
        float width;
        uint32_t slots;
    };
    const Case cases[] = {
        {3000.0f, 500.0f, 6},
        {3499.0f, 500.0f, 6},                     // the whole part
        {FLT_MAX, 500.0f, kMaxLineUpSlots},       // the default radius asks for no endless row
        {0.0f, 500.0f, kMinLineUpSlots},          // nor does a missing one place nothing
        {-2000.0f, 500.0f, kMinLineUpSlots},
        {1000.0f, 0.0f, kMaxLineUpSlots},         // a width of 0
        {0.0f, 0.0f, kMinLineUpSlots},            // no number at all
        {std::numeric_limits<float>::quiet_NaN(), 500.0f, kMinLineUpSlots},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LineUpSlotsPerRow(c.radius, c.width), c.slots) << c.radius << " / " << c.width;
}

TEST(AttackLineUpTest, TheTemplateCarriesClassesFormationsWidthsAndGaps)
{
    SLineUpStyle hard;
    hard.troopWidth = 3000.0f;
    hard.narrowWidth = 1500.0f;
    hard.footFormation = 1;
    hard.footMargin = 750.0f;
    const SGroupTemplate lineUp = LineUpTemplate({{N, H, F, G, W}}, hard);
    ASSERT_EQ(lineUp.m_Rows.size(), 1u);
    const SGroupTemplateRow& row = lineUp.m_Rows[0];
    EXPECT_FLOAT_EQ(row.m_GapBefore, 50.0f);
    EXPECT_FLOAT_EQ(row.m_GapAfter, 50.0f);
    ASSERT_EQ(row.m_Slots.size(), 5u);
    EXPECT_EQ(row.m_Slots[0].m_Class[0], kGroupClassNone);
    EXPECT_FLOAT_EQ(row.m_Slots[0].m_SpacerWidth, 1500.0f);
    EXPECT_EQ(row.m_Slots[1].m_Class[0], 1u);
    EXPECT_EQ(row.m_Slots[1].m_Formation, 8u);
    EXPECT_EQ(row.m_Slots[2].m_Class[0], 0u);
    EXPECT_EQ(row.m_Slots[2].m_Formation, 1u);
    EXPECT_FLOAT_EQ(row.m_Slots[2].m_LeftMargin, 750.0f);
    EXPECT_FLOAT_EQ(row.m_Slots[2].m_RightMargin, 750.0f);
    EXPECT_FLOAT_EQ(row.m_Slots[1].m_LeftMargin, 0.0f);
    EXPECT_EQ(row.m_Slots[3].m_Class[0], 2u);
    EXPECT_EQ(row.m_Slots[3].m_Formation, 8u);
    EXPECT_EQ(row.m_Slots[4].m_Class[0], kGroupClassNone);
    EXPECT_EQ(row.m_Slots[4].m_Formation, 0u);
    EXPECT_FLOAT_EQ(row.m_Slots[4].m_SpacerWidth, 3000.0f);
}

TEST(AttackLineUpTest, TheFactoryBuildsTheAttackAndPassKinds)
{
    // The fortress assault reports the flanking attack's kind, from which it derives.
    const std::pair<int32_t, int32_t> kinds[] = {{0, 0}, {2, 2}, {3, 3}, {4, 3}};
    for (const auto& [kind, reported] : kinds)
    {
        const std::unique_ptr<CAI_Objective> objective = MakeObjective(kind);
        ASSERT_NE(objective, nullptr) << kind;
        EXPECT_EQ(objective->GetKind(), reported);
    }
    EXPECT_EQ(MakeObjective(5), nullptr);
}
} // namespace attack_line_up_test
