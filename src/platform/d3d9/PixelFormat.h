// One pixel of a plain Direct3D format to and from 32-bit ARGB.
#pragma once

#include "platform/d3d9/D3D9Types.h"

namespace platform::d3d9
{
/// Writes the colour in the format (FormatBytesPerPixel bytes); false for a format without a plain layout.
bool PackPixel(D3DFORMAT format, D3DCOLOR argb, uint8_t* pDst);
/// Reads a pixel as ARGB; channels the format lacks read as 255 (alpha) or 0; false as PackPixel.
bool UnpackPixel(D3DFORMAT format, const uint8_t* pSrc, D3DCOLOR* pArgb);
/// Whether PackPixel and UnpackPixel know the format.
bool IsConvertibleFormat(D3DFORMAT format);
} // namespace platform::d3d9
