// The ".FNT" reader and writer: a 53-byte header, one glyph range per page, then the page images.
#include "render/text/FntFile.h"

#include <cstring>

#include "platform/Safeguards.h"

namespace
{
// Parses and builds font files held in memory, with integers stored low byte first. The reader
// moves a bounds-checked cursor through the header, then every page's glyph range, and only then
// the images, because all ranges precede the first image. The writer emits the same sequence
// through the Put helpers, so a change to the field order on one side must be matched on the
// other. The cursor borrows the caller's bytes, which must outlive it.
class CFntCursor
{
public:
    CFntCursor(const uint8_t* pData, size_t uSize) : m_pData(pData), m_uSize(uSize) {}

    // Cannot wrap below zero: the position only moves after a check that enough bytes remain.
    size_t Left() const { return m_uSize - m_uPos; }
    bool Skip(size_t n)
    {
        if (Left() < n)
            return false;
        m_uPos += n;
        return true;
    }
    bool U16(uint16_t& v)
    {
        if (Left() < 2)
            return false;
        v = static_cast<uint16_t>(m_pData[m_uPos] | (m_pData[m_uPos + 1] << 8));
        m_uPos += 2;
        return true;
    }
    // A failed read leaves both the value and the position untouched. Bytes 2C 01 00 00 give 300.
    bool U32(uint32_t& v)
    {
        if (Left() < 4)
            return false;
        v = static_cast<uint32_t>(m_pData[m_uPos]) | static_cast<uint32_t>(m_pData[m_uPos + 1]) << 8 |
            static_cast<uint32_t>(m_pData[m_uPos + 2]) << 16 |
            static_cast<uint32_t>(m_pData[m_uPos + 3]) << 24;
        m_uPos += 4;
        return true;
    }
    bool I32(int32_t& v)
    {
        uint32_t u = 0;
        if (!U32(u))
            return false;
        std::memcpy(&v, &u, 4);
        return true;
    }
    const uint8_t* Here() const { return m_pData + m_uPos; }

private:
    const uint8_t* m_pData;
    size_t m_uSize;
    size_t m_uPos = 0;
};

// Always returns false, so a caller can record the reason and fail in one return statement.
bool FailFont(std::string* pWhy, const std::string& why)
{
    if (pWhy != nullptr)
        *pWhy = why;
    return false;
}

// Keeps only the low 16 bits: 0x1234 goes out as 34 12.
void PutU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutI32(std::vector<uint8_t>& out, int32_t v)
{
    uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    PutU32(out, u);
}
} // namespace

// False means the header or glyph ranges were unusable, and the file may then be partly filled.
// True can still come with a reason in pWhy, when a page image is missing.
bool ReadFntFile(const uint8_t* pData, size_t uSize, SFntFile& file, std::string* pWhy)
{
    file = SFntFile{};
    if (pData == nullptr || uSize < kFntHeaderSize)
        return FailFont(pWhy, "header cut short");
    CFntCursor in(pData, uSize);
    uint32_t uTotal = 0;
    uint32_t uPages = 0;
    // These results go unchecked because the size test above already covers the header: 20 + 16 +
    // 4 + 12 + 1 = 53 bytes.
    in.Skip(20);
    in.U32(file.uLineHeight);
    in.U32(uTotal);
    in.U32(file.uPageWidth);
    in.U32(file.uPageHeight);
    in.Skip(4);
    in.U32(uPages);
    in.U32(file.uValueA);
    in.U32(file.uValueB);
    in.Skip(1);
    if (file.uPageWidth == 0 || file.uPageHeight == 0)
        return FailFont(pWhy, "page size of 0");
    // Every range header takes 8 bytes, every glyph 30: counts the bytes cannot hold are refused before
    // anything is allocated for them.
    if (uPages > in.Left() / 8)
        return FailFont(pWhy, "more pages than the file holds");
    if (uTotal > in.Left() / kFntGlyphEntrySize)
        return FailFont(pWhy, "more glyphs than the file holds");
    file.vPages.resize(uPages);
    uint32_t uRead = 0;
    for (uint32_t p = 0; p < uPages; ++p)
    {
        uint32_t uCount = 0;
        if (!in.Skip(4) || !in.U32(uCount))
            return FailFont(pWhy, "glyph range " + std::to_string(p) + " cut short");
        // The subtraction cannot wrap, since uRead never passes uTotal. With 100 declared and 60
        // read, a count of 41 is refused.
        if (uCount > uTotal - uRead)
            return FailFont(pWhy, "glyph range " + std::to_string(p) + " exceeds the header's glyph count");
        // Still needed after the header checks, which weigh pages and glyphs separately: 300 bytes
        // pass for one page of 10 glyphs, but its range header leaves 292, room for 9.
        if (uCount > in.Left() / kFntGlyphEntrySize)
            return FailFont(pWhy, "glyph range " + std::to_string(p) + " cut short");
        std::vector<SFntGlyphEntry>& glyphs = file.vPages[p].vGlyphs;
        glyphs.resize(uCount);
        for (SFntGlyphEntry& g : glyphs)
        {
            in.U16(g.uCode);
            in.I32(g.iX0);
            in.I32(g.iY0);
            in.I32(g.iX1);
            in.I32(g.iY1);
            in.I32(g.iXOffset);
            in.I32(g.iYOffset);
            in.I32(g.iAdvance);
        }
        uRead += uCount;
    }
    if (uRead != uTotal)
        return FailFont(pWhy, "glyph ranges hold " + std::to_string(uRead) + " glyphs, the header says " +
                                  std::to_string(uTotal));
    if (pWhy != nullptr)
        pWhy->clear();
    for (uint32_t p = 0; p < uPages; ++p)
    {
        uint32_t uBytes = 0;
        if (!in.U32(uBytes) || uBytes > in.Left())
        {
            if (pWhy != nullptr)
                *pWhy = "page image " + std::to_string(p) + " missing";
            // Without this length the next image cannot be located, so later pages stay without
            // images too; the glyphs remain usable.
            break;
        }
        SFntPage& page = file.vPages[p];
        page.vImage.assign(in.Here(), in.Here() + uBytes);
        page.bImagePresent = true;
        in.Skip(uBytes);
    }
    return true;
}

std::vector<uint8_t> WriteFntFile(const SFntFile& file)
{
    // Bytes the reader skips are written as zeros, which keeps the offsets but not the original
    // contents.
    std::vector<uint8_t> out(20, 0);
    uint32_t uTotal = 0;
    for (const SFntPage& page : file.vPages)
        uTotal += static_cast<uint32_t>(page.vGlyphs.size());
    PutU32(out, file.uLineHeight);
    PutU32(out, uTotal);
    PutU32(out, file.uPageWidth);
    PutU32(out, file.uPageHeight);
    PutU32(out, 0);
    PutU32(out, static_cast<uint32_t>(file.vPages.size()));
    PutU32(out, file.uValueA);
    PutU32(out, file.uValueB);
    out.push_back(0);
    for (const SFntPage& page : file.vPages)
    {
        PutU16(out, 0);
        PutU16(out, 0);
        PutU32(out, static_cast<uint32_t>(page.vGlyphs.size()));
        for (const SFntGlyphEntry& g : page.vGlyphs)
        {
            PutU16(out, g.uCode);
            PutI32(out, g.iX0);
            PutI32(out, g.iY0);
            PutI32(out, g.iX1);
            PutI32(out, g.iY1);
            PutI32(out, g.iXOffset);
            PutI32(out, g.iYOffset);
            PutI32(out, g.iAdvance);
        }
    }
    for (const SFntPage& page : file.vPages)
    {
        // A page without an image still gets a length of 0, keeping later images matched to their
        // pages.
        PutU32(out, static_cast<uint32_t>(page.vImage.size()));
        out.insert(out.end(), page.vImage.begin(), page.vImage.end());
    }
    return out;
}
