// The formation generator over small navigation maps: grid sizes from the tables, rank and square layouts,
// headings, random offsets and their inheritance, and fitting slots onto the map.
#include "battle/troops/formations/GestorFormaciones.h"

#include "NavMapFixtures.h"
#include "battle/movement/path/CPath.h"
#include "battle/troops/data/DatosBatalla.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/formations/Formacion.h"
#include "core/math/Angles.h"
#include "core/procs/ObjectFactory.h"
#include "core/runtime/Random.h"
#include "support/CaseNames.h"
#include "support/RecordingProc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace game;

namespace
{
// Puts a troop process, the navigation map and the battle data in a process tree and builds the
// generator on the troop. Tests fill in a request, call BuildFormation and read the result from
// m_Formation.
class GestorFormacionesTest : public ProcTreeFixture
{
protected:
    void SetUp() override
    {
        ProcTreeFixture::SetUp();
        ASSERT_TRUE(StrHandleTableInit());
        m_pTroop = Make("troop");
        m_pTree->AddService(&m_Map);
        m_pTree->AddService(&m_Battle);
        // Nine cells of 100 units make a map of 300 by 300. The usual anchor (150, 150) is the
        // middle of the centre cell, so small formations stay within one sector.
        UseGrid(GridFromRows({"...", "...", "..."}, 100.0f));
        m_pGenerator = new CGestorFormaciones(m_pTroop);
        // The same seed for each test keeps the random offsets repeatable and independent of the
        // order in which tests run.
        RandomSetSeed(kRandomStartupSeed);
    }
    void TearDown() override
    {
        // The tree comes down while the string table still works.
        ProcTreeFixture::TearDown();
        StrHandleTableShutdown();
    }

    // Clearing the map ends the sectors that earlier requests point to, so a test that changes the
    // grid has to do it before it makes its request.
    void UseGrid(const SNavGridDesc& grid)
    {
        m_Map.Clear();
        BuildGrid(m_Map, grid);
    }

    /// A request of the kind and count at (x, z), facing north, spacing 2 by 3, no random offsets.
    FormationLayoutParams Request(uint32_t kind, uint32_t soldiers, float x = 150.0f, float z = 150.0f)
    {
        FormationLayoutParams request;
        request.m_Tipo = kind;
        request.m_NumUnidades = soldiers;
        request.m_Pos = {x, z};
        // Looked up in the map as it is now; slots are fitted onto the map starting from this
        // sector.
        request.m_PosSec = m_Map.FindSectorAt(request.m_Pos);
        request.m_pFormacion = &m_Formation;
        request.m_SeparacionX = 2.0f;
        request.m_SeparacionZ = 3.0f;
        // Offsets are off by default, so that slot positions come out exact; tests of the scatter
        // turn them on again.
        request.m_Offsets = false;
        request.m_pDatosTropa = &m_Data;
        return request;
    }

    /// A slot's position relative to the anchor.
    TVector2 Local(uint32_t slot, const TVector2& anchor = {150.0f, 150.0f}) const
    {
        return m_Formation.m_Ubics[slot].m_Pos - anchor;
    }

    // The tree is given the addresses of the map and the battle data, so both live in the fixture
    // and outlast it.
    CNavMap m_Map;
    svcDatosBatalla m_Battle;
    svcDatosTropa m_Data;
    CFormacion m_Formation;
    CRecordingProc* m_pTroop = nullptr;
    CGestorFormaciones* m_pGenerator = nullptr;
};

// Columns and rows of 0 mark a count that no table row holds, for which no slots are expected.
struct SGridCase
{
    const char* name;
    uint32_t kind;
    uint32_t soldiers;
    uint32_t columns;
    uint32_t rows;
};

class GestorFormacionesGridTest : public GestorFormacionesTest,
                                  public ::testing::WithParamInterface<SGridCase>
{
};

TEST_P(GestorFormacionesGridTest, TableGivesTheGrid)
{
    const SGridCase& c = GetParam();
    FormationLayoutParams request = Request(c.kind, c.soldiers);
    m_pGenerator->BuildFormation(request);
    EXPECT_EQ(m_Formation.m_Ubics.size(), static_cast<size_t>(c.columns) * c.rows);
    // For a count past the table this expects an empty slot array. The stored columns and rows are
    // then left unchecked, since they aren't written.
    if (c.columns != 0)
    {
        EXPECT_EQ(m_Formation.m_Columnas, c.columns);
        EXPECT_EQ(m_Formation.m_Filas, c.rows);
    }
    // The kind is recorded even when the count finds no row.
    EXPECT_EQ(m_Formation.m_Tipo, c.kind);
    // The anchor is written even when no row holds the count.
    EXPECT_FLOAT_EQ(m_Formation.m_Pos.x, 150.0f);
}

// The first table row that holds at least the count is used: 25 soldiers in the first line kind
// take the row for 30, 15 by 2, and 10 in a square take the row for 12, 4 by 3. The line tables
// end at 200 and the square table at 100.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GestorFormacionesGridTest,
    ::testing::Values(SGridCase{"line1_25", 1, 25, 15, 2}, SGridCase{"line3_25", 4, 25, 10, 3},
                      SGridCase{"column_25", 8, 25, 4, 9}, SGridCase{"line2_6", 2, 6, 3, 2},
                      SGridCase{"line1_200", 1, 200, 40, 5}, SGridCase{"square_10", 16, 10, 4, 3},
                      SGridCase{"square_100", 16, 100, 10, 10}, SGridCase{"line1_201", 1, 201, 0, 0},
                      SGridCase{"square_101", 16, 101, 0, 0}),
    CaseName<SGridCase>);

TEST_F(GestorFormacionesTest, UnknownKindOrNoTroopLeavesOrCopies)
{
    // Kinds are single bits, so 3 has no table and the formation is left as it was.
    FormationLayoutParams request = Request(3, 10);
    m_pGenerator->BuildFormation(request);
    EXPECT_TRUE(m_Formation.m_Ubics.empty());

    CFormacion previous;
    previous.Resize(2, 2);
    previous.m_Tipo = 8;
    request = Request(1, 10);
    // Without troop data nothing is laid out. The previous formation is copied whole, so the
    // result has its kind 8 and four slots although the request asks for kind 1.
    request.m_pDatosTropa = nullptr;
    request.m_pFormacionPrevia = &previous;
    m_pGenerator->BuildFormation(request);
    EXPECT_EQ(m_Formation.m_Ubics.size(), 4u);
    EXPECT_EQ(m_Formation.m_Tipo, 8u);
}

// Two counts match when they fall in the same table row: 10 and 12 both take the square's row for
// 12, while 13 moves on to 16. Two counts past the end also match, and so do any counts of a kind
// without a table.
TEST_F(GestorFormacionesTest, SameLayoutComparesTableRows)
{
    EXPECT_TRUE(CGestorFormaciones::SameLayout(16, 10, 12));
    EXPECT_FALSE(CGestorFormaciones::SameLayout(16, 12, 13));
    EXPECT_TRUE(CGestorFormaciones::SameLayout(1, 201, 300));
    EXPECT_TRUE(CGestorFormaciones::SameLayout(3, 1, 100));
}

// Six soldiers of the second line kind make two ranks of three. With heading 0 forward is +y and
// right is +x, so slot 4, the middle of the second rank, is straight behind the anchor.
TEST_F(GestorFormacionesTest, RanksAreCentredInWidthAndStepBackInDepth)
{
    FormationLayoutParams request = Request(2, 6);
    m_pGenerator->BuildFormation(request);
    ASSERT_EQ(m_Formation.m_Ubics.size(), 6u);
    // Three files 2 apart centred on the anchor; the second rank 3 behind.
    EXPECT_NEAR(Local(0).x, -2.0f, 1e-4f);
    EXPECT_NEAR(Local(2).x, 2.0f, 1e-4f);
    EXPECT_NEAR(Local(0).y, 0.0f, 1e-4f);
    EXPECT_NEAR(Local(4).y, -3.0f, 1e-4f);
    for (const sFormUbic& slot : m_Formation.m_Ubics)
    {
        EXPECT_EQ(slot.m_PosSec, request.m_PosSec);
        EXPECT_FLOAT_EQ(slot.m_Ang, 0.0f);
        // The ideal position is where the layout puts a slot before it is fitted to the map; on
        // open ground both are the same.
        EXPECT_FLOAT_EQ(slot.m_PosIdeal.x, slot.m_Pos.x);
    }
    EXPECT_EQ(m_Formation.m_Ubics[0].m_FlagDeBorde, 5u);

    // Centred in depth, and facing east: depth runs along -x.
    request = Request(2, 6);
    // Centring moves the front rank half the depth forward: one gap of 3 gives 1.5 ahead and 1.5
    // behind. Facing east, the left file is to the north, which makes slot 0 (1.5, 2).
    request.m_Centrada = true;
    request.m_Ang = kHalfPi;
    m_pGenerator->BuildFormation(request);
    EXPECT_NEAR(Local(0).x, 1.5f, 1e-4f);
    EXPECT_NEAR(Local(0).y, 2.0f, 1e-4f);
    EXPECT_NEAR(Local(4).x, -1.5f, 1e-4f);
    EXPECT_FLOAT_EQ(m_Formation.m_AngDir, kHalfPi);
}

// The previous formation stands 10 south of the anchor, so with a heading that isn't fixed the
// travel is due north and gives 0 in place of the requested 1.0.
TEST_F(GestorFormacionesTest, TravelHeadingWithARearFirstPreviousFormation)
{
    CFormacion previous;
    previous.m_Pos = {150.0f, 140.0f};
    previous.m_FirstFilaFront = false;
    previous.m_SeparacionX = 2.0f;
    previous.m_SeparacionZ = 3.0f;
    FormationLayoutParams request = Request(2, 6);
    request.m_AngFijo = false;
    request.m_Ang = 1.0f;
    // Spacings of zero ask for those of the previous formation, and the request itself is updated
    // with them.
    request.m_SeparacionX = request.m_SeparacionZ = 0.0f;
    request.m_pFormacionPrevia = &previous;
    m_pGenerator->BuildFormation(request);
    ASSERT_EQ(m_Formation.m_Ubics.size(), 6u);
    EXPECT_FALSE(m_Formation.m_FirstFilaFront);
    EXPECT_FLOAT_EQ(request.m_SeparacionX, 2.0f); // taken from the previous formation
    EXPECT_FLOAT_EQ(m_Formation.m_AngDir, 0.0f);
    // The grid is turned about: row 0 lies behind the anchor and the last row on it.
    EXPECT_NEAR(Local(0).x, 2.0f, 1e-4f);
    EXPECT_NEAR(Local(0).y, -3.0f, 1e-4f);
    EXPECT_NEAR(Local(3).y, 0.0f, 1e-4f);
    // Only the grid is turned by half a turn; the soldiers still face the way they travel.
    for (const sFormUbic& slot : m_Formation.m_Ubics)
        EXPECT_FLOAT_EQ(slot.m_Ang, 0.0f);

    // Without a previous formation the request's heading stands.
    request = Request(2, 6);
    request.m_AngFijo = false;
    request.m_Ang = 1.0f;
    m_pGenerator->BuildFormation(request);
    EXPECT_FLOAT_EQ(m_Formation.m_AngDir, 1.0f);
    EXPECT_TRUE(m_Formation.m_FirstFilaFront);
}

// A square does not fill its table grid row by row. It lays full ranks of usedColumns and puts the
// remaining soldiers in the last rank, spread over the same width: ten soldiers stand as 3, 3 and
// 4.
struct SFormacionesSquareCase
{
    const char* name;
    uint32_t soldiers;
    uint32_t usedColumns;
    uint32_t lastRankSlots;
    float rankDistance; ///< in file spacings
    float lastSpacing;  ///< in file spacings
};

class GestorFormacionesSquareTest : public GestorFormacionesTest,
                                    public ::testing::WithParamInterface<SFormacionesSquareCase>
{
};

// Works out the expected places from the case alone. For nine soldiers, two ranks of two stand
// before a last rank of five; the width is 2, so that rank has gaps of 0.5, a quarter of the file
// spacing.
TEST_P(GestorFormacionesSquareTest, LastRankSpansTheWidth)
{
    const SFormacionesSquareCase& c = GetParam();
    FormationLayoutParams request = Request(16, c.soldiers);
    m_pGenerator->BuildFormation(request);
    const uint32_t rows = m_Formation.m_Filas;
    const float sx = 2.0f;
    const float width = static_cast<float>(c.usedColumns - 1) * sx;
    // The ranks before the last are all full, so its first slot follows directly after them.
    const uint32_t first = (rows - 1) * c.usedColumns;
    // Widths of zero and last ranks of a single slot would lead to a division by zero if spread
    // without care, so each coordinate has to be finite before it is compared.
    for (const sFormUbic& slot : m_Formation.m_Ubics)
        ASSERT_TRUE(std::isfinite(slot.m_Pos.x) && std::isfinite(slot.m_Pos.y));
    // Every slot of the last rank is laid and the rank starts at the left edge of the width.
    ASSERT_LE(first + c.lastRankSlots, m_Formation.m_Ubics.size());
    for (uint32_t j = 0; j < c.lastRankSlots; ++j)
    {
        const TVector2 p = Local(first + j);
        EXPECT_NEAR(p.x, -width / 2.0f + static_cast<float>(j) * c.lastSpacing * sx, 1e-3f) << j;
        EXPECT_NEAR(p.y, -static_cast<float>(rows - 1) * c.rankDistance * sx, 1e-3f) << j;
    }
    if (rows > 1)
    {
        // The first slot of the second rank checks the rank gap by itself. The depth matches the
        // width: nine soldiers have a width of one spacing over two gaps, which gives 0.5.
        EXPECT_NEAR(Local(c.usedColumns).y, -c.rankDistance * sx, 1e-3f);
    }
}

// "two" and "three" use a single file, so the width and the rank gap are both zero and the slots
// share one place. "seventy_six" has eight ranks of nine and four men over eight spacings, which
// makes 8/3 each.
INSTANTIATE_TEST_SUITE_P(Counts, GestorFormacionesSquareTest,
                         ::testing::Values(SFormacionesSquareCase{"ten", 10, 3, 4, 1.0f, 2.0f / 3.0f},
                                           SFormacionesSquareCase{"nine", 9, 2, 5, 0.5f, 0.25f},
                                           SFormacionesSquareCase{"sixteen", 16, 4, 4, 1.0f, 1.0f},
                                           SFormacionesSquareCase{"two", 2, 1, 1, 0.0f, 0.0f},
                                           SFormacionesSquareCase{"three", 3, 1, 2, 0.0f, 0.0f},
                                           SFormacionesSquareCase{"seventy_six", 76, 9, 4, 1.0f, 8.0f / 3.0f},
                                           SFormacionesSquareCase{"one", 1, 1, 1, 0.0f, 0.0f}),
                         CaseName<SFormacionesSquareCase>);

// A lone soldier is on every edge at once, and the square keeps him exactly on the anchor even
// when offsets are asked for.
TEST_F(GestorFormacionesTest, SquareOfOneKeepsItsSlot)
{
    FormationLayoutParams request = Request(16, 1);
    request.m_Offsets = true;
    m_pGenerator->BuildFormation(request);
    ASSERT_EQ(m_Formation.m_Ubics.size(), 1u);
    EXPECT_EQ(m_Formation.m_Ubics[0].m_FlagDeBorde, 15u);
    EXPECT_FLOAT_EQ(Local(0).x, 0.0f);
    EXPECT_FLOAT_EQ(m_Formation.m_Ubics[0].m_Offset.x, 0.0f);
}

// Sixteen make four ranks of four, and each edge faces away from the middle. The angles grow
// clockwise from north, a quarter turn for each side, and the left side is three quarters and not
// a negative quarter.
TEST_F(GestorFormacionesTest, SquareFacesOutward)
{
    FormationLayoutParams request = Request(16, 16);
    m_pGenerator->BuildFormation(request);
    ASSERT_EQ(m_Formation.m_Ubics.size(), 16u);
    EXPECT_FLOAT_EQ(m_Formation.m_Ubics[1].m_Ang, 0.0f);              // front
    EXPECT_NEAR(m_Formation.m_Ubics[7].m_Ang, kHalfPi, 1e-5f);        // right
    EXPECT_NEAR(m_Formation.m_Ubics[13].m_Ang, kPi, 1e-5f);           // rear
    EXPECT_NEAR(m_Formation.m_Ubics[4].m_Ang, 3.0f * kHalfPi, 1e-5f); // left
}

TEST_F(GestorFormacionesTest, OffsetsAreDrawnInheritedOrRenewed)
{
    m_Data.m_CaosFormacionX = 0.5f;
    m_Data.m_CaosFormacionY = 0.25f;
    // Draws the first two numbers, then sets the same seed again so that the generator gets the
    // same pair. Each slot takes x before y.
    RandomSetSeed(77);
    const float u = RandomFloat(), v = RandomFloat();
    RandomSetSeed(77);
    FormationLayoutParams request = Request(2, 6);
    request.m_Offsets = true;
    m_pGenerator->BuildFormation(request);
    // A draw from 0 to 1 is stretched to twice the amplitude and shifted down by it: 0.5 gives the
    // range from -0.5 to 0.5, and 0.25 gives from -0.25 to 0.25.
    EXPECT_FLOAT_EQ(m_Formation.m_Ubics[0].m_Offset.x, u * 1.0f - 0.5f);
    EXPECT_FLOAT_EQ(m_Formation.m_Ubics[0].m_Offset.y, v * 0.5f - 0.25f);

    // Re-formed over itself with as many slots: every offset is kept.
    CFormacion first;
    // The next build writes over m_Formation, so the offsets are copied here for the comparison.
    first.Assign(m_Formation);
    request = Request(2, 5);
    request.m_Offsets = true;
    // The previous formation is also the one being built, so its offsets have to be read before
    // its slots are replaced. Five soldiers form one rank, and slots 0 to 4 keep their offsets by
    // index.
    request.m_pFormacionPrevia = &m_Formation;
    m_pGenerator->BuildFormation(request);
    for (size_t k = 0; k < m_Formation.m_Ubics.size(); ++k)
        EXPECT_FLOAT_EQ(m_Formation.m_Ubics[k].m_Offset.x, first.m_Ubics[k].m_Offset.x) << k;

    // A request for new offsets is honoured once and cleared.
    m_Data.m_NuevoCaos = true;
    request = Request(2, 6);
    request.m_Offsets = true;
    request.m_pFormacionPrevia = &first;
    m_pGenerator->BuildFormation(request);
    EXPECT_FALSE(m_Data.m_NuevoCaos);
    EXPECT_NE(m_Formation.m_Ubics[0].m_Offset.x, first.m_Ubics[0].m_Offset.x);

    // A previous formation with fewer slots gives new offsets too.
    CFormacion small;
    small.Resize(1, 2);
    // An offset of 9 is far outside the amplitude of 0.5, so inheriting it by mistake would break
    // the limit checked below.
    small.m_Ubics[0].m_Offset = {9.0f, 9.0f};
    request = Request(2, 6);
    request.m_Offsets = true;
    request.m_pFormacionPrevia = &small;
    m_pGenerator->BuildFormation(request);
    EXPECT_LE(std::fabs(m_Formation.m_Ubics[0].m_Offset.x), 0.5f);

    // A single slot gets none.
    request = Request(1, 1);
    request.m_Offsets = true;
    m_pGenerator->BuildFormation(request);
    EXPECT_FLOAT_EQ(m_Formation.m_Ubics[0].m_Offset.x, 0.0f);
    EXPECT_FLOAT_EQ(m_Formation.m_Ubics[0].m_Offset.y, 0.0f);
}

TEST_F(GestorFormacionesTest, SquaresScatterWithTheBattleAmplitudes)
{
    // The troop's own amplitudes are zero, so a scatter above zero can only come from the battle
    // data.
    m_Data.m_CaosFormacionX = m_Data.m_CaosFormacionY = 0.0f;
    m_Battle.m_CaosFormacionCuadroX = 0.5f;
    m_Battle.m_CaosFormacionCuadroY = 0.5f;
    FormationLayoutParams request = Request(16, 16);
    request.m_Offsets = true;
    m_pGenerator->BuildFormation(request);
    float largest = 0.0f;
    for (const sFormUbic& slot : m_Formation.m_Ubics)
    {
        EXPECT_LE(std::fabs(slot.m_Offset.x), 0.5f);
        largest = std::fmax(largest, std::fabs(slot.m_Offset.x));
    }
    EXPECT_GT(largest, 0.0f);
}

// Without a sector there is nowhere to start fitting from: positions and offsets stay zero and the
// sector stays null, while the ideal position still tells where the slot would have stood.
TEST_F(GestorFormacionesTest, NoReferenceSectorPutsSlotsAtTheOrigin)
{
    FormationLayoutParams request = Request(2, 6);
    request.m_PosSec = nullptr;
    request.m_Offsets = true;
    m_Data.m_CaosFormacionX = 1.0f;
    m_pGenerator->BuildFormation(request);
    for (const sFormUbic& slot : m_Formation.m_Ubics)
    {
        EXPECT_FLOAT_EQ(slot.m_Pos.x, 0.0f);
        EXPECT_FLOAT_EQ(slot.m_Pos.y, 0.0f);
        EXPECT_EQ(slot.m_PosSec, nullptr);
        EXPECT_FLOAT_EQ(slot.m_Offset.x, 0.0f);
        EXPECT_NE(slot.m_PosIdeal.x, 0.0f);
    }
}

TEST_F(GestorFormacionesTest, BlockedSlotsStopAtTheLastReachablePoint)
{
    UseGrid(GridFromRows({".#"}, 10.0f));
    // Twenty files 2 apart across a 10-unit cell: some reach past the map, some into the obstacle.
    FormationLayoutParams request = Request(1, 20, 5.5f, 5.0f);
    // The files run from x = -13.5 to 24.5 in steps of 2. Five of them, 0.5 to 8.5, lie inside the
    // open cell, and none falls exactly on a border at 0 or 10.
    m_pGenerator->BuildFormation(request);
    ASSERT_EQ(m_Formation.m_Ubics.size(), 20u);
    for (const sFormUbic& slot : m_Formation.m_Ubics)
    {
        // A slot that can't be reached is stopped inside the anchor's sector, so it never takes
        // the sector of the place it was meant for.
        EXPECT_EQ(slot.m_PosSec, request.m_PosSec);
        const bool inside = slot.m_PosIdeal.x > 0.0f && slot.m_PosIdeal.x < 10.0f;
        if (inside)
        {
            EXPECT_FLOAT_EQ(slot.m_Pos.x, slot.m_PosIdeal.x);
            continue;
        }
        EXPECT_GT(slot.m_Pos.x, 0.0f);
        EXPECT_LT(slot.m_Pos.x, 10.0f);
        // Slots to the right of the anchor stop just short of 10 and those to the left just short
        // of 0, within 0.3 of the border they ran into.
        EXPECT_LT(std::fabs(slot.m_Pos.x - (slot.m_PosIdeal.x > 5.5f ? 10.0f : 0.0f)), 0.3f);
    }
}

// Calls PlaceSlotOnMap directly with chosen positions. The obstacle covers x from 10 to 20, so 17
// is nearer to the far side at 20 and 13 is nearer to the near side at 10.
TEST_F(GestorFormacionesTest, ObstacleSlotsArePushedToTheNearerSide)
{
    UseGrid(GridFromRows({".W."}, 10.0f));
    FormationLayoutParams request = Request(1, 1, 5.0f, 5.0f);
    m_pGenerator->BuildFormation(request);
    sFormUbic slot;
    slot.m_Pos = {17.0f, 5.0f};
    slot.m_Offset = {0.0f, 0.0f};
    m_pGenerator->PlaceSlotOnMap(request, slot);
    ASSERT_NE(slot.m_PosSec, nullptr);
    EXPECT_EQ(slot.m_PosSec, m_Map.GetSector(2));
    EXPECT_NEAR(slot.m_Pos.x, 20.0f, 0.2f);

    slot.m_Pos = {13.0f, 5.0f};
    slot.m_Offset = {0.5f, 0.0f};
    m_pGenerator->PlaceSlotOnMap(request, slot);
    EXPECT_EQ(slot.m_PosSec, m_Map.GetSector(0));
    EXPECT_NEAR(slot.m_Pos.x, 10.0f, 0.2f);
    // The random offset is dropped when a slot is pushed out, since it could carry the soldier
    // back into the obstacle.
    EXPECT_FLOAT_EQ(slot.m_Offset.x, 0.0f);

    // With no passable sector on either side the obstacle point stays.
    UseGrid(GridFromRows({"WWW"}, 10.0f));
    request = Request(1, 1, 5.0f, 5.0f);
    slot.m_Pos = {6.0f, 5.0f};
    slot.m_Offset = {0.0f, 0.0f};
    m_pGenerator->PlaceSlotOnMap(request, slot);
    EXPECT_FLOAT_EQ(slot.m_Pos.x, 6.0f);
    EXPECT_EQ(slot.m_PosSec, m_Map.GetSector(0));
}

// The layout tables row by row: each row is chosen by its own count and by one more than the row above.
struct STableCase
{
    const char* name;
    uint32_t kind;
    // Each row gives the soldiers it holds, then columns, then ranks, in ascending order of
    // soldiers. The closing row of the real table is not listed.
    std::vector<SFormationLayoutRow> rows;
};

class GestorFormacionesTableTest : public ::testing::TestWithParam<STableCase>
{
};

// The two counts tried are the lowest and the highest that a row serves, so a wrong limit on
// either side of a row is noticed.
TEST_P(GestorFormacionesTableTest, EveryRowIsFoundByItsCounts)
{
    const STableCase& c = GetParam();
    const SFormationLayoutRow* table = CGestorFormaciones::GetLayoutTable(c.kind);
    ASSERT_NE(table, nullptr);
    uint32_t below = 0;
    for (const SFormationLayoutRow& row : c.rows)
    {
        for (const uint32_t count : {below + 1, row.m_uSoldados})
        {
            // Set to zero for each lookup, so a count that finds no row can't pass with the
            // numbers of the row before.
            uint32_t columns = 0, rows = 0;
            CGestorFormaciones::LookupLayout(table, count, columns, rows);
            EXPECT_EQ(columns, row.m_uColumnas) << count;
            EXPECT_EQ(rows, row.m_uFilas) << count;
        }
        below = row.m_uSoldados;
    }
    // Past the last row the outputs keep what they held.
    uint32_t columns = 7, rows = 9;
    CGestorFormaciones::LookupLayout(table, below + 1, columns, rows);
    EXPECT_EQ(columns, 7u);
    EXPECT_EQ(rows, 9u);
    // A row with zero soldiers ends the table, and the lookup stops there; a table without it
    // would be read past its end.
    EXPECT_EQ(table[c.rows.size()].m_uSoldados, 0u);
}

// In each row the columns times the ranks equal the soldiers, so a grid has a slot for every
// soldier up to its limit. A new row has to keep this and the ascending order, because the first
// row large enough is taken.
INSTANTIATE_TEST_SUITE_P(Kinds, GestorFormacionesTableTest,
                         ::testing::Values(STableCase{"line1",
                                                      1,
                                                      {{1, 1, 1},
                                                       {2, 2, 1},
                                                       {3, 3, 1},
                                                       {4, 4, 1},
                                                       {5, 5, 1},
                                                       {6, 6, 1},
                                                       {10, 10, 1},
                                                       {20, 20, 1},
                                                       {30, 15, 2},
                                                       {40, 20, 2},
                                                       {60, 20, 3},
                                                       {80, 20, 4},
                                                       {200, 40, 5}}},
                                           STableCase{"line2",
                                                      2,
                                                      {{1, 1, 1},
                                                       {2, 2, 1},
                                                       {3, 3, 1},
                                                       {4, 4, 1},
                                                       {5, 5, 1},
                                                       {6, 3, 2},
                                                       {10, 5, 2},
                                                       {20, 10, 2},
                                                       {30, 15, 2},
                                                       {40, 20, 2},
                                                       {60, 20, 3},
                                                       {80, 20, 4},
                                                       {200, 40, 5}}},
                                           STableCase{"line3",
                                                      4,
                                                      {{1, 1, 1},
                                                       {2, 2, 1},
                                                       {3, 3, 1},
                                                       {4, 4, 1},
                                                       {5, 5, 1},
                                                       {6, 6, 1},
                                                       {10, 5, 2},
                                                       {18, 6, 3},
                                                       {30, 10, 3},
                                                       {45, 15, 3},
                                                       {60, 20, 3},
                                                       {90, 30, 3},
                                                       {200, 40, 5}}},
                                           STableCase{"column",
                                                      8,
                                                      {{1, 1, 1},
                                                       {2, 1, 2},
                                                       {3, 1, 3},
                                                       {4, 1, 4},
                                                       {5, 1, 5},
                                                       {6, 1, 6},
                                                       {10, 2, 5},
                                                       {15, 3, 5},
                                                       {18, 3, 6},
                                                       {24, 4, 6},
                                                       {36, 4, 9},
                                                       {40, 5, 8},
                                                       {50, 5, 10},
                                                       {60, 5, 12},
                                                       {80, 4, 20},
                                                       {200, 5, 40}}},
                                           STableCase{"square",
                                                      16,
                                                      {{1, 1, 1},
                                                       {4, 2, 2},
                                                       {9, 3, 3},
                                                       {12, 4, 3},
                                                       {16, 4, 4},
                                                       {20, 5, 4},
                                                       {25, 5, 5},
                                                       {30, 6, 5},
                                                       {36, 6, 6},
                                                       {42, 7, 6},
                                                       {49, 7, 7},
                                                       {56, 8, 7},
                                                       {64, 8, 8},
                                                       {81, 9, 9},
                                                       {100, 10, 10}}}),
                         CaseName<STableCase>);

// The two outputs are shared by all the calls, so after a lookup that finds nothing they must
// still hold the 20 and 1 of the first one, where 13 soldiers take the row for 20.
TEST(GestorFormacionesLayoutTest, LookupSameLayoutAndUnknownCounts)
{
    uint32_t columns = 0, rows = 0;
    CGestorFormaciones::LookupLayout(CGestorFormaciones::GetLayoutTable(1), 13, columns, rows);
    EXPECT_EQ(columns, 20u);
    EXPECT_EQ(rows, 1u);
    // A square of 101 finds no row: the values held stay.
    CGestorFormaciones::LookupLayout(CGestorFormaciones::GetLayoutTable(16), 101, columns, rows);
    EXPECT_EQ(columns, 20u);
    EXPECT_EQ(rows, 1u);
    // A null table, as for an unknown kind, is accepted and also leaves the outputs alone.
    CGestorFormaciones::LookupLayout(nullptr, 5, columns, rows);
    EXPECT_EQ(columns, 20u);
    // Six soldiers: one rank of six in the third line kind, two ranks of three in the second.
    CGestorFormaciones::LookupLayout(CGestorFormaciones::GetLayoutTable(4), 6, columns, rows);
    EXPECT_EQ(columns, 6u);
    EXPECT_EQ(rows, 1u);
    CGestorFormaciones::LookupLayout(CGestorFormaciones::GetLayoutTable(2), 6, columns, rows);
    EXPECT_EQ(columns, 3u);
    EXPECT_EQ(rows, 2u);

    EXPECT_TRUE(CGestorFormaciones::SameLayout(2, 11, 20));
    // 20 is the last count of its row, so one more soldier changes the layout from 10 by 2 to 15
    // by 2.
    EXPECT_FALSE(CGestorFormaciones::SameLayout(2, 20, 21));
}

// The row count comes before the column count in these calls. Five files 10 apart have four gaps,
// so the first file starts 20 to the left; the outputs begin at 1 so that a zero is seen to be
// written.
TEST(GestorFormacionesLayoutTest, OffsetsCentreTheFilesAndPlaceTheFirstRank)
{
    CFormacion previous;
    FormationLayoutParams request;
    request.m_SeparacionX = 10.0f;
    request.m_SeparacionZ = 4.0f;
    float lateral = 1.0f, depth = 1.0f;
    CGestorFormaciones::ComputeOffsets(request, 3, 5, lateral, depth);
    EXPECT_FLOAT_EQ(lateral, -20.0f);
    EXPECT_FLOAT_EQ(depth, 0.0f);

    request.m_pFormacionPrevia = &previous;
    previous.m_FirstFilaFront = false;
    CGestorFormaciones::ComputeOffsets(request, 3, 1, lateral, depth);
    EXPECT_FLOAT_EQ(lateral, 0.0f);
    // Three ranks have two gaps of 4, so row 0 starts 8 from the anchor.
    EXPECT_FLOAT_EQ(depth, 8.0f); // the anchor stands on the last rank

    request.m_Centrada = true;
    CGestorFormaciones::ComputeOffsets(request, 3, 4, lateral, depth);
    EXPECT_FLOAT_EQ(lateral, -15.0f);
    // Centring takes half of the two gaps, 4, and four files 10 apart start at -15.
    EXPECT_FLOAT_EQ(depth, 4.0f);
}

// Two angles come back: the heading that the soldiers face and the one by which the grid is
// turned. They differ only when the previous formation has its last row in front.
TEST(GestorFormacionesLayoutTest, HeadingFollowsTheTravelAndTurnsAboutIntoRange)
{
    CFormacion previous;
    previous.m_Pos = {10.0f, 10.0f};
    FormationLayoutParams request;
    request.m_Pos = {10.0f, 0.0f}; // travelling south
    request.m_Ang = 0.25f;
    request.m_pFormacionPrevia = &previous;
    float heading = 0.0f, turned = 0.0f;
    CGestorFormaciones::ComputeHeading(request, heading, turned);
    // The heading is fixed unless the request says otherwise, so the previous position is ignored
    // here.
    EXPECT_FLOAT_EQ(heading, 0.25f);
    EXPECT_FLOAT_EQ(turned, 0.25f);

    request.m_AngFijo = false;
    CGestorFormaciones::ComputeHeading(request, heading, turned);
    EXPECT_FLOAT_EQ(heading, kPi);
    EXPECT_FLOAT_EQ(turned, kPi);

    // Rear rank first: the grid turns about; a negative result is brought into [0, 2 pi).
    previous.m_FirstFilaFront = false;
    request.m_Pos = {0.0f, 10.0f}; // travelling west
    CGestorFormaciones::ComputeHeading(request, heading, turned);
    // The heading itself is not brought into range, only the turned one: west stays minus a
    // quarter turn, and half a turn more gives plus a quarter.
    EXPECT_FLOAT_EQ(heading, -kHalfPi);
    EXPECT_NEAR(turned, kHalfPi, 1e-5f);
}

// The formation to fill and the previous one are the same object. Resizing clears the spacings, so
// they and the front flag have to be read before the slots are resized.
TEST(GestorFormacionesLayoutTest, SetupTakesThePreviousSpacingsEvenFromItself)
{
    CFormacion formation;
    formation.Resize(2, 3);
    formation.m_SeparacionX = 2.5f;
    formation.m_SeparacionZ = 4.0f;
    formation.m_FirstFilaFront = false;
    FormationLayoutParams request;
    request.m_Tipo = 4;
    request.m_Expandida = true;
    request.m_pFormacion = &formation;
    request.m_pFormacionPrevia = &formation;
    CGestorFormaciones::SetupFormation(request, 3, 10);
    EXPECT_EQ(formation.m_Ubics.size(), 30u);
    EXPECT_EQ(formation.m_Tipo, 4u);
    EXPECT_TRUE(formation.m_Expandida);
    EXPECT_FALSE(formation.m_FirstFilaFront);
    EXPECT_FLOAT_EQ(request.m_SeparacionX, 2.5f);
    EXPECT_FLOAT_EQ(formation.m_SeparacionX, 2.5f);
    EXPECT_FLOAT_EQ(formation.m_SeparacionZ, 4.0f);

    // Spacings of its own are kept; without a previous formation the first rank is the front.
    request.m_pFormacionPrevia = nullptr;
    // With no previous formation to take it from, a spacing of zero stays zero.
    request.m_SeparacionX = 0.0f;
    request.m_SeparacionZ = 1.0f;
    CGestorFormaciones::SetupFormation(request, 1, 1);
    EXPECT_TRUE(formation.m_FirstFilaFront);
    EXPECT_FLOAT_EQ(formation.m_SeparacionX, 0.0f);
    EXPECT_FLOAT_EQ(formation.m_SeparacionZ, 1.0f);
}

TEST_F(GestorFormacionesTest, SnapToUsableSectorTiesGoAgainstTheDirection)
{
    UseGrid(GridFromRows({".W."}, 10.0f));
    // Takes bit 19 out of the troop's terrain flags, which leaves 0x5FFFF from the default
    // 0xDFFFF.
    const uint32_t mask = m_Data.m_uFlagsTipoTerreno & ~0x80000u;
    // From the middle of the wall both sides are equally near: the side against the direction wins.
    for (const float dx : {1.0f, -1.0f})
    {
        // Both borders, at 10 and 20, are 5 away, so only the direction can decide; pointing east
        // gives sector 0 and pointing west gives sector 2.
        TPosMundo point{{15.0f, 5.0f}, m_Map.GetSector(1)};
        m_pGenerator->SnapToUsableSector(point, {dx * 10.0f, 0.0f}, mask, 0.0f);
        EXPECT_EQ(point.sec, m_Map.GetSector(dx > 0.0f ? 0 : 2)) << dx;
    }
    // A short direction becomes the heading's right: heading 0 searches east and west, and ties to the west.
    TPosMundo point{{15.0f, 5.0f}, m_Map.GetSector(1)};
    // The direction (1, 1), about 1.4 long, is too short to be used, and so is the zero vector
    // below. Without this replacement a zero direction would give no line to search along.
    m_pGenerator->SnapToUsableSector(point, {1.0f, 1.0f}, mask, 0.0f);
    EXPECT_EQ(point.sec, m_Map.GetSector(0));
    EXPECT_NEAR(point.pos.x, 10.0f, 0.2f);
    point = {{15.0f, 5.0f}, m_Map.GetSector(1)};
    // With heading pi the right-hand side is west, so a tie now goes to the east.
    m_pGenerator->SnapToUsableSector(point, {0.0f, 0.0f}, mask, kPi);
    EXPECT_EQ(point.sec, m_Map.GetSector(2));
    // Nearer wins over the tie rule.
    point = {{12.0f, 5.0f}, m_Map.GetSector(1)};
    // The west border is 2 away and the east one 8. The tie rule alone would choose the east here,
    // since the direction points west.
    m_pGenerator->SnapToUsableSector(point, {-10.0f, 0.0f}, mask, 0.0f);
    EXPECT_EQ(point.sec, m_Map.GetSector(0));

    // A side that finds nothing keeps the start, which is nearest of all.
    UseGrid(GridFromRows({"WW."}, 10.0f));
    point = {{15.0f, 5.0f}, m_Map.GetSector(1)};
    // The west side has no usable sector, so its result is the start itself at distance 0, which
    // beats the open cell 5 to the east. The point is therefore left inside the obstacle.
    m_pGenerator->SnapToUsableSector(point, {-10.0f, 0.0f}, mask, 0.0f);
    EXPECT_EQ(point.sec, m_Map.GetSector(1));
    EXPECT_FLOAT_EQ(point.pos.x, 15.0f);
}

/// A route east along z = 150: a straight to x = 150, a point, and a straight to x = 250 that ends in an arc.
class GestorFormacionesRouteTest : public GestorFormacionesTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first because it builds the map in which the route's points are
        // looked up.
        GestorFormacionesTest::SetUp();
        // The segments are numbered in the order they are added: 0 is the first straight, 1 the
        // point, 2 the second straight and 3 the arc. The route positions in the tests refer to
        // these numbers.
        m_Route.AddExpanded(MakeStraight(At(m_Map, 30.0f, 150.0f), At(m_Map, 150.0f, 150.0f)), false);
        // A segment without length, which a walk back along the route has to pass without losing
        // distance.
        m_Route.AddExpanded(MakePoint(At(m_Map, 150.0f, 150.0f)), false);
        m_Route.AddExpanded(MakeStraight(At(m_Map, 150.0f, 150.0f), At(m_Map, 250.0f, 150.0f)), false);
        // A quarter turn to the left about (250, 190), ending at (290, 190) heading north.
        m_Route.AddExpanded(MakeArc({250.0f, 190.0f}, 40.0f, kPi, kHalfPi,
                                    m_Map.FindSectorAt({250.0f, 150.0f}),
                                    m_Map.FindSectorAt({290.0f, 190.0f})),
                            false);
    }

    FormationLayoutParams RouteRequest(uint32_t kind, uint32_t soldiers, const TPosTramo& at)
    {
        // The request stores only a pointer to the route position, so it is kept in the fixture;
        // the address of the parameter would be dead after the return. A later call changes it for
        // earlier requests as well.
        m_At = at;
        FormationLayoutParams request = Request(kind, soldiers);
        request.m_pRuta = &m_Route;
        request.m_pPosRuta = &m_At;
        // Wide enough for the ranks of one formation to stand on different segments and in
        // different sectors.
        request.m_SeparacionZ = 60.0f;
        return request;
    }

    CPath m_Route;
    TPosTramo m_At;
};

TEST_F(GestorFormacionesRouteTest, RanksStandAcrossTheRouteOneSpacingApart)
{
    // A column of three: the front rank half way along the second straight, the others 60 and 120 back.
    FormationLayoutParams request = RouteRequest(kFormacionColumna, 3, {2, nullptr, 0.5f});
    // Half of the straight from 150 to 250 is x = 200. The second rank goes back 50 to the point
    // and 10 further into the first straight, to 140, and the third ends at 80.
    m_pGenerator->BuildFormation(request);
    ASSERT_EQ(m_Formation.m_Ubics.size(), 3u);
    const float expected[] = {200.0f, 140.0f, 80.0f};
    for (uint32_t i = 0; i < 3; ++i)
    {
        const sFormUbic& slot = m_Formation.m_Ubics[i];
        EXPECT_NEAR(slot.m_Pos.x, expected[i], 1e-3f) << i;
        EXPECT_NEAR(slot.m_Pos.y, 150.0f, 1e-3f) << i;
        EXPECT_FLOAT_EQ(slot.m_Ang, kHalfPi) << i;
        EXPECT_EQ(slot.m_PosSec, m_Map.FindSectorAt(slot.m_Pos)) << i;
    }
    // The ranks stand in sectors of their own, each fitted against its own sector's outline.
    EXPECT_NE(m_Formation.m_Ubics[1].m_PosSec, m_Formation.m_Ubics[2].m_PosSec);
    // The front rank gives the last segment and the rear rank the first, so the two enclose the
    // stretch of route that the formation covers.
    EXPECT_EQ(m_Formation.m_lastTramo, 2);
    EXPECT_EQ(m_Formation.m_firstTramo, 0);
    EXPECT_FALSE(m_Formation.m_SobreCurva);

    // A rank of three files across the route: facing east, the right hand is south.
    request = RouteRequest(kFormacionLinea1, 3, {0, nullptr, 0.25f});
    // A quarter of the straight from 30 to 150 is x = 60. Slot 0, the left file, is 2 to the north
    // of the route and slot 2 is 2 to the south.
    m_pGenerator->BuildFormation(request);
    ASSERT_EQ(m_Formation.m_Ubics.size(), 3u);
    EXPECT_NEAR(m_Formation.m_Ubics[0].m_Pos.x, 60.0f, 1e-3f);
    EXPECT_NEAR(m_Formation.m_Ubics[0].m_Pos.y, 152.0f, 1e-3f);
    EXPECT_NEAR(m_Formation.m_Ubics[2].m_Pos.y, 148.0f, 1e-3f);
}

TEST_F(GestorFormacionesRouteTest, OneRankRecordsItsSegmentTwiceAndNotesTheCurve)
{
    FormationLayoutParams request = RouteRequest(kFormacionLinea1, 2, {3, nullptr, 0.5f});
    // Set to -1 so that both numbers are seen to be written, although one rank is front and rear
    // at once.
    m_Formation.m_firstTramo = m_Formation.m_lastTramo = -1;
    m_pGenerator->BuildFormation(request);
    ASSERT_EQ(m_Formation.m_Filas, 1u);
    EXPECT_EQ(m_Formation.m_firstTramo, 3);
    EXPECT_EQ(m_Formation.m_lastTramo, 3);
    EXPECT_TRUE(m_Formation.m_SobreCurva);
    // Half way round a left turn from east to north the route heads north-east.
    EXPECT_NEAR(m_Formation.m_Ubics[0].m_Ang, kHalfPi / 2.0f, 1e-4f);

    // Without a route position, or on a route without segments, the ranks stand behind the anchor as usual.
    request = RouteRequest(kFormacionLinea1, 2, {3, nullptr, 0.5f});
    // Both the route and a position on it are needed. Without one of them the two files stand 1 to
    // each side of the anchor, so slot 0 is at x = 149.
    request.m_pPosRuta = nullptr;
    m_pGenerator->BuildFormation(request);
    // The curve mark from the build before is cleared, as the same formation is used again.
    EXPECT_FALSE(m_Formation.m_SobreCurva);
    EXPECT_NEAR(m_Formation.m_Ubics[0].m_Pos.x, 149.0f, 1e-3f);
    const CPath empty;
    request = RouteRequest(kFormacionLinea1, 2, {0, nullptr, 0.0f});
    request.m_pRuta = &empty;
    m_pGenerator->BuildFormation(request);
    EXPECT_NEAR(m_Formation.m_Ubics[0].m_Pos.x, 149.0f, 1e-3f);
    EXPECT_EQ(m_Formation.m_Ubics[0].m_PosSec, request.m_PosSec);
}

TEST_F(GestorFormacionesTest, FactoryCreatesTheGenericGenerator)
{
    // The list of creators is shared by the whole program, so it is emptied before the test to
    // start from a known state and again afterwards to leave nothing for other tests.
    CObjectFactory::ClearCreators();
    RegisterFormationCreators();
    // The generator is asked for by its registered name, with the troop as its parent, as the
    // fixture does with new.
    CProc* generator = CObjectFactory::Create("GF_TROPA_GENERICO", m_pTroop);
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(generator->GetID(), 1u);
    CObjectFactory::ClearCreators();
}
} // namespace
