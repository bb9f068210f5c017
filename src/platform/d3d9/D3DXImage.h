// D3DX internals shared by its texture and surface helpers: whole images as ARGB words.
#pragma once

#include "platform/d3d9/D3D9.h"

#include <vector>

namespace platform::d3d9
{
struct SArgbImage
{
    uint32_t uWidth = 0;
    uint32_t uHeight = 0;
    std::vector<D3DCOLOR> vPixels; ///< row-major, top row first
};

/// Reads a whole surface as ARGB (plain formats and DXT1/3/5); false for other formats or a failed lock.
bool ReadSurfaceArgb(IDirect3DSurface9* pSurface, SArgbImage* pImage);
/// Writes an ARGB image of the surface's size into it in its format; false as ReadSurfaceArgb.
bool WriteSurfaceArgb(IDirect3DSurface9* pSurface, const SArgbImage& image);
/// A new image of another size: point sampling for D3DX_FILTER_POINT, bilinear otherwise.
SArgbImage ScaleImage(const SArgbImage& source, uint32_t width, uint32_t height, DWORD filter);
/// The next mip level: each pixel the average of (up to) a 2x2 block.
SArgbImage HalveImage(const SArgbImage& source);
/// The image as a PNG file of 8-bit RGB (alpha dropped, as in a BMP); empty when it cannot be encoded.
std::vector<uint8_t> EncodePngRgb(const SArgbImage& image);
/// Decodes the 4x4 blocks of DXT1, DXT3 or DXT5 data into ARGB.
bool DecodeDxt(D3DFORMAT format, const uint8_t* pData, uint32_t pitch, uint32_t width, uint32_t height,
               SArgbImage* pImage);
} // namespace platform::d3d9
