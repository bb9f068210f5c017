// The terrain: ground heights inside, on the edges of and outside the grid; reading the terrain block and the
// height grid, and refusing short, lying or inconsistent ones; decals laid, clipped, batched and drawn; the
// sample battlefield's terrain chunks.
#include "render/terrain/GrxTerrain.h"

#include "TerrainFixture.h"
#include "core/files/ChunkStream.h"
#include "render/TextureCache.h"
#include "render/scene/GrxMesh.h"
#include "support/CaseNames.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace
{
using platform::d3d9::ENullCall;
using platform::d3d9::NullControl;

// The grid of SlopedHeights: 4 x 3 points, cells of 10, origin (100, 0, 200).
constexpr float kOriginX = 100.0f;
constexpr float kOriginZ = 200.0f;

// The point is in world units, origin included; name becomes the test's suffix through CaseName.
struct SHeightCase
{
    const char* name;
    float x;
    float z;
    float expected;
};

class TerrainHeightTest : public TerrainTest, public ::testing::WithParamInterface<SHeightCase>
{
};

TEST_P(TerrainHeightTest, FollowsTheTriangleUnderThePoint)
{
    // The origin is away from zero on both axes and differs between them, so a lookup that forgets
    // to subtract it, or swaps x and z, gives wrong heights.
    ASSERT_TRUE(MakeTerrain(4, 3, 10.0f, SlopedHeights(4, 3), 2, kOriginX, kOriginZ));
    // Cells split along the diagonal from corner (0, 0) to (1, 1). At (102.5, 207.5) the fractions
    // are 0.25 and 0.75, so the path goes up z first: 0.75 x 10 + 0.25 x 1.5 = 7.875. At (107.5,
    // 202.5) it goes along x first: 0.75 x 1 + 0.25 x 10.5 = 3.375. On the diagonal both agree:
    // 0.4 x 11.5 = 4.6.
    EXPECT_NEAR(m_pTerrain->GetHeight(GetParam().x, GetParam().z), GetParam().expected, 1e-4f);
}

// A NaN x must read as column 0, giving 10 on row 1. Points off the grid come out in two ways:
// half a cell before the origin the first cell's slope is carried on, 10 - 0.5 x (22 - 20) = 9,
// whereas far outside the edge height is held, 10 on the left and 14.5 on the right.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// Cell (0, 0) has corners 0, 1 (x + 1), 10 (z + 1) and 11.5; row 1 runs 10, 11.5, 13, 14.5.
INSTANTIATE_TEST_SUITE_P(Cases, TerrainHeightTest,
                         ::testing::Values(SHeightCase{"GridPoint", 120.0f, 210.0f, 13.0f},
                                           SHeightCase{"UpperTriangle", 102.5f, 207.5f, 7.875f},
                                           SHeightCase{"LowerTriangle", 107.5f, 202.5f, 3.375f},
                                           SHeightCase{"OnTheDiagonal", 104.0f, 204.0f, 4.6f},
                                           SHeightCase{"FarBeforeTheFirstColumn", -1.0e6f, 210.0f, 10.0f},
                                           SHeightCase{"BeyondTheLastColumn", 1.0e6f, 210.0f, 14.5f},
                                           SHeightCase{"BeyondTheLastCorner", 1.0e30f, 1.0e30f, 26.0f},
                                           SHeightCase{"HalfACellBeforeTheOrigin", 95.0f, 210.0f, 9.0f},
                                           SHeightCase{"NotANumber", kNaN, 210.0f, 10.0f}),
                         CaseName<SHeightCase>);

TEST_F(TerrainTest, ReadKeepsTheBlocksFieldsMeshTreeAndMaterials)
{
    std::filesystem::create_directories(m_dir.Path() / "TERRAIN");
    {
        // The inner scope closes the file, and so flushes it, before the terrain looks for the
        // texture.
        std::ofstream file(m_dir.Path() / "TERRAIN" / "GRASS.PNG", std::ios::binary);
        file << EncodePng(TestImage::Filled(4, 4, 0xFF208020u), false);
    }
    // 9 x 5 points make 8 x 4 cells of 2.5, so the extent is 20 x 10. The negative x origin puts
    // the grid's range at -10 to 10.
    STerrainBlockDesc block = BuildGridTerrain(9, 5, 2.5f, SlopedHeights(9, 5), 2, -10.0f, 30.0f);
    block.uThird = 77;
    // Only GRASS.PNG exists on disk. The missing third name must leave an empty texture slot and
    // not make the whole read fail.
    block.vMaterials = {{{"GRASS.PNG", "ROCK.PNG", "MISSING.PNG"}}, {{"A", "B", "C"}}};
    m_pTerrain = CGrxTerrain::Create();
    ASSERT_TRUE(ReadBytes(m_pTerrain, WriteTerrainBlock(block), "TERRAIN\\"));

    EXPECT_EQ(m_pTerrain->GetGridWidth(), 9u);
    EXPECT_EQ(m_pTerrain->GetGridDepth(), 5u);
    EXPECT_EQ(m_pTerrain->GetThirdGridValue(), 77u);
    EXPECT_FLOAT_EQ(m_pTerrain->GetInverseCellSizeX(), 0.4f);
    EXPECT_FLOAT_EQ(m_pTerrain->GetOrigin().z, 30.0f);
    EXPECT_FLOAT_EQ(m_pTerrain->GetExtent().x, 20.0f);
    const CGrxMesh* mesh = m_pTerrain->GetMesh();
    ASSERT_NE(mesh, nullptr);
    ASSERT_EQ(mesh->GetData()->vSubsets.size(), 8u); // 4 x 2 leaves of 2 x 2 cells
    // 2 x 2 cells of two triangles.
    EXPECT_EQ(mesh->GetData()->vSubsets[3].uTriangleCount, 8u);
    EXPECT_EQ(mesh->GetData()->vSubsets[3].iBucket, -1);
    ASSERT_EQ(mesh->GetMaterialSet()->GetCount(), 2u);
    const CGrxMaterial* first = mesh->GetMaterialSet()->GetMaterial(0);
    // Three stages blend A, B and C in one pass; otherwise two slots take A and C.
    const D3DCAPS9* caps = Device().GetCaps();
    // Both limits have to reach three. The fallback drops B, which moves C from slot 2 to slot 1;
    // the missing-texture check below follows it there.
    const bool three = caps->MaxTextureBlendStages >= 3 && caps->MaxSimultaneousTextures >= 3;
    EXPECT_EQ(first->GetPreset(), three ? 3u : 4u);
    ASSERT_EQ(first->GetSlotCount(), three ? 3u : 2u);
    EXPECT_NE(first->GetTexture(0), 0u) << "the folder is put in front of the name";
    EXPECT_EQ(first->GetTexture(three ? 2 : 1), 0u) << "C is missing";
    // Subsets are numbered from 0, so eight of them end at 7.
    EXPECT_EQ(m_pTerrain->GetTree()->GetLargestSubset(), 7);
    // The near edges belong to the terrain and the far ones do not: x = -10 is in, x = 10 is out.
    EXPECT_TRUE(m_pTerrain->Contains({-10.0f, 30.0f}));
    EXPECT_FALSE(m_pTerrain->Contains({10.0f, 30.0f})) << "the far edge is outside";
    float x = -3.0f, z = 9.0f;
    // Works in cells, not world units, and changes its arguments in place. The upper limit is the
    // last cell, not the last point: 5 rows of points make 4 rows of cells, so 9 becomes 3.
    m_pTerrain->ClampToGrid(x, z);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(z, 3.0f);
}

/// Byte offsets of the counts a bad block may lie about.
struct SBlockLayout
{
    size_t uSubsetCount;
    size_t uTree;
    size_t uMaterialCount;
};

// Walks the block in the order WriteTerrainBlock lays it out: fixed parts of 48, 12 and 8 bytes
// around the vertices and indices, then a 4-byte subset count with its words, then the tree. The
// tree's length is found by writing it once more. Pass the block as it was written, after any
// edit, and keep these sums in step with the writer, or the patches land on the wrong bytes.
SBlockLayout LayoutOf(const STerrainBlockDesc& block)
{
    const size_t buffers = 48 + 12 + block.vVertexBytes.size() + 8 + block.vIndices.size() * block.uIndexSize;
    const size_t tree = buffers + 4 + block.vSubsetWords.size() * 4;
    const size_t materials = tree + WriteTerrainTree(block.tree).size();
    return {buffers, tree, materials};
}

// Copies in the machine's own byte order, and memcpy allows an offset that is not a multiple of 4.
// There is no range check: at + 4 must not pass the end of bytes.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    std::memcpy(&bytes[at], &value, 4);
}

// Two ways to spoil a block. edit changes the description before it is written, so the offsets
// from LayoutOf still fit; patch overwrites finished bytes, for lies such as a count that
// disagrees with the data after it. A case sets one and leaves the other null.
struct SBadBlockCase
{
    const char* name;
    std::function<void(STerrainBlockDesc&)> edit;
    std::function<void(std::vector<uint8_t>&, const SBlockLayout&)> patch;
};

class TerrainBadBlockTest : public TerrainTest, public ::testing::WithParamInterface<SBadBlockCase>
{
};

TEST_P(TerrainBadBlockTest, FailsAndKeepsWhatWasReadBefore)
{
    // A good terrain is read first, so that a failed read has something to destroy. The bad block
    // has another grid size, which makes a partial takeover visible in the width or the heights.
    ASSERT_TRUE(MakeTerrain(5, 5, 1.0f, SlopedHeights(5, 5), 2));
    const CGrxMesh* before = m_pTerrain->GetMesh();
    // 8 x 8 cells in leaves of 2 x 2 give 16 subsets, numbered 0 to 15; the cases below count on
    // these numbers.
    STerrainBlockDesc block = BuildGridTerrain(9, 9, 1.0f, SlopedHeights(9, 9), 2);
    if (GetParam().edit)
        GetParam().edit(block);
    std::vector<uint8_t> bytes = WriteTerrainBlock(block);
    if (GetParam().patch)
        GetParam().patch(bytes, LayoutOf(block));
    EXPECT_FALSE(ReadBytes(m_pTerrain, bytes));
    // The same pointer, not just an equal mesh: a failed read may not swap the mesh for a rebuilt
    // one.
    EXPECT_EQ(m_pTerrain->GetMesh(), before);
    EXPECT_EQ(m_pTerrain->GetGridWidth(), 5u);
    // The last corner, column 4 and row 4: 4 for the column, 40 for the row and 8 for their
    // product halved.
    EXPECT_NEAR(m_pTerrain->GetHeight(4.0f, 4.0f), 4.0f + 40.0f + 8.0f, 1e-4f);
}

// A tree with one child per node, depth nodes deep: Chain(1) is a single node, so Chain(kMaxDepth
// + 1) is exactly one level too many. A depth of 0 gives one node as well.
STerrainTreeDesc Chain(uint32_t depth)
{
    STerrainTreeDesc node;
    if (depth > 1)
        node.vChildren.push_back(Chain(depth - 1));
    return node;
}

// Several cases sit right at a limit. Subset 16 is the first that does not exist, after 0 to 15.
// Word 5 x 15 + 3 belongs to the last subset, at five words each, so adding 1 there runs past the
// end of the indices. The cell size 1e-41 has the inverse 1e41, above the largest float of about
// 3.4e38. The last byte of the block ends the last texture name, so overwriting it leaves that
// name open.
INSTANTIATE_TEST_SUITE_P(
    Cases, TerrainBadBlockTest,
    ::testing::Values(
        SBadBlockCase{"GridOnePointWide", [](STerrainBlockDesc& b) { b.uWidth = 1; }, nullptr},
        SBadBlockCase{"ZeroCellSize", [](STerrainBlockDesc& b) { b.fCellZ = 0.0f; }, nullptr},
        SBadBlockCase{"NegativeCellSize", [](STerrainBlockDesc& b) { b.fCellX = -1.0f; }, nullptr},
        // Positive, but its inverse is infinite: every height and decal lookup would be lost.
        SBadBlockCase{"CellSizeWithoutAnInverse", [](STerrainBlockDesc& b) { b.fCellX = 1.0e-41f; }, nullptr},
        SBadBlockCase{"IndexSizeThree", [](STerrainBlockDesc& b) { b.uIndexSize = 3; }, nullptr},
        SBadBlockCase{"VertexCountPastTheBlock", [](STerrainBlockDesc& b) { b.uVertexCount += 1000; },
                      nullptr},
        SBadBlockCase{"SubsetPastTheVertices", [](STerrainBlockDesc& b) { b.vSubsetWords[1] += 1; }, nullptr},
        SBadBlockCase{"SubsetPastTheIndices", [](STerrainBlockDesc& b) { b.vSubsetWords[5 * 15 + 3] += 1; },
                      nullptr},
        SBadBlockCase{"TreeNamesAMissingSubset",
                      [](STerrainBlockDesc& b) { b.tree.vChildren[0].vChildren[0].vSubsets[0] = 16; },
                      nullptr},
        SBadBlockCase{"TreeDeeperThanAllowed",
                      [](STerrainBlockDesc& b) { b.tree = Chain(CGrxSpatialNode::kMaxDepth + 1); }, nullptr},
        SBadBlockCase{"SubsetCountLies", nullptr,
                      [](std::vector<uint8_t>& bytes, const SBlockLayout& at)
                      { PutU32(bytes, at.uSubsetCount, 0x7FFFFFFFu); }},
        SBadBlockCase{"TreeChildCountLies", nullptr,
                      [](std::vector<uint8_t>& bytes, const SBlockLayout& at)
                      { PutU32(bytes, at.uTree, 0xFFFFFFFFu); }},
        SBadBlockCase{"TreeSubsetCountLies", nullptr,
                      [](std::vector<uint8_t>& bytes, const SBlockLayout& at)
                      { PutU32(bytes, at.uTree + 44, 0x40000000u); }},
        SBadBlockCase{"MaterialCountLies", nullptr,
                      [](std::vector<uint8_t>& bytes, const SBlockLayout& at)
                      { PutU32(bytes, at.uMaterialCount, 0x10000000u); }},
        SBadBlockCase{"TextureNameWithoutTerminator", nullptr,
                      [](std::vector<uint8_t>& bytes, const SBlockLayout&) { bytes.back() = 'X'; }}),
    CaseName<SBadBlockCase>);

TEST_F(TerrainTest, EveryCutOfABlockFailsWithNothingKept)
{
    // The smallest leaves on a small grid keep the block short, since it is read once for each of
    // its bytes.
    const std::vector<uint8_t> bytes =
        WriteTerrainBlock(BuildGridTerrain(3, 3, 1.0f, SlopedHeights(3, 3), 1));
    m_pTerrain = CGrxTerrain::Create();
    // Tries each prefix, from no bytes to one byte short. The same terrain object is used
    // throughout, so the full read at the end also shows that the failures left nothing behind
    // that gets in its way.
    for (size_t size = 0; size < bytes.size(); ++size)
    {
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        ASSERT_FALSE(ReadBytes(m_pTerrain, cut)) << "cut at " << size << " of " << bytes.size();
        ASSERT_EQ(m_pTerrain->GetMesh(), nullptr);
        ASSERT_EQ(m_pTerrain->GetTree(), nullptr);
    }
    EXPECT_TRUE(ReadBytes(m_pTerrain, bytes));
}

TEST_F(TerrainTest, HeightGridsThatAreShortLyingOrTooSmallAreRefused)
{
    const std::vector<float> heights = SlopedHeights(4, 3);
    std::vector<uint8_t> bytes = WriteHeightGrid(4, 3, heights);
    CGrxHeightGrid* grid = LoadGrid(bytes);
    ASSERT_NE(grid, nullptr);
    // Index 6 in rows of 4 is row 1, column 2.
    EXPECT_EQ(grid->GetHeights()[6], heights[6]);
    grid->Release();

    EXPECT_EQ(LoadGrid({bytes.begin(), bytes.end() - 1}), nullptr);
    // Multiplied in 32 bits, these two sizes wrap round to 1, which the chunk could easily hold.
    // The check has to use a wider product or a division.
    PutU32(bytes, 0, 0xFFFFFFFFu);
    PutU32(bytes, 4, 0xFFFFFFFFu);
    EXPECT_EQ(LoadGrid(bytes), nullptr) << "W x H past the chunk";

    ASSERT_TRUE(MakeTerrain(4, 3, 10.0f, heights, 2));
    CGrxHeightGrid* kept = m_pTerrain->GetHeightGrid();
    // 3 x 4 and 4 x 3 both hold 12 points, and the terrain accepts the grid on that count alone;
    // the 3 x 3 grid with 9 is too small.
    CGrxHeightGrid* small = LoadGrid(WriteHeightGrid(3, 4, std::vector<float>(12, 0.0f)));
    ASSERT_NE(small, nullptr);
    EXPECT_TRUE(m_pTerrain->SetHeightGrid(small)) << "as many points in another shape";
    small->Release();
    CGrxHeightGrid* smaller = LoadGrid(WriteHeightGrid(3, 3, std::vector<float>(9, 0.0f)));
    ASSERT_NE(smaller, nullptr);
    EXPECT_FALSE(m_pTerrain->SetHeightGrid(smaller));
    // Compared before the release below, while the refused grid's address is still its own.
    EXPECT_NE(m_pTerrain->GetHeightGrid(), smaller);
    smaller->Release();
    (void)kept;
}

// Decals on flat ground of cells 10 wide.
class TerrainDecalTest : public TerrainTest
{
protected:
    // The base fixture has to be set up first, as MakeTerrain relies on it. 21 points make 20
    // cells, so the ground covers 0 to 200 both ways.
    void SetUp() override
    {
        TerrainTest::SetUp();
        ASSERT_TRUE(MakeTerrain(21, 21, 10.0f, std::vector<float>(21 * 21, 0.0f), 4));
    }

    // A square decal facing +z, centred on (x, z), with the full 0 to 1 texture range. The values
    // are matched to the request's fields by position, so a reordered field there has to be
    // reordered here too.
    static SGrxDecalRequest Request(float x, float z, float size, uint32_t colour = 0xFFFFFFFFu,
                                    uint32_t texture = 0, bool multiply = false)
    {
        return {{x, 0.0f, z},
                {size, 10.0f, size},
                {0.0f, 0.0f, 1.0f},
                {0.0f, 0.0f},
                {1.0f, 1.0f},
                texture,
                colour,
                0,
                multiply};
    }

    // Half the length of the cross product is a triangle's area. It has no sign, so a flipped
    // triangle still adds and an overlap counts twice; a sum equal to the rectangle therefore
    // speaks against both gaps and overlaps.
    static float Area(const CGrxDecal& decal)
    {
        float area = 0.0f;
        for (uint32_t t = 0; t < decal.uTriangleCount; ++t)
        {
            const TVector3& a = decal.aPositions[decal.aIndices[3 * t]];
            const TVector3& b = decal.aPositions[decal.aIndices[3 * t + 1]];
            const TVector3& c = decal.aPositions[decal.aIndices[3 * t + 2]];
            area += Length(Cross(b - a, c - a)) / 2.0f;
        }
        return area;
    }
};

TEST_F(TerrainDecalTest, AnAlignedDecalOnFlatGroundCoversExactlyItsRectangle)
{
    // Edges at 45 and 65 fall in the middle of cells, so the decal has to be clipped on all four
    // sides.
    CGrxDecal* decal = m_pTerrain->CreateDecal(Request(55.0f, 55.0f, 20.0f));
    ASSERT_NE(decal, nullptr);
    ASSERT_GT(decal->uTriangleCount, 0u);
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (uint32_t k = 0; k < decal->uVertexCount; ++k)
    {
        const TVector3& p = decal->aPositions[k];
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
        EXPECT_EQ(p.y, 0.0f);
        // u runs from 0 at the left edge to 1 at the right; v from 0 at the front (+z) to 1 at the back.
        EXPECT_NEAR(decal->aTexCoords[k].x, (p.x - 45.0f) / 20.0f, 1e-5f);
        EXPECT_NEAR(decal->aTexCoords[k].y, (65.0f - p.z) / 20.0f, 1e-5f);
    }
    EXPECT_NEAR(minX, 45.0f, 1e-4f);
    EXPECT_NEAR(maxX, 65.0f, 1e-4f);
    EXPECT_NEAR(minZ, 45.0f, 1e-4f);
    EXPECT_NEAR(maxZ, 65.0f, 1e-4f);
    // The limits above show how far the decal reaches; the area shows that it is filled: 20 x 20.
    EXPECT_NEAR(Area(*decal), 400.0f, 1e-2f);
    EXPECT_EQ(m_pTerrain->GetDecalCount(), 1u);
    // A new decal makes the batches stale until the next draw.
    EXPECT_FALSE(m_pTerrain->AreBatchesValid());
}

TEST_F(TerrainDecalTest, ATurnedDecalKeepsItsArea)
{
    SGrxDecalRequest request = Request(100.0f, 100.0f, 30.0f);
    // Already of unit length (0.36 + 0.64 = 1), and not along either grid axis, so the decal's
    // edges cut cells at a slant.
    request.vDirection = {0.6f, 0.0f, 0.8f};
    CGrxDecal* decal = m_pTerrain->CreateDecal(request);
    ASSERT_NE(decal, nullptr);
    EXPECT_NEAR(Area(*decal), 900.0f, 0.05f);
    for (uint32_t k = 0; k < decal->uVertexCount; ++k)
    {
        // Measured along the decal's own two axes, where a vertex may lie at most half the size,
        // 15, from the centre.
        const TVector3 offset = decal->aPositions[k] - decal->vCentre;
        EXPECT_LE(std::fabs(Dot(offset, decal->vDirection)), 15.0f + 1e-3f);
        EXPECT_LE(std::fabs(Dot(offset, decal->vSide)), 15.0f + 1e-3f);
    }
}

TEST_F(TerrainDecalTest, ACliffFaceLeavesAGapAndABigDecalStopsAtItsCapacity)
{
    std::vector<float> heights(21 * 21, 0.0f);
    // Columns from 5 on stand at 1000, which makes the cells between x = 40 and 50 the cliff face.
    // The decal reaches from 35 to 55 and so lies across it.
    for (uint32_t j = 0; j < 21; ++j)
        for (uint32_t i = 5; i < 21; ++i)
            heights[j * 21 + i] = 1000.0f;
    CGrxHeightGrid* grid = LoadGrid(WriteHeightGrid(21, 21, heights));
    ASSERT_TRUE(m_pTerrain->SetHeightGrid(grid));
    // The terrain goes on using the grid after this, so it holds a reference of its own.
    grid->Release();
    SGrxDecalRequest request = Request(45.0f, 45.0f, 20.0f);
    // Half of this is 2500, more than the cliff's 1000, so the decal's height limit cannot be what
    // leaves the face bare.
    request.vSize.y = 5000.0f;
    const CGrxDecal* decal = m_pTerrain->CreateDecal(request);
    ASSERT_NE(decal, nullptr);
    ASSERT_GT(decal->uTriangleCount, 0u);
    for (uint32_t k = 0; k < decal->uVertexCount; ++k)
        EXPECT_TRUE(decal->aPositions[k].x <= 40.0f + 1e-3f || decal->aPositions[k].x >= 50.0f - 1e-3f)
            << "a vertex on the cliff face at x = " << decal->aPositions[k].x;

    // Larger than the whole ground, so the fixed capacity is what ends it. It must stay within
    // both limits and yet come within eight triangles of the full count.
    const CGrxDecal* big = m_pTerrain->CreateDecal(Request(100.0f, 100.0f, 400.0f));
    ASSERT_NE(big, nullptr);
    EXPECT_LE(big->uVertexCount, kDecalMaxVertices);
    EXPECT_LE(big->uTriangleCount, kDecalMaxTriangles);
    EXPECT_GT(big->uTriangleCount, kDecalMaxTriangles - 8);
}

TEST_F(TerrainDecalTest, BatchesKeepEachTranslucencyTogetherAndRebuildOnlyAfterAChange)
{
    CTextureCache& cache = GetTextureCache();
    // The two textures differ only in having an alpha channel. That alone must make decal e
    // translucent, since its colour is fully opaque.
    const uint32_t withAlpha = cache.Create(4, 4, 1, D3DFMT_A8R8G8B8, 1);
    const uint32_t opaque = cache.Create(4, 4, 1, D3DFMT_X8R8G8B8, 1);
    CGrxDecal* a = m_pTerrain->CreateDecal(Request(50.0f, 50.0f, 10.0f, 0xFFFFFFFFu, opaque));
    CGrxDecal* b = m_pTerrain->CreateDecal(Request(60.0f, 50.0f, 10.0f, 0x80FFFFFFu, opaque));
    CGrxDecal* c = m_pTerrain->CreateDecal(Request(70.0f, 50.0f, 10.0f, 0xFFFFFFFFu, opaque, true));
    CGrxDecal* d = m_pTerrain->CreateDecal(Request(80.0f, 50.0f, 10.0f, 0xFFFFFFFFu, opaque));
    CGrxDecal* e = m_pTerrain->CreateDecal(Request(90.0f, 50.0f, 10.0f, 0xFFFFFFFFu, withAlpha));
    CGrxDecal* f = m_pTerrain->CreateDecal(Request(100.0f, 50.0f, 10.0f, 0xFFFFFFFFu, 0));
    Device().BeginScene();
    // The first draw builds the batches; creating the decals only marked them stale.
    m_pTerrain->DrawDecals();
    ASSERT_TRUE(m_pTerrain->AreBatchesValid());
    const auto& batches = m_pTerrain->GetDecalBatches();
    std::vector<std::vector<CGrxDecal*>> got;
    std::vector<bool> translucent;
    // Copied out, because a later draw rebuilds the list behind this reference.
    for (const SGrxDecalBatch& batch : batches)
    {
        got.push_back(batch.vDecals);
        translucent.push_back(batch.bTranslucent);
    }
    // Opaque batches come first, translucent ones last. d joins a although b and c were made in
    // between. c stands apart for its multiply flag, f for having no texture, b for its colour's
    // alpha of 0x80 and e for its texture's alpha.
    const std::vector<std::vector<CGrxDecal*>> expected = {{a, d}, {c}, {f}, {b}, {e}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(translucent, (std::vector<bool>{false, false, false, true, true}));
    EXPECT_EQ(batches.front().uTriangles, a->uTriangleCount + d->uTriangleCount);

    NullControl().ClearCounts();
    m_pTerrain->DrawDecals();
    EXPECT_EQ(Calls(ENullCall::DrawIndexedPrimitive), 5u) << "one chunk per batch";
    // Drawing ends with translucent batches, so blending and depth writes have to be put back for
    // whatever is drawn next.
    EXPECT_EQ(Device().GetRenderState(D3DRS_ALPHABLENDENABLE), 0u);
    EXPECT_EQ(Device().GetRenderState(D3DRS_ZWRITEENABLE), 1u);

    CGrxDecal stranger{};
    m_pTerrain->RemoveDecal(&stranger);
    EXPECT_FALSE(m_pTerrain->AreBatchesValid()) << "an unknown decal still forces a rebuild";
    EXPECT_EQ(m_pTerrain->GetDecalCount(), 6u);
    // b and e were the two translucent batches, alone in each, so the rebuild leaves the three
    // opaque ones.
    m_pTerrain->RemoveDecal(b);
    m_pTerrain->RemoveDecal(e);
    m_pTerrain->DrawDecals();
    EXPECT_EQ(m_pTerrain->GetDecalBatches().size(), 3u);
    Device().EndScene();
    cache.Release(withAlpha);
    cache.Release(opaque);
}

TEST_F(TerrainDecalTest, AnOpaqueUntexturedBatchIsDrawnWithoutBlendingAndAFadedOneBlended)
{
    CGrxDecal* decal = m_pTerrain->CreateDecal(Request(50.0f, 50.0f, 10.0f));
    auto& control = NullControl();
    Device().BeginScene();
    // Records one DrawDecals and returns the last blend setting made before its first draw call.
    // 99 means that no setting was seen or nothing was drawn, and it fails either comparison
    // below. The old calls are cleared first, so a setting from an earlier run cannot be mistaken
    // for this one.
    auto blendingAtDraw = [&]()
    {
        control.vCalls.clear();
        control.bRecord = true;
        m_pTerrain->DrawDecals();
        control.bRecord = false;
        uint32_t blend = 99;
        for (const auto& call : control.vCalls)
        {
            if (call.kind == ENullCall::SetRenderState && call.a == D3DRS_ALPHABLENDENABLE)
                blend = call.b;
            if (call.kind == ENullCall::DrawIndexedPrimitive)
                return blend;
        }
        return 99u;
    };
    EXPECT_EQ(blendingAtDraw(), 0u);
    // Fading in place needs no rebuild: the chunk sees the alpha at draw time.
    decal->uColour = 0x80FFFFFFu;
    EXPECT_EQ(blendingAtDraw(), 1u);
    // The flag is fixed when the batch is built and still says opaque, so the blending seen above
    // came from the decal's colour and not from the batch.
    EXPECT_FALSE(m_pTerrain->GetDecalBatches().front().bTranslucent);
    Device().EndScene();
}
} // namespace

namespace
{
TEST_F(TerrainTest, TheSampleBattlefieldReadsChunkByChunkWithItsTextures)
{
    std::filesystem::copy(std::filesystem::path(kSampleDataFolder) / "battlefields",
                          m_dir.Path() / "battlefields");
    std::ifstream file(m_dir.Path() / "battlefields" / "SAMPLE.TER", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    auto* stream = new CByteStream(bytes.data(), bytes.size());
    ChunkStream chunks(stream);
    // Opens the outer chunk; the loop below then walks the chunks inside it, until there are no
    // more or 0xAFFF turns up.
    ASSERT_EQ(chunks.BeginReadChunk(), 0xA000u);
    m_pTerrain = CGrxTerrain::Create();
    bool read = false, gridSet = false;
    for (uint32_t id = chunks.BeginReadChunk(); id != 0 && id != 0xAFFFu; id = chunks.BeginReadChunk())
    {
        if (id == kTerrainBlockChunk)
            read = m_pTerrain->Read(stream, "battlefields\\");
        else if (id == kHeightGridChunk)
        {
            auto* grid = new CGrxHeightGrid;
            // The grid is offered to the terrain only if it loaded. The local reference is given
            // up in either case, as an accepted grid is kept by the terrain.
            gridSet = grid->Load(stream) && m_pTerrain->SetHeightGrid(grid);
            grid->Release();
        }
        // Reached for unknown ids too, so chunks this test does not read are closed like the
        // others.
        chunks.EndReadChunk(true);
    }
    stream->Release();
    // Checked after the stream is released, because a failed ASSERT leaves the test at once.
    ASSERT_TRUE(read);
    ASSERT_TRUE(gridSet);
    EXPECT_FALSE(chunks.Failed());
    EXPECT_EQ(m_pTerrain->GetGridWidth(), 65u);
    // 65 points make 64 cells of 20.
    EXPECT_FLOAT_EQ(m_pTerrain->GetExtent().x, 1280.0f);
    EXPECT_EQ(m_pTerrain->GetMesh()->GetData()->vSubsets.size(), 64u);
    EXPECT_NE(m_pTerrain->GetMesh()->GetMaterialSet()->GetMaterial(0)->GetTexture(0), 0u);
    const float* heights = m_pTerrain->GetHeightGrid()->GetHeights();
    // 200 / 20 is column 10 and 400 / 20 is row 20. The point lies on a grid sample, so the height
    // must match exactly, with no tolerance.
    EXPECT_EQ(m_pTerrain->GetHeight(200.0f, 400.0f), heights[20 * 65 + 10]);
    // The first, last and middle samples.
    for (float h : {heights[0], heights[65 * 65 - 1], heights[32 * 65 + 32]})
    {
        EXPECT_GE(h, 0.0f);
        EXPECT_LE(h, 120.0f);
    }
}
} // namespace
