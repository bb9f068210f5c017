// Writes small image files for tests and fuzz seeds: PNG, BMP and TGA through stb_image_write, DDS by hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

/// Pixels as ARGB words, row-major from the top row.
struct TestImage
{
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    std::vector<uint32_t> vPixels;

    static TestImage Filled(uint32_t width, uint32_t height, uint32_t argb);
};

/// Encodes the image; bAlpha keeps the alpha channel (RGBA), else RGB.
std::string EncodePng(const TestImage& image, bool bAlpha);
std::string EncodeBmp(const TestImage& image);
std::string EncodeTga(const TestImage& image, bool bAlpha);
/// Baseline JPEG at quality 90.
std::string EncodeJpg(const TestImage& image);

/// A DDS header (128 bytes with the magic) for a size, mip count and pixel format; fourCC 0 with bits 32
/// gives A8R8G8B8 masks. caps2 marks cube maps (0xFE00) or volumes (0x200000).
std::string DdsHeader(uint32_t width, uint32_t height, uint32_t mipCount, uint32_t fourCC,
                      uint32_t caps2 = 0);
/// A whole DXT1 file whose level l is filled with the byte value l + 1 (faces 6 for a cube map).
std::string DxtFile(uint32_t width, uint32_t height, uint32_t mipCount, uint32_t faces = 1);
