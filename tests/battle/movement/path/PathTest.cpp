// The planned path: distances along it, projection, trimming, moving along its segments and smoothing.
#include "battle/movement/path/CPath.h"

#include "NavMapFixtures.h"
#include "battle/movement/navigation/GroundPlane.h"
#include "core/math/Angles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

using namespace game;

namespace
{
// Replaces the route with bare points that have no sector. The points are written straight into
// the path, so ComputeLength has to follow; otherwise m_len would still describe the previous
// route. Expanded and raw segments are left alone, which lets a test combine them with new points.
void SetPoints(CPath& path, std::initializer_list<TVector2> points)
{
    path.m_puntosRuta.clear();
    for (const TVector2& point : points)
        path.m_puntosRuta.push_back({point, nullptr});
    path.ComputeLength();
}

TEST(PathQueryTest, PointAtDistanceAndProjection)
{
    CPath path;
    SetPoints(path, {{0.0f, 0.0f}, {100.0f, 0.0f}, {100.0f, 100.0f}});
    ASSERT_FLOAT_EQ(path.m_len, 200.0f);

    TPosMundo point;
    float fraction = -1.0f;
    int index = -1;
    // The route is two legs of 100, and distance 100 falls exactly on the corner they share. The
    // corner counts as the end of the first leg, index 0 with fraction 1, and not as the start of
    // the second.
    ASSERT_TRUE(path.GetPointAtDistance(100.0f, point, &fraction, &index));
    EXPECT_EQ(point.pos.x, 100.0f);
    EXPECT_EQ(point.pos.y, 0.0f);
    EXPECT_EQ(fraction, 1.0f);
    EXPECT_EQ(index, 0);

    EXPECT_FALSE(path.GetPointAtDistance(210.0f, point));
    float heading = 0.0f;
    // The last argument allows the final leg to be prolonged. 210 is 10 past the end, so the point
    // is (100, 110) and the fraction is 110 / 100 = 1.1, still counted on leg 1. A heading of 0
    // points along positive y.
    ASSERT_TRUE(path.GetPointAtDistance(210.0f, point, &fraction, &index, 0, &heading, true));
    EXPECT_FLOAT_EQ(point.pos.x, 100.0f);
    EXPECT_FLOAT_EQ(point.pos.y, 110.0f);
    EXPECT_FLOAT_EQ(fraction, 1.1f);
    EXPECT_EQ(index, 1);
    EXPECT_FLOAT_EQ(heading, 0.0f);
    EXPECT_FALSE(path.GetPointAtDistance(10.0f, point, nullptr, nullptr, 2))
        << "start index at the last point";

    float distance = 0.0f;
    TVector2 foot{};
    // The point lies 10 to the side of the second leg, so its foot is (100, 50) and the distance
    // along the route is 100 + 50. The index is that of the point ending the leg, here 2, while
    // GetPointAtDistance gives the point starting it, which would be 1.
    path.ProjectPoint({110.0f, 50.0f}, distance, &index, &foot);
    EXPECT_FLOAT_EQ(distance, 150.0f);
    EXPECT_EQ(index, 2);
    EXPECT_FLOAT_EQ(foot.x, 100.0f);
    EXPECT_FLOAT_EQ(foot.y, 50.0f);

    CPath single;
    SetPoints(single, {{5.0f, 5.0f}});
    // A single point has no leg to project on, and the distance is then set to -1. It still held
    // 150 from the projection above, so the value has to be written even in this case.
    single.ProjectPoint({0.0f, 0.0f}, distance);
    EXPECT_EQ(distance, -1.0f);
}

TEST(PathEditTest, AppendKeepExpandedAndSetStraight)
{
    CPath first;
    CPath second;
    SetPoints(first, {{0.0f, 0.0f}, {100.0f, 0.0f}});
    SetPoints(second, {{100.0f, 0.0f}, {100.0f, 50.0f}});
    // The end of the first path and the start of the second coincide, and the shared point is kept
    // once: 2 + 2 points become 3, and the length is 100 + 50.
    first.Append(second);
    EXPECT_EQ(first.m_puntosRuta.size(), 3u);
    EXPECT_FLOAT_EQ(first.m_len, 150.0f);

    CPath path;
    std::vector<TTramoMotor*> six;
    for (int i = 0; i < 6; ++i)
        six.push_back(MakeStraight({{0.0f, float(i)}, nullptr}, {{0.0f, float(i + 1)}, nullptr}));
    // The path now holds these segments, so the checks below only compare addresses from the list
    // and never read a segment through it.
    path.AppendExpanded(six);
    path.AddRaw(MakeStop(), false);
    SetPoints(path, {{0.0f, 0.0f}, {0.0f, 6.0f}});
    // Both bounds are inclusive: 2 to 4 leaves three segments, in their old order. Points, raw
    // segments and length are dropped with the rest, which is why the test fills them first.
    path.KeepExpanded(2, 4, false);
    ASSERT_EQ(path.m_tramosExpandidos.size(), 3u);
    EXPECT_EQ(path.m_tramosExpandidos[0], six[2]);
    EXPECT_EQ(path.m_tramosExpandidos[2], six[4]);
    EXPECT_TRUE(path.m_puntosRuta.empty());
    EXPECT_TRUE(path.m_tramosRaw.empty());
    EXPECT_EQ(path.m_len, 0.0f);

    // 77 matches no length this path could have, so it shows whether SetStraight touches the
    // length. With true, both the length and the expanded segments survive; with false, the length
    // becomes that of the 30-40-50 triangle and the expanded segments go.
    path.m_len = 77.0f;
    path.SetStraight({{0.0f, 0.0f}, nullptr}, {{30.0f, 40.0f}, nullptr}, true);
    EXPECT_EQ(path.m_len, 77.0f);
    EXPECT_EQ(path.m_tramosExpandidos.size(), 3u);
    path.SetStraight({{0.0f, 0.0f}, nullptr}, {{30.0f, 40.0f}, nullptr}, false);
    EXPECT_EQ(path.m_len, 50.0f);
    EXPECT_TRUE(path.m_tramosExpandidos.empty());
}

TEST(PathMoveAlongTest, PastTheLastSegmentStopsAtUnusableGround)
{
    CNavMap map;
    const SNavGridDesc grid = GridFromRows({"...~"});
    BuildGrid(map, grid);
    CPath path;
    int index = 0;
    EXPECT_EQ(path.NextMoving(index, true), nullptr);
    TPosMundo point{{1.0f, 2.0f}, nullptr};
    TPosTramo moved{7, nullptr, 0.5f};
    // With no segments the call still succeeds and writes the position it was given, so the index
    // goes from 7 to 0.
    EXPECT_TRUE(
        path.MoveAlong({0, nullptr, 0.0f}, 100.0f, point, nullptr, MASK_INFANTRY_CAVALRY, map, &moved));
    EXPECT_EQ(moved.idx, 0u) << "an empty list leaves the position where it is";

    path.AddExpanded(MakeStop(), false);
    path.AddExpanded(MakeStraight(At(map, 500.0f, 500.0f), At(map, 1500.0f, 500.0f)), false);
    path.AddExpanded(MakePoint(At(map, 1500.0f, 500.0f)), false);
    float heading = -1.0f;
    // The segment pointer in the position is null, so the index alone picks the segment. Index 1
    // is the straight, since the stop before it takes slot 0, and 400 from its start at x 500
    // gives x 900 in the first cell.
    ASSERT_TRUE(
        path.MoveAlong({1, nullptr, 0.0f}, 400.0f, point, &heading, MASK_INFANTRY_CAVALRY, map, &moved));
    EXPECT_FLOAT_EQ(point.pos.x, 900.0f);
    EXPECT_EQ(point.sec, CellSector(map, grid, 0, 0));
    EXPECT_FLOAT_EQ(heading, kHalfPi);

    // Half of the straight is x 1000, and 800 more is x 1800, 300 beyond its end. The point may
    // leave the route, but the route position stays at the end of the last straight: index 1,
    // lambda 1.
    ASSERT_TRUE(
        path.MoveAlong({1, nullptr, 0.5f}, 800.0f, point, &heading, MASK_INFANTRY_CAVALRY, map, &moved));
    EXPECT_FLOAT_EQ(point.pos.x, 1800.0f) << "carried on past the end along the heading";
    EXPECT_EQ(point.sec, CellSector(map, grid, 1, 0));
    EXPECT_EQ(moved.idx, 1u);
    EXPECT_EQ(moved.lambda, 1.0f);

    // The full distance would reach x 4000, but the fourth cell, from x 3000, is closed to this
    // mask. The call still succeeds, with the point held just short of the border and in the third
    // cell's sector.
    ASSERT_TRUE(
        path.MoveAlong({1, nullptr, 0.5f}, 3000.0f, point, &heading, MASK_INFANTRY_CAVALRY, map, &moved));
    EXPECT_NEAR(point.pos.x, 3000.0f, 0.2f) << "stopped where the deep river starts";
    EXPECT_EQ(point.sec, CellSector(map, grid, 2, 0));
}

TEST(PathMoveAlongTest, GoesBackAcrossShapelessSegments)
{
    CNavMap map;
    const SNavGridDesc grid = GridFromRows({"...."});
    BuildGrid(map, grid);
    CPath path;
    path.AddExpanded(MakePoint(At(map, 500.0f, 500.0f)), false);
    path.AddExpanded(MakeStraight(At(map, 500.0f, 500.0f), At(map, 1500.0f, 500.0f)), false);
    path.AddExpanded(MakeStop(), false);
    path.AddExpanded(MakeStraight(At(map, 1500.0f, 500.0f), At(map, 2500.0f, 500.0f)), false);

    TPosMundo point;
    float heading = -1.0f;
    TPosTramo moved;
    // Lambda 0.5 on segment 3 is x 2000. Going back 700 uses 500 to reach x 1500, skips the stop,
    // and takes the other 200 from the end of segment 1: x 1300, so lambda is 800 / 1000.
    ASSERT_TRUE(
        path.MoveAlong({3, nullptr, 0.5f}, -700.0f, point, &heading, MASK_INFANTRY_CAVALRY, map, &moved));
    EXPECT_FLOAT_EQ(point.pos.x, 1300.0f) << "the stop between the straights has no length";
    EXPECT_EQ(point.sec, CellSector(map, grid, 1, 0));
    EXPECT_FLOAT_EQ(heading, kHalfPi) << "the heading is the route's, not the way moved";
    EXPECT_EQ(moved.idx, 1u);
    EXPECT_FLOAT_EQ(moved.lambda, 0.8f);

    // Moving by nothing still fills in the point, heading and position, so the call also serves to
    // read off where a route position lies.
    ASSERT_TRUE(
        path.MoveAlong({3, nullptr, 0.25f}, 0.0f, point, &heading, MASK_INFANTRY_CAVALRY, map, &moved));
    EXPECT_FLOAT_EQ(point.pos.x, 1750.0f);
    EXPECT_EQ(moved.idx, 3u);
    EXPECT_EQ(moved.lambda, 0.25f);

    struct SSkip
    {
        int index;
        bool forward;
        int expected; // -1: none
    };
    // The search includes the starting index: 1 going forward stays at 1, while the stop at 2
    // leads to 3 or back to 1. An index outside the list, such as 4 or -1, finds nothing, even if
    // a straight lies in the direction of search.
    for (const SSkip& c : {SSkip{2, true, 3}, SSkip{2, false, 1}, SSkip{0, false, -1}, SSkip{1, true, 1},
                           SSkip{4, true, -1}, SSkip{-1, true, -1}})
    {
        int index = c.index;
        const TTramoMotor* found = path.NextMoving(index, c.forward);
        if (c.expected < 0)
        {
            EXPECT_EQ(found, nullptr) << c.index << (c.forward ? " forward" : " backward");
            continue;
        }
        EXPECT_EQ(index, c.expected);
        EXPECT_EQ(found, path.m_tramosExpandidos[static_cast<size_t>(c.expected)]);
    }
    // The slot is cleared after the delete so that no dangling pointer stays in the path. The
    // straight at index 3 is still there, but the walk must not step over an empty slot to reach
    // it.
    delete path.m_tramosExpandidos[2];
    path.m_tramosExpandidos[2] = nullptr;
    int index = 2;
    EXPECT_EQ(path.NextMoving(index, true), nullptr) << "an empty slot ends the walk";
}

TEST(PathSmoothTest, RightAngleGetsACurveUnlessItCrossesForbiddenGround)
{
    for (const bool blocked : {false, true})
    {
        CNavMap map;
        SNavGridDesc grid =
            GridFromRows({"..........", "..........", "..........", "..........", "..........", "..........",
                          "..........", "..........", "..........", ".........."});
        // This is the first cell of the row starting at y 9000, only 20 beyond the corner at y
        // 8980. A curve swinging wide of the corner enters it.
        if (blocked)
            grid.cells[9 * 10].walkable = false;
        BuildGrid(map, grid);
        CPath path;
        path.m_puntosRuta = {At(map, 500.0f, 500.0f), At(map, 500.0f, 8980.0f), At(map, 8500.0f, 8980.0f)};
        path.ComputeLength();
        std::vector<bool> flags;
        ASSERT_TRUE(path.Smooth(flags, 20.0f, 100.0f, 1.0f, 2.0f, map, MASK_INFANTRY_CAVALRY));
        const auto& points = path.m_puntosRuta;
        EXPECT_EQ(points.front().pos.y, 500.0f);
        EXPECT_EQ(points.back().pos.x, 8500.0f);
        const bool curved =
            std::any_of(points.begin(), points.end(), [](const TPosMundo& p) { return p.pos.y > 8981.0f; });
        EXPECT_EQ(curved, !blocked) << (blocked ? "blocked" : "open");
        EXPECT_GT(points.size(), 5u) << "two points inserted on each long stretch";
        // Smoothing moves and adds points, so the stored length must be that of the new polyline
        // and not of the one measured before the call.
        float length = 0.0f;
        for (size_t i = 1; i < points.size(); ++i)
            length += Distance2D(points[i - 1].pos, points[i].pos);
        EXPECT_FLOAT_EQ(path.m_len, length);
    }
}

TEST(PathSmoothTest, NearlyStraightRouteLosesItsMiddlePointAndBadArgumentsChangeNothing)
{
    CNavMap map;
    ASSERT_TRUE(map.BuildRectangle(10000.0f, 10000.0f));
    CPath path;
    // Both legs step by (10, 4500), so the middle point lies on the line between the ends and
    // carries no shape.
    path.m_puntosRuta = {At(map, 500.0f, 500.0f), At(map, 510.0f, 5000.0f), At(map, 520.0f, 9500.0f)};
    std::vector<bool> flags;
    EXPECT_FALSE(path.Smooth(flags, 500.0f, 100.0f, 1.0f, 1.5f, map, MASK_ANY)) << "k2 below twice k1";
    EXPECT_EQ(path.m_puntosRuta.size(), 3u);
    // Exactly twice k1 is accepted, so the limit is inclusive. The check below looks for the old
    // middle point and not for a count, because smoothing may also insert points of its own on
    // long stretches.
    ASSERT_TRUE(path.Smooth(flags, 500.0f, 100.0f, 1.0f, 2.0f, map, MASK_ANY));
    for (const TPosMundo& point : path.m_puntosRuta)
        EXPECT_FALSE(point.pos.x == 510.0f && point.pos.y == 5000.0f);
    EXPECT_EQ(path.m_puntosRuta.front().pos.y, 500.0f);
    EXPECT_EQ(path.m_puntosRuta.back().pos.y, 9500.0f);
}
} // namespace
