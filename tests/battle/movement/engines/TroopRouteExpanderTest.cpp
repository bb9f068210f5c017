// Troop route expansion on a one-sector map: how a route starts, what each corner gets, how many raw
// segments one call expands, and the segments a re-plan keeps.
#include "battle/movement/engines/TroopRouteExpander.h"

#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/path/CPath.h"
#include "battle/movement/path/TTramoMotor.h"
#include "battle/troops/formations/Formacion.h"
#include "core/math/Angles.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace game;

namespace route_expansion_test
{
// Checks BuildExpandedRoute by laying route points by hand, running it, and reading back the
// expanded list, the raw flags and the troop's position. The fixture owns the map, the path and
// the position, and the expansion request holds pointers to them, so results appear in the
// fixture's own members. The map must be built before points are added, because every point stores
// the sector it falls in. Headings are radians measured from +y towards +x, so 0 faces up the map
// and kHalfPi faces along x.
constexpr float kWide = 100.0f;

/// A case's name, spaces and all, as a test name.
template <class T> std::string NamedCase(const testing::TestParamInfo<T>& info)
{
    // GoogleTest needs parameter names that are unique within a suite and free of spaces, so two
    // cases of one table must not share a name. The template works with a case struct that has a
    // name field.
    return CaseNameOf(info.param.name);
}

class TroopRouteExpanderTest : public testing::Test
{
protected:
    // A failed assertion here keeps the test body from running. The longest batch route reaches x
    // = 1000 + 10 * 12000 = 121000, which the 200000 side has to hold.
    void SetUp() override { ASSERT_TRUE(map.BuildRectangle(200000.0f, 20000.0f)); }

    void Route(std::initializer_list<TVector2> points)
    {
        for (const TVector2& point : points)
            path.m_puntosRuta.push_back({point, map.FindSectorAt(point)});
    }
    // Returns a request that points into this fixture, so it can be passed again to continue the
    // same path but must not outlive the test.
    STroopRouteExpansion Expansion(float heading, float radius, bool quickStart, bool initialArc)
    {
        STroopRouteExpansion expansion;
        expansion.path = &path;
        expansion.map = &map;
        expansion.currPos = &position;
        expansion.mask = 0xFFFFF;
        expansion.heading = heading;
        expansion.radius = radius;
        expansion.quickStart = quickStart;
        expansion.initialArc = initialArc;
        return expansion;
    }
    /// The expanded kinds as letters: P point, S straight, A arc, X stop.
    std::string Kinds() const
    {
        std::string kinds;
        // The segment kind is used directly as an index, which ties the letters to the numeric
        // values 0 to 3 in the order P, S, A, X. Renumbering the kinds would change the strings
        // the tests compare.
        for (const TTramoMotor* segment : path.m_tramosExpandidos)
            kinds += "PSAX"[segment->tipoTramo];
        return kinds;
    }
    int ExpandedRaw() const
    {
        int count = 0;
        // Counting starts at 1, so raw entry 0 never adds to the total; a fully expanded route of
        // three points gives 2, and an empty list gives 0.
        for (size_t i = 1; i < path.m_tramosRaw.size(); ++i)
            count += path.m_tramosRaw[i]->estaExpandido ? 1 : 0;
        return count;
    }

    CNavMap map;
    CPath path;
    TPosTramo position;
};

struct SStartCase
{
    const char* name;
    bool quickStart;
    bool initialArc;
    float heading;
    float radius;
    const char* kinds;
};

class RouteStartTest : public TroopRouteExpanderTest, public testing::WithParamInterface<SStartCase>
{
};

TEST_P(RouteStartTest, StartsWithTheExpectedSegments)
{
    const SStartCase& c = GetParam();
    Route({{1000.0f, 1000.0f}, {1000.0f, 4000.0f}});
    ASSERT_TRUE(BuildExpandedRoute(Expansion(c.heading, c.radius, c.quickStart, c.initialArc)));
    EXPECT_EQ(Kinds(), c.kinds);
    // The troop is placed at the beginning of segment 1, past the opening point, whether that
    // segment is a straight, an arc or a stop.
    EXPECT_EQ(position.idx, 1u);
    EXPECT_EQ(position.pTramo, path.m_tramosExpandidos[1]);
    EXPECT_EQ(position.lambda, 0.0f);
    const TTramoMotor& last = *path.m_tramosExpandidos.back();
    EXPECT_EQ(last.posFin.pos.y, 4000.0f) << "the route still ends at its last point";
}

// The leg runs along +y, so kHalfPi means a quarter turn is needed and 0 means none. Quick start
// wins over the arc option in the first case. The fourth case expects a stop although the heading
// already matches, while the last one, with the arc option on and a small radius, expects none.
INSTANTIATE_TEST_SUITE_P(
    Starts, RouteStartTest,
    testing::Values(SStartCase{"quick start skips the arc", true, true, kHalfPi, kWide, "PS"},
                    SStartCase{"turning arc from the heading", false, true, kHalfPi, kWide, "PAS"},
                    SStartCase{"already facing the route", false, true, 0.0f, kWide, "PS"},
                    SStartCase{"without the arc option turns on the spot", false, false, 0.0f, kWide, "PXS"},
                    SStartCase{"narrow troop turns on the spot", false, true, kHalfPi, 0.5f, "PXS"},
                    SStartCase{"narrow troop already facing", false, true, 0.0f, 0.5f, "PS"}),
    NamedCase<SStartCase>);

struct SCornerCase
{
    const char* name;
    float degrees;
    float radius;
    bool quickStart;
    char corner;
};

class RouteCornerTest : public TroopRouteExpanderTest, public testing::WithParamInterface<SCornerCase>
{
};

TEST_P(RouteCornerTest, CornerGetsItsSegment)
{
    const SCornerCase& c = GetParam();
    const float turn = c.degrees * kPi / 180.0f;
    // The second leg is the first one turned clockwise by the case's angle: 30 degrees puts the
    // last point at about (2500, 6598). Heading 0 matches the first leg, so the start adds no turn
    // and the corner's letter is what varies.
    Route({{1000.0f, 1000.0f},
           {1000.0f, 4000.0f},
           {1000.0f + 3000.0f * std::sin(turn), 4000.0f + 3000.0f * std::cos(turn)}});
    ASSERT_TRUE(BuildExpandedRoute(Expansion(0.0f, c.radius, c.quickStart, true)));
    // The std::string is needed so that adding a char appends it; on a bare literal it would move
    // the pointer instead.
    EXPECT_EQ(Kinds(), std::string("PS") + c.corner + "S");
    EXPECT_EQ(ExpandedRaw(), 2);
}

// A tangent arc uses radius * tan(angle / 2) of both legs. At 30 degrees that is about 27 for
// radius 100, but about 5359 for radius 20000, more than the 3000-unit legs. At 100 degrees it is
// about 119, which would fit, so that stop comes from the sharpness of the corner and not from
// lack of room.
INSTANTIATE_TEST_SUITE_P(
    Corners, RouteCornerTest,
    testing::Values(SCornerCase{"gentle corner gets a fillet", 30.0f, kWide, false, 'A'},
                    SCornerCase{"almost straight on gets a point", 1.0f, kWide, false, 'P'},
                    SCornerCase{"sharp corner gets a stop", 100.0f, kWide, false, 'X'},
                    SCornerCase{"sharp corner with quick start", 100.0f, kWide, true, 'P'},
                    SCornerCase{"fillet too big cuts the corner", 30.0f, 20000.0f, false, 'P'},
                    SCornerCase{"narrow troop stops at a corner", 30.0f, 0.5f, false, 'X'}),
    NamedCase<SCornerCase>);

TEST_F(TroopRouteExpanderTest, FilletJoinsItsStraights)
{
    Route({{1000.0f, 1000.0f}, {1000.0f, 4000.0f}, {2500.0f, 6598.0f}});
    ASSERT_TRUE(BuildExpandedRoute(Expansion(0.0f, kWide, false, true)));
    ASSERT_EQ(Kinds(), "PSAS");
    const auto& list = path.m_tramosExpandidos;
    // Both straights must be shortened to the arc's ends rather than meet at the corner; otherwise
    // the troop would jump between segments. The tolerance allows for float rounding.
    EXPECT_NEAR(list[1]->posFin.pos.x, list[2]->inicioCurva.pos.x, 0.01f);
    EXPECT_NEAR(list[1]->posFin.pos.y, list[2]->inicioCurva.pos.y, 0.01f);
    EXPECT_NEAR(list[3]->posInicio.pos.x, list[2]->finCurva.pos.x, 0.01f);
    EXPECT_NEAR(list[3]->posInicio.pos.y, list[2]->finCurva.pos.y, 0.01f);
    EXPECT_TRUE(list[2]->giroDerecha);
}

TEST_F(TroopRouteExpanderTest, StartArcPassesOverPointsInsideItsCircle)
{
    // Facing east, the next point 200 units north lies inside a 500-unit circle turning left.
    Route({{1000.0f, 1000.0f}, {1000.0f, 1200.0f}, {1000.0f, 4000.0f}});
    // The circle's centre is (1000, 1500), so the point at y = 1200 is 300 from it and no arc of
    // radius 500 can lead onto it. The route goes straight to y = 4000 instead, and the skipped
    // leg still counts as expanded.
    ASSERT_TRUE(BuildExpandedRoute(Expansion(kHalfPi, 500.0f, false, true)));
    EXPECT_EQ(Kinds(), "PAS");
    EXPECT_EQ(ExpandedRaw(), 2);
    EXPECT_EQ(path.m_tramosExpandidos.back()->posFin.pos.y, 4000.0f);
}

// Both counts are running totals, so secondCall includes the segments of the first call.
struct SBatchCase
{
    const char* name;
    float length;
    int firstCall;
    int secondCall;
};

class RouteBatchTest : public TroopRouteExpanderTest, public testing::WithParamInterface<SBatchCase>
{
};

TEST_P(RouteBatchTest, ExpandsAFewRawSegmentsPerCall)
{
    const SBatchCase& c = GetParam();
    for (int i = 0; i <= 10; ++i)
    {
        // Alternating y between 1000 and 1001 gives eleven points that are not on one line, and so
        // ten legs with a slight bend between them.
        const TVector2 point{1000.0f + static_cast<float>(i) * c.length, 1000.0f + static_cast<float>(i % 2)};
        path.m_puntosRuta.push_back({point, map.FindSectorAt(point)});
    }
    const STroopRouteExpansion expansion = Expansion(kHalfPi, kWide, true, true);
    ASSERT_TRUE(BuildExpandedRoute(expansion));
    EXPECT_EQ(ExpandedRaw(), c.firstCall);
    ASSERT_TRUE(BuildExpandedRoute(expansion));
    EXPECT_EQ(ExpandedRaw(), c.secondCall);
    // At two legs per call, three more calls finish the route; the remaining ones check that a
    // call on a finished route still succeeds and adds nothing.
    for (int call = 0; call < 10; ++call)
        ASSERT_TRUE(BuildExpandedRoute(expansion));
    EXPECT_EQ(ExpandedRaw(), 10);
    EXPECT_NEAR(path.m_tramosExpandidos.back()->posFin.pos.x, 1000.0f + 10.0f * c.length, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Batches, RouteBatchTest,
                         testing::Values(SBatchCase{"three short ones and the next", 100.0f, 4, 8},
                                         SBatchCase{"two that reach the limit and the next", 6000.0f, 3, 6},
                                         SBatchCase{"one long one and the next", 12000.0f, 2, 4}),
                         NamedCase<SBatchCase>);

TEST_F(TroopRouteExpanderTest, ReplanKeepsTheCoveredSegmentsUpToTheReferencePoint)
{
    path.AddExpanded(MakeStraight({{1000.0f, 1000.0f}, map.FindSectorAt({1000.0f, 1000.0f})},
                                  {{1000.0f, 2000.0f}, map.FindSectorAt({1000.0f, 2000.0f})}),
                     false);
    // The troop is halfway along the old straight, at y = 1500, which is also the first point of
    // the new route. The segment pointer starts null and has to be filled in by the call.
    position = {0, nullptr, 0.5f};
    Route({{1000.0f, 1500.0f}, {1000.0f, 3000.0f}});
    ASSERT_TRUE(BuildExpandedRoute(Expansion(0.0f, kWide, true, true)));
    EXPECT_EQ(Kinds(), "SPS");
    EXPECT_EQ(path.m_tramosExpandidos[0]->posFin.pos.y, 1500.0f);
    EXPECT_EQ(position.idx, 0u);
    EXPECT_EQ(position.pTramo, path.m_tramosExpandidos[0]);
    // The kept straight now ends at y = 1500, so the same place that was 0.5 of the old length is
    // the end of the shortened one.
    EXPECT_EQ(position.lambda, 1.0f);
}

TEST_F(TroopRouteExpanderTest, TurningRadiusFollowsTheFrontage)
{
    CFormacion formation;
    formation.m_SeparacionX = 21.0f;
    formation.m_Columnas = 10;
    EXPECT_FLOAT_EQ(TurningRadius(formation), 160.0f);
    formation.m_Columnas = 1;
    formation.m_SeparacionX = 1.5f;
    // The result is not raised to the minimum, so a narrow formation can be told apart by
    // comparing its radius with kMinTurningRadius.
    EXPECT_LT(TurningRadius(formation), kMinTurningRadius);
}
} // namespace route_expansion_test
