// The ".FNT" bitmap-font file: its fields as plain records, the checked reader and the writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

/// One glyph entry of a page's range, as stored (pixel rectangle inclusive).
struct SFntGlyphEntry
{
    uint16_t uCode = 0;
    int32_t iX0 = 0;
    int32_t iY0 = 0;
    int32_t iX1 = 0;
    int32_t iY1 = 0;
    int32_t iXOffset = 0; ///< pen position to the glyph's left edge
    int32_t iYOffset = 0; ///< glyph top above the bottom of the line
    int32_t iAdvance = 0;
};

struct SFntPage
{
    std::vector<SFntGlyphEntry> vGlyphs;
    /// The page's image file (PNG, TGA, ...). Empty when the file ended before it: such a page and the later
    /// ones have no texture.
    std::vector<uint8_t> vImage;
    bool bImagePresent = false;
};

struct SFntFile
{
    uint32_t uLineHeight = 0;
    uint32_t uPageWidth = 0;
    uint32_t uPageHeight = 0;
    uint32_t uValueA = 0;
    uint32_t uValueB = 0;
    std::vector<SFntPage> vPages;
};

inline constexpr size_t kFntHeaderSize = 53;
inline constexpr size_t kFntGlyphEntrySize = 30;

/// Reads a whole file. False with a reason for a short or inconsistent header or glyph table (a page size of
/// 0, glyph ranges whose counts do not add up to the header's total, more pages than the bytes could hold).
/// Page images that are cut short or missing are not an error: that page and the later ones are marked
/// absent, and the reason says which.
bool ReadFntFile(const uint8_t* pData, size_t uSize, SFntFile& file, std::string* pWhy);
/// The file's bytes; the header's total is the sum of the ranges.
std::vector<uint8_t> WriteFntFile(const SFntFile& file);
