// The group layout: battalions to slots, sizes and offsets, centring, pushing overlaps apart, adopted rows
// and the slot queries the group movement engine asks.
#include "battle/ai/groups/GroupLayout.h"

#include "NavMapFixtures.h"
#include "battle/troops/formations/GestorFormaciones.h"
#include "support/FakeGroupTroops.h"

#include <gtest/gtest.h>

#include <cmath>

namespace group_layout_test
{
// Checks where battalions end up in a group layout, using a fake troop source in place of a real
// battle. The troops are added first, because Init receives the id list as it stands at that
// moment. From there a test takes one of two paths: BuildFromTemplate matches battalions to the
// slots of a template and works out sizes and offsets, while AdoptRows takes slots that already
// have positions, separates them, centres them and derives a template from them. The results are
// read back through the slots, rows and assignments. Offsets are relative to the group's pivot,
// with x across the front and z growing towards it.
constexpr uint32_t kFus = 1, kHus = 128, kCor = 1024, kCanon = 0x2000;

// Fills only the first of the slot's ranked choices; the others keep their defaults, so a test
// that needs a second or third choice sets it on the returned slot. Formation 0 asks for no change
// of formation.
SGroupTemplateSlot Rule(uint32_t clase, uint32_t formation = 0, uint32_t mask = kGroupAnyType)
{
    SGroupTemplateSlot slot;
    slot.m_Class[0] = clase;
    slot.m_TypeMask[0] = mask;
    slot.m_Formation = formation;
    return slot;
}

// Leaves the class choices untouched, so no battalion can match the slot and it only contributes
// width.
SGroupTemplateSlot Spacer(float width)
{
    SGroupTemplateSlot slot;
    slot.m_SpacerWidth = width;
    return slot;
}

SGroupTemplateRow Row(std::vector<SGroupTemplateSlot> slots, float before = 0.0f, float after = 0.0f)
{
    SGroupTemplateRow row;
    row.m_Slots = std::move(slots);
    row.m_GapBefore = before;
    row.m_GapAfter = after;
    return row;
}

class GroupLayoutTest : public ::testing::Test
{
protected:
    // The two null arguments leave out the navigation map, so positions here are pure arithmetic.
    // The spacings come from the fixture's params, which must be changed before this call or
    // handed to Reassign afterwards.
    void Build(const SGroupTemplate& groupTemplate)
    {
        layout.Init(troops.Ids(), &troops, nullptr, nullptr);
        layout.BuildFromTemplate(groupTemplate, params);
    }
    const SGroupLayoutSlot& SlotOf(uint32_t id)
    {
        // EXPECT is used because ASSERT returns without a value and so cannot stand in a function
        // that returns a reference. The static empty slot keeps that reference valid when the
        // battalion is not found, so the test goes on and reports its other mismatches too.
        const SGroupLayoutSlot* slot = layout.FindSlot(id);
        EXPECT_NE(slot, nullptr) << "battalion " << id;
        static const SGroupLayoutSlot none;
        return slot != nullptr ? *slot : none;
    }

    CFakeGroupTroops troops; // 18 soldiers at spacings 100 x 150 unless a test says otherwise
    // Declared after troops, whose address Init receives, so it is destroyed before them.
    CGroupLayout layout;
    FormationLayoutParams params; // spacings 0: each formation's own
};

TEST_F(GroupLayoutTest, PlacesByRankAndSkipsFilteredRowsWithoutMatch)
{
    // The cuirassier is added last, so it can only get the first slot if a slot tries its first
    // choice on all the unplaced battalions before it moves on to its second.
    troops.Add(2, 1, kHus);
    troops.Add(1, 0, kFus);
    troops.Add(4, 0, kFus);
    troops.Add(5, 1, kCor);
    // Cuirassiers first, infantry second, any cavalry third.
    SGroupTemplateSlot ranked = Rule(1, 0, kCor);
    ranked.m_Class[1] = 0;
    ranked.m_Class[2] = 1;
    SGroupTemplate groupTemplate;
    // An artillery row that would take the infantry, skipped: no unplaced battalion is a gun.
    SGroupTemplateRow guns = Row({Rule(0)});
    // The row filter is separate from the slot rules: Rule(0) alone would accept battalion 1, and
    // only the missing class 2 battalion keeps this row empty.
    guns.m_RowClass = 2;
    guns.m_RowMask = 0x3F000;
    // Slot numbers count the spacer at index 2, which is why battalion 4 is expected in slot 3 and
    // not in slot 2.
    groupTemplate.m_Rows = {guns, Row({ranked, ranked, Spacer(100.0f), ranked, ranked}), Row({Rule(1)})};
    Build(groupTemplate);

    // The cuirassier first; then the first infantry of the order, the next one, and the hussar by its
    // third choice.
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{5, 0}, {1, 1}, {4, 3}, {2, 4}};
    ASSERT_EQ(layout.GetAssignments().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(layout.GetAssignments()[i].m_TroopId, expected[i].first);
        EXPECT_EQ(layout.GetAssignments()[i].m_Row, 1u);
        EXPECT_EQ(layout.GetAssignments()[i].m_Slot, expected[i].second);
    }
    // A skipped row stays in the list with empty slots, so row indices keep matching those of the
    // template.
    EXPECT_EQ(layout.GetRows()[0].m_Slots[0].m_TroopId, 0u);
    EXPECT_EQ(layout.GetRows()[2].m_Filled, 0u);
}

// The gun matches neither infantry slot and gets no slot at all. The second infantry slot stays
// free, and a free slot of a built template adds no assignment, hence one in total.
TEST_F(GroupLayoutTest, BattalionWithoutMatchingSlotStaysOut)
{
    troops.Add(1, 0, kFus);
    troops.Add(2, 2, kCanon);
    SGroupTemplate groupTemplate;
    groupTemplate.m_Rows = {Row({Rule(0), Rule(0)})};
    Build(groupTemplate);
    EXPECT_EQ(layout.FindSlot(2), nullptr);
    EXPECT_EQ(layout.GetAssignments().size(), 1u);
}

TEST_F(GroupLayoutTest, StacksRowsFromTheFrontWithSpacersOnlyBetweenBattalions)
{
    troops.Add(1, 0, kFus);     // column 3 x 6: 200 wide, 750 deep
    troops.Add(2, 0, kFus);     // three-deep line 6 x 3: 500 wide, 300 deep
    troops.Add(3, 1, kHus, 18); // single line 20 x 1: 1900 wide, no depth
    // Margins count towards the slot's width but not its depth: the column is 2 gaps x 100 = 200
    // wide, plus 250 on each side makes 700.
    SGroupTemplateSlot marginned = Rule(0, 8);
    marginned.m_LeftMargin = marginned.m_RightMargin = 250.0f;
    SGroupTemplate groupTemplate;
    groupTemplate.m_Rows = {Row({marginned, Spacer(1000.0f), Rule(0, 4), Spacer(500.0f)}, 10.0f, 20.0f),
                            Row({Rule(1, 8)}, 40.0f, 50.0f), Row({Spacer(400.0f), Rule(1, 1)}, 30.0f, 60.0f)};
    // The middle row takes the hussar first: give it none by asking for cuirassiers.
    groupTemplate.m_Rows[1].m_Slots[0].m_TypeMask[0] = kCor;
    Build(groupTemplate);

    // Depth: row 0 (750, gap after 20), row 1 empty, row 2 (gap before 30, no gap after: last row).
    EXPECT_FLOAT_EQ(layout.GetDepth(), 800.0f);
    // The widest row decides: 700 + 1000 + 500 = 2200, against 1900 for the hussars.
    EXPECT_FLOAT_EQ(layout.GetWidth(), 2200.0f);
    const auto& rows = layout.GetRows();
    // The front edge lies at half the depth, +400, and a row's z is its middle: 400 - 750 / 2 =
    // 25. Row 0 ends at -350, its gap after puts the empty row at -370, and the gap of 30 puts row
    // 2 at -400.
    EXPECT_FLOAT_EQ(rows[0].m_Z, 25.0f);
    EXPECT_FLOAT_EQ(rows[1].m_Z, -370.0f);
    EXPECT_FLOAT_EQ(rows[2].m_Z, -400.0f);
    EXPECT_FLOAT_EQ(rows[0].m_Slots[1].m_Width, 1000.0f); // between two battalions
    EXPECT_FLOAT_EQ(rows[0].m_Slots[3].m_Width, 0.0f);    // at the row's end
    EXPECT_FLOAT_EQ(rows[2].m_Slots[0].m_Width, 0.0f);    // at the row's start

    struct SExpected
    {
        uint32_t id;
        float x, z, width, depth;
    };
    for (const SExpected& e :
         {SExpected{1, -750.0f, 25.0f, 700.0f, 750.0f}, SExpected{2, 850.0f, 25.0f, 500.0f, 300.0f},
          SExpected{3, 0.0f, -400.0f, 1900.0f, 0.0f}})
    {
        const SGroupLayoutSlot& slot = SlotOf(e.id);
        EXPECT_FLOAT_EQ(slot.m_X, e.x) << e.id;
        EXPECT_FLOAT_EQ(slot.m_Z, e.z) << e.id;
        EXPECT_FLOAT_EQ(slot.m_Width, e.width) << e.id;
        EXPECT_FLOAT_EQ(slot.m_Depth, e.depth) << e.id;
    }

    // Given spacings replace the formations' own.
    params.m_SeparacionX = 200.0f;
    params.m_SeparacionZ = 100.0f;
    // Reassign works from the template already given. The 6 x 3 line has 5 gaps across and 2 in
    // depth, so it becomes 5 x 200 = 1000 wide and 2 x 100 = 200 deep.
    layout.Reassign(params);
    EXPECT_FLOAT_EQ(SlotOf(2).m_Width, 1000.0f);
    EXPECT_FLOAT_EQ(SlotOf(2).m_Depth, 200.0f);

    // Centring is on the mean of the battalions' positions, not on the middle of the outline, so
    // the plain sums must vanish whatever the sizes are.
    layout.Centre();
    float sumX = 0.0f, sumZ = 0.0f;
    for (const uint32_t id : {1u, 2u, 3u})
    {
        sumX += SlotOf(id).m_X;
        sumZ += SlotOf(id).m_Z;
    }
    EXPECT_NEAR(sumX, 0.0f, 1e-3f);
    EXPECT_NEAR(sumZ, 0.0f, 1e-3f);
}

// One formation request and its expected outcome. The three masks share the same bits: 1 single
// line, 2 double line, 4 three-deep line, 8 column, 16 square; 7 therefore means any line.
struct SFormationCase
{
    const char* name;
    uint32_t slotBit;
    uint32_t mayTake;
    uint32_t current;
    float width; ///< of 18 soldiers at spacing 100
};

// GoogleTest finds this by argument lookup and prints the case name in failures instead of the raw
// bytes of the struct.
void PrintTo(const SFormationCase& c, std::ostream* os)
{
    *os << c.name;
}

class GroupLayoutFormations : public ::testing::TestWithParam<SFormationCase>
{
};

// Sends each request down two routes, through a template slot and through SetTroopFormation on a
// battalion already placed, and expects the same width from both.
TEST_P(GroupLayoutFormations, SlotTakesTheFormationTheBattalionWould)
{
    const SFormationCase& c = GetParam();
    CFakeGroupTroops troops;
    troops.Add(1, 0, kFus, 18, c.current, c.mayTake);
    SGroupTemplate groupTemplate;
    groupTemplate.m_Rows = {Row({Rule(0, c.slotBit)})};
    CGroupLayout layout;
    layout.Init(troops.Ids(), &troops, nullptr, nullptr);
    layout.BuildFromTemplate(groupTemplate, FormationLayoutParams{});
    ASSERT_NE(layout.FindSlot(1), nullptr);
    EXPECT_FLOAT_EQ(layout.FindSlot(1)->m_Width, c.width);

    // The same asked of a placed battalion.
    CGroupLayout other;
    groupTemplate.m_Rows = {Row({Rule(0, 0)})};
    other.Init(troops.Ids(), &troops, nullptr, nullptr);
    other.BuildFromTemplate(groupTemplate, FormationLayoutParams{});
    other.SetTroopFormation(1, c.slotBit);
    // The slot reports the formation that was asked for, not the one that was resolved: a refused
    // single line still reads 1 although its width is that of the double line.
    EXPECT_EQ(other.SlotFormation(1), c.slotBit);
    if (c.slotBit != 0)
    {
        EXPECT_FLOAT_EQ(other.FindSlot(1)->m_Width, c.width);
    }
}

// 18 soldiers: single line 20 files (1900), double line 10 (900), three-deep 6 (500), column 3 (200), square
// 5 (400).
const SFormationCase kFormationCases[] = {
    {"LineAllowed", 1, 0x1F, 8, 1900.0f},
    {"LineRefusedTakesBestLine", 1, 0x0A, 8, 900.0f},
    {"LineRefusedNoLineKeepsCurrent", 1, 0x08, 8, 200.0f},
    {"BestLine", 7, 0x0C, 8, 500.0f},
    {"BestLineNoneKeepsCurrent", 7, 0x18, 2, 900.0f},
    {"SquareAllowed", 16, 0x10, 8, 400.0f},
    {"SquareRefusedKeepsCurrent", 16, 0x07, 8, 200.0f},
    {"ZeroKeepsCurrent", 0, 0x1F, 2, 900.0f},
};

// GoogleTest builds test names from these strings, so they must be unique and purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(Bits, GroupLayoutFormations, ::testing::ValuesIn(kFormationCases),
                         [](const auto& c) { return std::string(c.param.name); });

// The position is the middle of the slot, so it reaches half the width and half the depth to
// either side.
SGroupLayoutSlot Placed(uint32_t id, float x, float z, float width, float depth)
{
    SGroupLayoutSlot slot;
    slot.m_TroopId = id;
    slot.m_X = x;
    slot.m_Z = z;
    slot.m_Width = width;
    slot.m_Depth = depth;
    return slot;
}

TEST_F(GroupLayoutTest, AdoptedRowsArePushedApartAlongTheSmallerOverlap)
{
    troops.Add(1, 1, kHus, 18, 2);
    troops.Add(2, 0, kFus, 18, 8);
    SGroupLayoutRow front;
    front.m_GapBefore = 5.0f;
    front.m_GapAfter = 7.0f;
    // Battalion 1 lies farther from the pivot; the two overlap 100 across and 150 in depth.
    front.m_Slots = {Placed(1, 300.0f, 0.0f, 400.0f, 200.0f), Placed(2, 0.0f, 50.0f, 400.0f, 200.0f)};
    // A row with one empty slot: it must survive adoption and still be counted, in the assignments
    // as well as in the template.
    SGroupLayoutRow back;
    back.m_Slots = {SGroupLayoutSlot{}};
    layout.Init(troops.Ids(), &troops, nullptr, nullptr);
    layout.AdoptRows({front, back});

    // The extent before the push.
    EXPECT_FLOAT_EQ(layout.GetWidth(), 700.0f);
    EXPECT_FLOAT_EQ(layout.GetDepth(), 250.0f);
    // Battalion 1 moved 101 outward, then both were centred.
    EXPECT_FLOAT_EQ(SlotOf(1).m_X, 200.5f);
    EXPECT_FLOAT_EQ(SlotOf(1).m_Z, -25.0f);
    EXPECT_FLOAT_EQ(SlotOf(2).m_X, -200.5f);
    EXPECT_FLOAT_EQ(SlotOf(2).m_Z, 25.0f);

    ASSERT_EQ(layout.GetAssignments().size(), 3u);
    EXPECT_EQ(layout.GetAssignments()[2].m_TroopId, 0u);
    const SGroupTemplate& rebuilt = layout.GetTemplate();
    ASSERT_EQ(rebuilt.m_Rows.size(), 2u);
    EXPECT_FLOAT_EQ(rebuilt.m_Rows[0].m_GapAfter, 7.0f);
    // Class and formation are read from the battalion itself, since Placed sets neither; the
    // rebuilt slot offers that class as its only choice.
    EXPECT_EQ(rebuilt.m_Rows[0].m_Slots[0].m_Class[0], 1u);
    EXPECT_EQ(rebuilt.m_Rows[0].m_Slots[0].m_Formation, 2u);
    EXPECT_EQ(rebuilt.m_Rows[0].m_Slots[1].m_Class[1], kGroupClassNone);
    EXPECT_EQ(rebuilt.m_Rows[1].m_Slots[0].m_Class[0], kGroupClassNone);
}

// Battalions 1 and 2 share the same centre, so their offset gives no direction to push along.
// Separating one pair can also run into the third battalion, so all three pairs are checked at the
// end.
TEST_F(GroupLayoutTest, StackedBattalionsEndApart)
{
    troops.Add(1, 0, kFus);
    troops.Add(2, 0, kFus);
    troops.Add(3, 0, kFus);
    SGroupLayoutRow row;
    row.m_Slots = {Placed(1, 0.0f, 0.0f, 500.0f, 300.0f), Placed(2, 0.0f, 0.0f, 500.0f, 300.0f),
                   Placed(3, 10.0f, 10.0f, 500.0f, 300.0f)};
    layout.Init(troops.Ids(), &troops, nullptr, nullptr);
    layout.AdoptRows({row});
    for (uint32_t a = 1; a <= 3; ++a)
        for (uint32_t b = a + 1; b <= 3; ++b)
        {
            const SGroupLayoutSlot& p = SlotOf(a);
            const SGroupLayoutSlot& q = SlotOf(b);
            // Being clear on one axis is enough, and touching edges count as apart.
            const bool apart = std::abs(p.m_X - q.m_X) >= 500.0f || std::abs(p.m_Z - q.m_Z) >= 300.0f;
            EXPECT_TRUE(apart) << a << " and " << b;
        }
}

TEST_F(GroupLayoutTest, SlotQueriesAndRemoval)
{
    troops.Add(1, 0, kFus);
    troops.Add(2, 0, kFus);
    SGroupLayoutRow row;
    // The slots are already clear of each other and their mean is 0, so adoption leaves these
    // numbers as written and the queries can be checked against them.
    row.m_Slots = {Placed(1, 300.0f, 100.0f, 500.0f, 300.0f), Placed(2, -300.0f, -100.0f, 500.0f, 300.0f)};
    layout.Init(troops.Ids(), &troops, nullptr, nullptr);
    layout.AdoptRows({row});

    float depth = 0.0f;
    ASSERT_TRUE(layout.SlotDepth(1, false, depth));
    // 100 + 300 / 2 = 250, the slot's front edge; with the flag set the half depth is left out and
    // the bare offset of 100 remains.
    EXPECT_FLOAT_EQ(depth, 250.0f);
    ASSERT_TRUE(layout.SlotDepth(1, true, depth));
    EXPECT_FLOAT_EQ(depth, 100.0f);
    EXPECT_FALSE(layout.SlotDepth(9, true, depth));

    // Headings in 32-bit units: 2^30 a quarter turn, 2^31 a half turn.
    struct SHeading
    {
        uint32_t units;
        float x, z;
    };
    // Only the sideways offset of 300 is turned and added to the pivot; the slot's z of 100 plays
    // no part. A quarter turn takes it to -300 on the second axis: 500 - 300 = 200. The literals
    // are unsigned because 2^31 does not fit a signed int.
    for (const SHeading& h : {SHeading{0u, 1300.0f, 500.0f}, SHeading{1u << 30, 1000.0f, 200.0f},
                              SHeading{1u << 31, 700.0f, 500.0f}})
    {
        game::TPosMundo at;
        ASSERT_TRUE(layout.SlotFrontPosition(1, {1000.0f, 500.0f}, h.units, at));
        EXPECT_NEAR(at.pos.x, h.x, 1e-3f) << h.units;
        EXPECT_NEAR(at.pos.y, h.z, 1e-3f) << h.units;
    }
    game::TPosMundo at;
    EXPECT_FALSE(layout.SlotFrontPosition(9, {0.0f, 0.0f}, 0, at));

    EXPECT_TRUE(layout.RemoveTroop(1));
    EXPECT_FALSE(layout.RemoveTroop(1));
    EXPECT_EQ(layout.FindSlot(1), nullptr);
    // Removal empties the slot but keeps it in its row, so the indices of the other slots do not
    // shift.
    EXPECT_EQ(layout.GetRows()[0].m_Slots[0].m_Width, 0.0f);
    EXPECT_EQ(layout.GetTroops(), std::vector<uint32_t>{2});
    EXPECT_EQ(layout.SlotFormation(1), 0u);
}

TEST_F(GroupLayoutTest, FrontPositionIsLocatedOnTheMap)
{
    game::CNavMap map;
    BuildGrid(map, GridFromRows({"...", "...", "..."}));
    troops.Add(1, 0, kFus);
    SGroupLayoutRow row;
    row.m_Slots = {Placed(1, 0.0f, 0.0f, 500.0f, 300.0f)};
    layout.Init(troops.Ids(), &troops, &map, nullptr);
    layout.AdoptRows({row});
    // Set after adoption, because centring would bring a lone battalion back to 0.
    layout.FindSlot(1)->m_X = 600.0f;

    game::TPosMundo at;
    ASSERT_TRUE(layout.SlotFrontPosition(1, {1500.0f, 1500.0f}, 0, at));
    EXPECT_NE(at.sec, nullptr);
    EXPECT_FLOAT_EQ(at.pos.x, 2100.0f);
    // Past the map's edge the point comes back inside its margin.
    ASSERT_TRUE(layout.SlotFrontPosition(1, {2900.0f, 1500.0f}, 0, at));
    EXPECT_NE(at.sec, nullptr);
    EXPECT_LT(at.pos.x, 3000.0f);
}
} // namespace group_layout_test
