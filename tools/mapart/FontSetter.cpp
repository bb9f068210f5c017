// The glyphs are laid on one baseline at the font's ascender; a line is as tall as the font's size box.
#include "FontSetter.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <vector>

// Renders one line of text into a buffer of 8-bit coverage. The constructor opens the library and
// then the face, leaving a null pointer for whichever fails; Ok and the destructor go by those
// pointers. Set decodes the text, adds up the advances to size the buffer, then renders each glyph
// at a moving pen. It changes the size and glyph slot of the shared face, so calls on one object
// must not overlap.
struct CFontSetter::SImpl
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

namespace
{
/// The code points of a UTF-8 text; false for a malformed one.
bool DecodeUtf8(const std::string& text, std::vector<uint32_t>& points)
{
    for (size_t i = 0; i < text.size();)
    {
        const auto c = static_cast<uint8_t>(text[i]);
        // The lead byte tells the sequence length; a stray continuation byte such as 0x80 matches
        // no case and gives 0.
        const size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (n == 0 || i + n > text.size())
            return false;
        // The mask keeps the payload bits of the lead byte, 0x1F for two bytes: C3 A9 gives 3,
        // then 3 * 64 + 0x29 = 0xE9.
        uint32_t point = n == 1 ? c : c & (0x7Fu >> n);
        for (size_t k = 1; k < n; ++k)
        {
            const auto next = static_cast<uint8_t>(text[i + k]);
            if ((next >> 6) != 0x2)
                return false;
            point = (point << 6) | (next & 0x3Fu);
        }
        points.push_back(point);
        i += n;
    }
    return true;
}
} // namespace

CFontSetter::CFontSetter(const std::string& fontPath) : m_pImpl(std::make_unique<SImpl>())
{
    if (FT_Init_FreeType(&m_pImpl->library) != 0)
    {
        m_pImpl->library = nullptr;
        return;
    }
    if (FT_New_Face(m_pImpl->library, fontPath.c_str(), 0, &m_pImpl->face) != 0)
        m_pImpl->face = nullptr;
}

CFontSetter::~CFontSetter()
{
    // The face goes first, since FT_Done_FreeType also destroys the faces still open in the
    // library.
    if (m_pImpl->face != nullptr)
        FT_Done_Face(m_pImpl->face);
    if (m_pImpl->library != nullptr)
        FT_Done_FreeType(m_pImpl->library);
}

bool CFontSetter::Ok() const
{
    return m_pImpl->face != nullptr;
}

bool CFontSetter::Set(const std::string& text, int32_t size, SMapArtText& out)
{
    std::vector<uint32_t> points;
    // The order matters: Ok() guards the face that the last test uses.
    if (!Ok() || size <= 0 || size > 512 || !DecodeUtf8(text, points) || points.empty() ||
        FT_Set_Pixel_Sizes(m_pImpl->face, 0, static_cast<FT_UInt>(size)) != 0)
        return false;
    const FT_Size_Metrics& metrics = m_pImpl->face->size->metrics;
    const auto ascender = static_cast<int32_t>(metrics.ascender >> 6);
    // Metrics are in 1/64 pixel and the descender is normally negative, so subtracting adds it:
    // (1216 + 320) >> 6 is 24 rows.
    const auto height = std::max<int32_t>(1, static_cast<int32_t>((metrics.ascender - metrics.descender) >> 6));
    // First the width, from the advances; then the glyphs.
    int32_t width = 0;
    for (const uint32_t point : points)
    {
        if (FT_Load_Char(m_pImpl->face, point, FT_LOAD_DEFAULT) != 0)
            return false;
        width += static_cast<int32_t>(m_pImpl->face->glyph->advance.x >> 6);
    }
    // From here on a failing glyph leaves out partly filled, so it is to be used only when the
    // result is true.
    out.width = std::max<int32_t>(1, width);
    out.height = height;
    out.pixels.assign(static_cast<size_t>(out.width) * static_cast<size_t>(out.height), 0);
    int32_t pen = 0;
    for (const uint32_t point : points)
    {
        if (FT_Load_Char(m_pImpl->face, point, FT_LOAD_RENDER) != 0)
            return false;
        const FT_GlyphSlot glyph = m_pImpl->face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        // The copy below reads rows from the top down, which a negative pitch would reverse. A
        // blank glyph has no rows, so its pixel mode does not matter.
        if (bitmap.pitch < 0 || (bitmap.rows > 0 && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY))
            return false;
        for (uint32_t y = 0; y < bitmap.rows; ++y)
            for (uint32_t x = 0; x < bitmap.width; ++x)
            {
                const int32_t px = pen + glyph->bitmap_left + static_cast<int32_t>(x);
                // bitmap_top counts upwards from the baseline: with ascender 19 and top 14 the
                // glyph starts at row 5.
                const int32_t py = ascender - glyph->bitmap_top + static_cast<int32_t>(y);
                if (px < 0 || py < 0 || px >= out.width || py >= out.height)
                    continue;
                uint8_t& texel = out.pixels[static_cast<size_t>(py) * static_cast<size_t>(out.width) +
                                            static_cast<size_t>(px)];
                // Overlapping glyphs keep the stronger coverage, so a sum cannot overflow the
                // byte.
                texel = std::max(texel, bitmap.buffer[static_cast<size_t>(y) * static_cast<size_t>(bitmap.pitch) + x]);
            }
        pen += static_cast<int32_t>(glyph->advance.x >> 6);
    }
    return true;
}

#include "platform/Safeguards.h"
