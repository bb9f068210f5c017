// make-cursors: draws the sample data's mouse cursor images (32 by 32 RGBA PNG files), the same bytes on
// every run.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace
{
constexpr int kSize = 32;

struct SColour
{
    // There is no alpha here: Draw writes 255 for every pixel it paints.
    uint8_t r, g, b;
};

enum class EShape
{
    Arrow,     ///< the pointer, tip at 0, 0
    Ring,      ///< a ring around the centre
    RingDot,   ///< a ring with a dot in the middle
    Cross,     ///< an X through the centre
    Crosshair, ///< a ring with four ticks
};

struct SCursorImage
{
    const char* pszFile;
    EShape shape;
    SColour colour;
};

constexpr SCursorImage kImages[] = {
    {"flecha.png", EShape::Arrow, {255, 255, 255}},
    {"seleccion.png", EShape::Ring, {255, 220, 60}},
    {"mover.png", EShape::RingDot, {80, 220, 80}},
    {"prohibido.png", EShape::Cross, {230, 50, 40}},
    {"ataque.png", EShape::Crosshair, {230, 60, 40}},
    {"ataque_distancia.png", EShape::Crosshair, {250, 160, 40}},
    {"edificio.png", EShape::RingDot, {90, 160, 250}},
};

/// Inside the arrow's outline (even-odd rule at the pixel's centre).
bool InArrow(double x, double y)
{
    static const double kPoints[][2] = {{0, 0}, {0, 22}, {6, 16}, {10, 25}, {13, 24}, {9, 15}, {16, 15}};
    bool bInside = false;
    const size_t n = sizeof(kPoints) / sizeof(kPoints[0]);
    // j trails i by one and starts at the last point, so the edge that closes the outline is
    // tested too.
    for (size_t i = 0, j = n - 1; i < n; j = i++)
    {
        const double xi = kPoints[i][0], yi = kPoints[i][1], xj = kPoints[j][0], yj = kPoints[j][1];
        // An edge counts only if its ends lie on different sides of y, which also rules out a zero
        // divisor for level edges. For the point (2.5, 5.5), the edge from (16, 15) to (0, 0) is
        // met at x 5.87, to the right, and toggles once; the left side is met at 0 and does not,
        // so the point is inside.
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            bInside = !bInside;
    }
    return bInside;
}

bool InShape(EShape shape, int px, int py)
{
    // Shapes are tested at the pixel's centre, which keeps them symmetric about (16, 16).
    const double x = px + 0.5;
    const double y = py + 0.5;
    const double dx = x - kSize / 2.0;
    const double dy = y - kSize / 2.0;
    const double r = std::sqrt(dx * dx + dy * dy);
    // The band is measured from the image's centre: pixel (26, 16) has dx 10.5 and dy 0.5, so r is
    // about 10.5 and it belongs to the ring.
    const bool bRing = r >= 9.0 && r <= 12.0;
    switch (shape)
    {
    case EShape::Arrow:
        return InArrow(x, y);
    case EShape::Ring:
        return bRing;
    case EShape::RingDot:
        return bRing || r <= 3.0;
    case EShape::Cross:
        // The limit on dx cuts off the ends of both diagonals, so the X stops short of the image's
        // border.
        return (std::fabs(dx - dy) <= 2.5 || std::fabs(dx + dy) <= 2.5) && std::fabs(dx) <= 11.0;
    case EShape::Crosshair:
        // The ticks are two pixels wide, since only offsets of -0.5 and 0.5 pass, and they run
        // through the ring from radius 5 to 15.
        return bRing || ((std::fabs(dx) <= 1.0 || std::fabs(dy) <= 1.0) && r >= 5.0 && r <= 15.0);
    }
    return false;
}

/// The shape in its colour with a one-pixel black outline; everything else transparent.
std::vector<uint8_t> Draw(const SCursorImage& image)
{
    // Starting from zeros makes untouched pixels transparent, and lets the outline be drawn by
    // setting alpha alone.
    std::vector<uint8_t> pixels(kSize * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y)
    {
        for (int x = 0; x < kSize; ++x)
        {
            // Rows are stored one after another, four bytes a pixel: pixel (3, 2) starts at byte
            // (2 * 32 + 3) * 4 = 268.
            uint8_t* p = &pixels[(y * kSize + x) * 4];
            if (InShape(image.shape, x, y))
            {
                p[0] = image.colour.r;
                p[1] = image.colour.g;
                p[2] = image.colour.b;
                p[3] = 255;
                continue;
            }
            // A pixel outside the shape becomes outline when one of its eight neighbours is
            // inside. Neighbours beyond the image are not tested, and the first hit ends both
            // loops.
            bool bEdge = false;
            for (int ny = y - 1; ny <= y + 1 && !bEdge; ++ny)
                for (int nx = x - 1; nx <= x + 1 && !bEdge; ++nx)
                    bEdge = nx >= 0 && ny >= 0 && nx < kSize && ny < kSize && InShape(image.shape, nx, ny);
            if (bEdge)
                p[3] = 255; // black
        }
    }
    return pixels;
}

void PrintHelp()
{
    std::puts(
        "usage: make-cursors --out FOLDER\n"
        "Writes the sample data's cursor images, 32 by 32 RGBA PNG files, into FOLDER (which must exist).\n"
        "The same run always writes the same bytes.");
}
} // namespace

int main(int argc, char** argv)
{
    std::string folder;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--help") == 0)
        {
            PrintHelp();
            return 0;
        }
        // An --out with nothing after it falls through to the error branch.
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc)
            folder = argv[++i];
        else
        {
            std::fprintf(stderr, "make-cursors:0: unknown argument \"%s\" (see --help)\n", argv[i]);
            return 2;
        }
    }
    if (folder.empty())
    {
        std::fputs("make-cursors:0: no --out folder given (see --help)\n", stderr);
        return 2;
    }
    for (const SCursorImage& image : kImages)
    {
        const std::string path = folder + "/" + image.pszFile;
        const std::vector<uint8_t> pixels = Draw(image);
        // The stride is 128 bytes a row. The first failure ends the run with 1, and images written
        // before it stay in the folder.
        if (stbi_write_png(path.c_str(), kSize, kSize, 4, pixels.data(), kSize * 4) == 0)
        {
            std::fprintf(stderr, "%s:0: cannot be written\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
