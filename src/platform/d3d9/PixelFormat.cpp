// Pixel packing of the plain formats: each channel scaled between its bit width and 8 bits.
#include "platform/d3d9/PixelFormat.h"

#include <cstring>

#include "platform/Safeguards.h"

namespace platform::d3d9
{
namespace
{
/// An 8-bit channel cut to `bits`, rounding to nearest.
uint32_t Down(uint32_t value, uint32_t bits)
{
    // Adding 127, half of 255 rounded down, turns the truncating division into rounding. 128 cut
    // to 5 bits is (128 * 31 + 127) / 255 = 16, and 255 gives the full 31.
    return (value * ((1u << bits) - 1) + 127) / 255;
}
/// A `bits`-wide channel widened to 8 bits.
uint32_t Up(uint32_t value, uint32_t bits)
{
    // The divisor is 0 for a width of 0, so UnpackPixel tests the width before each colour or
    // alpha call. A 5-bit 16 widens to (16 * 255 + 15) / 31 = 132, and 31 widens to 255, so full
    // intensity survives a round trip.
    return (value * 255 + ((1u << bits) - 1) / 2) / ((1u << bits) - 1);
}

// Assembles the value lowest byte first, one byte at a time, so the source needs no alignment and
// the 3-byte R8G8B8 takes the same path as the others.
uint32_t Load(const uint8_t* p, uint32_t bytes)
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < bytes; ++i)
        value |= static_cast<uint32_t>(p[i]) << (8 * i);
    return value;
}

void Store(uint8_t* p, uint32_t bytes, uint32_t value)
{
    for (uint32_t i = 0; i < bytes; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

/// Bit layout of a format: width and shift of alpha, red, green, blue (width 0: absent), and its bytes.
struct SLayout
{
    // Shifts count from bit 0 of the value that Load builds and Store writes out.
    uint8_t aBits, aShift, rBits, rShift, gBits, gShift, bBits, bShift, bytes;
    // The grey level then sits in the red fields, and the green and blue widths stay 0.
    bool bLuminance;
};

// On false the layout is left unwritten, so callers must return before reading it.
bool Layout(D3DFORMAT format, SLayout* out)
{
    switch (format)
    {
    case D3DFMT_A8R8G8B8:
        *out = {8, 24, 8, 16, 8, 8, 8, 0, 4, false};
        return true;
    case D3DFMT_X8R8G8B8:
        *out = {0, 0, 8, 16, 8, 8, 8, 0, 4, false};
        return true;
    case D3DFMT_R8G8B8:
        *out = {0, 0, 8, 16, 8, 8, 8, 0, 3, false};
        return true;
    case D3DFMT_A8B8G8R8:
        *out = {8, 24, 8, 0, 8, 8, 8, 16, 4, false};
        return true;
    case D3DFMT_X8B8G8R8:
        *out = {0, 0, 8, 0, 8, 8, 8, 16, 4, false};
        return true;
    case D3DFMT_R5G6B5:
        *out = {0, 0, 5, 11, 6, 5, 5, 0, 2, false};
        return true;
    case D3DFMT_X1R5G5B5:
        *out = {0, 0, 5, 10, 5, 5, 5, 0, 2, false};
        return true;
    case D3DFMT_A1R5G5B5:
        *out = {1, 15, 5, 10, 5, 5, 5, 0, 2, false};
        return true;
    case D3DFMT_A4R4G4B4:
        *out = {4, 12, 4, 8, 4, 4, 4, 0, 2, false};
        return true;
    case D3DFMT_X4R4G4B4:
        *out = {0, 0, 4, 8, 4, 4, 4, 0, 2, false};
        return true;
    case D3DFMT_R3G3B2:
        *out = {0, 0, 3, 5, 3, 2, 2, 0, 1, false};
        return true;
    case D3DFMT_A8R3G3B2:
        *out = {8, 8, 3, 5, 3, 2, 2, 0, 2, false};
        return true;
    case D3DFMT_A2R10G10B10:
        *out = {2, 30, 10, 20, 10, 10, 10, 0, 4, false};
        return true;
    case D3DFMT_A2B10G10R10:
        *out = {2, 30, 10, 0, 10, 10, 10, 20, 4, false};
        return true;
    case D3DFMT_A8:
        *out = {8, 0, 0, 0, 0, 0, 0, 0, 1, false};
        return true;
    case D3DFMT_L8:
        *out = {0, 0, 8, 0, 0, 0, 0, 0, 1, true};
        return true;
    case D3DFMT_A8L8:
        *out = {8, 8, 8, 0, 0, 0, 0, 0, 2, true};
        return true;
    // Both channels share one byte, alpha in the upper four bits: opaque white packs to 0xFF,
    // opaque black to 0xF0.
    case D3DFMT_A4L4:
        *out = {4, 4, 4, 0, 0, 0, 0, 0, 1, true};
        return true;
    default:
        return false;
    }
}

uint32_t Field(uint32_t value, uint32_t bits, uint32_t shift)
{
    return (value >> shift) & ((1u << bits) - 1);
}
} // namespace

bool IsConvertibleFormat(D3DFORMAT format)
{
    SLayout layout;
    return Layout(format, &layout);
}

bool PackPixel(D3DFORMAT format, D3DCOLOR argb, uint8_t* pDst)
{
    SLayout l;
    if (!Layout(format, &l))
        return false;
    const uint32_t a = argb >> 24, r = (argb >> 16) & 0xFF, g = (argb >> 8) & 0xFF, b = argb & 0xFF;
    uint32_t value = 0;
    // Bits of an absent channel stay 0 in the packed value, the X bits of X8R8G8B8 among them.
    if (l.aBits != 0)
        value |= Down(a, l.aBits) << l.aShift;
    // The weights sum to 256, so the shift by 8 keeps the range: white gives (255 * 256 + 128) >>
    // 8 = 255. The 128 rounds to nearest.
    if (l.bLuminance)
        value |= Down((r * 77 + g * 150 + b * 29 + 128) >> 8, l.rBits) << l.rShift;
    else
    {
        if (l.rBits != 0)
            value |= Down(r, l.rBits) << l.rShift;
        if (l.gBits != 0)
            value |= Down(g, l.gBits) << l.gShift;
        if (l.bBits != 0)
            value |= Down(b, l.bBits) << l.bShift;
    }
    Store(pDst, l.bytes, value);
    return true;
}

bool UnpackPixel(D3DFORMAT format, const uint8_t* pSrc, D3DCOLOR* pArgb)
{
    SLayout l;
    if (!Layout(format, &l))
        return false;
    const uint32_t value = Load(pSrc, l.bytes);
    // A format without alpha reads as opaque.
    const uint32_t a = l.aBits != 0 ? Up(Field(value, l.aBits, l.aShift), l.aBits) : 255;
    uint32_t r = 0, g = 0, b = 0;
    if (l.bLuminance)
        r = g = b = Up(Field(value, l.rBits, l.rShift), l.rBits);
    else
    {
        // The width tests keep Up from dividing by zero; an absent colour, as in A8, stays 0.
        if (l.rBits != 0)
            r = Up(Field(value, l.rBits, l.rShift), l.rBits);
        if (l.gBits != 0)
            g = Up(Field(value, l.gBits, l.gShift), l.gBits);
        if (l.bBits != 0)
            b = Up(Field(value, l.bBits, l.bShift), l.bBits);
    }
    *pArgb = (a << 24) | (r << 16) | (g << 8) | b;
    return true;
}
} // namespace platform::d3d9
