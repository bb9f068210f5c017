// Bitmap fonts read from ".FNT" files, laid-out texts, the per-frame 2-D and 3-D text queues and built text
// meshes.
#pragma once

#include "core/containers/IdTrie.h"
#include "core/math/Vector.h"
#include "core/runtime/RefCounted.h"

#include <cstdint>
#include <string>
#include <vector>

class CGrxTextMeshList;
class CGrxVertexBuffer;
class StrHandle;

struct SGrxGlyph
{
    uint32_t uPage = 0;
    float fULeft = 0.0f;
    float fVTop = 0.0f;
    float fURight = 0.0f;
    float fVBottom = 0.0f;
    float fXOffset = 0.0f;
    float fYOffset = 0.0f;
    float fWidth = 0.0f;
    float fHeight = 0.0f;
    float fAdvance = 0.0f;
};

struct SGrxGlyphQuad
{
    float fX = 0.0f; ///< top-left corner
    float fY = 0.0f;
    float fDepth = 0.0f;
    uint32_t uTexture = 0;
    const SGrxGlyph* pGlyph = nullptr;
};

/// A laid-out text; its quads point into the font's glyphs, so it lives no longer than the font.
struct CGrxTextRun
{
    std::vector<SGrxGlyphQuad> vQuads; ///< sorted by texture
    uint32_t uValueA = 0;
    uint32_t uValueB = 0;
    uint32_t uAverageGlyphWidth = 0;
    float fLineHeight = 0.0f;
    float fWidth = 0.0f;  ///< the widest line
    float fHeight = 0.0f; ///< first line's top to last line's bottom
};

struct CGrxTextBatch
{
    CGrxTextRun run;
    float fScale = 1.0f;
    uint32_t uColour = 0;
    bool bShadow = false;
};

/// A queued text anchored at a world point; its run is laid out at (0, 0) and moved when projected.
struct CGrxTextBatch3D : CGrxTextBatch
{
    TVector3 vPosition{};
};

inline constexpr uint32_t kQueuedTextShadowColour = 0xFF000000u;
inline constexpr int32_t kQueuedTextShadowOffset = 2;
/// A text mesh's shadow offset of this value means a quarter of the line height.
inline constexpr int32_t kShadowOffsetQuarterLine = 0x7FFFFFFF;

class CGrxTextMesh;

class CFont final : public CRefCounted
{
public:
    /// A new font (one reference, the caller's) read through the file system; null if the file cannot be
    /// opened or its header and glyph tables are broken (one log line says why).
    static CFont* Load(const char* pszFile);
    /// The same from bytes already in memory.
    static CFont* LoadFromBytes(const char* pszName, const uint8_t* pData, size_t uSize);

    float GetTextWidth(const StrHandle& hText, float fScale) const;
    float GetTextWidth(const char* pszText, float fScale) const;
    float GetTextWidthW(const char16_t* pszText, float fScale) const;
    /// One line's height, whatever the text holds.
    float GetTextHeight(const StrHandle& hText, float fScale) const;
    void LayoutText(CGrxTextRun& run, int32_t x, int32_t y, const char* pszText, float fScale) const;
    void LayoutTextW(CGrxTextRun& run, int32_t x, int32_t y, const char16_t* pszText, float fScale) const;
    /// Queues a 2-D text for this frame; an empty text queues nothing.
    void DrawText(int32_t x, int32_t y, const char* pszText, uint32_t uColour, float fScale,
                  bool bShadow) const;
    /// Queues a text drawn centred on the projection of a world point this frame; an empty text queues
    /// nothing.
    void DrawText3D(const TVector3& position, const char* pszText, uint32_t uColour, float fScale,
                    bool bShadow) const;
    /// A new mesh (one reference, the caller's), empty when the text lays out to nothing; null only when the
    /// object cannot be made.
    CGrxTextMesh* CreateTextMesh(int32_t x, int32_t y, const char* pszText, uint32_t uColour, float fScale,
                                 bool bShadow, uint32_t uShadowColour, int32_t iShadowOffset) const;
    CGrxTextMesh* CreateTextMeshW(int32_t x, int32_t y, const char16_t* pszText, uint32_t uColour,
                                  float fScale, bool bShadow, uint32_t uShadowColour,
                                  int32_t iShadowOffset) const;

    const std::string& GetName() const { return m_sName; }
    const SGrxGlyph* FindGlyph(uint32_t uCode) const
    {
        return static_cast<const SGrxGlyph*>(m_glyphMap.Find(uCode));
    }
    uint32_t GetPageCount() const { return static_cast<uint32_t>(m_vPages.size()); }
    uint32_t GetPageTexture(uint32_t uPage) const { return uPage < m_vPages.size() ? m_vPages[uPage] : 0; }
    uint32_t GetGlyphCount() const { return static_cast<uint32_t>(m_vGlyphs.size()); }
    uint32_t GetAverageGlyphWidth() const { return m_uAverageGlyphWidth; }
    int32_t GetLargestXOffset() const { return m_iLargestXOffset; }
    int32_t GetLargestYOffset() const { return m_iLargestYOffset; }
    float GetLineHeight() const { return m_fLineHeight; }

private:
    CFont() = default;
    ~CFont() override;
    template <typename TChar> float Width(const TChar* pszText, float fScale) const;
    template <typename TChar>
    void Layout(CGrxTextRun& run, int32_t x, int32_t y, const TChar* pszText, float fScale) const;
    CGrxTextMesh* BuildMesh(const CGrxTextRun& run, uint32_t uColour, float fScale, bool bShadow,
                            uint32_t uShadowColour, int32_t iShadowOffset) const;

    std::string m_sName;
    std::vector<SGrxGlyph> m_vGlyphs;
    CIdTrie m_glyphMap;
    std::vector<uint32_t> m_vPages; ///< texture ids, 0 when not loaded
    uint32_t m_uValueA = 0;
    uint32_t m_uValueB = 0;
    uint32_t m_uAverageGlyphWidth = 0;
    int32_t m_iLargestXOffset = 0;
    int32_t m_iLargestYOffset = 0;
    float m_fLineHeight = 0.0f;
};

struct SGrxTextRange
{
    uint32_t uFirstVertex = 0;
    uint32_t uVertexCount = 0;
    uint32_t uTexture = 0;
};

/// A text built once into its own managed vertex buffer.
class CGrxTextMesh final : public CRefCounted
{
public:
    CGrxTextMesh() = default;
    void Draw();
    /// Recolours the glyphs; shadow vertices take the stored shadow colour with the new alpha folded in.
    void SetColour(uint32_t uColour);

    bool HasShadow() const { return m_bShadow; }
    uint32_t GetShadowColour() const { return m_uShadowColour; }
    /// Order inside the layer: drawn after the sprites of this priority and below, before the higher ones.
    void SetPriority(uint8_t uPriority) { m_uPriority = uPriority; }
    uint8_t GetPriority() const { return m_uPriority; }
    CGrxVertexBuffer* GetVertexBuffer() const { return m_pVertices; }
    const std::vector<SGrxTextRange>& GetRanges() const { return m_vRanges; }

private:
    friend class CFont;
    ~CGrxTextMesh() override;

    bool m_bShadow = false;
    uint32_t m_uShadowColour = 0xFFFFFFFFu;
    int32_t m_iShadowOffset = 0;
    uint8_t m_uPriority = 255;
    CGrxVertexBuffer* m_pVertices = nullptr;
    std::vector<SGrxTextRange> m_vRanges;
};

/// The overlay pass: every queued 2-D text without depth test, then the 3-D texts in front of the current
/// camera with depth test.
void DrawQueuedTexts();
void ClearQueuedTexts();
const std::vector<CGrxTextBatch>& GetQueuedTexts();
const std::vector<CGrxTextBatch3D>& GetQueuedTexts3D();
/// The 3-D texts as screen batches for the current camera: moved to centre on their anchors' projections,
/// each quad's depth the anchor's view depth; anchors nearer than the near plane are left out. Empty
/// without a current camera.
std::vector<CGrxTextBatch> ProjectQueuedTexts3D();
/// The text-mesh pass of the draw lists: the list's state block around its meshes whose priority lies in
/// [uLowest, uHighest] (installed in the frame hooks by RegisterTextDrawing).
void DrawTextMeshes(const CGrxTextMeshList& list, uint8_t uLowest, uint8_t uHighest);
void RegisterTextDrawing();
