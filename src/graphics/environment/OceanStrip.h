// An overlay strip on the sea: a grid of vertices that lies on the water and follows its waves (a ship's
// wake as a decal, a ship's reflection).
#pragma once

#include "core/math/Vector.h"

#include <cstdint>
#include <vector>

class CGrxIndexBuffer;

namespace game
{
struct SOceanStripVertex
{
    float fWaveHorizontal = 1.0f; ///< share of the wave's horizontal displacement the vertex takes
    float fWaveVertical = 1.0f;   ///< share of the wave's height
    float fHeightOffset = 0.0f;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float u = 0.0f, v = 0.0f;
    uint32_t uColour = 0xFFFFFFFFu;
};

class COceanStrip final
{
public:
    /// Most vertices a strip may hold: its grid is drawn with 16-bit indices from one shared buffer.
    static constexpr uint32_t kMaxVertices = 1000;

    /// Null for fewer than 2 rows or columns or more than kMaxVertices vertices, or when the index buffer
    /// cannot be made. The texture index is the strip's own (0: none); the strip takes over its reference.
    static COceanStrip* Create(uint32_t uRows, uint32_t uColumns, uint32_t uTexture, bool bReflection);
    ~COceanStrip();
    COceanStrip(const COceanStrip&) = delete;
    COceanStrip& operator=(const COceanStrip&) = delete;

    /// Above 0.9999 becomes 1, below 0.0001 becomes 0.
    void SetAlpha(float fAlpha);
    float GetAlpha() const { return m_fAlpha; }
    void SetColour(float r, float g, float b, float a);
    uint32_t GetPackedColour() const { return m_uColour; }
    const float* GetColour() const { return m_afColour; }
    /// Lays the strip on the water from the start point towards the camera at `camera`, across the
    /// direction by up to `fWidth` (a ship's position, forward direction and length).
    void LayAlong(const TVector3& start, const TVector3& direction, float fWidth, const TVector3& camera);

    uint32_t Rows() const { return m_uRows; }
    uint32_t Columns() const { return m_uColumns; }
    SOceanStripVertex& Vertex(uint32_t uRow, uint32_t uColumn)
    {
        return m_vVertices[uRow * m_uColumns + uColumn];
    }
    std::vector<SOceanStripVertex>& Vertices() { return m_vVertices; }
    const std::vector<SOceanStripVertex>& Vertices() const { return m_vVertices; }
    uint32_t VertexCount() const { return m_uVertexCount; }
    uint32_t IndexCount() const { return m_uIndexCount; }
    uint32_t TriangleCount() const { return m_uTriangleCount; }
    uint32_t Texture() const { return m_uTexture; }
    CGrxIndexBuffer* Indices() const { return m_pIndices; }

    bool m_bFollowWaves = true;
    /// Drawn as a line list, each pair of vertices in order one line, in place of the grid's triangles.
    bool m_bLines = false;
    bool m_bVisible = true;
    bool m_bReflection = false;

private:
    COceanStrip() = default;

    uint32_t m_uRows = 0;
    uint32_t m_uColumns = 0;
    std::vector<SOceanStripVertex> m_vVertices;
    float m_fAlpha = 1.0f;
    float m_afColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    uint32_t m_uColour = 0xFFFFFFFFu;
    uint32_t m_uVertexCount = 0;
    uint32_t m_uIndexCount = 0;
    uint32_t m_uTriangleCount = 0;
    uint32_t m_uTexture = 0;
    CGrxIndexBuffer* m_pIndices = nullptr;
};

/// Index count of one triangle strip over a grid of columns x rows vertices, the rows joined by degenerate
/// triangles.
inline uint32_t GridStripIndexCount(uint32_t uColumns, uint32_t uRows)
{
    return (uRows - 1) * uColumns * 2 + (uRows - 2) * 2;
}
/// Writes that strip; each row pair starts at its upper row so that the triangles face up in clockwise order.
void WriteGridStrip(uint16_t* pIndices, uint32_t uColumns, uint32_t uRows);
} // namespace game
