// Route segments: turning-arc builders, the split at sector borders and stepping along segments.
#include "battle/movement/path/TTramoMotor.h"

#include "NavMapFixtures.h"
#include "battle/movement/navigation/GroundPlane.h"
#include "battle/movement/path/CPath.h"
#include "core/math/Angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

using namespace game;

namespace
{
constexpr float kDeg = kPi / 180.0f;

// One target for an arc leaving the start with heading 0 and radius 100. The target is an offset
// from the start, not a map position.
struct SStartArcCase
{
    std::string name;
    TVector2 target;
    int code;
};

class StartArcTest : public ::testing::TestWithParam<SStartArcCase>
{
};

TEST_P(StartArcTest, GivesItsCode)
{
    CNavMap map;
    ASSERT_TRUE(map.BuildRectangle(4000.0f, 4000.0f));
    const TPosMundo start = At(map, 1000.0f, 1000.0f);
    int code = -1;
    // The builder hands over a new segment, or null for any code but ARCO_OK, and the unique_ptr
    // frees it on either way out of the test.
    std::unique_ptr<TTramoMotor> arc(
        BuildStartArc(start, 0.0f, 100.0f, start.pos + GetParam().target, code, map));
    EXPECT_EQ(code, GetParam().code);
    EXPECT_EQ(arc != nullptr, GetParam().code == ARCO_OK);
    if (!arc)
        return;
    // The arc leaves the start along the heading and ends where the line to the target is tangent.
    EXPECT_NEAR(arc->inicioCurva.pos.x, start.pos.x, 0.01f);
    EXPECT_NEAR(arc->inicioCurva.pos.y, start.pos.y, 0.01f);
    const TVector2 radius = arc->finCurva.pos - arc->centro;
    const TVector2 toTarget = start.pos + GetParam().target - arc->finCurva.pos;
    // Only the length of the line to the target is divided out, so the value is in map units: how
    // far the radius leans along that line. At a tangent point it is zero.
    EXPECT_NEAR(Dot(radius, toTarget) / std::sqrt(Dot(toTarget, toTarget)), 0.0f, 0.05f);
    EXPECT_TRUE(arc->giroDerecha);
    EXPECT_EQ(arc->finCurva.sec, start.sec);
}

// The right-hand circle has its centre at offset (100, 0). The target (100, 50) is 50 from it,
// inside the radius, so no tangent exists. The target (10, -300) is about 313 away and has a
// tangent, but only after more than half a turn, and is refused. The target (300, 300) is about
// 361 away and is reached with a short turn.
INSTANTIATE_TEST_SUITE_P(Codes, StartArcTest,
                         ::testing::Values(SStartArcCase{"StraightOn", {0.0f, 500.0f}, ARCO_DESPRECIABLE},
                                           SStartArcCase{"BehindTheTurn", {10.0f, -300.0f}, ARCO_IMPOSIBLE},
                                           SStartArcCase{"InsideTheCircle", {100.0f, 50.0f}, ARCO_DENTRO},
                                           SStartArcCase{"Fits", {300.0f, 300.0f}, ARCO_OK}),
                         [](const auto& testCase) { return testCase.param.name; });

// One corner to be rounded. Unlike the start arc cases, previous and next are absolute positions,
// and the corner itself is fixed at (0, 1000) by the test.
struct SCornerCase
{
    std::string name;
    TVector2 previous;
    TVector2 next;
    float radius;
    int code;
};

class CornerArcTest : public ::testing::TestWithParam<SCornerCase>
{
};

TEST_P(CornerArcTest, GivesItsCode)
{
    const TPosMundo corner{{0.0f, 1000.0f}, nullptr};
    int code = -1;
    TPosMundo in;
    TPosMundo out;
    // In and out receive the points where the arc leaves the incoming straight and joins the
    // outgoing one. They are filled for a built arc, so they are only read after the null check.
    std::unique_ptr<TTramoMotor> arc(BuildCornerArc({GetParam().previous, nullptr}, corner,
                                                    {GetParam().next, nullptr}, GetParam().radius, code, &in,
                                                    &out));
    EXPECT_EQ(code, GetParam().code);
    EXPECT_EQ(arc != nullptr, GetParam().code == ARCO_OK);
    if (!arc)
        return;
    // A fillet touches both straights at equal distances from the corner.
    EXPECT_NEAR(Distance2D(in.pos, corner.pos), Distance2D(out.pos, corner.pos), 0.01f);
    EXPECT_NEAR(Distance2D(in.pos, arc->centro), GetParam().radius, 0.01f);
    EXPECT_NEAR(arc->inicioCurva.pos.x, in.pos.x, 0.01f);
    EXPECT_NEAR(arc->finCurva.pos.y, out.pos.y, 0.01f);
}

// An arc takes radius * tan(turn / 2) from each straight. At 45 degrees, radius 100 needs about 41
// and fits; radius 5000 needs about 2071, more than either straight has. The right angle would
// need only 100 of its 1000, so it is refused for its angle and not for lack of room. A previous
// point equal to the corner gives no incoming direction.
INSTANTIATE_TEST_SUITE_P(
    Codes, CornerArcTest,
    ::testing::Values(SCornerCase{"StraightOn", {0.0f, 0.0f}, {0.0f, 2000.0f}, 100.0f, ARCO_DESPRECIABLE},
                      SCornerCase{"RightAngle", {0.0f, 0.0f}, {1000.0f, 1000.0f}, 100.0f, ARCO_IMPOSIBLE},
                      SCornerCase{"TooShort", {0.0f, 0.0f}, {100.0f, 1100.0f}, 5000.0f, ARCO_NO_CABE},
                      SCornerCase{
                          "NoLengthBefore", {0.0f, 1000.0f}, {500.0f, 1500.0f}, 100.0f, ARCO_PARALELAS},
                      SCornerCase{"FortyFiveDegrees", {0.0f, 0.0f}, {1000.0f, 2000.0f}, 100.0f, ARCO_OK}),
    [](const auto& testCase) { return testCase.param.name; });

// A map of two columns and three rows. The first string is the row with the highest y, so the
// closed cell spans x 1000 to 2000 and y 2000 to 3000.
struct SSplitMap
{
    CNavMap map;
    SNavGridDesc grid = GridFromRows({".#", "..", ".."});
    SSplitMap() { BuildGrid(map, grid); }
    // SplitBySectors hands out raw pointers that the caller must free. They are wrapped here at
    // once, so a failed assertion in a test does not leak them.
    std::vector<std::unique_ptr<TTramoMotor>> Split(const TTramoMotor& segment, bool& ok)
    {
        std::vector<TTramoMotor*> out;
        ok = SplitBySectors(segment, MASK_INFANTRY_CAVALRY, map, out);
        return {out.begin(), out.end()};
    }
};

std::vector<int> Kinds(const std::vector<std::unique_ptr<TTramoMotor>>& segments)
{
    std::vector<int> kinds;
    for (const auto& segment : segments)
        kinds.push_back(segment->tipoTramo);
    return kinds;
}

TEST(SplitBySectorsTest, StraightIsCutAtEachBorderAndAvoidsATinyLastPiece)
{
    SSplitMap m;
    bool ok = false;
    // The line crosses borders at y 1000 and y 2000, giving three straights with a point segment
    // at each crossing.
    std::unique_ptr<TTramoMotor> across(MakeStraight(At(m.map, 500.0f, 500.0f), At(m.map, 500.0f, 2500.0f)));
    auto pieces = m.Split(*across, ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(Kinds(pieces),
              (std::vector<int>{TRAMO_RECTA, TRAMO_PUNTO, TRAMO_RECTA, TRAMO_PUNTO, TRAMO_RECTA}));
    // The crossing point names the sector being entered and sits 0.1 past the border, so that its
    // position really lies in that sector.
    EXPECT_EQ(pieces[1]->pos.sec, CellSector(m.map, m.grid, 0, 1));
    EXPECT_NEAR(pieces[1]->pos.pos.y, 1000.1f, 0.001f);
    EXPECT_EQ(pieces[4]->posFin.pos.y, 2500.0f);

    // The end is 0.05 past the border, nearer than the 0.1 at which a crossing point would be
    // placed, so a cut would lie beyond the end. The straight stays whole and keeps its exact end.
    std::unique_ptr<TTramoMotor> justOver(
        MakeStraight(At(m.map, 500.0f, 500.0f), At(m.map, 500.0f, 1000.05f)));
    pieces = m.Split(*justOver, ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(Kinds(pieces), (std::vector<int>{TRAMO_RECTA}));
    EXPECT_EQ(pieces[0]->posFin.pos.y, 1000.05f);

    // The line enters the closed cell at x 1000. A refused split gives back no pieces, not even
    // the stretch before the obstacle.
    std::unique_ptr<TTramoMotor> blocked(
        MakeStraight(At(m.map, 500.0f, 2500.0f), At(m.map, 1500.0f, 2500.0f)));
    pieces = m.Split(*blocked, ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(pieces.empty());
}

TEST(SplitBySectorsTest, ArcAcrossTwoBordersBecomesThreeArcsAndTwoPoints)
{
    CNavMap map;
    const SNavGridDesc grid = GridFromRows({"..."});
    BuildGrid(map, grid);
    for (const bool right : {true, false})
    {
        // Angles are measured from positive y, growing towards positive x. With radius 2500 the
        // arc runs between x 250 and x 2750 and peaks at y 500, so it crosses the borders at x
        // 1000 and x 2000. Swapping the sign of the start angle travels it the other way.
        const float from = right ? -30.0f * kDeg : 30.0f * kDeg;
        const TVector2 centre{1500.0f, -2000.0f};
        TSector* first =
            map.FindSectorAt(centre + TVector2{2500.0f * std::sin(from), 2500.0f * std::cos(from)});
        TSector* last =
            map.FindSectorAt(centre + TVector2{-2500.0f * std::sin(from), 2500.0f * std::cos(from)});
        std::unique_ptr<TTramoMotor> arc(MakeArc(centre, 2500.0f, from, -from, first, last));
        ASSERT_EQ(arc->giroDerecha, right);
        std::vector<TTramoMotor*> raw;
        ASSERT_TRUE(SplitBySectors(*arc, MASK_ANY, map, raw));
        std::vector<std::unique_ptr<TTramoMotor>> pieces(raw.begin(), raw.end());
        ASSERT_EQ(Kinds(pieces),
                  (std::vector<int>{TRAMO_ARCO, TRAMO_PUNTO, TRAMO_ARCO, TRAMO_PUNTO, TRAMO_ARCO}))
            << (right ? "right" : "left");
        // Both directions enter the middle cell first; they differ only in the cell entered last,
        // 2 going right and 0 going left.
        EXPECT_EQ(pieces[1]->pos.sec, CellSector(map, grid, right ? 1 : 1, 0));
        EXPECT_EQ(pieces[3]->pos.sec, CellSector(map, grid, right ? 2 : 0, 0));
        EXPECT_EQ(pieces[4]->finCurva.sec, last);
        // The point segments are added as well, so they must carry no angle of their own for the
        // sum to equal the sweep of the whole arc.
        float sweep = 0.0f;
        for (const auto& piece : pieces)
            sweep += piece->varAngulo;
        EXPECT_NEAR(sweep, arc->varAngulo, 1e-4f);
    }

    // Within one sector the arc is copied whole.
    std::unique_ptr<TTramoMotor> inside(MakeArc({1500.0f, 500.0f}, 200.0f, 0.0f, 1.0f,
                                                CellSector(map, grid, 1, 0), CellSector(map, grid, 1, 0)));
    std::vector<TTramoMotor*> raw;
    ASSERT_TRUE(SplitBySectors(*inside, MASK_ANY, map, raw));
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_EQ(raw[0]->anguloFin, 1.0f);
    // The piece is a copy separate from the original, which its unique_ptr still frees, so it
    // needs a delete of its own.
    delete raw[0];
}

TEST(SegmentKindTest, OnlyStraightsAndArcsHaveAShapeAndEachKindNamesItsStartSector)
{
    CNavMap map;
    const SNavGridDesc grid = GridFromRows({"..."});
    BuildGrid(map, grid);
    TSector* first = CellSector(map, grid, 0, 0);
    TSector* second = CellSector(map, grid, 1, 0);
    std::unique_ptr<TTramoMotor> point(MakePoint(At(map, 500.0f, 500.0f)));
    // The straight and the arc run from the second cell to the first, against the order of the
    // cells, so returning the end sector by mistake would be noticed. A stop has no place of its
    // own and gives null.
    std::unique_ptr<TTramoMotor> straight(MakeStraight(At(map, 1500.0f, 500.0f), At(map, 500.0f, 500.0f)));
    std::unique_ptr<TTramoMotor> arc(MakeArc({1000.0f, 500.0f}, 400.0f, kHalfPi, kPi, second, first));
    std::unique_ptr<TTramoMotor> stop(MakeStop());

    EXPECT_FALSE(point->IsLineOrCurve());
    EXPECT_TRUE(straight->IsLineOrCurve());
    EXPECT_TRUE(arc->IsLineOrCurve());
    EXPECT_FALSE(stop->IsLineOrCurve());
    EXPECT_EQ(point->GetStartSector(), first);
    EXPECT_EQ(straight->GetStartSector(), second);
    EXPECT_EQ(arc->GetStartSector(), second);
    EXPECT_EQ(stop->GetStartSector(), nullptr);
}

TEST(AdvanceOnSegmentTest, ExactRemainderEndsTheSegmentAndNoLengthPassesOver)
{
    std::unique_ptr<TTramoMotor> straight(MakeStraight({{0.0f, 0.0f}, nullptr}, {{0.0f, 100.0f}, nullptr}));
    TPosTramo at{0, straight.get(), 0.5f};
    float excess = -1.0f;
    // Half of 100 is left and exactly 50 is asked for. Landing on the end counts as finishing: the
    // result is 0 and lambda is 1, with nothing to carry over.
    EXPECT_EQ(AdvanceOnSegment(at, 50.0f, excess), 0.0f);
    EXPECT_EQ(at.lambda, 1.0f);
    EXPECT_EQ(excess, 0.0f);

    at.lambda = 0.25f;
    TPosMundo point;
    // A quarter plus 25 / 100 leaves the position halfway along, and the result is not zero
    // because the segment is not finished.
    EXPECT_FLOAT_EQ(AdvanceOnSegment(at, 25.0f, excess, &point), 0.5f);
    EXPECT_FLOAT_EQ(point.pos.y, 50.0f);

    // A straight with equal ends and an arc of radius 0 have no length to divide by. Both finish
    // at once with excess 0, so the 10 asked for is not carried over, and their position must
    // still be a number.
    std::unique_ptr<TTramoMotor> still(MakeStraight({{5.0f, 5.0f}, nullptr}, {{5.0f, 5.0f}, nullptr}));
    std::unique_ptr<TTramoMotor> dot(MakeArc({0.0f, 0.0f}, 0.0f, 0.0f, 1.0f, nullptr, nullptr));
    for (TTramoMotor* empty : {still.get(), dot.get()})
    {
        TPosTramo on{0, empty, 0.0f};
        EXPECT_EQ(AdvanceOnSegment(on, 10.0f, excess), 0.0f);
        EXPECT_EQ(on.lambda, 1.0f);
        EXPECT_EQ(excess, 0.0f);
        EXPECT_FALSE(std::isnan(PositionAt(on).pos.x));
    }
}

TEST(AdvanceOnSegmentTest, CarryOverEntersTheNextMovingSegment)
{
    CPath path;
    path.AddExpanded(MakeStraight({{0.0f, 0.0f}, nullptr}, {{0.0f, 100.0f}, nullptr}), false);
    path.AddExpanded(MakePoint({{0.0f, 100.0f}, nullptr}), false);
    path.AddExpanded(MakeStraight({{0.0f, 100.0f}, nullptr}, {{0.0f, 300.0f}, nullptr}), false);
    TPosTramo at{0, path.m_tramosExpandidos[0], 0.8f};
    float excess = 0.0f;
    // This has to come before CarryOver, which needs the excess. From y 80 only 20 is left of the
    // first straight, so 30 of the 50 remains.
    ASSERT_EQ(AdvanceOnSegment(at, 50.0f, excess), 0.0f);
    TPosMundo point;
    float heading = -1.0f;
    // The point segment at index 1 is passed over, and the 30 is spent on the straight of 200:
    // lambda 30 / 200 = 0.15, y 130, with 170 still to go.
    CarryOver(at, excess, path.m_tramosExpandidos, &point, &heading);
    EXPECT_EQ(at.idx, 2u);
    EXPECT_FLOAT_EQ(at.lambda, 0.15f);
    EXPECT_FLOAT_EQ(point.pos.y, 130.0f);
    EXPECT_EQ(heading, 0.0f);
    EXPECT_FLOAT_EQ(RemainingDistance(at, path), 170.0f);
}

TEST(HeadingAtTest, ArcHeadingIsAQuarterTurnFromItsPolarAngle)
{
    for (const float end : {1.0f, -1.0f})
    {
        std::unique_ptr<TTramoMotor> arc(MakeArc({0.0f, 0.0f}, 50.0f, 0.0f, end, nullptr, nullptr));
        const TPosTramo at{0, arc.get(), 0.5f};
        const float polar = 0.5f * end;
        // The direction of travel is square to the radius: a quarter turn ahead of the polar angle
        // when it grows, a quarter turn behind when it shrinks. Halfway to 1 the polar angle is
        // 0.5, so the heading is about 2.07.
        EXPECT_NEAR(AngleDifference(polar, HeadingAt(at)), end > 0.0f ? kHalfPi : -kHalfPi, 1e-5f);
    }
}
} // namespace
