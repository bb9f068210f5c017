// Image files for tests: stb_image_write for the common formats, a hand-made DDS writer.
#include "ImageWriter.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

#include <cstring>

namespace
{
// stb calls this as often as it likes with successive pieces of a file, so each piece is appended;
// context must point to the std::string being filled.
void Sink(void* context, void* data, int size)
{
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
}

// Splits each ARGB word by shifts into R, G, B and optionally A, the byte order stb expects:
// 0x80FF2010 becomes FF 20 10, then 80 with alpha. Rows end up tightly packed.
std::vector<unsigned char> Bytes(const TestImage& image, bool bAlpha)
{
    std::vector<unsigned char> out;
    for (uint32_t pixel : image.vPixels)
    {
        out.push_back(static_cast<unsigned char>(pixel >> 16));
        out.push_back(static_cast<unsigned char>(pixel >> 8));
        out.push_back(static_cast<unsigned char>(pixel));
        if (bAlpha)
            out.push_back(static_cast<unsigned char>(pixel >> 24));
    }
    return out;
}

// Overwrites four bytes in little-endian order whatever the host, so 124 is stored as 7C 00 00 00.
// The string must already reach offset + 4.
void Put32(std::string& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
}
} // namespace

TestImage TestImage::Filled(uint32_t width, uint32_t height, uint32_t argb)
{
    TestImage image;
    image.uWidth = width;
    image.uHeight = height;
    // Widening before the multiplication keeps the pixel count from wrapping at 32 bits.
    image.vPixels.assign(static_cast<size_t>(width) * height, argb);
    return image;
}

std::string EncodePng(const TestImage& image, bool bAlpha)
{
    std::string out;
    const std::vector<unsigned char> bytes = Bytes(image, bAlpha);
    const int components = bAlpha ? 4 : 3;
    // The last argument is the row stride in bytes; it must match the unpadded rows from Bytes.
    stbi_write_png_to_func(&Sink, &out, static_cast<int>(image.uWidth), static_cast<int>(image.uHeight),
                           components, bytes.data(), static_cast<int>(image.uWidth) * components);
    return out;
}

std::string EncodeBmp(const TestImage& image)
{
    std::string out;
    const std::vector<unsigned char> bytes = Bytes(image, false);
    stbi_write_bmp_to_func(&Sink, &out, static_cast<int>(image.uWidth), static_cast<int>(image.uHeight), 3,
                           bytes.data());
    return out;
}

std::string EncodeTga(const TestImage& image, bool bAlpha)
{
    std::string out;
    const std::vector<unsigned char> bytes = Bytes(image, bAlpha);
    stbi_write_tga_to_func(&Sink, &out, static_cast<int>(image.uWidth), static_cast<int>(image.uHeight),
                           bAlpha ? 4 : 3, bytes.data());
    return out;
}

std::string EncodeJpg(const TestImage& image)
{
    std::string out;
    const std::vector<unsigned char> bytes = Bytes(image, false);
    // JPEG is lossy, so decoded pixels can differ slightly from the source.
    stbi_write_jpg_to_func(&Sink, &out, static_cast<int>(image.uWidth), static_cast<int>(image.uHeight), 3,
                           bytes.data(), 90);
    return out;
}

std::string DdsHeader(uint32_t width, uint32_t height, uint32_t mipCount, uint32_t fourCC, uint32_t caps2)
{
    // Fields not written below stay zero.
    std::string bytes(128, '\0');
    std::memcpy(bytes.data(), "DDS ", 4);
    Put32(bytes, 4, 124);
    // The mip count flag is set only for a nonzero count.
    Put32(bytes, 8, 0x1007 | (mipCount > 0 ? 0x20000u : 0u));
    Put32(bytes, 12, height);
    Put32(bytes, 16, width);
    Put32(bytes, 28, mipCount);
    Put32(bytes, 76, 32);
    if (fourCC != 0)
    {
        Put32(bytes, 80, 0x4);
        Put32(bytes, 84, fourCC);
    }
    else
    {
        // 0x41 declares uncompressed RGB with alpha, described by the bit count and the four
        // masks.
        Put32(bytes, 80, 0x41);
        Put32(bytes, 88, 32);
        Put32(bytes, 92, 0xFF0000);
        Put32(bytes, 96, 0xFF00);
        Put32(bytes, 100, 0xFF);
        Put32(bytes, 104, 0xFF000000u);
    }
    Put32(bytes, 108, 0x1000);
    Put32(bytes, 112, caps2);
    return bytes;
}

std::string DxtFile(uint32_t width, uint32_t height, uint32_t mipCount, uint32_t faces)
{
    // Stored little-endian, this word reads D, X, T, 1 in the file.
    const uint32_t dxt1 = 0x31545844; // "DXT1"
    std::string bytes = DdsHeader(width, height, mipCount, dxt1, faces == 6 ? 0xFE00u : 0u);
    for (uint32_t face = 0; face < faces; ++face)
    {
        // Each face carries its whole mip chain before the next face starts. A mipCount of 0 still
        // writes the base level.
        for (uint32_t level = 0; level < (mipCount == 0 ? 1 : mipCount); ++level)
        {
            const uint32_t w = width >> level ? width >> level : 1, h = height >> level ? height >> level : 1;
            // DXT1 packs each 4x4 block into 8 bytes, with partial blocks rounded up: 8x4 takes 16
            // bytes of value 1, then 4x2 takes 8 bytes of value 2.
            bytes.append(static_cast<size_t>((w + 3) / 4) * ((h + 3) / 4) * 8, static_cast<char>(level + 1));
        }
    }
    return bytes;
}
