// uiart: writes the pictures a recipe lists as PNG, Targa or uncompressed DDS files; the same recipe always
// gives the same bytes.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_FOPEN_WARNING
#include <stb/stb_image_write.h>

#include "Drawing.h"

namespace
{
using uiart::ParseColour;
using uiart::SColour;

/// A name of the output folder, or of a folder below it: parts joined by "/", none empty, "." or "..".
bool NameInsideFolder(const std::string& name)
{
    if (name.empty() || name.find('\\') != std::string::npos)
        return false;
    size_t uStart = 0;
    while (true)
    {
        const size_t uEnd = name.find('/', uStart);
        const std::string part = name.substr(uStart, uEnd == std::string::npos ? uEnd : uEnd - uStart);
        if (part.empty() || part == "." || part == "..")
            return false;
        if (uEnd == std::string::npos)
            return true;
        uStart = uEnd + 1;
    }
}

uint8_t Mix(uint8_t a, uint8_t b, int32_t i, int32_t n)
{
    return static_cast<uint8_t>((a * (n - i) + b * i) / n);
}

/// The picture's pixels, RGBA, row by row.
bool Paint(const std::string& kind, int32_t w, int32_t h, SColour c1, SColour c2,
           std::vector<uint8_t>& pixels)
{
    pixels.assign(static_cast<size_t>(w) * h * 4, 0);
    for (int32_t y = 0; y < h; ++y)
    {
        for (int32_t x = 0; x < w; ++x)
        {
            SColour c = c1;
            if (kind == "solid")
            {
            }
            else if (kind == "vgradient")
            {
                c = {Mix(c1.r, c2.r, y, h), Mix(c1.g, c2.g, y, h), Mix(c1.b, c2.b, y, h),
                     Mix(c1.a, c2.a, y, h)};
            }
            else if (kind == "frame")
            {
                const bool bEdge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
                c = bEdge ? c1 : c2;
            }
            else if (kind == "lowframe")
            {
                // A frame below a clear band as tall as the campaign map's resource bar, which a window of
                // the whole map screen leaves in sight.
                constexpr int32_t kBand = 32;
                const bool bEdge = x < 2 || y < kBand + 2 || x >= w - 2 || y >= h - 2;
                c = y < kBand ? SColour{0, 0, 0, 0} : bEdge ? c1 : c2;
            }
            else if (kind == "lbar")
            {
                // A bar two pixels wide at the left edge, the rest the second colour: a text caret.
                c = x < 2 ? c1 : c2;
            }
            else if (kind == "tricolour")
            {
                // Three upright stripes, a white one between the two colours: a flag.
                c = x < w / 3 ? c1 : x < 2 * w / 3 ? SColour{255, 255, 255, 255} : c2;
            }
            else if (kind == "bands")
            {
                // Three rows from the first colour at the top to the second at the bottom: the bands of a
                // ground cone, each drawn from its own rows.
                const int32_t iRow = y * 3 / h;
                c = {Mix(c1.r, c2.r, iRow, 2), Mix(c1.g, c2.g, iRow, 2), Mix(c1.b, c2.b, iRow, 2),
                     Mix(c1.a, c2.a, iRow, 2)};
            }
            else if (kind == "cells")
            {
                // A row of square cells as tall as the picture, each with a rim; cell i of n is filled with
                // the first colour from the bottom up to (i + 1) / n of its height: ranks, levels.
                const int32_t iCells = w / h > 0 ? w / h : 1;
                const int32_t iCell = x / h < iCells ? x / h : iCells - 1;
                const int32_t xx = x - iCell * h;
                const bool bRim = xx == 0 || y == 0 || xx == h - 1 || y == h - 1;
                const bool bFilled = (h - y) * iCells <= (iCell + 1) * h;
                c = bRim ? SColour{255, 240, 200, 255} : bFilled ? c1 : c2;
            }
            else if (kind == "buttons")
            {
                // Two faces stacked: released on top, pressed below, each with a one-pixel rim.
                const int32_t iFace = h / 2;
                const int32_t yy = y % iFace;
                const bool bRim = x == 0 || yy == 0 || x == w - 1 || yy == iFace - 1;
                c = y < iFace ? c1 : c2;
                if (bRim)
                    c = {255, 240, 200, 255};
            }
            else if (kind == "disc" || kind == "ring" || kind == "diamond")
            {
                // A province's shape: the first colour inside with a rim of the second near the edge,
                // transparent outside (and, for a ring, in its middle), so that pointers find provinces by
                // the pictures' alpha.
                const float fX = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) * 2.0f - 1.0f;
                const float fY = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * 2.0f - 1.0f;
                const float fReach =
                    kind == "diamond" ? std::fabs(fX) + std::fabs(fY) : std::sqrt(fX * fX + fY * fY);
                if (fReach > 1.0f || (kind == "ring" && fReach < 0.45f))
                    c = {0, 0, 0, 0};
                else if (fReach > 0.9f || (kind == "ring" && fReach < 0.53f))
                    c = c2;
            }
            else if (kind == "puff")
            {
                // A soft round blot for particles: the first colour in the middle shading to the second
                // toward the rim, every channel (alpha too) falling smoothly to nothing there, so that the blot
                // stays round whether particles blend by its alpha or add its colour.
                const float fX = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) * 2.0f - 1.0f;
                const float fY = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) * 2.0f - 1.0f;
                const float fReach = std::min(1.0f, std::sqrt(fX * fX + fY * fY));
                const float fInside = 1.0f - fReach;
                const float fFade = fInside * fInside * (3.0f - 2.0f * fInside);
                const auto iStep = static_cast<int32_t>(fReach * 255.0f);
                const auto faded = [fFade](uint8_t value)
                { return static_cast<uint8_t>(std::lround(static_cast<float>(value) * fFade)); };
                c = {faded(Mix(c1.r, c2.r, iStep, 255)), faded(Mix(c1.g, c2.g, iStep, 255)),
                     faded(Mix(c1.b, c2.b, iStep, 255)), faded(Mix(c1.a, c2.a, iStep, 255))};
            }
            else if (kind == "wedge")
            {
                // A field of view opening upwards from the middle of the bottom edge, a quarter turn wide:
                // the first colour inside with a rim of the second along its sides, transparent outside; the
                // camera marker turns about that corner.
                const float fX = static_cast<float>(x) + 0.5f - static_cast<float>(w) / 2.0f;
                const float fY = static_cast<float>(h) - (static_cast<float>(y) + 0.5f);
                const float fSlope = std::fabs(fX) / std::max(fY, 0.001f) * static_cast<float>(h) /
                                     (static_cast<float>(w) / 2.0f);
                if (fSlope > 1.0f)
                    c = {0, 0, 0, 0};
                else if (fSlope > 0.8f || y < 2)
                    c = c2;
            }
            else if (kind == "needle")
            {
                // A compass needle pointing up: the first colour in the upper half, the second below,
                // narrowing to a point at both ends.
                const int32_t iHalf = h / 2;
                const int32_t iFromEnd = y < iHalf ? y : h - 1 - y;
                const float fWidth =
                    static_cast<float>(w) * static_cast<float>(iFromEnd) / static_cast<float>(iHalf);
                const float fFromAxis =
                    std::fabs(static_cast<float>(x) + 0.5f - static_cast<float>(w) / 2.0f);
                c = fFromAxis * 2.0f > fWidth ? SColour{0, 0, 0, 0} : (y < iHalf ? c1 : c2);
            }
            else if (kind == "sheet")
            {
                // An icon sheet of 86 by 35 cells: each cell's first column and row are grid lines of the
                // second colour; its icon is the first colour lightened by row, with a bar as long as the
                // column number plus one.
                constexpr int32_t kCellWidth = 86;
                constexpr int32_t kCellHeight = 35;
                const int32_t iColumn = x / kCellWidth;
                const int32_t iRow = y / kCellHeight;
                const int32_t cx = x % kCellWidth;
                const int32_t cy = y % kCellHeight;
                if (cx == 0 || cy == 0)
                {
                    c = c2;
                }
                else
                {
                    const int32_t iLight = std::min(iRow, 4);
                    c = {Mix(c1.r, 255, iLight, 6), Mix(c1.g, 255, iLight, 6), Mix(c1.b, 255, iLight, 6),
                         255};
                    if (cy >= 14 && cy < 22 && cx >= 6 && cx < 6 + 12 * (iColumn + 1))
                        c = c2;
                }
            }
            else
            {
                return false;
            }
            uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return true;
}

void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

/// An uncompressed 32-bit DDS file (A8R8G8B8, one level) of RGBA pixels.
std::vector<uint8_t> EncodeDds(int32_t w, int32_t h, const std::vector<uint8_t>& pixels)
{
    constexpr uint32_t kCaps = 0x1, kHeight = 0x2, kWidth = 0x4, kPitch = 0x8, kPixelFormat = 0x1000;
    constexpr uint32_t kRgb = 0x40, kAlphaPixels = 0x1, kTexture = 0x1000;
    std::vector<uint8_t> out = {'D', 'D', 'S', ' '};
    PutU32(out, 124);
    PutU32(out, kCaps | kHeight | kWidth | kPitch | kPixelFormat);
    PutU32(out, static_cast<uint32_t>(h));
    PutU32(out, static_cast<uint32_t>(w));
    PutU32(out, static_cast<uint32_t>(w) * 4);
    for (int i = 0; i < 13; ++i) // depth, level count, 11 reserved words
        PutU32(out, 0);
    PutU32(out, 32);
    PutU32(out, kRgb | kAlphaPixels);
    PutU32(out, 0); // no FourCC
    PutU32(out, 32);
    PutU32(out, 0x00FF0000u);
    PutU32(out, 0x0000FF00u);
    PutU32(out, 0x000000FFu);
    PutU32(out, 0xFF000000u);
    PutU32(out, kTexture);
    for (int i = 0; i < 4; ++i) // caps 2 to 4, reserved
        PutU32(out, 0);
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        out.insert(out.end(), {pixels[i + 2], pixels[i + 1], pixels[i], pixels[i + 3]});
    return out;
}

void WriteToVector(void* context, void* data, int size)
{
    auto* pOut = static_cast<std::vector<uint8_t>*>(context);
    const auto* pBytes = static_cast<const uint8_t*>(data);
    pOut->insert(pOut->end(), pBytes, pBytes + size);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf(
            "usage: uiart <recipe> <output folder>\n"
            "Each recipe line: name width height kind colour colour (RRGGBBAA); kinds: solid, vgradient,\n"
            "frame, lowframe (a frame below a clear band of 32 rows), lbar, buttons, tricolour, bands, cells, disc, ring, diamond (shapes transparent "
            "outside),\n"
            "wedge (a view opening up from the bottom middle), needle, sheet (icon cells of 86 by 35), puff (a\n"
            "soft round blot, the second colour toward its rim, every channel fading out there), drawing FILE...\n"
            "(the shapes of a text beside the recipe, tools/uiart/Drawing.h; 1 and 2 there are the line's "
            "colours; several files: a sheet of equal cells, left to right). Names "
            "ending in .tga are written as Targa, in .dds as uncompressed 32-bit DDS, others as "
            "PNG. Lines starting "
            "with #\n"
            "are comments.\n");
        return 0;
    }
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: uiart <recipe> <output folder> (uiart --help)\n");
        return 2;
    }
    // Plain Targa files: every reader takes them.
    stbi_write_tga_with_rle = 0;
    const std::string recipe = argv[1];
    std::ifstream in(recipe);
    if (!in)
    {
        std::fprintf(stderr, "%s:0: cannot be read\n", recipe.c_str());
        return 1;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[2], error);
    std::string line;
    int iLine = 0;
    int iWritten = 0;
    while (std::getline(in, line))
    {
        ++iLine;
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string name, kind, colour1, colour2;
        int32_t w = 0, h = 0;
        SColour c1{}, c2{};
        if (!(fields >> name >> w >> h >> kind >> colour1 >> colour2) || w <= 0 || h <= 0 || w > 4096 ||
            h > 4096 || !ParseColour(colour1, c1) || !ParseColour(colour2, c2) || !NameInsideFolder(name))
        {
            std::fprintf(stderr, "%s:%d: expected: name width height kind RRGGBBAA RRGGBBAA\n",
                         recipe.c_str(), iLine);
            return 1;
        }
        std::vector<uint8_t> pixels;
        if (kind == "drawing")
        {
            // The shapes' files are named beside the recipe, so that recipes and drawings move together;
            // several files make a sheet, each drawn in its own equal cell, left to right.
            std::vector<std::string> drawings;
            for (std::string drawing; fields >> drawing;)
                drawings.push_back(drawing);
            if (drawings.empty() || w % static_cast<int32_t>(drawings.size()) != 0)
            {
                std::fprintf(stderr, "%s:%d: expected drawing files, as many as divide the width\n",
                             recipe.c_str(), iLine);
                return 1;
            }
            const int32_t iCell = w / static_cast<int32_t>(drawings.size());
            pixels.assign(static_cast<size_t>(w) * h * 4, 0);
            for (int32_t iIndex = 0; iIndex * iCell < w; ++iIndex)
            {
                const std::string& drawing = drawings[static_cast<size_t>(iIndex)];
                const std::filesystem::path source = std::filesystem::path(recipe).parent_path() / drawing;
                std::ifstream shapes(source);
                std::string sFault;
                if (!NameInsideFolder(drawing) || !shapes)
                {
                    std::fprintf(stderr, "%s:%d: drawing \"%s\" cannot be read\n", recipe.c_str(), iLine,
                                 drawing.c_str());
                    return 1;
                }
                const std::string text{std::istreambuf_iterator<char>(shapes), std::istreambuf_iterator<char>()};
                std::vector<uint8_t> cell;
                if (!uiart::PaintDrawing(text, iCell, h, c1, c2, cell, sFault))
                {
                    std::fprintf(stderr, "%s:%s\n", source.string().c_str(), sFault.c_str());
                    return 1;
                }
                for (int32_t y = 0; y < h; ++y)
                    std::copy_n(cell.begin() + static_cast<std::ptrdiff_t>(y) * iCell * 4, iCell * 4,
                                pixels.begin() + (static_cast<std::ptrdiff_t>(y) * w + iIndex * iCell) * 4);
            }
        }
        else if (!Paint(kind, w, h, c1, c2, pixels))
        {
            std::fprintf(stderr, "%s:%d: unknown kind \"%s\"\n", recipe.c_str(), iLine, kind.c_str());
            return 1;
        }
        std::vector<uint8_t> png;
        // A name ending in ".tga" is written as a Targa file, as some definitions name their pictures.
        std::string extension = name.size() > 4 ? name.substr(name.size() - 4) : std::string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        const bool bTarga = extension == ".tga";
        int iEncoded = 1;
        if (extension == ".dds")
            png = EncodeDds(w, h, pixels);
        else
            iEncoded = bTarga ? stbi_write_tga_to_func(&WriteToVector, &png, w, h, 4, pixels.data())
                              : stbi_write_png_to_func(&WriteToVector, &png, w, h, 4, pixels.data(), w * 4);
        if (iEncoded == 0)
        {
            std::fprintf(stderr, "%s:%d: the picture could not be encoded\n", recipe.c_str(), iLine);
            return 1;
        }
        const std::filesystem::path out = std::filesystem::path(argv[2]) / name;
        std::filesystem::create_directories(out.parent_path(), error);
        std::ofstream file(out, std::ios::binary);
        file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        if (!file)
        {
            std::fprintf(stderr, "%s:%d: %s cannot be written\n", recipe.c_str(), iLine,
                         out.string().c_str());
            return 1;
        }
        ++iWritten;
    }
    std::printf("uiart: %d pictures written to %s\n", iWritten, argv[2]);
    return 0;
}
