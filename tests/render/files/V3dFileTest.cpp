// V3D records, reader and writer: every chunk kind survives a round trip at each version, the version decides
// the layout, skipped chunks go unread, and broken files are refused without reading outside their bytes.
#include "render/files/V3dFile.h"

#include "V3dFixtures.h"
#include "core/files/ByteCursor.h"
#include "support/CaseNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Builds V3D files in memory, writes them to bytes and reads them back: whole, with some kinds
// skipped, cut short or damaged. Good files come from the shared fixtures. Bad ones are either
// records that the writer takes but the reader must refuse, or valid output with bytes changed or
// removed afterwards. A table pairs each bad file with a piece of the reason the reader must give,
// so a refusal for some other cause fails the test as well.
std::vector<uint8_t> V3dBytes(const SV3dFile& file)
{
    return WriteV3dFile(file);
}

bool ReadBytes(const std::vector<uint8_t>& bytes, SV3dFile& file, std::string* pWhy = nullptr,
               uint32_t uSkip = 0)
{
    return ReadV3dFile(bytes.data(), bytes.size(), uSkip, file, pWhy);
}

/// Replaces the 32-bit word at the first place the pattern starts, plus an offset; the pattern must be
/// found exactly once.
void PatchAfter(std::vector<uint8_t>& bytes, const std::vector<uint8_t>& pattern, size_t uOffset,
                uint32_t uValue)
{
    size_t uFound = bytes.size();
    size_t uHits = 0;
    // Adding to i, rather than subtracting from the buffer's size, keeps the bound right when the
    // pattern is the longer one, where an unsigned difference would wrap.
    for (size_t i = 0; i + pattern.size() <= bytes.size(); ++i)
        if (std::equal(pattern.begin(), pattern.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i)))
        {
            uFound = i;
            ++uHits;
        }
    // A fatal assertion leaves only this function, which must return void for it; the caller goes
    // on with unpatched bytes in a test already marked failed. It also keeps the start value of
    // uFound from being used as a position.
    ASSERT_EQ(uHits, 1u) << "the pattern must stand once";
    // The word goes in lowest byte first, so 1000 becomes E8 03 00 00. The offset may lead beyond
    // the pattern, and the caller must know that four bytes stand there.
    for (size_t k = 0; k < 4; ++k)
        bytes[uFound + uOffset + k] = static_cast<uint8_t>(uValue >> (8 * k));
}

std::vector<uint8_t> U32Bytes(std::initializer_list<uint32_t> words)
{
    CByteWriter out;
    for (const uint32_t u : words)
        out.U32(u);
    return out.m_v;
}

class V3dVersionTest : public ::testing::TestWithParam<uint32_t>
{
};

TEST_P(V3dVersionTest, EveryChunkKindRoundTripsAndTheVersionDecidesTheLayout)
{
    const uint32_t uVersion = GetParam();
    const std::vector<uint8_t> bytes = V3dBytes(V3dEveryChunk(uVersion));
    SV3dFile file;
    std::string why;
    ASSERT_TRUE(ReadBytes(bytes, file, &why)) << why;
    // Writing the records again must give the same bytes, which also covers fields not compared
    // below. A mistake shared by reader and writer could cancel out here, so the checks that
    // follow hold some fields against the fixture's numbers.
    EXPECT_EQ(V3dBytes(file), bytes);

    EXPECT_EQ(file.header.uVersion, uVersion);
    EXPECT_EQ(file.header.uFps, 15u);
    EXPECT_EQ(file.header.uHasVertexAnimation, 1u);
    EXPECT_FLOAT_EQ(file.header.aBoxMax[1], 4.0f);
    ASSERT_EQ(file.vChunks.size(), 10u);
    const auto& sets = std::get<SV3dMaterialSets>(file.vChunks[0]);
    ASSERT_EQ(sets.vSets.size(), 2u);
    // An absent material still takes its slot in the set, as an entry with bPresent false.
    EXPECT_FALSE(sets.vSets[0][1].bPresent);
    EXPECT_TRUE(sets.vSets[0][0].bTwoSided);
    EXPECT_EQ(sets.vSets[1][0].vLayers.size(), uVersion >= 132 ? 2u : 1u);
    EXPECT_EQ(sets.vSets[1][0].vLayers[0].vTextures[0].nameB, "b.tga");
    EXPECT_EQ(std::get<SV3dGeometry>(file.vChunks[2]).header.parent, "Base");
    EXPECT_FLOAT_EQ(std::get<SV3dCamera>(file.vChunks[5]).fRoll, 0.25f);
    EXPECT_EQ(std::get<SV3dAnimation>(file.vChunks[6]).vFrames.size(), 3u);
    EXPECT_FLOAT_EQ(std::get<SV3dCameraPath>(file.vChunks[7]).vKeys[1].vSecond.y, 3.0f);
    EXPECT_EQ(std::get<SV3dRawChunk>(file.vChunks[9]).uId, 0x8123u);

    // Each version adds bytes: four words per material from 131 and a matrix per frame; a layer count per
    // material from 132; a byte per animation from 133.
    if (uVersion > kV3dMinVersion)
    {
        SV3dFile older = V3dEveryChunk(uVersion - 1);
        older.header.uVersion = uVersion - 1;
        const size_t uOlder = V3dBytes(older).size();
        const size_t uNewer = V3dBytes(V3dEveryChunk(uVersion)).size();
        // For 131 this is 32 + 192 = 224 bytes. For 132 it is 28: a layer count for each of the
        // two present materials, plus 20 bytes for the second layer, which the fixture adds from
        // that version on. The absent material adds nothing in any step.
        const size_t uExpected = uVersion == 131 ? 2 * 16 + 3 * 64 : uVersion == 132 ? 2 * 4 + 20 : 1;
        EXPECT_EQ(uNewer - uOlder, uExpected);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, V3dVersionTest, ::testing::Values(130u, 131u, 132u, 133u),
                         [](const ::testing::TestParamInfo<uint32_t>& version)
                         { return "V" + std::to_string(version.param); });

TEST(V3dFileTest, SkippedKindsAreNotReadAndAreLeftOut)
{
    SV3dFile source = V3dEveryChunk(133);
    // A camera path whose key count lies: reading it fails, skipping it does not.
    std::vector<uint8_t> bytes = V3dBytes(source);
    // Offset 16 passes the chunk's id, its size and two more words to reach the key count. The
    // chunk keeps its length, so 1000 keys are claimed where two are stored.
    PatchAfter(bytes, U32Bytes({kV3dCameraPathChunk}), 16, 1000);
    SV3dFile file;
    EXPECT_FALSE(ReadBytes(bytes, file));
    ASSERT_TRUE(ReadBytes(bytes, file, nullptr, kV3dSkipCameraPaths | kV3dSkipGeometry));
    for (const SV3dChunk& chunk : file.vChunks)
    {
        EXPECT_FALSE(std::holds_alternative<SV3dCameraPath>(chunk));
        EXPECT_FALSE(std::holds_alternative<SV3dGeometry>(chunk));
        EXPECT_FALSE(std::holds_alternative<SV3dStaticFrame>(chunk));
    }
    // Ten chunks less two geometries, the static frame skipped along with them, and the camera
    // path. The earlier failed read must leave nothing behind in the record either, or the count
    // would be higher.
    EXPECT_EQ(file.vChunks.size(), 6u);
}

TEST(V3dFileTest, EveryCutOfAFileIsRefused)
{
    const std::vector<uint8_t> bytes = V3dBytes(V3dEveryChunk(133));
    // The full size is left out because that file is valid. Losing just the last byte must already
    // fail, since it breaks the end chunk.
    for (size_t uSize = 0; uSize < bytes.size(); ++uSize)
    {
        // A copy of exactly that size, so the sanitizer sees any read past it.
        const std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(uSize));
        SV3dFile file;
        EXPECT_FALSE(ReadV3dFile(cut.data(), cut.size(), 0, file, nullptr)) << "cut at " << uSize;
    }
}

struct SBadCase
{
    const char* pszName;
    // The bytes are made when the test runs, not while the table is set up, so a pattern that does
    // not match is reported in its own case.
    std::function<std::vector<uint8_t>()> make;
    const char* pszWhy; ///< a piece of the reason given
};

void PrintTo(const SBadCase& c, std::ostream* os)
{
    *os << c.pszName;
}

SV3dFile OneChunk(SV3dChunk chunk, uint32_t uVersion = 133)
{
    SV3dFile file;
    file.header.uVersion = uVersion;
    file.vChunks.push_back(std::move(chunk));
    return file;
}

std::vector<uint8_t> Patched(SV3dFile file, const std::vector<uint8_t>& pattern, size_t uOffset,
                             uint32_t uValue)
{
    std::vector<uint8_t> bytes = V3dBytes(file);
    PatchAfter(bytes, pattern, uOffset, uValue);
    return bytes;
}

// The quad's vertex block starts with its format, stride and count; its subset chunk with id 3, size 52 and a
// count of 2.
const std::vector<uint8_t> kQuadVertexHead = U32Bytes({0x102, 20, 4});
// The 52 bytes are 8 of chunk header, 4 of count and two subsets of 20, so a count of 3 would need
// 60 bytes where 40 are left. In both heads the count stands 8 bytes in.
const std::vector<uint8_t> kQuadSubsetHead = U32Bytes({3, 52, 2});

// Some counts are one too many, to test the exact limit; others are huge, to test the arithmetic.
// 0x80000000 vertices of 20 bytes come to 0xA00000000, whose low 32 bits are zero, so a product
// kept in 32 bits would seem to fit.
const SBadCase kBadCases[] = {
    {"Empty", [] { return std::vector<uint8_t>(); }, "no header chunk"},
    {"WrongHeaderId", [] { return Patched(SV3dFile{}, U32Bytes({kV3dHeaderChunk}), 0, 0xCABF); },
     "no header"},
    {"WrongMaker",
     []
     {
         std::vector<uint8_t> bytes = V3dBytes(SV3dFile{});
         // The sum steps over the 8-byte chunk header, a two-byte length with 9 bytes of text, and
         // the next length, to land on the first letter of the second string.
         bytes[8 + 2 + 9 + 2] = 'q';
         return bytes;
     },
     "bad header"},
    {"Version129",
     []
     {
         SV3dFile file;
         file.header.uVersion = 129;
         return V3dBytes(file);
     },
     "version 129"},
    {"NoEndChunk",
     []
     {
         std::vector<uint8_t> bytes = V3dBytes(SV3dFile{});
         // The end chunk is a bare 8-byte header that the writer adds by itself.
         bytes.resize(bytes.size() - 8);
         return bytes;
     },
     "no end chunk"},
    {"ChunkSizeUnder8",
     [] {
         // A chunk's size counts its own 8-byte header, so 7 is too small even for an empty chunk.
         return Patched(SV3dFile{}, U32Bytes({kV3dEndChunk, 8}), 4, 7);
     },
     "bad chunk header"},
    {"ChunkPastTheFile",
     [] {
         return Patched(SV3dFile{}, U32Bytes({kV3dEndChunk, 8}), 4, 9);
     },
     "bad chunk"},
    {"VertexCountPastTheChunk", [] { return Patched(OneChunk(V3dQuad("q", "", 0)), kQuadVertexHead, 8, 5); },
     "vertex block"},
    {"VertexBytesOverflow",
     [] { return Patched(OneChunk(V3dQuad("q", "", 0)), kQuadVertexHead, 8, 0x80000000u); }, "vertex block"},
    {"SubsetCountPastTheChunk", [] { return Patched(OneChunk(V3dQuad("q", "", 0)), kQuadSubsetHead, 8, 3); },
     "subset count"},
    {"IndexCountPastTheChunk",
     [] {
         return Patched(OneChunk(V3dQuad("q", "", 0)), U32Bytes({2, 6}), 4, 0x40000000u);
     },
     "index block"},
    {"IndexPastTheVertices",
     []
     {
         SV3dGeometry quad = V3dQuad("q", "", 0);
         quad.mesh.indices = V3dIndices16({0, 1, 4, 2, 1, 3});
         return V3dBytes(OneChunk(quad));
     },
     "index 4 past the 4 vertices"},
    {"SubsetPastTheIndices",
     []
     {
         SV3dGeometry quad = V3dQuad("q", "", 0);
         // The second subset starts at index 3, so two triangles would reach index 8, while the
         // quad's last is 5.
         quad.mesh.vSubsets[1].uTriangleCount = 2;
         return V3dBytes(OneChunk(quad));
     },
     "subset past"},
    {"SubsetPastTheVertices",
     []
     {
         SV3dGeometry quad = V3dQuad("q", "", 0);
         quad.mesh.vSubsets[0].uVertexCount = 0xFFFFFFFFu;
         return V3dBytes(OneChunk(quad));
     },
     "subset past"},
    {"TrianglesWithoutBuffers",
     []
     {
         SV3dGeometry quad = V3dQuad("q", "", 0);
         quad.mesh.vertices.uStride = 0;
         quad.mesh.vertices.vBytes.clear();
         quad.mesh.indices = SV3dIndexBlock{};
         return V3dBytes(OneChunk(quad));
     },
     "subset past"},
    {"GeometryKind2",
     []
     {
         SV3dGeometry quad = V3dQuad("q", "", 0);
         quad.uKind = 2;
         return V3dBytes(OneChunk(quad));
     },
     "unknown kind 2"},
    {"MaterialSetCountPastTheChunk",
     [] {
         return Patched(OneChunk(SV3dMaterialSets{{{SV3dMaterial{}}}}), U32Bytes({kV3dMaterialsChunk}), 8,
                        100);
     },
     "material set count"},
    {"LayerCountPastTheChunk",
     []
     {
         SV3dMaterial material;
         material.vLayers.resize(1);
         // An odd kind makes the three-word pattern unique in the file. The count it leads to is
         // stored only from version 132 on, which OneChunk's default of 133 provides.
         material.vLayers[0].uKind = 0xABCD;
         // The layer count is the word before the layer's unused word and kind.
         return Patched(OneChunk(SV3dMaterialSets{{{material}}}), U32Bytes({1, 0, 0xABCD}), 0, 1000);
     },
     "layer count"},
    {"TextureCountPastTheChunk",
     []
     {
         SV3dMaterial material;
         material.vLayers.resize(1);
         material.vLayers[0].uPreset = 0x5151;
         material.vLayers[0].vTextures = {{0, "a", "b"}};
         return Patched(OneChunk(SV3dMaterialSets{{{material}}}), U32Bytes({0x5151, 1}), 4, 1000);
     },
     "texture count"},
    {"CameraKeyCountPastTheChunk",
     [] { return Patched(OneChunk(SV3dCameraPath{{V3dKey(1, 1)}}), U32Bytes({kV3dCameraPathChunk}), 16, 2); },
     "camera key count"},
    {"FrameCountPastTheChunk",
     [] { return Patched(OneChunk(V3dAnimation(2, 3)), U32Bytes({kV3dAnimationChunk}), 16, 3); },
     "frame count"},
    {"SingleBlockOfTooManyFrames",
     [] { return V3dBytes(OneChunk(V3dAnimation(kV3dMaxAnimationFrames + 1, 3, true))); }, "frames"},
    {"FramesOfDifferentLayouts",
     []
     {
         SV3dAnimation animation = V3dAnimation(2, 3);
         // Format and stride equal those of frame 0; the vertex count alone, 2 instead of 3, makes
         // the layouts differ.
         animation.vFrames[1].block = V3dBlock(0x2, 12, 2);
         return V3dBytes(OneChunk(animation));
     },
     "different layouts"},
    {"StringWithoutTerminator",
     []
     {
         SV3dDummy dummy;
         dummy.header.name = "abc";
         std::vector<uint8_t> bytes = V3dBytes(OneChunk(dummy));
         const std::vector<uint8_t> text = {4, 0, 'a', 'b', 'c', 0};
         const auto at = std::search(bytes.begin(), bytes.end(), text.begin(), text.end());
         // The length of 4 counts the terminator, so overwriting that byte leaves the string's
         // extent intact and only its ending wrong.
         at[5] = 'd';
         return bytes;
     },
     "node header"},
};

class V3dBadInputTest : public ::testing::TestWithParam<SBadCase>
{
};

TEST_P(V3dBadInputTest, IsRefusedWithItsReason)
{
    const std::vector<uint8_t> bytes = GetParam().make();
    SV3dFile file;
    std::string why;
    // An empty vector may or may not have storage, so empty input is given as a null pointer with
    // size 0 to make the case the same everywhere.
    EXPECT_FALSE(ReadV3dFile(bytes.empty() ? nullptr : bytes.data(), bytes.size(), 0, file, &why));
    EXPECT_NE(why.find(GetParam().pszWhy), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(Cases, V3dBadInputTest, ::testing::ValuesIn(kBadCases), SCaseNameFromPrint());
} // namespace
