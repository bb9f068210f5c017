// One pixel of a plain Direct3D format to and from 32-bit ARGB.
#pragma once

#include "platform/d3d9/D3D9Types.h"

/// Four signed bytes, u in the lowest: a normal map's format. Kept out of D3D9Types.h, which nearly every
/// file includes, as only the texture code and the sea use it.
inline constexpr D3DFORMAT D3DFMT_Q8W8V8U8 = static_cast<D3DFORMAT>(63);

namespace platform::d3d9
{
/// Writes the colour in the format (FormatBytesPerPixel bytes); false for a format without a plain layout.
bool PackPixel(D3DFORMAT format, D3DCOLOR argb, uint8_t* pDst);
/// Reads a pixel as ARGB; channels the format lacks read as 255 (alpha) or 0; false as PackPixel.
bool UnpackPixel(D3DFORMAT format, const uint8_t* pSrc, D3DCOLOR* pArgb);
/// Whether PackPixel and UnpackPixel know the format.
bool IsConvertibleFormat(D3DFORMAT format);
} // namespace platform::d3d9
