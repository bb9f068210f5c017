// Writes battlefield terrain blocks, height grids and spatial trees in the map file's binary form, and builds
// a regular grid terrain from heights, for fixtures, benchmarks and the sample data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct STerrainTreeDesc
{
    float afBox[6] = {};    ///< minimum x, y, z, maximum x, y, z
    float afSphere[4] = {}; ///< centre, radius
    std::vector<uint32_t> vSubsets;
    std::vector<STerrainTreeDesc> vChildren;
};

struct STerrainMaterialDesc
{
    std::string asTextures[3];
};

struct STerrainBlockDesc
{
    uint32_t uWidth = 2;
    uint32_t uDepth = 2;
    uint32_t uThird = 0;
    float fCellX = 1.0f;
    float fCellZ = 1.0f;
    float afOrigin[3] = {};
    float afExtent[2] = {};
    uint32_t uVertexFvf = 0x102; ///< position and one texture pair
    uint32_t uVertexSize = 20;
    uint32_t uVertexCount = 0;
    std::vector<uint8_t> vVertexBytes;
    uint32_t uIndexSize = 2;
    std::vector<uint32_t> vIndices;
    std::vector<uint32_t> vSubsetWords; ///< five words per subset
    STerrainTreeDesc tree;
    std::vector<STerrainMaterialDesc> vMaterials;
};

void AppendU32(std::vector<uint8_t>& out, uint32_t value);
void AppendF32(std::vector<uint8_t>& out, float value);
/// A 16-bit length (characters + 1), the characters and a terminator.
void AppendString(std::vector<uint8_t>& out, const std::string& text);

std::vector<uint8_t> WriteTerrainTree(const STerrainTreeDesc& node);
std::vector<uint8_t> WriteTerrainBlock(const STerrainBlockDesc& block);
/// Width, depth and the heights, row-major.
std::vector<uint8_t> WriteHeightGrid(uint32_t uWidth, uint32_t uDepth, const std::vector<float>& heights);
/// An 8-byte header (identifier, size including the header) and the payload.
std::vector<uint8_t> WriteChunk(uint32_t uId, const std::vector<uint8_t>& payload);

/// A terrain over a width x depth grid of heights with the origin at (originX, 0, originZ): one vertex per
/// grid point (position and texture pair), cells of leafCells x leafCells grid cells each made one subset and
/// one leaf of a quadtree, every subset using material 0.
STerrainBlockDesc BuildGridTerrain(uint32_t uWidth, uint32_t uDepth, float fCellSize,
                                   const std::vector<float>& heights, uint32_t uLeafCells,
                                   float fOriginX = 0.0f, float fOriginZ = 0.0f);

/// Rewrites the grid terrain's vertices for the ground's three layers: position, a diffuse colour whose alpha
/// (one value a grid point, row-major) blends the second texture over the first, a texture pair that repeats
/// every fTile world units for the first two textures, and a pair running 0 ... 1 across the whole field for
/// the third, the picture laid over the battlefield.
void SetGroundLayers(STerrainBlockDesc& block, const std::vector<float>& heights, float fTile,
                     const std::vector<uint8_t>& blend);
