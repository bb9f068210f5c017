// DDS header parsing: every size and count is checked against the file before a level is located.
#include "platform/d3d9/DdsReader.h"

#include "platform/d3d9/D3D9.h"

#include <cstring>

#include "platform/Safeguards.h"

namespace platform::d3d9
{
namespace
{
// The first level's data starts here. ReadDds makes sure the file is at least this long before it
// reads the header fields, so their fixed offsets need no checks of their own.
constexpr size_t kHeaderEnd = 128; // magic (4) + header (124)
constexpr uint32_t kFlagMipMapCount = 0x20000;
constexpr uint32_t kPixelAlphaPixels = 0x1;
constexpr uint32_t kPixelAlpha = 0x2;
constexpr uint32_t kPixelFourCC = 0x4;
constexpr uint32_t kPixelRgb = 0x40;
constexpr uint32_t kPixelLuminance = 0x20000;
constexpr uint32_t kCaps2CubeMap = 0x200;
constexpr uint32_t kCaps2AllFaces = 0xFC00;
constexpr uint32_t kCaps2Volume = 0x200000;

// Builds the value from single bytes, so neither the alignment of p nor the machine's byte order
// matters. The caller must make sure that offset + 4 lies inside the data. The bytes D, X, T, 1
// give 0x31545844, which is D3DFMT_DXT1.
uint32_t Le32(const uint8_t* p, size_t offset)
{
    return static_cast<uint32_t>(p[offset]) | (static_cast<uint32_t>(p[offset + 1]) << 8) |
           (static_cast<uint32_t>(p[offset + 2]) << 16) | (static_cast<uint32_t>(p[offset + 3]) << 24);
}

bool Fail(std::string* pError, const char* reason)
{
    if (pError != nullptr)
        *pError = reason;
    return false;
}

struct SMasks
{
    uint32_t bits, r, g, b, a;
};

// Compares the whole set of masks and not just the bit count, because layouts of equal size differ
// only there. The alpha forms need both the flag and the exact alpha mask: 16 bits with 0x7C00,
// 0x3E0, 0x1F and 0x8000 is A1R5G5B5 with the flag and X1R5G5B5 without it.
D3DFORMAT PlainFormat(uint32_t flags, const SMasks& m)
{
    const bool bAlpha = (flags & kPixelAlphaPixels) != 0;
    if (flags & kPixelRgb)
    {
        if (m.bits == 32 && m.r == 0xFF0000 && m.g == 0xFF00 && m.b == 0xFF)
            return bAlpha && m.a == 0xFF000000u ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8;
        if (m.bits == 32 && m.r == 0xFF && m.g == 0xFF00 && m.b == 0xFF0000)
            return bAlpha && m.a == 0xFF000000u ? D3DFMT_A8B8G8R8 : D3DFMT_X8B8G8R8;
        if (m.bits == 24 && m.r == 0xFF0000 && m.g == 0xFF00 && m.b == 0xFF)
            return D3DFMT_R8G8B8;
        if (m.bits == 16 && m.r == 0xF800 && m.g == 0x7E0 && m.b == 0x1F)
            return D3DFMT_R5G6B5;
        if (m.bits == 16 && m.r == 0x7C00 && m.g == 0x3E0 && m.b == 0x1F)
            return bAlpha && m.a == 0x8000 ? D3DFMT_A1R5G5B5 : D3DFMT_X1R5G5B5;
        if (m.bits == 16 && m.r == 0xF00 && m.g == 0xF0 && m.b == 0xF)
            return bAlpha && m.a == 0xF000 ? D3DFMT_A4R4G4B4 : D3DFMT_X4R4G4B4;
        return D3DFMT_UNKNOWN;
    }
    if (flags & kPixelLuminance)
    {
        if (m.bits == 8 && m.r == 0xFF)
            return D3DFMT_L8;
        if (m.bits == 16 && m.r == 0xFF && bAlpha && m.a == 0xFF00)
            return D3DFMT_A8L8;
        return D3DFMT_UNKNOWN;
    }
    if ((flags & kPixelAlpha) && m.bits == 8 && m.a == 0xFF)
        return D3DFMT_A8;
    return D3DFMT_UNKNOWN;
}
} // namespace

bool IsDds(const void* pData, size_t size)
{
    return pData != nullptr && size >= 4 && std::memcmp(pData, "DDS ", 4) == 0;
}

bool ReadDds(const void* pData, size_t size, SDdsImage* pImage, std::string* pError)
{
    if (!IsDds(pData, size))
        return Fail(pError, "not a DDS file");
    if (size < kHeaderEnd)
        return Fail(pError, "DDS header is cut short");
    const auto* p = static_cast<const uint8_t*>(pData);
    if (Le32(p, 4) != 124 || Le32(p, 76) != 32)
        return Fail(pError, "DDS header sizes are wrong");
    const uint32_t flags = Le32(p, 8);
    const uint32_t height = Le32(p, 12);
    const uint32_t width = Le32(p, 16);
    const uint32_t mipCount = Le32(p, 28);
    const uint32_t pixelFlags = Le32(p, 80);
    const uint32_t caps2 = Le32(p, 112);
    if (width == 0 || height == 0 || width > kDdsMaxSize || height > kDdsMaxSize)
        return Fail(pError, "DDS size is 0 or too large");
    if (caps2 & kCaps2Volume)
        return Fail(pError, "DDS volume textures are not supported");

    D3DFORMAT format = D3DFMT_UNKNOWN;
    // The D3DFORMAT values of the DXT formats are their FourCC codes, so a cast is enough. Any
    // other code leaves D3DFMT_UNKNOWN, which is refused below.
    if (pixelFlags & kPixelFourCC)
    {
        const uint32_t fourCC = Le32(p, 84);
        if (fourCC == D3DFMT_DXT1 || fourCC == D3DFMT_DXT3 || fourCC == D3DFMT_DXT5)
            format = static_cast<D3DFORMAT>(fourCC);
    }
    else
        format = PlainFormat(pixelFlags, {Le32(p, 88), Le32(p, 92), Le32(p, 96), Le32(p, 100), Le32(p, 104)});
    if (format == D3DFMT_UNKNOWN)
        return Fail(pError, "DDS pixel format is not supported");

    uint32_t faces = 1;
    if (caps2 & kCaps2CubeMap)
    {
        if ((caps2 & kCaps2AllFaces) != kCaps2AllFaces || width != height)
            return Fail(pError, "DDS cube map lacks faces or is not square");
        faces = 6;
    }
    // Halves the longer edge down to 1: 256 x 64 gives 9 levels, and the 8192 limit gives at most
    // 14.
    uint32_t fullChain = 1;
    for (uint32_t edge = width > height ? width : height; edge > 1; edge >>= 1)
        ++fullChain;
    // A count of 0, or one whose flag is not set, means just the top level.
    const uint32_t levels = (flags & kFlagMipMapCount) && mipCount != 0 ? mipCount : 1;
    if (levels > fullChain)
        return Fail(pError, "DDS mip count exceeds what its size allows");

    // Filled in locally and moved out at the end, so a failure leaves the caller's image
    // untouched.
    SDdsImage image;
    image.format = format;
    image.uWidth = width;
    image.uHeight = height;
    image.uLevels = levels;
    image.uFaces = faces;
    size_t offset = kHeaderEnd;
    for (uint32_t face = 0; face < faces; ++face)
    {
        for (uint32_t level = 0; level < levels; ++level)
        {
            // The shorter edge reaches 0 first and is held at 1: level 2 of an 8 x 2 image is 2 x
            // 1.
            const uint32_t w = width >> level != 0 ? width >> level : 1;
            const uint32_t h = height >> level != 0 ? height >> level : 1;
            const size_t bytes = static_cast<size_t>(FormatPitch(format, w)) * FormatRows(format, h);
            // Comparing with what is left avoids an overflow in offset + bytes. The subtraction
            // can't wrap: offset starts at 128, which size has been checked to reach, and grows
            // only by amounts that passed this test.
            if (bytes > size - offset)
                return Fail(pError, "DDS levels run past the end of the file");
            image.vOffsets.push_back(offset);
            image.vSizes.push_back(bytes);
            offset += bytes;
        }
    }
    *pImage = std::move(image);
    return true;
}
} // namespace platform::d3d9
