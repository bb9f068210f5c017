// D3DX over the null device: textures from image files, mip chains, colour keys, surface copies and
// screenshots.
#include "NullDeviceFixture.h"
#include "platform/d3d9/D3DX9.h"
#include "support/ImageWriter.h"
#include "support/TempDir.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <vector>

#include "platform/Safeguards.h"
#include "platform/system/AddressSanitizer.h"

#if defined(CORVESSA_ASAN)
// Runs the D3DX entry points against the null device and checks the pixels, formats and level
// counts that come back. Image tests encode a small picture in memory, pass it through the
// fixture's Load and read texels with Pixel; the refusal cases feed damaged files through the same
// path and expect no texture. The save tests go the other way, writing the back buffer to a
// temporary folder and decoding the file with stb_image. Each test releases the textures and
// surfaces it obtained. The allocation test needs AddressSanitizer, whose hook installer is
// declared here.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace
{
class D3DXTest : public NullDeviceTest
{
protected:
    /// The texture decoded with the defaults and a colour key; null when D3DX refused it.
    IDirect3DTexture9* Load(const std::string& file, D3DCOLOR colorKey = 0)
    {
        // Starts null so that the check below can tell whether a refused call left the output
        // untouched or cleared.
        IDirect3DTexture9* texture = nullptr;
        // The defaults ask for the image's own size and a full mip chain, and D3DFMT_UNKNOWN
        // leaves the format to the file. A colour key of 0 turns keying off.
        const HRESULT hr = D3DXCreateTextureFromFileInMemoryEx(
            m_pDevice, file.data(), static_cast<UINT>(file.size()), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
            0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, colorKey, nullptr, nullptr,
            &texture);
        EXPECT_EQ(SUCCEEDED(hr), texture != nullptr);
        return texture;
    }

    // Reads one texel as a 32-bit value, so it fits only formats of four bytes per pixel. A failed
    // lock yields 0xDEADBEEF, which then shows up in the caller's comparison.
    static D3DCOLOR Pixel(IDirect3DTexture9* texture, UINT level, uint32_t x, uint32_t y)
    {
        D3DLOCKED_RECT locked;
        if (FAILED(texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY)))
            return 0xDEADBEEF;
        D3DCOLOR value = 0;
        // Rows are stepped by the pitch, which may be larger than width * 4.
        std::memcpy(&value, static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
        texture->UnlockRect(level);
        return value;
    }

    static D3DFORMAT Format(IDirect3DTexture9* texture)
    {
        D3DSURFACE_DESC desc{};
        texture->GetLevelDesc(0, &desc);
        return desc.Format;
    }
};

TEST_F(D3DXTest, PngWithAlphaGetsAFullChainOfAveragedLevels)
{
    TestImage image = TestImage::Filled(4, 2, 0x80FF0000u);
    image.vPixels[1] = 0x800000FFu; // the top-left 2x2 block averages red and blue
    IDirect3DTexture9* texture = Load(EncodePng(image, true));
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Format(texture), D3DFMT_A8R8G8B8);
    // 4x2, 2x1 and 1x1.
    EXPECT_EQ(texture->GetLevelCount(), 3u);
    EXPECT_EQ(Pixel(texture, 0, 1, 0), 0x800000FFu);
    // Red is 3 * 255 / 4 = 191.25, so 0xBF; blue is 255 / 4 = 63.75, rounded up to 0x40. Alpha is
    // 0x80 in all four pixels and stays so.
    EXPECT_EQ(Pixel(texture, 1, 0, 0), 0x80BF0040u);
    EXPECT_EQ(Pixel(texture, 1, 1, 0), 0x80FF0000u);
    texture->Release();
}

TEST_F(D3DXTest, EveryLevelOfOddSizedImagesIsTheRoundedMeanOfItsSourcePixels)
{
    for (const bool bAlpha : {true, false})
    {
        SCOPED_TRACE(bAlpha ? "A8R8G8B8" : "X8R8G8B8");
        TestImage image = TestImage::Filled(7, 5, 0);
        uint32_t seed = 12345;
        for (uint32_t& pixel : image.vPixels)
        {
            // Unsigned arithmetic wraps, so the fixed seed gives the same noise image on every
            // run.
            seed = seed * 1103515245u + 12345u;
            pixel = bAlpha ? seed : (seed | 0xFF000000u);
        }
        IDirect3DTexture9* texture = Load(EncodePng(image, bAlpha));
        ASSERT_NE(texture, nullptr);
        // 7x5, 3x2 and 1x1: each side is halved and rounded down.
        ASSERT_EQ(texture->GetLevelCount(), 3u);
        // Without alpha the texture's unused top byte is expected to read as zero, so it is masked
        // out of the expected value.
        const D3DCOLOR keep = bAlpha ? 0xFFFFFFFFu : 0x00FFFFFFu;
        // The expected level is computed here from the one before it, starting at the source
        // pixels, and never read back from the texture. An error in one level therefore cannot
        // hide in the next.
        std::vector<uint32_t> level = image.vPixels;
        uint32_t width = image.uWidth, height = image.uHeight;
        for (UINT l = 0; l < 3; ++l)
        {
            for (uint32_t y = 0; y < height; ++y)
                for (uint32_t x = 0; x < width; ++x)
                    ASSERT_EQ(Pixel(texture, l, x, y), level[y * width + x] & keep)
                        << "level " << l << " at " << x << "," << y;
            // The next level: each pixel the rounded mean of the (up to) four it covers, channel by channel.
            const uint32_t nextWidth = std::max(1u, width / 2), nextHeight = std::max(1u, height / 2);
            std::vector<uint32_t> next(static_cast<size_t>(nextWidth) * nextHeight);
            for (uint32_t y = 0; y < nextHeight; ++y)
            {
                for (uint32_t x = 0; x < nextWidth; ++x)
                {
                    // A side of length 1 contributes one pixel instead of two. On an odd side
                    // above 1 the last column or row is left out: for width 7, x reaches 2 and
                    // covers columns 4 and 5, never 6.
                    const uint32_t xs = std::min(2u, width - x * 2), ys = std::min(2u, height - y * 2);
                    const uint32_t count = xs * ys;
                    uint32_t mean = 0;
                    for (uint32_t shift = 0; shift < 32; shift += 8)
                    {
                        uint32_t sum = 0;
                        for (uint32_t dy = 0; dy < ys; ++dy)
                            for (uint32_t dx = 0; dx < xs; ++dx)
                                sum += (level[(y * 2 + dy) * width + x * 2 + dx] >> shift) & 0xFFu;
                        // Adding half the count before dividing rounds to nearest: a sum of 765
                        // over 4 gives 767 / 4 = 191.
                        mean |= ((sum + count / 2) / count) << shift;
                    }
                    next[y * nextWidth + x] = mean;
                }
            }
            level = std::move(next);
            width = nextWidth;
            height = nextHeight;
        }
        texture->Release();
    }
}

TEST_F(D3DXTest, OpaqueImagesAreX8R8G8B8AndAColourKeyMakesThemTransparent)
{
    TestImage image = TestImage::Filled(2, 2, 0xFF00FF00u);
    image.vPixels[3] = 0xFFFF00FFu;
    IDirect3DTexture9* bmp = Load(EncodeBmp(image));
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(Format(bmp), D3DFMT_X8R8G8B8);
    bmp->Release();

    IDirect3DTexture9* jpg = Load(EncodeJpg(TestImage::Filled(16, 8, 0xFF808080u)));
    ASSERT_NE(jpg, nullptr);
    EXPECT_EQ(Format(jpg), D3DFMT_X8R8G8B8);
    // 16x8, 8x4, 4x2, 2x1 and 1x1.
    EXPECT_EQ(jpg->GetLevelCount(), 5u);
    jpg->Release();

    // The same opaque picture with magenta as the key: the format now has to carry alpha.
    IDirect3DTexture9* keyed = Load(EncodeTga(image, false), 0xFFFF00FFu);
    ASSERT_NE(keyed, nullptr);
    EXPECT_EQ(Format(keyed), D3DFMT_A8R8G8B8);
    // The keyed pixel loses its colour as well as its alpha, becoming zero throughout.
    EXPECT_EQ(Pixel(keyed, 0, 1, 1), 0u);
    EXPECT_EQ(Pixel(keyed, 0, 0, 0), 0xFF00FF00u);
    keyed->Release();
}

TEST_F(D3DXTest, PngWithAnEmptyLeadingDataChunkStillDecodes)
{
    // The inserted chunk starts with zero bytes, so its string is built with an explicit length of
    // 12: four each for length, type and checksum.
    std::string png = EncodePng(TestImage::Filled(3, 3, 0xFF336699u), false);
    // After the signature (8 bytes) and the header chunk (25 bytes): length 0, "IDAT", its checksum.
    png.insert(33, std::string("\0\0\0\0IDAT\x35\xAF\x06\x1E", 12));
    IDirect3DTexture9* texture = Load(png);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Pixel(texture, 0, 2, 2) & 0xFFFFFFu, 0x336699u) << "X8R8G8B8: no alpha kept";
    texture->Release();
}

TEST_F(D3DXTest, DdsKeepsItsCompressedLevels)
{
    // DxtFile fills each level with its number counted from one, which is how the byte read below
    // identifies the level.
    const std::string file = DxtFile(8, 8, 3);
    IDirect3DTexture9* texture = Load(file);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(Format(texture), D3DFMT_DXT1);
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(2, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Level 2 is 2x2 but still takes one whole 4x4 DXT1 block of 8 bytes, so that is the pitch of
    // its single block row.
    EXPECT_EQ(locked.Pitch, 8);
    EXPECT_EQ(static_cast<const uint8_t*>(locked.pBits)[0], 3);
    texture->UnlockRect(2);
    texture->Release();
}

// A named way to build a damaged file. The name becomes the test's suffix, so it may hold only
// letters, digits and underscores; the file is built when the test runs.
struct BadImage
{
    const char* name;
    std::function<std::string()> make;
};

class D3DXRefusesImage : public D3DXTest, public ::testing::WithParamInterface<BadImage>
{
};

// Overwrites four bytes, lowest first, as BMP fields are stored: 100000 (0x186A0) becomes A0 86 01
// 00. The string must reach at least four bytes past the offset.
std::string WithLe32(std::string bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
    return bytes;
}

// The big-endian counterpart for PNG fields: 4000 (0xFA0) becomes 00 00 0F A0. The same bound on
// the offset applies.
std::string WithBe32(std::string bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(value >> (8 * (3 - i)));
    return bytes;
}

TEST_P(D3DXRefusesImage, WithoutATexture)
{
    const std::string file = GetParam().make();
    EXPECT_EQ(Load(file), nullptr);
    // The refusal has to come before the device is asked for a resource, not after one was created
    // and dropped.
    EXPECT_EQ(platform::d3d9::NullControl().Count(platform::d3d9::ENullCall::CreateResource), 0u);
}

// PNG width sits at offset 16, after the 8-byte signature and the header chunk's length and type;
// BMP width sits at 18, after the 14-byte file header and a size field. The DDS cut at 600 bytes
// ends inside its first level, which alone needs 2048 after the 128-byte header.
INSTANTIATE_TEST_SUITE_P(
    Files, D3DXRefusesImage,
    ::testing::Values(
        BadImage{"Garbage", [] { return std::string(64, '\x42'); }},
        BadImage{"TruncatedPng",
                 [] { return EncodePng(TestImage::Filled(32, 32, 0xFF123456u), false).substr(0, 60); }},
        BadImage{"PngLyingAboutItsSize",
                 [] { return WithBe32(EncodePng(TestImage::Filled(4, 4, 0xFF000000u), false), 16, 4000); }},
        BadImage{"PngOfAbsurdSize", []
                 { return WithBe32(EncodePng(TestImage::Filled(4, 4, 0xFF000000u), false), 16, 1u << 20); }},
        BadImage{"BmpOfAbsurdSize",
                 [] { return WithLe32(EncodeBmp(TestImage::Filled(4, 4, 0xFF000000u)), 18, 100000); }},
        BadImage{"TruncatedBmp",
                 [] { return EncodeBmp(TestImage::Filled(64, 64, 0xFF000000u)).substr(0, 200); }},
        BadImage{"TruncatedTga",
                 []
                 {
                     // Only the last four bytes go, so even a nearly complete file must be
                     // refused.
                     const std::string file = EncodeTga(TestImage::Filled(16, 16, 0xFF000000u), false);
                     return file.substr(0, file.size() - 4);
                 }},
        BadImage{"TruncatedJpg",
                 []
                 {
                     const std::string file = EncodeJpg(TestImage::Filled(32, 32, 0xFF204060u));
                     return file.substr(0, file.size() / 2);
                 }},
        BadImage{"DdsLevelsPastTheData", [] { return DxtFile(64, 64, 7).substr(0, 600); }},
        BadImage{"DdsUnsupported", [] { return DdsHeader(4, 4, 1, 0x30303030) + std::string(64, 0); }}),
    [](const ::testing::TestParamInfo<BadImage>& param) { return std::string(param.param.name); });

#if defined(CORVESSA_ASAN)
// Atomic because the hook runs on whichever thread allocates.
std::atomic<size_t> s_largestAllocation{0};
// Set only around the call under test, so that encoding the picture and the test framework's own
// work are not measured.
bool s_watching = false;

// Keeps the maximum size seen while watching. It runs inside the allocator, so it must not
// allocate itself.
void WatchAllocation(const volatile void*, size_t size)
{
    if (s_watching && size > s_largestAllocation)
        s_largestAllocation = size;
}

// The hooks are installed as a pair; frees have no bearing on the largest request.
void IgnoreFree(const volatile void*) {}
#endif

// A chunk's length is checked against the file before anything is sized by it: this image data chunk says
// 2 GiB in a file of about a hundred bytes.
TEST_F(D3DXTest, PngChunkLengthPastTheFileAllocatesNothingBig)
{
#if defined(CORVESSA_ASAN)
    // A static local installs the hooks once per process, even when the test is repeated.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(WatchAllocation, IgnoreFree) != 0;
    ASSERT_TRUE(installed);
    const std::string file =
        WithBe32(EncodePng(TestImage::Filled(4, 4, 0xFF000000u), false), 33, 0x7FFFFFF0u);
    // Confirms that offset 33 really was the image data chunk's length field, since the type
    // follows it directly. Otherwise the test could pass on some other damage.
    ASSERT_EQ(file.compare(37, 4, "IDAT"), 0);
    s_largestAllocation = 0;
    s_watching = true;
    EXPECT_EQ(Load(file), nullptr);
    s_watching = false;
    // 16 MiB leaves ample room for ordinary decoding buffers yet lies far below the claimed
    // length.
    EXPECT_LT(s_largestAllocation.load(), size_t{1} << 24);
#else
    GTEST_SKIP() << "the allocations are watched through AddressSanitizer";
#endif
}

TEST_F(D3DXTest, SurfaceCopiesScaleWithTheirFilter)
{
    IDirect3DSurface9* source = nullptr;
    IDirect3DSurface9* target = nullptr;
    ASSERT_EQ(
        m_pDevice->CreateOffscreenPlainSurface(2, 1, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &source, nullptr),
        D3D_OK);
    ASSERT_EQ(
        m_pDevice->CreateOffscreenPlainSurface(4, 1, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &target, nullptr),
        D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(source->LockRect(&locked, nullptr, 0), D3D_OK);
    // One row only, so the copy below needs no pitch.
    const D3DCOLOR pixels[2] = {0xFFFF0000u, 0xFF0000FFu};
    std::memcpy(locked.pBits, pixels, sizeof(pixels));
    source->UnlockRect();

    ASSERT_EQ(
        D3DXLoadSurfaceFromSurface(target, nullptr, nullptr, source, nullptr, nullptr, D3DX_FILTER_POINT, 0),
        D3D_OK);
    ASSERT_EQ(target->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto* out = static_cast<const uint16_t*>(locked.pBits);
    // Point sampling from two pixels to four repeats each one twice. The copy also converts the
    // format: full red is 0xF800 and full blue 0x001F in R5G6B5.
    EXPECT_EQ(out[0], 0xF800);
    EXPECT_EQ(out[1], 0xF800);
    EXPECT_EQ(out[2], 0x001F);
    EXPECT_EQ(out[3], 0x001F);
    target->UnlockRect();
    // A null source surface is an error, not an empty copy.
    EXPECT_EQ(
        D3DXLoadSurfaceFromSurface(target, nullptr, nullptr, nullptr, nullptr, nullptr, D3DX_FILTER_POINT, 0),
        D3DERR_INVALIDCALL);
    source->Release();
    target->Release();
}

struct SSaveCase
{
    const char* name;
    D3DXIMAGE_FILEFORMAT eFormat;
    const char* magic; ///< the file's first bytes
};

void PrintTo(const SSaveCase& c, std::ostream* os)
{
    *os << c.name;
}

class D3DXSaveTest : public D3DXTest, public ::testing::WithParamInterface<SSaveCase>
{
};

TEST_P(D3DXSaveTest, TheBackBufferIsSavedInTheFormatWithItsColoursAndRowsInPlace)
{
    const SSaveCase& c = GetParam();
    TempDir dir;
    ASSERT_EQ(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF2040C0u, 1.0f, 0), D3D_OK);
    // The top rows in another colour, so that a picture upside down shows.
    D3DVIEWPORT9 top{0, 0, 800, 10, 0.0f, 1.0f};
    // Clear is clipped to the viewport, so the next one repaints only rows 0 to 9.
    ASSERT_EQ(m_pDevice->SetViewport(&top), D3D_OK);
    ASSERT_EQ(m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF10E030u, 1.0f, 0), D3D_OK);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    // The name has no extension: the format argument alone decides what is written.
    const std::string path = (dir.Path() / "shot").string();
    ASSERT_EQ(D3DXSaveSurfaceToFileA(path.c_str(), c.eFormat, back, nullptr, nullptr), D3D_OK);
    back->Release();

    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(bytes.starts_with(c.magic));
    int width = 0, height = 0, components = 0;
    // Three channels are requested for the pixels, but the components output reports what the file
    // itself holds, which is why it can reveal an alpha channel.
    unsigned char* pixels =
        stbi_load_from_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                              static_cast<int>(bytes.size()), &width, &height, &components, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(components, 3) << "no alpha channel";
    // Byte offset of the bottom-right pixel: (800 * 600 - 1) * 3 = 1439997. It still has the first
    // clear's colour.
    const size_t last = (static_cast<size_t>(width) * height - 1) * 3;
    EXPECT_EQ(std::vector<int>(pixels, pixels + 3), (std::vector<int>{0x10, 0xE0, 0x30})) << "the top row";
    EXPECT_EQ(std::vector<int>(pixels + last, pixels + last + 3), (std::vector<int>{0x20, 0x40, 0xC0}));
    stbi_image_free(pixels);
}

INSTANTIATE_TEST_SUITE_P(Formats, D3DXSaveTest,
                         ::testing::Values(SSaveCase{"Bmp", D3DXIFF_BMP, "BM"},
                                           SSaveCase{"Png", D3DXIFF_PNG, "\x89PNG"}),
                         [](const ::testing::TestParamInfo<SSaveCase>& param)
                         { return std::string(param.param.name); });

TEST_F(D3DXTest, FormatsWithoutAWriterAreRefused)
{
    TempDir dir;
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    const std::string path = (dir.Path() / "shot.jpg").string();
    EXPECT_EQ(D3DXSaveSurfaceToFileA(path.c_str(), D3DXIFF_JPG, back, nullptr, nullptr), D3DERR_INVALIDCALL);
    back->Release();
    // The refusal must not leave an empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(path));
}
} // namespace
