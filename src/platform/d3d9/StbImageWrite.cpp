// The one compilation of stb_image_write: PNG encoding into memory, kept private to this file.
#include "platform/d3d9/D3DXImage.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <cstdint>
#include <limits>

namespace platform::d3d9
{
namespace
{
// EncodePngRgb hands this to stb as the write callback with its png vector as pContext. Inserting
// at the end keeps the bytes in order however many calls arrive.
void Append(void* pContext, void* pData, int size)
{
    auto* pOut = static_cast<std::vector<uint8_t>*>(pContext);
    const auto* pBytes = static_cast<const uint8_t*>(pData);
    pOut->insert(pOut->end(), pBytes, pBytes + size);
}
} // namespace

std::vector<uint8_t> EncodePngRgb(const SArgbImage& image)
{
    constexpr uint32_t kMaxSide = static_cast<uint32_t>(std::numeric_limits<int>::max() / 3);
    // An empty vector means failure. The side limit of 715827882 keeps width * 3 within an int,
    // and the size check guarantees one pixel per position.
    if (image.uWidth == 0 || image.uHeight == 0 || image.uWidth > kMaxSide || image.uHeight > kMaxSide ||
        image.vPixels.size() != static_cast<size_t>(image.uWidth) * image.uHeight)
        return {};
    std::vector<uint8_t> rgb;
    rgb.reserve(image.vPixels.size() * 3);
    // The channels go out in red, green, blue order and alpha is dropped: 0xFF102030 becomes 0x10,
    // 0x20, 0x30.
    for (const D3DCOLOR c : image.vPixels)
    {
        rgb.push_back(static_cast<uint8_t>(c >> 16));
        rgb.push_back(static_cast<uint8_t>(c >> 8));
        rgb.push_back(static_cast<uint8_t>(c));
    }
    std::vector<uint8_t> png;
    const int width = static_cast<int>(image.uWidth);
    if (stbi_write_png_to_func(&Append, &png, width, static_cast<int>(image.uHeight), 3, rgb.data(),
                               width * 3) == 0)
        return {};
    return png;
}
} // namespace platform::d3d9

#include "platform/Safeguards.h"
