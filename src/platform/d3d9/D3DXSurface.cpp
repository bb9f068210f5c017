// D3DX surface helpers: whole-surface reads and writes as ARGB, scaling, DXT decoding, copies and BMP output.
#include "platform/d3d9/D3DX9.h"
#include "platform/d3d9/D3DXImage.h"

#include "platform/d3d9/PixelFormat.h"
#include "platform/fs/HostFile.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "platform/Safeguards.h"

namespace platform::d3d9
{
namespace
{
// Moves whole surfaces through one common form, a row-major array of 32-bit ARGB words, so that
// copying, scaling and saving needn't know the surface formats. ReadSurfaceArgb unpacks plain
// formats itself and hands compressed ones to DecodeDxt; WriteSurfaceArgb packs the words back
// into a surface of exactly the same size. Between the two, ScaleImage and HalveImage work on
// memory alone, both rounding to the nearest channel value. The two exported functions at the end
// chain these steps: read, optionally key and resize, then write to a surface or a file. No state
// is kept between calls, and each surface is locked only inside the read or write helper.
D3DCOLOR Rgb565(uint32_t value)
{
    const uint32_t r = (value >> 11) & 31, g = (value >> 5) & 63, b = value & 31;
    // Adding half the divisor rounds to nearest: r = 16 gives (4080 + 15) / 31 = 132, and 31 gives
    // exactly 255. Alpha is set to opaque; DecodeDxt replaces it for DXT3 and DXT5.
    return 0xFF000000u | (((r * 255 + 15) / 31) << 16) | (((g * 255 + 31) / 63) << 8) | ((b * 255 + 15) / 31);
}

// Weighted mean of two colours, taken for each of the four channels, alpha included. The weights
// must add up to div, or a channel could exceed 255 and spill into the next one. With weights 2
// and 1 over 3, channels 255 and 0 give (510 + 0 + 1) / 3 = 170.
D3DCOLOR Mix(D3DCOLOR a, D3DCOLOR b, uint32_t wa, uint32_t wb, uint32_t div)
{
    D3DCOLOR out = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8)
    {
        const uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= ((ca * wa + cb * wb + div / 2) / div) << shift;
    }
    return out;
}

/// The four colours of a DXT colour block; three-colour mode with transparent black when allowed.
void BlockColours(const uint8_t* block, bool bAllowThreeColour, D3DCOLOR* colours)
{
    // The two endpoints are stored as little-endian 565 values. Their raw numeric order, not their
    // brightness, selects the block mode below.
    const uint32_t c0 = block[0] | (block[1] << 8), c1 = block[2] | (block[3] << 8);
    colours[0] = Rgb565(c0);
    colours[1] = Rgb565(c1);
    // DXT1 passes true and so gets the three-colour mode when c0 <= c1, equality included; DXT3
    // and DXT5 pass false and get four colours whatever the order. For c0 = 0xF800 (red) and c1 =
    // 0x001F (blue), colours[2] is 0xFFAA0055, two thirds red.
    if (c0 > c1 || !bAllowThreeColour)
    {
        colours[2] = Mix(colours[0], colours[1], 2, 1, 3);
        colours[3] = Mix(colours[0], colours[1], 1, 2, 3);
    }
    else
    {
        colours[2] = Mix(colours[0], colours[1], 1, 1, 2);
        // All bits zero, alpha too: this entry is the one that makes a DXT1 pixel transparent.
        colours[3] = 0;
    }
}
} // namespace

bool DecodeDxt(D3DFORMAT format, const uint8_t* pData, uint32_t pitch, uint32_t width, uint32_t height,
               SArgbImage* pImage)
{
    const uint32_t blockBytes = FormatBlockBytes(format);
    // Other formats are refused before the image is touched, so the caller's image is unchanged on
    // failure.
    if (blockBytes == 0 || (format != D3DFMT_DXT1 && format != D3DFMT_DXT3 && format != D3DFMT_DXT5))
        return false;
    pImage->uWidth = width;
    pImage->uHeight = height;
    pImage->vPixels.assign(static_cast<size_t>(width) * height, 0);
    // Sizes are rounded up to whole blocks: a width of 5 takes 2 blocks, and the surplus pixels
    // are skipped in the inner loop.
    for (uint32_t by = 0; by < (height + 3) / 4; ++by)
    {
        for (uint32_t bx = 0; bx < (width + 3) / 4; ++bx)
        {
            // The pitch counts the bytes from one row of blocks to the next, that is, per four
            // pixel rows.
            const uint8_t* block =
                pData + static_cast<size_t>(by) * pitch + static_cast<size_t>(bx) * blockBytes;
            // A DXT3 or DXT5 block is 16 bytes with the alpha data first, so its colour half
            // starts at byte 8. A DXT1 block is the colour half alone.
            const uint8_t* colourBlock = format == D3DFMT_DXT1 ? block : block + 8;
            D3DCOLOR colours[4];
            BlockColours(colourBlock, format == D3DFMT_DXT1, colours);
            uint8_t alphas[8] = {};
            if (format == D3DFMT_DXT5)
            {
                alphas[0] = block[0];
                alphas[1] = block[1];
                for (uint32_t i = 2; i < 8; ++i)
                {
                    // Eight alphas from two endpoints. With 200 and 60 the first is larger, so
                    // entries 2 to 7 step between them: entry 2 is (6 * 200 + 60) / 7 = 180. With
                    // 60 and 200 only entries 2 to 5 are interpolated, entry 2 being (4 * 60 +
                    // 200) / 5 = 88, and entries 6 and 7 are fixed at 0 and 255.
                    alphas[i] =
                        alphas[0] > alphas[1]
                            ? static_cast<uint8_t>(((8 - i) * alphas[0] + (i - 1) * alphas[1]) / 7)
                            : (i < 6 ? static_cast<uint8_t>(((6 - i) * alphas[0] + (i - 1) * alphas[1]) / 5)
                                     : (i == 6 ? 0 : 255));
                }
            }
            // Gathers bytes 2 to 7 into one 48-bit number, since the sixteen 3-bit alpha codes
            // cross byte boundaries. Only the DXT5 branch uses it.
            uint64_t alphaBits = 0;
            for (int i = 0; i < 6; ++i)
                alphaBits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
            for (uint32_t y = 0; y < 4; ++y)
            {
                for (uint32_t x = 0; x < 4; ++x)
                {
                    const uint32_t px = bx * 4 + x, py = by * 4 + y;
                    // Blocks at the right and bottom edges can reach past the image; those pixels
                    // have no place in vPixels.
                    if (px >= width || py >= height)
                        continue;
                    // One byte per row, with the leftmost pixel in the lowest two bits: 0xE4 gives
                    // the indices 0, 1, 2, 3.
                    const uint32_t index = (colourBlock[4 + y] >> (2 * x)) & 3;
                    D3DCOLOR colour = colours[index];
                    if (format == D3DFMT_DXT3)
                    {
                        // Two bytes per row, the left pixel of each pair in the low nibble.
                        // Multiplying by 17 spreads 0..15 evenly over 0..255, so 15 becomes 255.
                        const uint32_t nibble = (block[y * 2 + x / 2] >> (4 * (x % 2))) & 0xF;
                        colour = (colour & 0xFFFFFF) | ((nibble * 17) << 24);
                    }
                    else if (format == D3DFMT_DXT5)
                    {
                        // Codes run in row order from the lowest bit: pixel x = 1, y = 2 is number
                        // 9 and starts at bit 27.
                        const uint32_t code = static_cast<uint32_t>(alphaBits >> (3 * (y * 4 + x))) & 7;
                        colour = (colour & 0xFFFFFF) | (static_cast<uint32_t>(alphas[code]) << 24);
                    }
                    pImage->vPixels[static_cast<size_t>(py) * width + px] = colour;
                }
            }
        }
    }
    return true;
}

bool ReadSurfaceArgb(IDirect3DSurface9* pSurface, SArgbImage* pImage)
{
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    if (pSurface == nullptr || FAILED(pSurface->GetDesc(&desc)))
        return false;
    // Formats are checked before the lock, so an unreadable surface is turned away without being
    // locked.
    const bool bBlock = FormatBlockBytes(desc.Format) != 0;
    if (!bBlock && !IsConvertibleFormat(desc.Format))
        return false;
    if (FAILED(pSurface->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
        return false;
    const auto* bits = static_cast<const uint8_t*>(locked.pBits);
    bool bOk = true;
    if (bBlock)
        bOk = DecodeDxt(desc.Format, bits, static_cast<uint32_t>(locked.Pitch), desc.Width, desc.Height,
                        pImage);
    else
    {
        const uint32_t bpp = FormatBytesPerPixel(desc.Format);
        pImage->uWidth = desc.Width;
        pImage->uHeight = desc.Height;
        pImage->vPixels.resize(static_cast<size_t>(desc.Width) * desc.Height);
        for (uint32_t y = 0; y < desc.Height; ++y)
        {
            // Rows are found by the pitch, which may be larger than width times bpp; the image
            // itself has no padding.
            const uint8_t* row = bits + static_cast<size_t>(y) * static_cast<uint32_t>(locked.Pitch);
            for (uint32_t x = 0; x < desc.Width; ++x)
                UnpackPixel(desc.Format, row + static_cast<size_t>(x) * bpp,
                            &pImage->vPixels[static_cast<size_t>(y) * desc.Width + x]);
        }
    }
    // Reached on a failed block decode too, so the lock is released on both outcomes.
    pSurface->UnlockRect();
    return bOk;
}

bool WriteSurfaceArgb(IDirect3DSurface9* pSurface, const SArgbImage& image)
{
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    // No scaling happens here: the image must match the surface exactly, and the pixel count must
    // match the image's own width and height because the loops below index by them.
    if (pSurface == nullptr || FAILED(pSurface->GetDesc(&desc)) || !IsConvertibleFormat(desc.Format) ||
        desc.Width != image.uWidth || desc.Height != image.uHeight ||
        image.vPixels.size() != static_cast<size_t>(image.uWidth) * image.uHeight)
        return false;
    if (FAILED(pSurface->LockRect(&locked, nullptr, 0)))
        return false;
    const uint32_t bpp = FormatBytesPerPixel(desc.Format);
    auto* bits = static_cast<uint8_t*>(locked.pBits);
    // The 32-bit ARGB layouts are the image's own words (alpha cleared for X8R8G8B8): whole rows at once.
    const bool bOwnLayout = std::endian::native == std::endian::little &&
                            (desc.Format == D3DFMT_A8R8G8B8 || desc.Format == D3DFMT_X8R8G8B8);
    // For X8R8G8B8 the unused top byte is written as 0 instead of carrying the image's alpha.
    const D3DCOLOR keep = desc.Format == D3DFMT_A8R8G8B8 ? 0xFFFFFFFFu : 0x00FFFFFFu;
    for (uint32_t y = 0; y < desc.Height; ++y)
    {
        uint8_t* row = bits + static_cast<size_t>(y) * static_cast<uint32_t>(locked.Pitch);
        const D3DCOLOR* source = image.vPixels.data() + static_cast<size_t>(y) * desc.Width;
        if (bOwnLayout && keep == 0xFFFFFFFFu)
            std::memcpy(row, source, static_cast<size_t>(desc.Width) * sizeof(D3DCOLOR));
        else if (bOwnLayout)
        {
            for (uint32_t x = 0; x < desc.Width; ++x)
            {
                const D3DCOLOR word = source[x] & keep;
                std::memcpy(row + static_cast<size_t>(x) * 4, &word, 4);
            }
        }
        else
        {
            for (uint32_t x = 0; x < desc.Width; ++x)
                PackPixel(desc.Format, source[x], row + static_cast<size_t>(x) * bpp);
        }
    }
    pSurface->UnlockRect();
    return true;
}

SArgbImage ScaleImage(const SArgbImage& source, uint32_t width, uint32_t height, DWORD filter)
{
    SArgbImage out;
    out.uWidth = width;
    out.uHeight = height;
    // The new pixels start as 0, so an empty source yields a transparent black image of the
    // requested size.
    out.vPixels.resize(static_cast<size_t>(width) * height);
    if (source.uWidth == 0 || source.uHeight == 0)
        return out;
    const bool bPoint = (filter & 0xFF) == D3DX_FILTER_POINT;
    for (uint32_t y = 0; y < height; ++y)
    {
        for (uint32_t x = 0; x < width; ++x)
        {
            D3DCOLOR colour;
            if (bPoint)
            {
                // The 64-bit product cannot wrap, and x < width keeps sx below the source width.
                // Enlarging 2 pixels to 4 picks columns 0, 0, 1, 1.
                const uint32_t sx = static_cast<uint32_t>(static_cast<uint64_t>(x) * source.uWidth / width);
                const uint32_t sy = static_cast<uint32_t>(static_cast<uint64_t>(y) * source.uHeight / height);
                colour = source.vPixels[static_cast<size_t>(sy) * source.uWidth + sx];
            }
            else
            {
                // Maps pixel centres onto pixel centres, then clamps so that the border pixels
                // repeat. From 2 pixels to 4, x = 0 gives -0.25, clamped to 0, and x = 1 gives
                // 0.25.
                const float fx = std::clamp((x + 0.5f) * source.uWidth / width - 0.5f, 0.0f,
                                            static_cast<float>(source.uWidth - 1));
                const float fy = std::clamp((y + 0.5f) * source.uHeight / height - 0.5f, 0.0f,
                                            static_cast<float>(source.uHeight - 1));
                const uint32_t x0 = static_cast<uint32_t>(fx), y0 = static_cast<uint32_t>(fy);
                // In the last column or row the neighbour is the pixel itself.
                const uint32_t x1 = std::min(x0 + 1, source.uWidth - 1),
                               y1 = std::min(y0 + 1, source.uHeight - 1);
                // The fraction becomes a weight in 256ths, from 0 to 255: 0.25 gives 64, so Mix
                // gets 192 and 64, which add up to its divisor.
                const uint32_t wx = static_cast<uint32_t>((fx - static_cast<float>(x0)) * 256.0f);
                const uint32_t wy = static_cast<uint32_t>((fy - static_cast<float>(y0)) * 256.0f);
                auto at = [&](uint32_t sx, uint32_t sy)
                { return source.vPixels[static_cast<size_t>(sy) * source.uWidth + sx]; };
                const D3DCOLOR top = Mix(at(x0, y0), at(x1, y0), 256 - wx, wx, 256);
                const D3DCOLOR bottom = Mix(at(x0, y1), at(x1, y1), 256 - wx, wx, 256);
                colour = Mix(top, bottom, 256 - wy, wy, 256);
            }
            out.vPixels[static_cast<size_t>(y) * width + x] = colour;
        }
    }
    return out;
}

SArgbImage HalveImage(const SArgbImage& source)
{
    SArgbImage out;
    // An odd size rounds down, so 5 becomes 2 and the last column has no part in the result; a
    // size of 1 stays 1.
    out.uWidth = std::max(1u, source.uWidth / 2);
    out.uHeight = std::max(1u, source.uHeight / 2);
    out.vPixels.resize(static_cast<size_t>(out.uWidth) * out.uHeight);
    for (uint32_t y = 0; y < out.uHeight; ++y)
    {
        // Where all four source pixels exist, two channels per word at once: the same rounded mean.
        const uint32_t fullWidth = y * 2 + 1 < source.uHeight ? source.uWidth / 2 : 0;
        const D3DCOLOR* top = source.vPixels.data() + static_cast<size_t>(y) * 2 * source.uWidth;
        // This row is read only when fullWidth is non-zero, which requires that it exists.
        const D3DCOLOR* bottom = top + source.uWidth;
        for (uint32_t x = 0; x < fullWidth; ++x)
        {
            const D3DCOLOR c[4] = {top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]};
            // Each word holds two channels in 16-bit lanes, starting at 2 for rounding. Four
            // values add up to at most 4 * 255 + 2 = 1022, so no lane carries into the other.
            uint32_t evens = 0x00020002u, odds = 0x00020002u;
            for (D3DCOLOR colour : c)
            {
                evens += colour & 0x00FF00FFu;
                odds += (colour >> 8) & 0x00FF00FFu;
            }
            // The shift pushes bits of the upper lane into the top of the lower one; the masks
            // remove them. Values 10, 11, 11, 11 give (43 + 2) >> 2 = 11.
            out.vPixels[static_cast<size_t>(y) * out.uWidth + x] =
                ((evens >> 2) & 0x00FF00FFu) | (((odds >> 2) & 0x00FF00FFu) << 8);
        }
        // Handles sources one pixel wide or high, where a block has fewer than four pixels.
        for (uint32_t x = fullWidth; x < out.uWidth; ++x)
        {
            uint32_t sums[4] = {}, count = 0;
            for (uint32_t dy = 0; dy < 2; ++dy)
            {
                for (uint32_t dx = 0; dx < 2; ++dx)
                {
                    const uint32_t sx = x * 2 + dx, sy = y * 2 + dy;
                    if (sx >= source.uWidth || sy >= source.uHeight)
                        continue;
                    const D3DCOLOR c = source.vPixels[static_cast<size_t>(sy) * source.uWidth + sx];
                    for (uint32_t i = 0; i < 4; ++i)
                        sums[i] += (c >> (8 * i)) & 0xFF;
                    ++count;
                }
            }
            D3DCOLOR c = 0;
            // Divides by the pixels actually found, at least one for any source of 1x1 or more.
            // Two pixels of 10 and 11 give (21 + 1) / 2 = 11, rounded as in the fast path.
            for (uint32_t i = 0; i < 4; ++i)
                c |= ((sums[i] + count / 2) / count) << (8 * i);
            out.vPixels[static_cast<size_t>(y) * out.uWidth + x] = c;
        }
    }
    return out;
}
} // namespace platform::d3d9

using namespace platform::d3d9;

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* pDst, const void* pDstPalette,
                                   const platform::RECT* pDstRect, IDirect3DSurface9* pSrc,
                                   const void* pSrcPalette, const platform::RECT* pSrcRect, DWORD filter,
                                   D3DCOLOR colorKey)
{
    if (pDst == nullptr || pSrc == nullptr || pDstPalette != nullptr || pSrcPalette != nullptr ||
        pDstRect != nullptr || pSrcRect != nullptr)
        return D3DERR_INVALIDCALL;
    SArgbImage source;
    D3DSURFACE_DESC desc;
    // The source is fully read and unlocked before the destination is locked.
    if (!ReadSurfaceArgb(pSrc, &source) || FAILED(pDst->GetDesc(&desc)))
        return D3DERR_INVALIDCALL;
    // The comparison covers all 32 bits, alpha included: a key of 0x00FF00FF leaves 0xFFFF00FF
    // alone. It runs before scaling, because blended pixels would no longer equal the key.
    if (colorKey != 0)
        std::replace(source.vPixels.begin(), source.vPixels.end(), colorKey, 0u);
    SArgbImage target;
    if ((filter & 0xFF) == D3DX_FILTER_NONE)
    {
        // No scaling: the source is clipped to (or padded up to) the destination.
        target.uWidth = desc.Width;
        target.uHeight = desc.Height;
        // Destination pixels outside the source stay 0. A 64x64 source on a 32x128 destination
        // fills the left 32 columns of its first 64 rows' worth and leaves rows 64 to 127
        // transparent black.
        target.vPixels.assign(static_cast<size_t>(desc.Width) * desc.Height, 0);
        for (uint32_t y = 0; y < std::min(desc.Height, source.uHeight); ++y)
            std::copy_n(source.vPixels.begin() + static_cast<ptrdiff_t>(y) * source.uWidth,
                        std::min(desc.Width, source.uWidth),
                        target.vPixels.begin() + static_cast<ptrdiff_t>(y) * desc.Width);
    }
    else if (desc.Width == source.uWidth && desc.Height == source.uHeight)
        target = std::move(source);
    else
        target = ScaleImage(source, desc.Width, desc.Height, filter);
    return WriteSurfaceArgb(pDst, target) ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT D3DXSaveSurfaceToFileA(const char* pszFile, D3DXIMAGE_FILEFORMAT format, IDirect3DSurface9* pSurface,
                               const void* pPalette, const platform::RECT* pRect)
{
    SArgbImage image;
    // The surface is read last, after the cheap argument checks, and before a file is opened; a
    // failed read leaves an existing file as it was. A null surface is refused inside
    // ReadSurfaceArgb.
    if (pszFile == nullptr || (format != D3DXIFF_BMP && format != D3DXIFF_PNG) || pPalette != nullptr ||
        pRect != nullptr || !ReadSurfaceArgb(pSurface, &image))
        return D3DERR_INVALIDCALL;
    if (format == D3DXIFF_PNG)
    {
        // Encoding finishes before the file is opened, so an encoding failure does not truncate an
        // existing one.
        const std::vector<uint8_t> png = EncodePngRgb(image);
        if (png.empty())
            return E_FAIL;
        platform::UniqueFile out = platform::OpenFile(pszFile, "wb");
        if (!out || std::fwrite(png.data(), 1, png.size(), out.get()) != png.size())
            return E_FAIL;
        // fwrite may only have filled the stream's buffer; the flush brings out errors such as a
        // full disk.
        return std::fflush(out.get()) == 0 ? D3D_OK : E_FAIL;
    }
    // BMP rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, stored as 16.
    const uint32_t rowBytes = (image.uWidth * 3 + 3) & ~3u;
    const uint32_t dataBytes = rowBytes * image.uHeight;
    // The 54 bytes are the 14-byte file header and the 40-byte info header. Starting from zeros
    // sets the row padding and every header field not written below, including the compression
    // field (0, uncompressed).
    std::vector<uint8_t> file(54 + static_cast<size_t>(dataBytes), 0);
    // Writes byte by byte so that the fields are little-endian on any host.
    auto put32 = [&](size_t offset, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            file[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, image.uWidth);
    put32(22, image.uHeight); // positive: rows bottom-up
    // Planes and bits per pixel are 16-bit fields whose high bytes stay 0.
    file[26] = 1;
    file[28] = 24;
    put32(34, dataBytes);
    for (uint32_t y = 0; y < image.uHeight; ++y)
    {
        // Image row 0 is the top one, so it goes to the last row of the file.
        uint8_t* row = file.data() + 54 + static_cast<size_t>(image.uHeight - 1 - y) * rowBytes;
        for (uint32_t x = 0; x < image.uWidth; ++x)
        {
            const D3DCOLOR c = image.vPixels[static_cast<size_t>(y) * image.uWidth + x];
            // BMP stores blue, green, red, which is the ARGB word from its lowest byte up; alpha
            // is dropped.
            row[x * 3 + 0] = static_cast<uint8_t>(c);
            row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(c >> 16);
        }
    }
    platform::UniqueFile out = platform::OpenFile(pszFile, "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out.get()) != file.size())
        return E_FAIL;
    return std::fflush(out.get()) == 0 ? D3D_OK : E_FAIL;
}
