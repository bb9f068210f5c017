// A ground source over a written grid terrain with one raised rectangle standing for a bridge.
#include "support/FakeGround.h"

#include "TerrainWriter.h"
#include "core/files/ByteStream.h"
#include "render/terrain/GrxTerrain.h"

#include <algorithm>

#include "platform/Safeguards.h"

// Build turns an array of heights into a real terrain by writing it to bytes and reading it back,
// first as a terrain block and then as a height grid. Height queries combine that terrain with the
// raised rectangle. The object holds one reference to the terrain, given up here or when Build
// runs again.
CFakeGround::~CFakeGround()
{
    if (m_pTerrain != nullptr)
        m_pTerrain->Release();
}

bool CFakeGround::Build(uint32_t uWidth, uint32_t uDepth, float fCellSize, const std::vector<float>& heights,
                        float fOriginX, float fOriginZ)
{
    if (m_pTerrain != nullptr)
        m_pTerrain->Release();
    m_pTerrain = CGrxTerrain::Create();
    // A quarter of the shorter side, at least 1: 16 x 32 gives 4, while 3 x 8 would give 0 and is
    // lifted to 1.
    const uint32_t uLeaf = std::max(1u, std::min(uWidth, uDepth) / 4);
    const std::vector<uint8_t> block =
        WriteTerrainBlock(BuildGridTerrain(uWidth, uDepth, fCellSize, heights, uLeaf, fOriginX, fOriginZ));
    auto* pStream = new CByteStream(block.data(), block.size());
    const bool bRead = m_pTerrain->Read(pStream, "");
    pStream->Release();
    if (!bRead)
        return false;
    const std::vector<uint8_t> grid = WriteHeightGrid(uWidth, uDepth, heights);
    pStream = new CByteStream(grid.data(), grid.size());
    auto* pGrid = new CGrxHeightGrid;
    const bool bLoaded = pGrid->Load(pStream);
    pStream->Release();
    // The grid is handed over only if it loaded; the local reference is dropped on both paths.
    const bool bSet = bLoaded && m_pTerrain->SetHeightGrid(pGrid);
    pGrid->Release();
    return bSet;
}

std::vector<float> CFakeGround::Slope(uint32_t uWidth, uint32_t uDepth, float fCellSize, float fSlope)
{
    // Widened before multiplying so the product is not cut to 32 bits.
    std::vector<float> heights(static_cast<size_t>(uWidth) * uDepth);
    for (uint32_t j = 0; j < uDepth; ++j)
        for (uint32_t i = 0; i < uWidth; ++i)
            heights[static_cast<size_t>(j) * uWidth + i] = fSlope * fCellSize * static_cast<float>(i);
    return heights;
}

float CFakeGround::GetGroundHeightAt(float x, float z) const
{
    ++m_uQueries;
    const float fTerrain = m_pTerrain != nullptr ? m_pTerrain->GetHeight(x, z) : 0.0f;
    // Edges count as inside. Terrain above the deck wins: ground 5 under a deck at 3 gives 5.
    if (m_bRaised && x >= m_Raised.fMinX && x <= m_Raised.fMaxX && z >= m_Raised.fMinZ && z <= m_Raised.fMaxZ)
        return std::max(fTerrain, m_Raised.fHeight);
    return fTerrain;
}
