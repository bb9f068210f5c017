// The kept polygon test against the crossing count it stands in for.
#include "battle/movement/navigation/GroundPlane.h"
#include "battle/movement/navigation/PolygonPointTest2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

using namespace game;

namespace
{
class CShares
{
public:
    explicit CShares(uint32_t uSeed) : m_uState(uSeed) {}
    /// In [0, 1).
    float Next()
    {
        m_uState = m_uState * 1664525u + 1013904223u;
        return static_cast<float>(m_uState >> 8) / 16777216.0f;
    }

private:
    uint32_t m_uState;
};

/// Probes on, beside and between the vertices and edges, on every vertex's height and abscissa, scattered
/// over and around the bounds, and ones that are not numbers.
std::vector<TVector2> Probes(const std::vector<TVector2>& polygon, CShares& shares)
{
    std::vector<TVector2> probes;
    float lowX = polygon.front().x, highX = lowX, lowY = polygon.front().y, highY = lowY;
    for (size_t i = 0; i < polygon.size(); ++i)
    {
        const TVector2 a = polygon[i];
        const TVector2 b = polygon[(i + 1) % polygon.size()];
        lowX = std::fmin(lowX, a.x);
        highX = std::fmax(highX, a.x);
        lowY = std::fmin(lowY, a.y);
        highY = std::fmax(highY, a.y);
        for (const float t : {0.0f, 1e-6f, 0.25f, 0.5f, 0.999999f, shares.Next()})
        {
            const TVector2 on = a + (b - a) * t;
            probes.push_back(on);
            // A few roundings off the outline, where the count may err.
            for (const int ulps : {1, 3, 16, 200})
                for (const float sx : {-1e30f, 0.0f, 1e30f})
                    for (const float sy : {-1e30f, 1e30f})
                    {
                        TVector2 q = on;
                        for (int k = 0; k < ulps; ++k)
                        {
                            q.x = sx == 0.0f ? q.x : std::nextafter(q.x, sx);
                            q.y = std::nextafter(q.y, sy);
                        }
                        probes.push_back(q);
                    }
            for (const float d : {1e-4f, 1e-2f, 0.5f, 3.0f, 20.0f})
                for (const TVector2 step : {TVector2{d, 0}, TVector2{-d, 0}, TVector2{0, d}, TVector2{0, -d}})
                    probes.push_back(on + step);
        }
    }
    const float spanX = highX - lowX + 1.0f, spanY = highY - lowY + 1.0f;
    for (int k = 0; k < 3000; ++k)
        probes.push_back({lowX - spanX * 0.25f + shares.Next() * spanX * 1.5f,
                          lowY - spanY * 0.25f + shares.Next() * spanY * 1.5f});
    for (const TVector2& v : polygon)
        for (int k = 0; k < 30; ++k)
        {
            probes.push_back({lowX - 1.0f + shares.Next() * (spanX + 1.0f), v.y});
            probes.push_back({v.x, lowY - 1.0f + shares.Next() * (spanY + 1.0f)});
        }
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (const TVector2& far : {TVector2{-1e30f, lowY}, TVector2{1e30f, highY}, TVector2{-inf, lowY},
                                TVector2{lowX, inf}, TVector2{nan, lowY}, TVector2{lowX, nan}})
        probes.push_back(far);
    return probes;
}

/// The count over the polygon with the x bounds the deployment read from the zone, first point first.
bool Counted(const std::vector<TVector2>& polygon, const TVector2& p)
{
    float minX = polygon.front().x, maxX = minX;
    for (const TVector2& v : polygon)
    {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
    }
    return PointInPolygon2D(polygon, p, &maxX, &minX);
}

void ExpectSameAnswers(const std::vector<TVector2>& polygon, CShares& shares)
{
    CPolygonPointTest2D test;
    test.Set(polygon);
    for (const TVector2& p : Probes(polygon, shares))
        ASSERT_EQ(test.Contains(p), Counted(polygon, p)) << "at (" << p.x << ", " << p.y << ")";
}

std::vector<TVector2> Moved(std::vector<TVector2> polygon, TVector2 by)
{
    for (TVector2& p : polygon)
        p = p + by;
    return polygon;
}
} // namespace

TEST(PolygonPointTest2DTest, AnswersAsTheCrossingCountOnChosenPolygons)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::vector<TVector2>> polygons = {
        // The sample's and the benchmark's zones, at the origin and far from it.
        {{-900, -400}, {0, -400}, {0, 400}, {-900, 400}},
        {{0, -400}, {500, -400}, {600, 0}, {500, 400}, {0, 400}},
        Moved({{0, -400}, {500, -400}, {600, 0}, {500, 400}, {0, 400}}, {5000, 5000}),
        Moved({{-900, -400}, {0, -400}, {0, 400}, {-900, 400}}, {60000, 90000}),
        {{0, 0}, {0, 10}, {10, 10}, {10, 0}},
        {{0, -1}, {1, 0}, {0, 1}, {-1, 0}},
        {{1, 0}, {2, -1}, {0, -1}},
        {{0, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}},
        {{0, 3}, {2, -3}, {-3, 1}, {3, 1}, {-2, -3}},
        {{0, 0}, {0.5f, 0}, {1, 0}, {1, 1}, {0, 1}},
        {{0, 0}, {1, 0}, {1, 0}, {1, 1}, {0, 1}},
        // Nearly level edges, which the count takes for level.
        {{0, 0}, {10000, 3}, {10000, 500}, {0, 500}},
        {{0, 0}, {10000, 30}, {10000, 500}, {0, 500}},
        {{0, 0}, {1, 0}, {2, 0}},
        {{0, 0}, {1, 0}, {nan, 1}, {0, 1}},
        {{0, 0}, {1, 1}},
        // More edges than the quick answers keep, and a huge zone.
        {{0, 0}, {10, -2}, {20, 0}, {24, 5}, {24, 10}, {20, 15}, {10, 17}, {0, 15}, {-4, 10}, {-4, 5}},
        {{-3e5f, -3e5f}, {3e5f, -3e5f}, {3e5f, 3e5f}, {-3e5f, 3e5f}},
    };
    CShares shares(7u);
    for (const std::vector<TVector2>& polygon : polygons)
        ExpectSameAnswers(polygon, shares);
}

TEST(PolygonPointTest2DTest, AnswersAsTheCrossingCountOnGeneratedPolygons)
{
    // Rectangles turned any way and convex polygons of up to ten vertices on ellipses, both ways round,
    // small and large, near the origin and far from it, some with their coordinates rounded to whole units
    // so that vertices share heights.
    CShares shares(2026u);
    for (int k = 0; k < 300; ++k)
    {
        const float fSize = 1.0f + shares.Next() * (k % 3 == 0 ? 20.0f : 3000.0f);
        const TVector2 centre{(shares.Next() - 0.5f) * 40000.0f, (shares.Next() - 0.5f) * 40000.0f};
        const size_t n = k % 2 == 0 ? 4 : 3 + static_cast<size_t>(shares.Next() * 8.0f);
        const float fStart = shares.Next() * 6.2831853f;
        const float fAspect = 0.2f + shares.Next();
        const bool bClockwise = shares.Next() < 0.5f;
        const bool bRounded = k % 5 == 0;
        std::vector<TVector2> polygon;
        for (size_t i = 0; i < n; ++i)
        {
            const float fTurn = k % 2 == 0 ? static_cast<float>(i) * 1.5707963f
                                           : static_cast<float>(i) * 6.2831853f / static_cast<float>(n);
            const float a = fStart + (bClockwise ? -fTurn : fTurn);
            TVector2 p{centre.x + fSize * std::cos(a), centre.y + fSize * fAspect * std::sin(a)};
            if (bRounded)
                p = {std::round(p.x), std::round(p.y)};
            polygon.push_back(p);
        }
        ExpectSameAnswers(polygon, shares);
    }
}
