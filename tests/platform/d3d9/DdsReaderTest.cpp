// DDS headers: levels located inside the file, every lying or unsupported header refused with a reason.
#include "platform/d3d9/DdsReader.h"
#include "platform/d3d9/D3D9.h"
#include "support/ImageWriter.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/Safeguards.h"

namespace
{
using platform::d3d9::ReadDds;
using platform::d3d9::SDdsImage;

// Feeds ReadDds files built in memory and checks where it places each level, or that it refuses
// the file. Good files cover a compressed chain, an uncompressed image and a cube map; the bad
// ones are mostly good files with one field overwritten or the end cut off.
TEST(DdsReader, FindsEveryLevelOfACompressedChain)
{
    const std::string file = DxtFile(16, 8, 4);
    SDdsImage image;
    std::string error;
    ASSERT_TRUE(ReadDds(file.data(), file.size(), &image, &error)) << error;
    EXPECT_EQ(image.format, D3DFMT_DXT1);
    EXPECT_EQ(image.uLevels, 4u);
    EXPECT_EQ(image.uFaces, 1u);
    // 16x8: 4x2 blocks, 8x4: 2x1, 4x2 and 2x1: one block each.
    EXPECT_EQ(image.vSizes, (std::vector<size_t>{64, 16, 8, 8}));
    // Data starts after the 4-byte magic and the 124-byte header; each offset adds the size before
    // it: 128 + 64 = 192, + 16 = 208, + 8 = 216.
    EXPECT_EQ(image.vOffsets, (std::vector<size_t>{128, 192, 208, 216}));
    EXPECT_EQ(file[image.vOffsets[3]], 4) << "the fourth level's bytes";
}

TEST(DdsReader, ReadsPlainFormatsAndCubeMaps)
{
    // A level count of 0 is read as one level; the 16 bytes are 2 * 2 pixels of four bytes.
    std::string plain = DdsHeader(2, 2, 0, 0) + std::string(16, '\x7F');
    SDdsImage image;
    ASSERT_TRUE(ReadDds(plain.data(), plain.size(), &image, nullptr));
    EXPECT_EQ(image.format, D3DFMT_A8R8G8B8);
    EXPECT_EQ(image.uLevels, 1u);

    const std::string cube = DxtFile(8, 8, 2, 6);
    ASSERT_TRUE(ReadDds(cube.data(), cube.size(), &image, nullptr));
    EXPECT_EQ(image.uFaces, 6u);
    // Six faces of two levels each. The image is reused, so the earlier entry must not remain.
    EXPECT_EQ(image.vOffsets.size(), 12u);
}

struct BadCase
{
    const char* name;
    std::function<std::string()> make;
};

class DdsReaderRefuses : public ::testing::TestWithParam<BadCase>
{
};

TEST_P(DdsReaderRefuses, WithAReason)
{
    const std::string file = GetParam().make();
    SDdsImage image;
    std::string error;
    EXPECT_FALSE(ReadDds(file.data(), file.size(), &image, &error));
    EXPECT_FALSE(error.empty());
}

// Writes the value lowest byte first, the order of DDS header fields.
std::string Patched(std::string bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

// Patched offsets, counted from the file's start: 4 is the header size, 12 the height, 16 the
// width, 28 the mip count. An 8x8 image has at most four levels, so five are refused. The 16x16
// file keeps 40 data bytes where its first level needs 128.
INSTANTIATE_TEST_SUITE_P(
    Headers, DdsReaderRefuses,
    ::testing::Values(
        BadCase{"NotDds", [] { return std::string("PNG not a dds file at all, really"); }},
        BadCase{"HeaderCutShort", [] { return DxtFile(8, 8, 1).substr(0, 100); }},
        BadCase{"WrongHeaderSize", [] { return Patched(DxtFile(8, 8, 1), 4, 100); }},
        BadCase{"ZeroWidth", [] { return Patched(DxtFile(8, 8, 1), 16, 0); }},
        BadCase{"AbsurdSize", [] { return Patched(Patched(DxtFile(8, 8, 1), 16, 1u << 30), 12, 1u << 30); }},
        BadCase{"UnsupportedFourCC",
                [] { return DdsHeader(4, 4, 1, 0x32545844 /* DXT2 */) + std::string(16, 0); }},
        BadCase{"Volume", [] { return DdsHeader(4, 4, 1, 0x31545844, 0x200000) + std::string(8, 0); }},
        BadCase{"PartialCube", [] { return DdsHeader(4, 4, 1, 0x31545844, 0x0600) + std::string(48, 0); }},
        BadCase{"MipCountPastSize", [] { return DdsHeader(8, 8, 5, 0x31545844) + std::string(64, 0); }},
        BadCase{"LevelsPastTheData", [] { return DxtFile(16, 16, 5).substr(0, 128 + 32 + 8); }},
        BadCase{"HugeMipCount", [] { return Patched(DxtFile(8, 8, 1), 28, 0xFFFFFFFFu); }}),
    [](const ::testing::TestParamInfo<BadCase>& param) { return std::string(param.param.name); });
} // namespace
