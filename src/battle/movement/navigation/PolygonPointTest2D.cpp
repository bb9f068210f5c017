// PointInPolygon2D's answers for many points against one polygon.
#include "battle/movement/navigation/PolygonPointTest2D.h"

#include "battle/movement/navigation/GroundPlane.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game
{
namespace
{
/// Beyond these sizes the margins below no longer dwarf the crossing count's roundings.
constexpr double kLargestCoordinate = 1.0e6;
constexpr double kLargestDiagonal = 1.0e5;
/// The count takes an edge for level when its slope's square is below 1e-6 of its length's: a sloping edge
/// must be clearly steeper.
constexpr double kSteepEnough = 4.0e-6;
/// A probe from a point this far (in diagonals) from a vertex's height is not taken as lying along an edge,
/// and meets a spanning edge well inside it.
constexpr double kHeightMargin = 3.0e-3;
/// A point this far (in diagonals) from an edge's line is on its side whatever the count's roundings.
constexpr double kSideMargin = 1.0e-3;
constexpr double kAbsoluteMargin = 1.0e-5;

double Wide(float f)
{
    return static_cast<double>(f);
}
} // namespace

void CPolygonPointTest2D::Set(std::span<const TVector2> polygon)
{
    m_Polygon.assign(polygon.begin(), polygon.end());
    m_Edges = 0;
    m_Bands = 0;
    const size_t n = polygon.size();
    if (n == 0)
        return;
    m_MinX = m_MaxX = polygon.front().x;
    for (const TVector2& p : polygon)
    {
        m_MinX = std::min(m_MinX, p.x);
        m_MaxX = std::max(m_MaxX, p.x);
    }
    if (n < 3 || n > kMaxEdges)
        return;
    double lowY = Wide(polygon.front().y), highY = lowY, largest = 0.0;
    for (const TVector2& p : polygon)
    {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
        lowY = std::min(lowY, Wide(p.y));
        highY = std::max(highY, Wide(p.y));
        largest = std::max({largest, std::fabs(Wide(p.x)), std::fabs(Wide(p.y))});
    }
    const double width = Wide(m_MaxX) - Wide(m_MinX);
    const double diagonal = std::sqrt(width * width + (highY - lowY) * (highY - lowY));
    if (largest > kLargestCoordinate || diagonal > kLargestDiagonal)
        return;
    const double marginY = kHeightMargin * diagonal + kAbsoluteMargin * (largest + 1.0);
    const double marginSide = kSideMargin * diagonal + kAbsoluteMargin * (largest + 1.0);

    double twiceArea = 0.0;
    for (size_t i = 0; i < n; ++i)
    {
        const TVector2& a = polygon[i];
        const TVector2& b = polygon[i + 1 < n ? i + 1 : 0];
        twiceArea += Wide(a.x) * Wide(b.y) - Wide(a.y) * Wide(b.x);
    }
    const double inward = twiceArea > 0.0 ? 1.0 : -1.0;
    double normalX[kMaxEdges] = {};
    double normalY[kMaxEdges] = {};
    for (size_t i = 0; i < n; ++i)
    {
        const TVector2& a = polygon[i];
        const TVector2& b = polygon[i + 1 < n ? i + 1 : 0];
        const double dx = Wide(b.x) - Wide(a.x);
        const double dy = Wide(b.y) - Wide(a.y);
        const double lengthSquared = dx * dx + dy * dy;
        if (b.y != a.y && !(dy * dy > kSteepEnough * lengthSquared))
            return;
        const double length = std::sqrt(lengthSquared);
        if (!(length > marginSide))
            return;
        normalX[i] = -dy * inward / length;
        normalY[i] = dx * inward / length;
    }
    // Convex and simple: every other vertex lies clearly inside every edge's line.
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
        {
            if (j == i || j == (i + 1 < n ? i + 1 : 0))
                continue;
            const double d = normalX[i] * (Wide(polygon[j].x) - Wide(polygon[i].x)) +
                             normalY[i] * (Wide(polygon[j].y) - Wide(polygon[i].y));
            if (!(d > marginSide))
                return;
        }
    for (size_t i = 0; i < n; ++i)
    {
        m_VertexY[i] = polygon[i].y;
        m_StartX[i] = polygon[i].x;
        m_StartY[i] = polygon[i].y;
        m_NormalX[i] = static_cast<float>(normalX[i]);
        m_NormalY[i] = static_cast<float>(normalY[i]);
    }
    m_LowY = static_cast<float>(lowY);
    m_HighY = static_cast<float>(highY);
    m_MarginY = static_cast<float>(marginY);
    m_MarginSide = static_cast<float>(marginSide);
    m_Edges = n;
    SetBands();
}

void CPolygonPointTest2D::SetBands()
{
    // Between two neighbouring vertex heights, the box whose every point the edges' lines settle as
    // inside; a little farther in than those tests ask, so that their roundings cannot matter.
    m_Bands = 0;
    const double marginY = Wide(m_MarginY) * 1.01;
    const double marginSide = Wide(m_MarginSide) * 1.01;
    // In increasing order, by insertion: at most kMaxEdges of them.
    double heights[kMaxEdges] = {};
    for (size_t i = 0; i < m_Edges; ++i)
    {
        size_t j = i;
        for (; j > 0 && heights[j - 1] > Wide(m_VertexY[i]); --j)
            heights[j] = heights[j - 1];
        heights[j] = Wide(m_VertexY[i]);
    }
    for (size_t b = 0; b + 1 < m_Edges; ++b)
    {
        const double lowY = heights[b] + marginY;
        const double highY = heights[b + 1] - marginY;
        if (!(lowY < highY))
            continue;
        double lowX = Wide(m_MinX);
        double highX = Wide(m_MaxX);
        for (size_t i = 0; i < m_Edges; ++i)
        {
            const double nx = Wide(m_NormalX[i]);
            const double ny = Wide(m_NormalY[i]);
            for (const double y : {lowY, highY})
            {
                // nx·(x − start x) + ny·(y − start y) > margin, for x.
                const double rest = marginSide - ny * (y - Wide(m_StartY[i]));
                if (nx > 0.0)
                    lowX = std::max(lowX, Wide(m_StartX[i]) + rest / nx);
                else if (nx < 0.0)
                    highX = std::min(highX, Wide(m_StartX[i]) + rest / nx);
                else if (!(rest < 0.0))
                    highX = lowX;
            }
        }
        if (!(lowX < highX))
            continue;
        // Kept in floats rounded inwards.
        const auto inward = [](double value, float towards)
        {
            const float kept = static_cast<float>(value);
            return (towards > kept) == (Wide(kept) < value) ? std::nextafter(kept, towards) : kept;
        };
        constexpr float kInf = std::numeric_limits<float>::infinity();
        m_BandLowY[m_Bands] = inward(lowY, kInf);
        m_BandHighY[m_Bands] = inward(highY, -kInf);
        m_BandLowX[m_Bands] = inward(lowX, kInf);
        m_BandHighX[m_Bands] = inward(highX, -kInf);
        ++m_Bands;
    }
}

bool CPolygonPointTest2D::Contains(const TVector2& p) const
{
    if (p.x < m_MinX || p.x > m_MaxX)
        return false;
    for (size_t b = 0; b < m_Bands; ++b)
        if (p.y > m_BandLowY[b] && p.y < m_BandHighY[b] && p.x > m_BandLowX[b] && p.x < m_BandHighX[b])
            return true;
    if (m_Edges != 0 && std::isfinite(p.x) && std::isfinite(p.y))
    {
        float gapY = std::numeric_limits<float>::infinity();
        float nearest = std::numeric_limits<float>::infinity();
        for (size_t i = 0; i < m_Edges; ++i)
        {
            gapY = std::min(gapY, std::fabs(p.y - m_VertexY[i]));
            nearest = std::min(nearest, m_NormalX[i] * (p.x - m_StartX[i]) + m_NormalY[i] * (p.y - m_StartY[i]));
        }
        if (gapY > m_MarginY)
        {
            // Above or below every edge: the probe meets none.
            if (p.y < m_LowY || p.y > m_HighY)
                return false;
            // Inside: the probe meets one edge; outside: none or two.
            if (nearest > m_MarginSide)
                return true;
            if (nearest < -m_MarginSide)
                return false;
        }
    }
    return PointInPolygon2D(m_Polygon, p, &m_MaxX, &m_MinX);
}
} // namespace game

#include "platform/Safeguards.h"
