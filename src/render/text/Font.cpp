// Fonts: reading, measuring and laying out texts, the 2-D and 3-D text queues and their overlay pass, text
// meshes.
#include "render/text/Font.h"

#include "core/files/FileSystem.h"
#include "core/files/Stream.h"
#include "core/strings/StrHandle.h"
#include "platform/Log.h"
#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/D3DX9.h"
#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"
#include "render/frame/DrawLists.h"
#include "render/frame/QuadBuffers.h"
#include "render/scene/GrxCamera.h"
#include "render/text/FntFile.h"

#include <algorithm>
#include <cstring>

#include "platform/Safeguards.h"

namespace
{
// Turns font files into glyph tables and page textures, lays strings out as textured quads and
// draws them as pre-transformed screen vertices. A layout either goes into a 2-D or 3-D queue
// shared by the fonts, or is built into a mesh with its own vertex buffer. The overlay pass draws
// the 2-D queue, then projects and draws the 3-D one; drawing leaves both filled until they are
// cleared separately. Quads point at glyphs inside the font, so a font must outlive its queued
// texts, whereas a built mesh has copied the glyph data into vertices. Mesh drawing runs through
// frame hooks, which must be registered first.
struct SScreenVertex
{
    float fX, fY, fZ, fRhw;
    uint32_t uColour;
    float fU, fV;
};
// The struct is written straight into locked buffers, so its size must equal the stride: seven
// 4-byte members, 28 bytes.
static_assert(sizeof(SScreenVertex) == kScreenQuadVertexSize);

// The static lives inside the function, so the queue exists from first use, whatever the start-up
// order of other globals. The reference is mutable: queueing, drawing and clearing share this one
// vector.
std::vector<CGrxTextBatch>& TextQueue()
{
    static std::vector<CGrxTextBatch> s_queue;
    return s_queue;
}

std::vector<CGrxTextBatch3D>& TextQueue3D()
{
    static std::vector<CGrxTextBatch3D> s_queue;
    return s_queue;
}

// Counts code units, not characters, and treats null as an empty text, so measuring and layout
// need no null check of their own.
template <typename TChar> size_t TextLength(const TChar* pszText)
{
    size_t n = 0;
    if (pszText != nullptr)
        while (pszText[n] != 0)
            ++n;
    return n;
}

/// Unsigned code of one narrow byte or wide code unit.
uint32_t CodeOf(char c)
{
    // Plain char may be signed: without the cast, byte 0xE9 would widen to 0xFFFFFFE9 instead of
    // 233 and miss its glyph.
    return static_cast<unsigned char>(c);
}
uint32_t CodeOf(char16_t c)
{
    return c;
}

struct SQuadStyle
{
    float fScale = 1.0f;
    uint32_t uColour = 0;
    bool bShadow = false;
    uint32_t uShadowColour = kQueuedTextShadowColour;
    float fShadowOffset = static_cast<float>(kQueuedTextShadowOffset);
};

/// Depth of the vertices: none (z 0, reciprocal w 1), or each quad's view depth between the near and far
/// distances.
struct SQuadDepth
{
    // The two distances below are read only when this is set.
    bool bDepthTest = false;
    float fNear = 1.0f;
    float fFar = 1000.0f;
};

/// Writes one glyph (after its shadow when there is one); returns the vertices written (4 or 8).
uint32_t WriteGlyphQuad(SScreenVertex* pOut, const SGrxGlyphQuad& quad, const SQuadStyle& style,
                        const SQuadDepth& depth = {})
{
    float z = 0.0f;
    float rhw = 1.0f;
    if (depth.bDepthTest)
    {
        const float d = quad.fDepth;
        const float n = depth.fNear;
        const float f = depth.fFar;
        // Perspective depth, equal to f(d-n) / ((f-n)d). With n = 1 and f = 1000, d = 1 gives 0, d
        // = 2 gives about 0.5005 and d = 1000 gives 1. It needs d other than 0 and n different
        // from f; the 3-D projection drops anchors nearer than the near plane before they get
        // here.
        z = (d * f / (f - n) - n * f / (f - n)) / d;
        rhw = 1.0f / d;
    }
    const SGrxGlyph& g = *quad.pGlyph;
    const float w = style.fScale * g.fWidth;
    const float h = style.fScale * g.fHeight;
    const float x = quad.fX;
    const float y = quad.fY;
    // Corners run top-left, top-right, bottom-right, bottom-left in these four arrays and in the
    // shadow offsets. The shared quad indices depend on one fixed order, so change them together.
    const float aU[4] = {g.fULeft, g.fURight, g.fURight, g.fULeft};
    const float aV[4] = {g.fVTop, g.fVTop, g.fVBottom, g.fVBottom};
    const float aX[4] = {x, x + w, x + w, x};
    const float aY[4] = {y, y, y + h, y + h};
    uint32_t n = 0;
    if (style.bShadow)
    {
        // Moved by the offset and grown by a tenth of it on every side.
        const float u = style.fShadowOffset;
        // With the queued offset of 2, left edges move by 1.8 and right edges by 2.2, so a shadow
        // is 0.4 wider than its glyph. The offset is not multiplied by the text scale.
        const float aDx[4] = {0.9f * u, 1.1f * u, 1.1f * u, 0.9f * u};
        const float aDy[4] = {0.9f * u, 0.9f * u, 1.1f * u, 1.1f * u};
        for (int i = 0; i < 4; ++i)
            pOut[n++] = {aX[i] + aDx[i], aY[i] + aDy[i], z, rhw, style.uShadowColour, aU[i], aV[i]};
    }
    // The glyph follows its shadow in the buffer, so it is drawn on top. SetColour also relies on
    // this order to tell the two apart.
    for (int i = 0; i < 4; ++i)
        pOut[n++] = {aX[i], aY[i], z, rhw, style.uColour, aU[i], aV[i]};
    // The screen scale comes last, so position, glyph size and shadow offset all stretch together.
    const SScreenScale scale = GetScreenScale(EScreenScaleUser::Texts);
    for (uint32_t i = 0; i < n; ++i)
    {
        pOut[i].fX *= scale.fX;
        pOut[i].fY *= scale.fY;
    }
    return n;
}

// DrawBatchList saves and restores these states by position in this array; a further state it
// changes belongs in the list too.
constexpr uint32_t kSavedRenderStates[] = {D3DRS_LIGHTING, D3DRS_FOGENABLE,    D3DRS_CULLMODE,
                                           D3DRS_ZENABLE,  D3DRS_ZWRITEENABLE, D3DRS_FILLMODE};
struct SStageState
{
    uint32_t uStage;
    uint32_t uState;
    uint32_t uValue;
};
constexpr SStageState kTextStageStates[] = {
    {0, D3DTSS_COLOROP, D3DTOP_MODULATE}, {0, D3DTSS_COLORARG1, D3DTA_TEXTURE},
    {0, D3DTSS_COLORARG2, D3DTA_DIFFUSE}, {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE},
    {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
    {1, D3DTSS_COLOROP, D3DTOP_DISABLE},  {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE}};
constexpr size_t kStageStateCount = sizeof(kTextStageStates) / sizeof(kTextStageStates[0]);

/// Sets the eight stage states of textured, vertex-coloured text and blending; restores both on leaving.
class CTextStageScope
{
public:
    // The device must be non-null and outlive the scope, since the destructor uses it again.
    explicit CTextStageScope(IGrxDevice* device) : m_device(device)
    {
        // The old values have to be read before the loop below overwrites them.
        for (size_t i = 0; i < kStageStateCount; ++i)
        {
            const SStageState& s = kTextStageStates[i];
            m_aSaved[i] = device->GetTextureStageState(s.uStage, s.uState);
        }
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1u);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        for (const SStageState& s : kTextStageStates)
            device->SetTextureStageState(s.uStage, s.uState, s.uValue);
    }
    ~CTextStageScope()
    {
        // Blending is switched off here rather than returned to an earlier value, and the two
        // blend factors stay as the constructor set them. Only the stage states go back to what
        // was saved.
        m_device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0u);
        for (size_t i = 0; i < kStageStateCount; ++i)
        {
            const SStageState& s = kTextStageStates[i];
            m_device->SetTextureStageState(s.uStage, s.uState, m_aSaved[i]);
        }
    }
    CTextStageScope(const CTextStageScope&) = delete;
    CTextStageScope& operator=(const CTextStageScope&) = delete;

private:
    IGrxDevice* m_device;
    uint32_t m_aSaved[kStageStateCount] = {};
};

uint32_t VerticesPerQuad(const CGrxTextBatch& batch)
{
    return batch.bShadow ? 8u : 4u;
}

/// Vertices of the run of quads that share the texture of quad (b, q), through the following batches.
uint32_t RunVertices(const std::vector<CGrxTextBatch>& batches, size_t b, size_t q, uint32_t uCapacity)
{
    const uint32_t uTexture = batches[b].run.vQuads[q].uTexture;
    uint32_t n = 0;
    // Only the first batch starts at the given quad; later ones start at 0. A batch without quads
    // is passed over and does not end the run.
    for (; b < batches.size(); ++b, q = 0)
    {
        const std::vector<SGrxGlyphQuad>& quads = batches[b].run.vQuads;
        for (; q < quads.size(); ++q)
        {
            if (quads[q].uTexture != uTexture)
                return std::min(n, uCapacity);
            n += VerticesPerQuad(batches[b]);
            if (n >= uCapacity)
                return uCapacity;
        }
    }
    return n;
}

/// The queued batches drawn with or without depth test, sharing the screen-space dynamic buffer.
void DrawBatchList(const std::vector<CGrxTextBatch>& batches, const SQuadDepth& depth)
{
    IGrxDevice* device = GetGrxDevice();
    CGrxVertexBuffer* pVertices = GetScreenQuadVertices();
    if (device == nullptr || pVertices == nullptr || batches.empty())
        return;
    uint32_t aSaved[std::size(kSavedRenderStates)];
    for (size_t i = 0; i < std::size(kSavedRenderStates); ++i)
        aSaved[i] = device->GetRenderState(kSavedRenderStates[i]);
    device->SetRenderState(D3DRS_LIGHTING, 0u);
    device->SetRenderState(D3DRS_FOGENABLE, 0u);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
    device->SetRenderState(D3DRS_ZWRITEENABLE, 0u);
    // With depth testing, ZENABLE keeps the value the caller had set; depth writes are off in both
    // cases, so texts do not hide one another through the depth buffer.
    if (!depth.bDepthTest)
        device->SetRenderState(D3DRS_ZENABLE, 0u);
    device->SetStreamSource(0, pVertices, 0);
    device->SetFVF(kScreenQuadFvf);
    device->SetIndices(GetScreenQuadIndices());
    {
        CTextStageScope stages(device);
        CGrxDynamicCursor cursor;
        cursor.Init(pVertices);
        SScreenVertex* pOut = nullptr;
        uint32_t uTexture = 0;
        uint32_t uReserved = 0;
        uint32_t uWritten = 0;
        // Submits what has been written so far. The buffer must be unlocked before it is drawn,
        // and the cursor is told the vertices really written, which can be fewer than were
        // reserved. Clearing the pointer makes the next quad reserve again.
        auto flush = [&]
        {
            cursor.Unlock();
            cursor.Written(uWritten);
            device->SetTexture(uTexture, 0);
            cursor.DrawQuads();
            cursor.Align4();
            pOut = nullptr;
            uWritten = 0;
        };
        bool bFailed = false;
        for (size_t b = 0; b < batches.size() && !bFailed; ++b)
        {
            const CGrxTextBatch& batch = batches[b];
            // Shadow colour and offset are not given, so queued texts take the defaults of
            // SQuadStyle.
            const SQuadStyle style{batch.fScale, batch.uColour, batch.bShadow};
            const uint32_t uPer = VerticesPerQuad(batch);
            for (size_t q = 0; q < batch.run.vQuads.size(); ++q)
            {
                const SGrxGlyphQuad& quad = batch.run.vQuads[q];
                if (pOut == nullptr || quad.uTexture != uTexture || uWritten + uPer > uReserved)
                {
                    // The pending quads must go out before uTexture changes, because flush binds
                    // whatever it holds.
                    if (pOut != nullptr)
                        flush();
                    uTexture = quad.uTexture;
                    uReserved = RunVertices(batches, b, q, cursor.Capacity());
                    pOut = static_cast<SScreenVertex*>(cursor.Reserve(uReserved));
                    if (pOut == nullptr)
                    {
                        // A failed reservation drops the remaining quads and ends both loops. The
                        // pointer is null then, so the final flush is skipped, but the states are
                        // still restored.
                        bFailed = true;
                        break;
                    }
                }
                uWritten += WriteGlyphQuad(pOut + uWritten, quad, style, depth);
            }
        }
        // Sends the last run, which no texture change has flushed.
        if (pOut != nullptr)
            flush();
    }
    for (size_t i = 0; i < std::size(kSavedRenderStates); ++i)
        device->SetRenderState(kSavedRenderStates[i], aSaved[i]);
}

void Log(const std::string& line)
{
    platform::LogLine(line.c_str());
}
} // namespace

// Reads the whole file into memory and leaves the parsing to LoadFromBytes. An empty file skips
// the read and is judged there as zero bytes.
CFont* CFont::Load(const char* pszFile)
{
    CStream* pStream = pszFile != nullptr ? FileOpen(pszFile, FILE_MODE_READ) : nullptr;
    if (pStream == nullptr)
        return nullptr;
    std::vector<uint8_t> bytes(pStream->Size());
    const auto iWanted = static_cast<int32_t>(bytes.size());
    const int32_t iRead = bytes.empty() ? 0 : pStream->Read(bytes.data(), iWanted);
    // Released before the length check, so the failure path does not leak the stream.
    pStream->Release();
    if (iRead != iWanted)
    {
        Log(std::string("font: \"") + pszFile + "\" could not be read");
        return nullptr;
    }
    return LoadFromBytes(pszFile, bytes.data(), bytes.size());
}

CFont* CFont::LoadFromBytes(const char* pszName, const uint8_t* pData, size_t uSize)
{
    const std::string name = pszName != nullptr ? pszName : "";
    SFntFile file;
    std::string why;
    if (!ReadFntFile(pData, uSize, file, &why))
    {
        Log("font: \"" + name + "\" refused: " + why);
        return nullptr;
    }
    // A reason after a successful read means page images are missing or cut short; the font is
    // still built and can measure text.
    if (!why.empty())
        Log("font: \"" + name + "\": " + why);
    auto* pFont = new CFont;
    pFont->m_sName = name;
    pFont->m_fLineHeight = static_cast<float>(file.uLineHeight);
    pFont->m_uValueA = file.uValueA;
    pFont->m_uValueB = file.uValueB;
    if (!pFont->m_glyphMap.Init())
    {
        pFont->Release();
        return nullptr;
    }
    size_t uTotal = 0;
    for (const SFntPage& page : file.vPages)
        uTotal += page.vGlyphs.size();
    // Reserved whole first: the map holds pointers into the vector.
    pFont->m_vGlyphs.reserve(uTotal);
    const auto fTexW = static_cast<float>(file.uPageWidth);
    const auto fTexH = static_cast<float>(file.uPageHeight);
    uint64_t uWidthSum = 0;
    bool bFirst = true;
    for (size_t p = 0; p < file.vPages.size(); ++p)
    {
        for (const SFntGlyphEntry& e : file.vPages[p].vGlyphs)
        {
            SGrxGlyph g;
            g.uPage = static_cast<uint32_t>(p);
            g.fULeft = static_cast<float>(e.iX0) / fTexW;
            g.fVTop = static_cast<float>(e.iY0) / fTexH;
            // The stored rectangle is inclusive, so the right edge lies one past iX1: 10 to 17 on
            // a 256-wide page gives U from 10/256 to 18/256 and a width of 8. The 64-bit step
            // keeps the + 1 from overflowing at the largest int32_t.
            g.fURight = static_cast<float>(static_cast<int64_t>(e.iX1) + 1) / fTexW;
            g.fVBottom = static_cast<float>(static_cast<int64_t>(e.iY1) + 1) / fTexH;
            const int64_t iWidth = static_cast<int64_t>(e.iX1) - e.iX0 + 1;
            g.fWidth = static_cast<float>(iWidth);
            g.fHeight = static_cast<float>(static_cast<int64_t>(e.iY1) - e.iY0 + 1);
            g.fXOffset = static_cast<float>(e.iXOffset);
            g.fYOffset = static_cast<float>(e.iYOffset);
            g.fAdvance = static_cast<float>(e.iAdvance);
            uWidthSum += static_cast<uint64_t>(iWidth);
            // The first glyph sets the maximum instead of competing with the default 0, so offsets
            // of -3 and -1 give -1.
            pFont->m_iLargestXOffset = bFirst ? e.iXOffset : std::max(pFont->m_iLargestXOffset, e.iXOffset);
            pFont->m_iLargestYOffset = bFirst ? e.iYOffset : std::max(pFont->m_iLargestYOffset, e.iYOffset);
            bFirst = false;
            pFont->m_vGlyphs.push_back(g);
            pFont->m_glyphMap.Insert(e.uCode, &pFont->m_vGlyphs.back(), false);
        }
    }
    // Integer division drops the fraction: widths 8 and 9 average to 8. The check avoids dividing
    // by zero in a font without glyphs.
    if (uTotal != 0)
        pFont->m_uAverageGlyphWidth = static_cast<uint32_t>(uWidthSum / uTotal);
    // Pages start at texture 0, and loading stops at the first image that is absent or fails, so
    // that page and the later ones keep 0. Their glyphs still have metrics and are still laid out.
    pFont->m_vPages.assign(file.vPages.size(), 0);
    for (size_t p = 0; p < file.vPages.size(); ++p)
    {
        const SFntPage& page = file.vPages[p];
        if (!page.bImagePresent)
            break;
        const uint32_t uTexture = GetTextureCache().LoadFromMemory(
            page.vImage.data(), static_cast<uint32_t>(page.vImage.size()), D3DX_DEFAULT, D3DX_DEFAULT,
            D3DX_DEFAULT, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, nullptr);
        if (uTexture == 0)
            break;
        pFont->m_vPages[p] = uTexture;
    }
    return pFont;
}

CFont::~CFont()
{
    for (uint32_t uTexture : m_vPages)
        if (uTexture != 0)
            GetTextureCache().Release(uTexture);
}

// Sums advances, skipping codes below 20 and codes without a glyph. A line break adds nothing and
// does not restart the sum, so two lines of 30 and 50 measure 80, where Layout would report its
// widest line.
template <typename TChar> float CFont::Width(const TChar* pszText, float fScale) const
{
    float fSum = 0.0f;
    for (size_t i = 0, n = TextLength(pszText); i < n; ++i)
    {
        const uint32_t c = CodeOf(pszText[i]);
        if (c < 20)
            continue;
        if (const SGrxGlyph* g = FindGlyph(c))
            fSum += g->fAdvance;
    }
    return fScale * fSum;
}

float CFont::GetTextWidth(const char* pszText, float fScale) const
{
    return Width(pszText, fScale);
}

float CFont::GetTextWidthW(const char16_t* pszText, float fScale) const
{
    return Width(pszText, fScale);
}

float CFont::GetTextWidth(const StrHandle& hText, float fScale) const
{
    // A handle holds either wide or narrow text, and the matching form must be read so that code
    // units map to the right glyphs.
    if (StrHandleIsWide(hText.Id()))
        return Width(StrHandleGetTextW(hText.Id()), fScale);
    return Width(hText.Text(), fScale);
}

float CFont::GetTextHeight(const StrHandle& /*hText*/, float fScale) const
{
    return fScale * m_fLineHeight;
}

template <typename TChar>
void CFont::Layout(CGrxTextRun& run, int32_t x, int32_t y, const TChar* pszText, float fScale) const
{
    const size_t n = TextLength(pszText);
    run.vQuads.clear();
    run.vQuads.reserve(n);
    const float fX = static_cast<float>(x);
    const float fY = static_cast<float>(y);
    // Direct3D 9 puts pixel centres at whole coordinates, so the half-pixel shift lines texels up
    // with pixels. It also enters the measured size: advances totalling 40 give a width of 39.5.
    const float x0 = fX - 0.5f;
    float px = x0;
    float py = fY - 0.5f;
    const float fLineAdvance = fScale * m_fLineHeight;
    float fWidest = 0.0f;
    for (size_t i = 0; i < n; ++i)
    {
        const uint32_t c = CodeOf(pszText[i]);
        // Has to come before the test for codes below 20, which would otherwise swallow the line
        // break.
        if (c == 10)
        {
            if (px - fX >= fWidest)
                fWidest = px - fX;
            px = x0;
            py += fLineAdvance;
            continue;
        }
        if (c < 20)
            continue;
        const SGrxGlyph* g = FindGlyph(c);
        if (g == nullptr)
            continue;
        // The glyph offset is measured up from the line's bottom: with a line height of 16 and an
        // offset of 12, the top lands 4 below the line's top. Depth stays 0 until a 3-D text is
        // projected.
        run.vQuads.push_back({px + fScale * g->fXOffset, py + fScale * (m_fLineHeight - g->fYOffset), 0.0f,
                              GetPageTexture(g->uPage), g});
        px += fScale * g->fAdvance;
    }
    // Closes the last line, which no line break has ended.
    if (px - fX >= fWidest)
        fWidest = px - fX;
    run.uValueA = m_uValueA;
    run.uValueB = m_uValueB;
    run.uAverageGlyphWidth = m_uAverageGlyphWidth;
    run.fLineHeight = m_fLineHeight;
    run.fWidth = fWidest;
    // Three lines of height 16 at scale 1 give 31.5 + 16 = 47.5, the half pixel included.
    run.fHeight = (py - fY) + fLineAdvance;
    // Stable, so the quads of one texture keep the order of the text.
    std::stable_sort(run.vQuads.begin(), run.vQuads.end(),
                     [](const SGrxGlyphQuad& a, const SGrxGlyphQuad& b) { return a.uTexture < b.uTexture; });
}

void CFont::LayoutText(CGrxTextRun& run, int32_t x, int32_t y, const char* pszText, float fScale) const
{
    Layout(run, x, y, pszText, fScale);
}

void CFont::LayoutTextW(CGrxTextRun& run, int32_t x, int32_t y, const char16_t* pszText, float fScale) const
{
    Layout(run, x, y, pszText, fScale);
}

void CFont::DrawText(int32_t x, int32_t y, const char* pszText, uint32_t uColour, float fScale,
                     bool bShadow) const
{
    if (pszText == nullptr || pszText[0] == 0)
        return;
    CGrxTextBatch batch;
    // Laid out at once, so the string may go away after the call; the font may not, until the
    // queue is cleared.
    LayoutText(batch.run, x, y, pszText, fScale);
    batch.fScale = fScale;
    batch.uColour = uColour;
    batch.bShadow = bShadow;
    TextQueue().push_back(std::move(batch));
}

void CFont::DrawText3D(const TVector3& position, const char* pszText, uint32_t uColour, float fScale,
                       bool bShadow) const
{
    if (pszText == nullptr || pszText[0] == 0)
        return;
    CGrxTextBatch3D batch;
    // Laid out around the origin because the screen position depends on the camera in use when the
    // queue is drawn.
    LayoutText(batch.run, 0, 0, pszText, fScale);
    batch.fScale = fScale;
    batch.uColour = uColour;
    batch.bShadow = bShadow;
    batch.vPosition = position;
    TextQueue3D().push_back(std::move(batch));
}

CGrxTextMesh* CFont::CreateTextMesh(int32_t x, int32_t y, const char* pszText, uint32_t uColour, float fScale,
                                    bool bShadow, uint32_t uShadowColour, int32_t iShadowOffset) const
{
    CGrxTextRun run;
    LayoutText(run, x, y, pszText, fScale);
    return BuildMesh(run, uColour, fScale, bShadow, uShadowColour, iShadowOffset);
}

CGrxTextMesh* CFont::CreateTextMeshW(int32_t x, int32_t y, const char16_t* pszText, uint32_t uColour,
                                     float fScale, bool bShadow, uint32_t uShadowColour,
                                     int32_t iShadowOffset) const
{
    CGrxTextRun run;
    LayoutTextW(run, x, y, pszText, fScale);
    return BuildMesh(run, uColour, fScale, bShadow, uShadowColour, iShadowOffset);
}

// Writes the run into one buffer and records a vertex range per texture. With no quads, no device
// or a failed buffer, it returns a mesh without vertices, which Draw and SetColour ignore.
CGrxTextMesh* CFont::BuildMesh(const CGrxTextRun& run, uint32_t uColour, float fScale, bool bShadow,
                               uint32_t uShadowColour, int32_t iShadowOffset) const
{
    auto* pMesh = new CGrxTextMesh;
    IGrxDevice* device = GetGrxDevice();
    if (run.vQuads.empty() || device == nullptr)
        return pMesh;
    const uint32_t uPer = bShadow ? 8u : 4u;
    const auto uCount = static_cast<uint32_t>(run.vQuads.size()) * uPer;
    CGrxVertexBuffer* pBuffer = device->CreateVertexBuffer(uCount, kScreenQuadVertexSize, D3DUSAGE_WRITEONLY,
                                                           kScreenQuadFvf, D3DPOOL_MANAGED);
    if (pBuffer == nullptr)
        return pMesh;
    auto* pOut = static_cast<SScreenVertex*>(pBuffer->Lock(0, 0, uCount));
    if (pOut == nullptr)
    {
        pBuffer->Release();
        return pMesh;
    }
    SQuadStyle style{fScale, uColour, bShadow, uShadowColour, static_cast<float>(iShadowOffset)};
    // The special value is replaced by a quarter of the unscaled line height, so a height of 16
    // gives an offset of 4.
    if (iShadowOffset == kShadowOffsetQuarterLine)
        style.fShadowOffset = m_fLineHeight / 4.0f;
    uint32_t uWritten = 0;
    for (const SGrxGlyphQuad& quad : run.vQuads)
    {
        // Opens a range when the texture changes. Since the run is sorted by texture, each texture
        // ends up with one range.
        if (pMesh->m_vRanges.empty() || pMesh->m_vRanges.back().uTexture != quad.uTexture)
            pMesh->m_vRanges.push_back({uWritten, 0, quad.uTexture});
        uWritten += WriteGlyphQuad(pOut + uWritten, quad, style);
        pMesh->m_vRanges.back().uVertexCount += uPer;
    }
    pBuffer->Unlock();
    pMesh->m_bShadow = bShadow;
    pMesh->m_uShadowColour = uShadowColour;
    pMesh->m_iShadowOffset = iShadowOffset;
    pMesh->m_pVertices = pBuffer;
    return pMesh;
}

CGrxTextMesh::~CGrxTextMesh()
{
    if (m_pVertices != nullptr)
        m_pVertices->Release();
}

// Rewrites only the colours in the existing buffer; positions and texture coordinates stay as
// built.
void CGrxTextMesh::SetColour(uint32_t uColour)
{
    if (m_pVertices == nullptr)
        return;
    auto* pVertices = static_cast<SScreenVertex*>(m_pVertices->Lock(0, 0, 0));
    if (pVertices == nullptr)
        return;
    // Alphas multiply as fractions of 255: a text alpha of 128 with a shadow alpha of 255 gives
    // 128. The stored shadow colour is left unchanged, so repeated fades do not build up.
    const uint32_t uAlpha = (uColour >> 24) * (m_uShadowColour >> 24) / 255u;
    const uint32_t uShadow = (uAlpha << 24) | (m_uShadowColour & 0x00FFFFFFu);
    const uint32_t uCapacity = m_pVertices->GetVertexCount();
    for (const SGrxTextRange& range : m_vRanges)
        for (uint32_t i = range.uFirstVertex; i < range.uFirstVertex + range.uVertexCount && i < uCapacity;
             ++i)
            pVertices[i].uColour = (!m_bShadow || (i & 4u) != 0) ? uColour : uShadow;
    m_pVertices->Unlock();
}

// Sets only buffers, format and textures; blending and stage states must already be in place, as
// DrawTextMeshes arranges.
void CGrxTextMesh::Draw()
{
    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr || m_pVertices == nullptr)
        return;
    device->SetStreamSource(0, m_pVertices, 0);
    device->SetFVF(kScreenQuadFvf);
    device->SetIndices(GetScreenQuadIndices());
    for (const SGrxTextRange& range : m_vRanges)
    {
        device->SetTexture(range.uTexture, 0);
        // Four vertices use six indices and make two triangles: a range starting at vertex 8 with
        // 16 vertices starts at index 12 and draws 8 triangles.
        device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, range.uFirstVertex, range.uVertexCount,
                                     range.uFirstVertex / 4 * 6, range.uVertexCount / 2);
    }
}

std::vector<CGrxTextBatch> ProjectQueuedTexts3D()
{
    std::vector<CGrxTextBatch> projected;
    CGrxCameraNode* pCamera = GetCurrentCamera();
    if (pCamera == nullptr || TextQueue3D().empty())
        return projected;
    const TMatrix4& view = *pCamera->GetView();
    const float fNear = pCamera->GetNear();
    for (const CGrxTextBatch3D& batch : TextQueue3D())
    {
        const TVector3 inView = TransformPoint(batch.vPosition, view);
        if (!(inView.z >= fNear)) // behind the camera (or not a number)
            continue;
        const TVector2 screen = pCamera->Project(inView, 1);
        // Works on a copy, so the queued run stays at the origin and can be projected again for
        // another camera.
        CGrxTextBatch moved = batch;
        // Centres the run on the anchor: a projected x of 320 and a width of 100 shift the quads
        // by 270.
        const float dx = screen.x - moved.run.fWidth / 2.0f;
        const float dy = screen.y - moved.run.fHeight / 2.0f;
        for (SGrxGlyphQuad& quad : moved.run.vQuads)
        {
            quad.fX += dx;
            quad.fY += dy;
            quad.fDepth = inView.z;
        }
        projected.push_back(std::move(moved));
    }
    return projected;
}

void DrawQueuedTexts()
{
    // The default depth settings mean no depth test; 2-D texts go first, so 3-D ones are drawn
    // over them.
    DrawBatchList(TextQueue(), {});
    CGrxCameraNode* pCamera = GetCurrentCamera();
    if (pCamera == nullptr || TextQueue3D().empty())
        return;
    DrawBatchList(ProjectQueuedTexts3D(), {true, pCamera->GetNear(), pCamera->GetFar()});
}

void ClearQueuedTexts()
{
    // Swapping with an empty vector also gives the memory back, which clear() would not have to
    // do. References from GetQueuedTexts stay valid but then see an empty queue.
    std::vector<CGrxTextBatch>().swap(TextQueue());
    std::vector<CGrxTextBatch3D>().swap(TextQueue3D());
}

const std::vector<CGrxTextBatch>& GetQueuedTexts()
{
    return TextQueue();
}

const std::vector<CGrxTextBatch3D>& GetQueuedTexts3D()
{
    return TextQueue3D();
}

void DrawTextMeshes(const CGrxTextMeshList& list, uint8_t uLowest, uint8_t uHighest)
{
    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr)
        return;
    // Pushed before the stage scope saves its states and popped after the scope has restored them;
    // the inner block keeps that nesting.
    if (list.pStateBlock != nullptr)
        list.pStateBlock->Push();
    {
        CTextStageScope stages(device);
        // Meshes draw in list order; the priority only filters, with both bounds included.
        for (CGrxTextMesh* pMesh : list.vSecond)
            if (pMesh != nullptr && pMesh->GetPriority() >= uLowest && pMesh->GetPriority() <= uHighest)
                pMesh->Draw();
    }
    if (list.pStateBlock != nullptr)
        list.pStateBlock->Pop();
}

void RegisterTextDrawing()
{
    FrameHooks().pfnDrawTextMeshes = DrawTextMeshes;
    // A null mesh reports 255, the same value a new mesh starts with.
    FrameHooks().pfnTextPriority = [](const CGrxTextMesh* pMesh) -> uint8_t
    { return pMesh != nullptr ? pMesh->GetPriority() : 255; };
}
