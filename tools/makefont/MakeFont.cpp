// makefont: renders a TrueType font through FreeType into a ".FNT" bitmap font covering Windows-1252.
#include "render/text/FntFile.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_FOPEN_WARNING
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
constexpr const char* kUsage =
    "usage: makefont [--page SIZE] FONT.ttf PIXEL_HEIGHT OUT.FNT\n"
    "Renders the printable characters of Windows-1252 (32-126, 128-255) of a TrueType font at a pixel "
    "height\n"
    "into white glyphs with coverage as alpha on PNG pages of SIZE by SIZE pixels (default 256), and writes\n"
    "them as a .FNT font. Characters 128-159 are stored under their byte and under their Unicode code.\n";

/// Unicode of the bytes 0x80-0x9F in Windows-1252; 0 where the code page leaves the byte undefined.
constexpr uint16_t kHighControls[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                        0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Only 0x80 to 0x9F need the table; elsewhere Windows-1252 and Unicode agree. Byte 0x80 gives
// 0x20AC, 0xE9 gives itself, and 0x81 gives 0, which main skips.
uint32_t UnicodeOf(uint32_t uByte)
{
    return uByte >= 0x80 && uByte < 0xA0 ? kHighControls[uByte - 0x80] : uByte;
}

// One page being filled: its RGBA pixels, row by row, and the glyphs whose rectangles point into
// them.
struct SPage
{
    std::vector<uint8_t> vRgba;
    std::vector<SFntGlyphEntry> vGlyphs;
};

// The PNG writer's output callback. It appends, so the image comes out whole however many pieces
// it arrives in; pContext is the vector passed to the writer.
void AppendBytes(void* pContext, void* pData, int iSize)
{
    auto* out = static_cast<std::vector<uint8_t>*>(pContext);
    const auto* p = static_cast<const uint8_t*>(pData);
    out->insert(out->end(), p, p + iSize);
}

// Returns 1 so that main can report an error and leave in one statement.
int Fail(const std::string& where, const std::string& what)
{
    std::fprintf(stderr, "%s:0: %s\n", where.c_str(), what.c_str());
    return 1;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args;
    uint32_t uPageSize = 256;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h")
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (a == "--page" && i + 1 < argc)
            uPageSize = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
        else
            args.push_back(a);
    }
    // A page size that is not a number parses as 0 and is refused here.
    if (args.size() != 3 || uPageSize < 16 || uPageSize > 4096)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string& ttf = args[0];
    const long lPixels = std::strtol(args[1].c_str(), nullptr, 10);
    // The lower bound is tested first, so a negative height never reaches the unsigned cast.
    if (lPixels < 4 || lPixels > 256 || static_cast<uint32_t>(lPixels) * 2 > uPageSize)
        return Fail(args[1], "pixel height must be 4 to 256 and at most half the page size");

    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return Fail(ttf, "FreeType cannot start");
    if (FT_New_Face(library, ttf.c_str(), 0, &face) != 0)
    {
        // The library was already started, so it must be closed on this path too.
        FT_Done_FreeType(library);
        return Fail(ttf, "not a font FreeType can read");
    }
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(lPixels));
    // FreeType's metrics are in 64ths of a pixel. The ascender drops its fraction, while the line
    // height is rounded up: 1180 gives (1180 + 63) >> 6 = 19.
    const int iAscender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int iLineHeight = static_cast<int>((face->size->metrics.height + 63) >> 6);

    SFntFile file;
    file.uLineHeight = static_cast<uint32_t>(iLineHeight);
    file.uPageWidth = uPageSize;
    file.uPageHeight = uPageSize;
    std::vector<SPage> pages(1);
    pages[0].vRgba.assign(static_cast<size_t>(uPageSize) * uPageSize * 4, 0);
    // The pen starts one pixel in, and each cell leaves a one-pixel gap after it, so neighbouring
    // glyphs never touch.
    int iPenX = 1;
    int iPenY = 1;
    int iRowHeight = 0;
    for (uint32_t uByte = 32; uByte < 256; ++uByte)
    {
        const uint32_t uCode = UnicodeOf(uByte);
        if (uByte == 127 || uCode == 0)
            continue;
        const FT_UInt uIndex = FT_Get_Char_Index(face, uCode);
        // Index 0 is the font's missing-glyph shape. Such characters, and those that fail to load,
        // are left out of the font without stopping the run.
        if (uIndex == 0 || FT_Load_Glyph(face, uIndex, FT_LOAD_RENDER) != 0)
            continue;
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        // A blank glyph (the space) still takes a one-pixel cell so its rectangle is valid.
        const int iW = bitmap.width > 0 ? static_cast<int>(bitmap.width) : 1;
        const int iH = bitmap.rows > 0 ? static_cast<int>(bitmap.rows) : 1;
        // The cell and its gap must fit. On a 256-pixel page with the pen at 240, a width of 15
        // stays on the row and 16 moves to the next.
        if (iPenX + iW + 1 > static_cast<int>(uPageSize))
        {
            iPenX = 1;
            iPenY += iRowHeight + 1;
            iRowHeight = 0;
        }
        // Tested after the row change, because that may have pushed the pen too low. A full page
        // is left as it is and is not returned to.
        if (iPenY + iH + 1 > static_cast<int>(uPageSize))
        {
            pages.emplace_back();
            pages.back().vRgba.assign(static_cast<size_t>(uPageSize) * uPageSize * 4, 0);
            iPenX = 1;
            iPenY = 1;
            iRowHeight = 0;
        }
        // Taken only after a page may have been added, since growing the vector can move its
        // elements.
        SPage& page = pages.back();
        for (unsigned r = 0; r < bitmap.rows; ++r)
            for (unsigned c = 0; c < bitmap.width; ++c)
            {
                // Rows in FreeType's bitmap are pitch bytes apart, which may differ from the
                // width.
                const uint8_t a = bitmap.buffer[static_cast<ptrdiff_t>(r) * bitmap.pitch + c];
                uint8_t* px = &page.vRgba[(static_cast<size_t>(iPenY + r) * uPageSize + iPenX + c) * 4];
                px[0] = px[1] = px[2] = 255;
                px[3] = a;
            }
        SFntGlyphEntry entry;
        entry.iX0 = iPenX;
        entry.iY0 = iPenY;
        // The right and bottom edges are inclusive: a glyph 12 wide at pen 1 covers columns 1 to
        // 12.
        entry.iX1 = iPenX + iW - 1;
        entry.iY1 = iPenY + iH - 1;
        entry.iXOffset = slot->bitmap_left;
        // Height of the glyph's top above the bottom of the line; the baseline is the ascender below its top.
        entry.iYOffset = iLineHeight - iAscender + slot->bitmap_top;
        // Adding 32 rounds to the nearest pixel: 500 becomes 532 >> 6 = 8.
        entry.iAdvance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
        entry.uCode = static_cast<uint16_t>(uByte);
        page.vGlyphs.push_back(entry);
        // Both entries share one rectangle, so the second code costs no page space. The euro sign
        // is found under 0x80 and 0x20AC.
        if (uCode != uByte)
        {
            entry.uCode = static_cast<uint16_t>(uCode);
            page.vGlyphs.push_back(entry);
        }
        iPenX += iW + 1;
        // The tallest glyph so far decides how far the next row drops.
        if (iH > iRowHeight)
            iRowHeight = iH;
    }
    // FreeType can be closed here because every glyph's coverage has been copied into the pages.
    FT_Done_Face(face);
    FT_Done_FreeType(library);

    for (SPage& page : pages)
    {
        SFntPage out;
        out.vGlyphs = page.vGlyphs;
        out.bImagePresent = true;
        if (stbi_write_png_to_func(AppendBytes, &out.vImage, static_cast<int>(uPageSize),
                                   static_cast<int>(uPageSize), 4, page.vRgba.data(),
                                   static_cast<int>(uPageSize) * 4) == 0)
            return Fail(args[2], "page image cannot be encoded");
        file.vPages.push_back(std::move(out));
    }
    const std::vector<uint8_t> bytes = WriteFntFile(file);
    FILE* pOut = std::fopen(args[2].c_str(), "wb");
    if (pOut == nullptr)
        return Fail(args[2], "cannot be written");
    const size_t uWritten = std::fwrite(bytes.data(), 1, bytes.size(), pOut);
    // fclose runs first in the test, so the file is closed even after a short write, and an error
    // in flushing buffered data is caught as well.
    if (std::fclose(pOut) != 0 || uWritten != bytes.size())
        return Fail(args[2], "cannot be written");
    return 0;
}
