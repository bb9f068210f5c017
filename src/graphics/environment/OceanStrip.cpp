// The sea's overlay strips: their grid, their alpha and colour, and a reflection laid towards the camera.
#include "graphics/environment/OceanStrip.h"

#include "platform/d3d9/D3D9Types.h"
#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"
#include "render/device/GrxResources.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Builds and places small vertex grids that the sea surface later draws over its water. Creation
// allocates the vertices, fills a 16-bit index buffer with one joined triangle strip and spreads
// the texture coordinates from 0 to 1. After that the index buffer stays as it is, while callers
// move vertices, either directly or by laying the whole strip towards the camera. Positions here
// are still without waves; the surface adds those while drawing.
uint32_t Channel(float f)
{
    return static_cast<uint32_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f);
}
} // namespace

// With 3 columns and 3 rows this writes 0 3 1 4 2 5, the join 5 3, then 3 6 4 7 5 8: 14 indices,
// as GridStripIndexCount says. The join has two indices, an even number, so the winding of the
// next row pair does not flip.
void WriteGridStrip(uint16_t* pIndices, uint32_t uColumns, uint32_t uRows)
{
    uint32_t k = 0;
    for (uint32_t r = 0; r + 1 < uRows; ++r)
    {
        if (r > 0)
        {
            // Two repeated indices join the rows with triangles of no area.
            pIndices[k] = pIndices[k - 1];
            ++k;
            pIndices[k++] = static_cast<uint16_t>(r * uColumns);
        }
        for (uint32_t c = 0; c < uColumns; ++c)
        {
            pIndices[k++] = static_cast<uint16_t>(r * uColumns + c);
            pIndices[k++] = static_cast<uint16_t>((r + 1) * uColumns + c);
        }
    }
}

COceanStrip* COceanStrip::Create(uint32_t uRows, uint32_t uColumns, uint32_t uTexture, bool bReflection)
{
    IGrxDevice* pDevice = GetGrxDevice();
    // Each side is limited before the product is taken, because 65536 x 65536 would wrap to 0 and
    // pass.
    if (uRows < 2 || uColumns < 2 || uRows > kMaxVertices || uColumns > kMaxVertices ||
        uRows * uColumns > kMaxVertices || pDevice == nullptr)
        return nullptr;
    auto* pStrip = new (std::nothrow) COceanStrip;
    if (pStrip == nullptr)
        return nullptr;
    pStrip->m_uTexture = uTexture;
    pStrip->m_uRows = uRows;
    pStrip->m_uColumns = uColumns;
    pStrip->m_bReflection = bReflection;
    pStrip->m_vVertices.resize(static_cast<size_t>(uRows) * uColumns);
    pStrip->m_uVertexCount = uRows * uColumns;
    pStrip->m_uIndexCount = GridStripIndexCount(uColumns, uRows);
    // A strip of N indices holds N - 2 triangles, the flat joining ones included.
    pStrip->m_uTriangleCount = pStrip->m_uIndexCount - 2;
    pStrip->m_pIndices = pDevice->CreateIndexBuffer(pStrip->m_uIndexCount, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                                    D3DPOOL_MANAGED);
    auto* pIndices = pStrip->m_pIndices != nullptr
                         ? static_cast<uint16_t*>(pStrip->m_pIndices->Lock(0, 0, pStrip->m_uIndexCount))
                         : nullptr;
    if (pIndices == nullptr)
    {
        delete pStrip;
        return nullptr;
    }
    WriteGridStrip(pIndices, uColumns, uRows);
    pStrip->m_pIndices->Unlock();
    for (uint32_t r = 0; r < uRows; ++r)
    {
        for (uint32_t c = 0; c < uColumns; ++c)
        {
            SOceanStripVertex& v = pStrip->Vertex(r, c);
            v.u = static_cast<float>(c) / static_cast<float>(uColumns - 1);
            v.v = static_cast<float>(r) / static_cast<float>(uRows - 1);
        }
    }
    return pStrip;
}

COceanStrip::~COceanStrip()
{
    if (m_pIndices != nullptr)
        m_pIndices->Release();
    if (m_uTexture != 0)
        GetTextureCache().Release(m_uTexture);
}

// The alpha is not mixed into the packed colour; the reflection pass multiplies it with the
// colour's own alpha.
void COceanStrip::SetAlpha(float fAlpha)
{
    if (fAlpha > 0.9999f)
        fAlpha = 1.0f;
    else if (fAlpha < 0.0001f)
        fAlpha = 0.0f;
    m_fAlpha = fAlpha;
}

// The float copy keeps its values unclamped, while the packed ARGB copy is clamped and rounded:
// 0.5 becomes 128.
void COceanStrip::SetColour(float r, float g, float b, float a)
{
    m_afColour[0] = r;
    m_afColour[1] = g;
    m_afColour[2] = b;
    m_afColour[3] = a;
    m_uColour = Channel(a) << 24 | Channel(r) << 16 | Channel(g) << 8 | Channel(b);
}

void COceanStrip::LayAlong(const TVector3& start, const TVector3& direction, float fWidth,
                           const TVector3& camera)
{
    float ax = camera.x - start.x, az = camera.z - start.z;
    const float t = std::sqrt(ax * ax + az * az);
    if (t > 0.0f)
    {
        ax /= t;
        az /= t;
    }
    else
    {
        ax = 1.0f;
        az = 0.0f;
    }
    float dx = direction.x, dz = direction.z;
    const float dLength = std::sqrt(dx * dx + dz * dz);
    if (dLength > 0.0f)
    {
        dx /= dLength;
        dz /= dLength;
    }
    // The across vector is the ground perpendicular of the view line, split into a part along the
    // direction (cross) and a part beside it (along), the latter shrunk to 0.3. Seen from abeam,
    // the strip has its full width; seen from straight ahead or astern, it has 0.3 of it.
    const float along = ax * dx + az * dz;
    const float cross = az * dx - ax * dz;
    const float ex = dz * along * 0.3f + dx * cross;
    const float ez = dz * cross - dx * along * 0.3f;
    const float fBelow = camera.y + 1900.0f;
    const float fFar = t * 0.999f;
    // At a camera height of 8100 the divisor is 10000 and the strip covers half the distance. From
    // 3100 downwards the quotient would reach the camera or pass it, so the cap of 0.999 applies;
    // a divisor of zero or less takes the cap directly.
    const float length = fBelow > 0.0f ? std::min(t * 5000.0f / fBelow, fFar) : fFar;
    const float fColumns = static_cast<float>(m_uColumns);
    for (uint32_t i = 0; i < m_uRows; ++i)
    {
        const float fAlong = static_cast<float>(i) * length / static_cast<float>(m_uRows);
        for (uint32_t j = 0; j < m_uColumns; ++j)
        {
            // A width of 110 over 10 columns gives steps of 10, from -50 to 40.
            const float fAcross = (static_cast<float>(j) - fColumns / 2.0f) * fWidth / (fColumns * 1.1f);
            SOceanStripVertex& v = Vertex(i, j);
            v.x = start.x + ax * fAlong + ex * fAcross;
            v.y = 0.0f;
            v.z = start.z + az * fAlong + ez * fAcross;
            v.u = static_cast<float>(j) / static_cast<float>(m_uColumns - 1);
            v.v = static_cast<float>(i) / static_cast<float>(m_uRows - 1);
            // The strip keeps its line on the ground and only rises and falls with the waves.
            v.fWaveHorizontal = 0.0f;
            v.fWaveVertical = 1.0f;
        }
    }
}
} // namespace game
