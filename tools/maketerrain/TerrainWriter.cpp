// The terrain block, height grid and spatial tree writers.
#include "TerrainWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// Builds a terrain description from a grid of heights and turns such descriptions into
// little-endian bytes. BuildGridTerrain fills the block's sizes and vertices, then BuildQuad
// recurses over the grid cells; its leaves append indices and subset words to the shared block, so
// the tree, the index list and the subset table refer to one another by position. SetGroundLayers
// may afterwards replace the vertex bytes while indices, subsets and tree stay valid.
// WriteTerrainBlock comes last, and the append functions it uses add to the end of the vector they
// are given.
void AppendBytes(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes)
{
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Writes a node before its children, depth first. No node size or offset is stored, so the child
// and subset counts are what a reader needs to find where a node ends. A leaf with one subset
// takes 4 + 24 + 16 + 4 + 4 = 52 bytes.
void AppendTree(std::vector<uint8_t>& out, const STerrainTreeDesc& node)
{
    AppendU32(out, static_cast<uint32_t>(node.vChildren.size()));
    for (float value : node.afBox)
        AppendF32(out, value);
    for (float value : node.afSphere)
        AppendF32(out, value);
    AppendU32(out, static_cast<uint32_t>(node.vSubsets.size()));
    for (uint32_t subset : node.vSubsets)
        AppendU32(out, subset);
    for (const STerrainTreeDesc& child : node.vChildren)
        AppendTree(out, child);
}

// Carried through the recursion. The pointers are borrowed from BuildGridTerrain and hold for the
// length of that call; uLeafCells must be at least 1, because BuildQuad divides by it.
struct SGridBuild
{
    STerrainBlockDesc* pBlock;
    const std::vector<float>* pHeights;
    uint32_t uLeafCells;
};

/// One leaf per cell block: its subset lists the block's triangles, whose indices were appended in order.
STerrainTreeDesc BuildLeaf(SGridBuild& build, uint32_t x0, uint32_t z0, uint32_t x1, uint32_t z1)
{
    STerrainBlockDesc& block = *build.pBlock;
    // Taken before the loop adds to the shared list, so it marks the start of this leaf's run.
    const uint32_t firstIndex = static_cast<uint32_t>(block.vIndices.size());
    float low = 1e30f, high = -1e30f;
    for (uint32_t z = z0; z < z1; ++z)
        for (uint32_t x = x0; x < x1; ++x)
        {
            // With a width of 5, cell (1, 2) gives a = 11, b = 12, c = 16, d = 17, hence the
            // triangles 11, 16, 17 and 17, 12, 11.
            const uint32_t a = z * block.uWidth + x, b = a + 1, c = a + block.uWidth, d = c + 1;
            // The split along the cell's diagonal from (x, z) to (x + 1, z + 1), as the height query uses.
            for (uint32_t index : {a, c, d, d, b, a})
                block.vIndices.push_back(index);
        }
    // Runs to x1 and z1 inclusive, unlike the cell loop: n cells have n + 1 points, and the shared
    // edge points count in both neighbours' boxes.
    for (uint32_t z = z0; z <= z1; ++z)
        for (uint32_t x = x0; x <= x1; ++x)
        {
            const float h = (*build.pHeights)[z * block.uWidth + x];
            low = std::min(low, h);
            high = std::max(high, h);
        }
    // Read before the five words are added, so it is the number of the subset about to be made.
    const uint32_t subset = static_cast<uint32_t>(block.vSubsetWords.size() / 5);
    const uint32_t triangles = (static_cast<uint32_t>(block.vIndices.size()) - firstIndex) / 3;
    // The vertex count is that of the whole grid, since the indices are counted from the block's
    // first vertex and not from the leaf's.
    for (uint32_t word : {0u, block.uWidth * block.uDepth, firstIndex, triangles, 0u})
        block.vSubsetWords.push_back(word);
    STerrainTreeDesc leaf;
    const float ox = block.afOrigin[0], oz = block.afOrigin[2];
    const float box[6] = {
        ox + static_cast<float>(x0) * block.fCellX, low,  oz + static_cast<float>(z0) * block.fCellZ,
        ox + static_cast<float>(x1) * block.fCellX, high, oz + static_cast<float>(z1) * block.fCellZ};
    std::copy(std::begin(box), std::end(box), leaf.afBox);
    leaf.vSubsets.push_back(subset);
    return leaf;
}

// The radius is half the box's diagonal, so the sphere reaches the corners; a box from (0, 0, 0)
// to (4, 0, 3) gives the centre (2, 0, 1.5) and radius 2.5. The box must be final before this is
// called.
void SetSphereFromBox(STerrainTreeDesc& node)
{
    const float* b = node.afBox;
    const float dx = b[3] - b[0], dy = b[4] - b[1], dz = b[5] - b[2];
    node.afSphere[0] = (b[0] + b[3]) / 2;
    node.afSphere[1] = (b[1] + b[4]) / 2;
    node.afSphere[2] = (b[2] + b[5]) / 2;
    node.afSphere[3] = std::sqrt(dx * dx + dy * dy + dz * dz) / 2;
}

STerrainTreeDesc BuildQuad(SGridBuild& build, uint32_t x0, uint32_t z0, uint32_t x1, uint32_t z1)
{
    const uint32_t leaf = build.uLeafCells;
    if (x1 - x0 <= leaf && z1 - z0 <= leaf)
    {
        STerrainTreeDesc node = BuildLeaf(build, x0, z0, x1, z1);
        SetSphereFromBox(node);
        return node;
    }
    // Halves on a leaf boundary, along each axis that is still longer than one leaf.
    auto split = [leaf](uint32_t a, uint32_t b)
    { return b - a <= leaf ? b : a + std::max(1u, (b - a) / leaf / 2) * leaf; };
    // With leaves of 4 cells, 0 to 16 splits at 8 and 0 to 10 at 4. The minimum of one leaf keeps
    // 4 to 10 from splitting at 4 again without end. An axis already short enough returns its end,
    // which leaves an empty second half that the loop below skips.
    const uint32_t xm = split(x0, x1), zm = split(z0, z1);
    STerrainTreeDesc node;
    const uint32_t xs[3] = {x0, xm, x1}, zs[3] = {z0, zm, z1};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            if (xs[i] < xs[i + 1] && zs[j] < zs[j + 1])
                node.vChildren.push_back(BuildQuad(build, xs[i], zs[j], xs[i + 1], zs[j + 1]));
    // Starts from a real child's box; the zeros of a new node would pull the world's origin into
    // the bounds.
    std::copy(std::begin(node.vChildren[0].afBox), std::end(node.vChildren[0].afBox), node.afBox);
    for (const STerrainTreeDesc& child : node.vChildren)
        for (int k = 0; k < 3; ++k)
        {
            node.afBox[k] = std::min(node.afBox[k], child.afBox[k]);
            node.afBox[k + 3] = std::max(node.afBox[k + 3], child.afBox[k + 3]);
        }
    SetSphereFromBox(node);
    return node;
}
} // namespace

// Shifting gives the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02
// 01.
void AppendU32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendF32(std::vector<uint8_t>& out, float value)
{
    uint32_t bits = 0;
    // Copies the bit pattern instead of converting the value, so 1.0 is written as 0x3F800000.
    std::memcpy(&bits, &value, 4);
    AppendU32(out, bits);
}

void AppendString(std::vector<uint8_t>& out, const std::string& text)
{
    // The terminator is counted, so "ab" is written as 03 00 61 62 00 and an empty text as 01 00
    // 00.
    const auto length = static_cast<uint16_t>(text.size() + 1);
    out.push_back(static_cast<uint8_t>(length));
    out.push_back(static_cast<uint8_t>(length >> 8));
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

std::vector<uint8_t> WriteTerrainTree(const STerrainTreeDesc& node)
{
    std::vector<uint8_t> out;
    AppendTree(out, node);
    return out;
}

std::vector<uint8_t> WriteTerrainBlock(const STerrainBlockDesc& block)
{
    std::vector<uint8_t> out;
    for (uint32_t word : {block.uWidth, block.uDepth, block.uThird, 0u, 0u})
        AppendU32(out, word);
    for (float value : {block.fCellX, block.fCellZ, block.afOrigin[0], block.afOrigin[1], block.afOrigin[2],
                        block.afExtent[0], block.afExtent[1]})
        AppendF32(out, value);
    AppendU32(out, block.uVertexFvf);
    AppendU32(out, block.uVertexSize);
    AppendU32(out, block.uVertexCount);
    // No byte length is written, so the vertex size times the vertex count must equal the length
    // of these bytes.
    AppendBytes(out, block.vVertexBytes);
    AppendU32(out, block.uIndexSize);
    AppendU32(out, static_cast<uint32_t>(block.vIndices.size()));
    // Any index size but 4 writes the low two bytes, so indices must then stay below 65536.
    for (uint32_t index : block.vIndices)
    {
        out.push_back(static_cast<uint8_t>(index));
        out.push_back(static_cast<uint8_t>(index >> 8));
        if (block.uIndexSize == 4)
        {
            out.push_back(static_cast<uint8_t>(index >> 16));
            out.push_back(static_cast<uint8_t>(index >> 24));
        }
    }
    AppendU32(out, static_cast<uint32_t>(block.vSubsetWords.size() / 5));
    for (uint32_t word : block.vSubsetWords)
        AppendU32(out, word);
    AppendTree(out, block.tree);
    AppendU32(out, static_cast<uint32_t>(block.vMaterials.size()));
    for (const STerrainMaterialDesc& material : block.vMaterials)
        for (const std::string& name : material.asTextures)
            AppendString(out, name);
    return out;
}

// The number of heights is not written; the list must hold width times depth values.
std::vector<uint8_t> WriteHeightGrid(uint32_t uWidth, uint32_t uDepth, const std::vector<float>& heights)
{
    std::vector<uint8_t> out;
    AppendU32(out, uWidth);
    AppendU32(out, uDepth);
    for (float h : heights)
        AppendF32(out, h);
    return out;
}

std::vector<uint8_t> WriteChunk(uint32_t uId, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> out;
    AppendU32(out, uId);
    AppendU32(out, static_cast<uint32_t>(payload.size() + 8));
    AppendBytes(out, payload);
    return out;
}

STerrainBlockDesc BuildGridTerrain(uint32_t uWidth, uint32_t uDepth, float fCellSize,
                                   const std::vector<float>& heights, uint32_t uLeafCells, float fOriginX,
                                   float fOriginZ)
{
    STerrainBlockDesc block;
    block.uWidth = uWidth;
    block.uDepth = uDepth;
    block.fCellX = block.fCellZ = fCellSize;
    block.afOrigin[0] = fOriginX;
    block.afOrigin[2] = fOriginZ;
    // The extent spans the cells, one fewer than the points: 5 points at size 2 cover 8 units. The
    // divisions by the same spans below need at least two points along each axis.
    block.afExtent[0] = static_cast<float>(uWidth - 1) * fCellSize;
    block.afExtent[1] = static_cast<float>(uDepth - 1) * fCellSize;
    block.uVertexCount = uWidth * uDepth;
    // With exactly 65536 points the highest index is 65535, which still fits two bytes.
    block.uIndexSize = uWidth * uDepth > 65536 ? 4 : 2;
    for (uint32_t z = 0; z < uDepth; ++z)
        for (uint32_t x = 0; x < uWidth; ++x)
        {
            const float u = static_cast<float>(x) / static_cast<float>(uWidth - 1);
            const float v = static_cast<float>(z) / static_cast<float>(uDepth - 1);
            for (float value : {fOriginX + static_cast<float>(x) * fCellSize, heights[z * uWidth + x],
                                fOriginZ + static_cast<float>(z) * fCellSize, u, v})
                AppendF32(block.vVertexBytes, value);
        }
    SGridBuild build{&block, &heights, std::max(1u, uLeafCells)};
    // Passes cell bounds, not point bounds. The block's width, depth, cell size and origin must be
    // set by now, as BuildLeaf reads them.
    block.tree = BuildQuad(build, 0, 0, uWidth - 1, uDepth - 1);
    block.vMaterials.push_back({{"GRASS.TGA", "ROCK.TGA", "BLEND.TGA"}});
    return block;
}

void SetGroundLayers(STerrainBlockDesc& block, const std::vector<float>& heights, float fTile,
                     const std::vector<uint8_t>& blend)
{
    constexpr uint32_t kFvfGround = 0x002 | 0x040 | 0x200; // position, diffuse, two texture pairs
    block.uVertexFvf = kFvfGround;
    // Three position floats, a four-byte colour and four texture floats: 12 + 4 + 16.
    block.uVertexSize = 32;
    block.vVertexBytes.clear();
    const uint32_t uWidth = block.uWidth;
    const uint32_t uDepth = block.uDepth;
    for (uint32_t z = 0; z < uDepth; ++z)
        for (uint32_t x = 0; x < uWidth; ++x)
        {
            // Measured from the block's corner without its origin, so the repeating texture starts
            // at that corner wherever the block lies.
            const float fX = static_cast<float>(x) * block.fCellX;
            const float fZ = static_cast<float>(z) * block.fCellZ;
            const size_t point = static_cast<size_t>(z) * uWidth + x;
            AppendF32(block.vVertexBytes, block.afOrigin[0] + fX);
            AppendF32(block.vVertexBytes, heights[point]);
            AppendF32(block.vVertexBytes, block.afOrigin[2] + fZ);
            // The blend value goes to the top byte over white: 128 gives 0x80FFFFFF.
            AppendU32(block.vVertexBytes, (static_cast<uint32_t>(blend[point]) << 24) | 0x00FFFFFFu);
            for (float value : {fX / fTile, fZ / fTile, static_cast<float>(x) / static_cast<float>(uWidth - 1),
                                static_cast<float>(z) / static_cast<float>(uDepth - 1)})
                AppendF32(block.vVertexBytes, value);
        }
}
