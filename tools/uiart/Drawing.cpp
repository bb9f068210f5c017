// The drawing kind of uiart: shapes read from a text, each covering the pixels its samples fall in.
#include "Drawing.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

namespace uiart
{
namespace
{
// A pixel gets 4 x 4 = 16 samples, so its coverage moves in steps of 1/16.
constexpr int32_t kSamples = 4; ///< per side of a pixel
// Width and height of the frame shapes are given in, whatever the area's size. In an area 50
// pixels wide one pixel spans 2 units.
constexpr float kFrame = 100.0f;

struct SPoint
{
    float x, y;
};

/// Colours in 0..1, alpha not premultiplied.
struct SPaint
{
    float r = 0, g = 0, b = 0, a = 0;
};

SPaint ToPaint(SColour c)
{
    return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

// Straight mix of all four channels: p at t = 0, q at t = 1. The callers keep t within that range.
SPaint Between(const SPaint& p, const SPaint& q, float t)
{
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t, p.a + (q.a - p.a) * t};
}

// Even-odd rule: a ray from p toward greater x flips the answer at each edge it crosses, so parts
// that a polygon covers twice come out as holes. The last corner is joined to the first by
// starting j at the end.
bool InsidePolygon(const std::vector<SPoint>& corners, SPoint p)
{
    bool bInside = false;
    for (size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++)
    {
        const SPoint& a = corners[i];
        const SPoint& b = corners[j];
        // An edge counts only when exactly one end has y above p.y. This skips level edges, which
        // would divide by zero, and counts a corner shared by two edges consistently. For the
        // corners (0,0), (10,0), (0,10) and p = (2,2), only the slanted edge is crossed to the
        // right, at x = 8, so p is inside.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            bInside = !bInside;
    }
    return bInside;
}

float DistanceToSegment(SPoint a, SPoint b, SPoint p)
{
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float fLength2 = dx * dx + dy * dy;
    // t is where p projects onto the line through a and b, 0 at a and 1 at b. A segment without
    // length uses a itself, so such a line is painted as a dot.
    float t = fLength2 > 0.0f ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / fLength2 : 0.0f;
    // Beyond the ends the nearest point is the end itself, which gives lines round caps.
    t = std::clamp(t, 0.0f, 1.0f);
    const float ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

class CCanvas
{
public:
    /// The area's pixels, read from the picture's.
    CCanvas(const std::vector<uint8_t>& pixels, int32_t w, SArea area)
        : m_w(w), m_Area(area), m_Pixels(static_cast<size_t>(area.w) * area.h)
    {
        for (int32_t y = 0; y < area.h; ++y)
            for (int32_t x = 0; x < area.w; ++x)
            {
                // Indexes the whole picture without a check; PaintDrawing has made sure that the
                // area lies inside it.
                const uint8_t* p = &pixels[(static_cast<size_t>(area.y + y) * w + area.x + x) * 4];
                m_Pixels[static_cast<size_t>(y) * area.w + x] = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f,
                                                                 p[3] / 255.0f};
            }
    }

    /// Covers each pixel by the share of its samples inside the shape, in the colour given for its centre.
    void Fill(const std::function<bool(SPoint)>& inside, const std::function<SPaint(SPoint)>& colourAt)
    {
        // Frame units per pixel, separately for each axis, so a circle becomes an oval in an area
        // that is not square.
        const float sx = kFrame / static_cast<float>(m_Area.w), sy = kFrame / static_cast<float>(m_Area.h);
        for (int32_t y = 0; y < m_Area.h; ++y)
            for (int32_t x = 0; x < m_Area.w; ++x)
            {
                int32_t iCovered = 0;
                // Samples sit in the middle of their sub-cells: at 0.125, 0.375, 0.625 and 0.875
                // of the pixel's width and height.
                for (int32_t j = 0; j < kSamples; ++j)
                    for (int32_t i = 0; i < kSamples; ++i)
                        if (inside({(static_cast<float>(x) + (static_cast<float>(i) + 0.5f) / kSamples) * sx,
                                    (static_cast<float>(y) + (static_cast<float>(j) + 0.5f) / kSamples) * sy}))
                            ++iCovered;
                if (iCovered == 0)
                    continue;
                // The centre may itself lie outside the shape when only some samples hit, so
                // colourAt must cope with points just beyond the edge.
                SPaint src = colourAt({(static_cast<float>(x) + 0.5f) * sx, (static_cast<float>(y) + 0.5f) * sy});
                // Coverage acts through alpha: 8 samples of 16 in an opaque colour give alpha 0.5.
                src.a *= static_cast<float>(iCovered) / (kSamples * kSamples);
                Over(m_Pixels[static_cast<size_t>(y) * m_Area.w + x], src);
            }
    }

    // Only the area's pixels are overwritten. Those no shape touched round back to the bytes they
    // were read from.
    void Write(std::vector<uint8_t>& pixels) const
    {
        for (int32_t y = 0; y < m_Area.h; ++y)
            for (int32_t x = 0; x < m_Area.w; ++x)
            {
                const SPaint& p = m_Pixels[static_cast<size_t>(y) * m_Area.w + x];
                const float channels[4] = {p.r, p.g, p.b, p.a};
                uint8_t* out = &pixels[(static_cast<size_t>(m_Area.y + y) * m_w + m_Area.x + x) * 4];
                for (size_t c = 0; c < 4; ++c)
                    out[c] = static_cast<uint8_t>(std::lround(std::clamp(channels[c], 0.0f, 1.0f) * 255.0f));
            }
    }

private:
    // Source-over blending for colours that are not premultiplied: each is weighted by its alpha,
    // then the sum is divided by the resulting alpha. Over a clear pixel fKeep is 0, so the
    // source's colour survives without darkening.
    static void Over(SPaint& dst, const SPaint& src)
    {
        const float fA = src.a + dst.a * (1.0f - src.a);
        if (fA <= 0.0f)
            return;
        const float fKeep = dst.a * (1.0f - src.a);
        dst = {(src.r * src.a + dst.r * fKeep) / fA, (src.g * src.a + dst.g * fKeep) / fA,
               (src.b * src.a + dst.b * fKeep) / fA, fA};
    }

    int32_t m_w;
    SArea m_Area;
    std::vector<SPaint> m_Pixels;
};

// Takes one word, and leaves paint alone on failure. "1" and "2" cannot be mistaken for written
// colours, which need eight digits.
bool ReadColour(std::istream& in, SColour c1, SColour c2, SPaint& paint)
{
    std::string text;
    if (!(in >> text))
        return false;
    SColour c{};
    if (text == "1")
        c = c1;
    else if (text == "2")
        c = c2;
    else if (!ParseColour(text, c))
        return false;
    paint = ToPaint(c);
    return true;
}

/// One line's shape painted; false when the line is not a shape.
bool PaintLine(const std::string& line, SColour c1, SColour c2, CCanvas& canvas)
{
    std::istringstream in(line);
    std::string shape;
    in >> shape;
    SPaint paint, second;
    // Captures by reference because paint is filled in only later, when the line's colour is read.
    const auto solid = [&paint](SPoint) { return paint; };
    float f[5] = {};
    if (shape == "rect" || shape == "gradient")
    {
        if (!(in >> f[0] >> f[1] >> f[2] >> f[3]) || !ReadColour(in, c1, c2, paint) ||
            (shape == "gradient" && !ReadColour(in, c1, c2, second)))
            return false;
        // The two corners may come in either order.
        const float x0 = std::min(f[0], f[2]), x1 = std::max(f[0], f[2]);
        const float y0 = std::min(f[1], f[3]), y1 = std::max(f[1], f[3]);
        // The right and bottom edges are excluded, so rectangles that share an edge never both
        // claim a sample on it.
        const auto inside = [=](SPoint p) { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; };
        if (shape == "rect")
            canvas.Fill(inside, solid);
        else
            canvas.Fill(inside, [&, y0, y1](SPoint p)
                        { return Between(paint, second, y1 > y0 ? std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f) : 0.0f); });
    }
    else if (shape == "ellipse")
    {
        // Radii must be positive, as the test below divides by them.
        if (!(in >> f[0] >> f[1] >> f[2] >> f[3]) || f[2] <= 0.0f || f[3] <= 0.0f || !ReadColour(in, c1, c2, paint))
            return false;
        canvas.Fill(
            [=](SPoint p)
            {
                const float dx = (p.x - f[0]) / f[2], dy = (p.y - f[1]) / f[3];
                return dx * dx + dy * dy <= 1.0f;
            },
            solid);
    }
    else if (shape == "line")
    {
        if (!(in >> f[0] >> f[1] >> f[2] >> f[3] >> f[4]) || f[4] <= 0.0f || !ReadColour(in, c1, c2, paint))
            return false;
        const SPoint a{f[0], f[1]}, b{f[2], f[3]};
        const float fHalf = f[4] / 2.0f;
        canvas.Fill([=](SPoint p) { return DistanceToSegment(a, b, p) <= fHalf; }, solid);
    }
    else if (shape == "polygon")
    {
        if (!ReadColour(in, c1, c2, paint))
            return false;
        std::vector<float> numbers;
        float fNumber = 0.0f;
        while (in >> fNumber)
            numbers.push_back(fNumber);
        // The loop stops at the first failed read; eof tells the line's end from a word that is
        // not a number.
        if (numbers.size() < 6 || numbers.size() % 2 != 0 || !in.eof())
            return false;
        std::vector<SPoint> corners;
        for (size_t i = 0; i < numbers.size(); i += 2)
            corners.push_back({numbers[i], numbers[i + 1]});
        canvas.Fill([&corners](SPoint q) { return InsidePolygon(corners, q); }, solid);
    }
    else
    {
        return false;
    }
    // A leftover word refuses the line even though its shape is already on the canvas; the caller
    // then drops the canvas. After a polygon the stream has already failed, so this read finds
    // nothing.
    std::string rest;
    return !(in >> rest);
}
} // namespace

bool ParseColour(const std::string& text, SColour& colour)
{
    // With exactly eight hex digits stoul cannot throw, and the value fits 32 bits.
    if (text.size() != 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    const unsigned long value = std::stoul(text, nullptr, 16);
    // The casts keep the low byte: FF8000C0 gives 255, 128, 0, 192.
    colour = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
              static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return true;
}

bool PaintDrawing(const std::string& text, int32_t w, int32_t h, SArea area, SColour c1, SColour c2,
                  std::vector<uint8_t>& pixels, std::string& error)
{
    // Comparing with w - area.w avoids the sum area.x + area.w, which could overflow. Passing also
    // implies that w and h are positive, so the size product is sound.
    if (area.w <= 0 || area.h <= 0 || area.x < 0 || area.y < 0 || area.x > w - area.w || area.y > h - area.h ||
        pixels.size() != static_cast<size_t>(w) * h * 4)
    {
        error = "0: the drawing's area is not inside the picture";
        return false;
    }
    CCanvas canvas(pixels, w, area);
    std::istringstream lines(text);
    std::string line;
    int32_t iLine = 0;
    while (std::getline(lines, line))
    {
        // Blank and comment lines count too, so the number matches the text.
        ++iLine;
        const size_t uStart = line.find_first_not_of(" \t\r");
        if (uStart == std::string::npos || line[uStart] == '#')
            continue;
        if (!PaintLine(line, c1, c2, canvas))
        {
            error = std::to_string(iLine) + ": expected rect, gradient, ellipse, line or polygon with its numbers "
                                            "and colours";
            return false;
        }
    }
    // Reached only when every line was read, so a failed drawing leaves the caller's pixels as
    // they were.
    canvas.Write(pixels);
    return true;
}
} // namespace uiart
