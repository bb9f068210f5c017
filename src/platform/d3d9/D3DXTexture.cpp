// D3DX textures: empty ones, and ones decoded from image files in memory with their mip levels.
#include "platform/d3d9/D3DX9.h"
#include "platform/d3d9/D3DXImage.h"

#include "platform/d3d9/DdsReader.h"
#include "platform/d3d9/PixelFormat.h"

#include <stb/stb_image.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/Safeguards.h"

using namespace platform::d3d9;

namespace
{
// Creates textures from image files in memory and provides the byte buffer that D3DX functions
// hand out. DDS data goes through TextureFromDds, which copies the stored bytes level by level
// when nothing has to change; other files are checked for completeness, decoded by stb_image in
// DecodeImage and written by FillChain, which derives the lower levels. The file checks must run
// before stb_image sees the data, since they refuse files it would pad or over-allocate for. A
// texture reaches the caller's pointer only once it is completely filled; on a failure after
// creation it is released first.
struct StbFree
{
    void operator()(unsigned char* p) const { stbi_image_free(p); }
};

// A fixed-size, zero-filled byte block with a reference count. It frees itself on the last
// Release, so it must be allocated with new, as D3DXCreateBuffer does.
class CBuffer final : public ID3DXBuffer
{
public:
    explicit CBuffer(DWORD size) : m_vBytes(size, 0) {}
    virtual ~CBuffer() = default;
    ULONG AddRef() override { return ++m_uRefs; }
    ULONG Release() override
    {
        // The count is kept in a local because m_uRefs is gone once the object has deleted itself.
        const ULONG refs = --m_uRefs;
        if (refs == 0)
            delete this;
        return refs;
    }
    // The vector is not resized after construction, so this pointer stays valid until the last
    // reference is released.
    void* GetBufferPointer() override { return m_vBytes.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(m_vBytes.size()); }

private:
    // Starts at 1, the reference owned by whoever receives the new buffer. It is a plain integer,
    // so AddRef and Release need outside ordering if threads share a buffer.
    ULONG m_uRefs = 1;
    std::vector<uint8_t> m_vBytes;
};

// Treats both D3DX default constants and 0 alike as a request for the file's own value.
bool IsDefault(UINT value)
{
    return value == D3DX_DEFAULT || value == D3DX_DEFAULT_NONPOW2 || value == 0;
}

// Reads a little-endian number of at most 4 bytes; the caller has to make sure they exist. Bytes
// 36 00 (hex) give 54.
uint32_t Le(const uint8_t* p, uint32_t bytes)
{
    uint32_t value = 0;
    for (uint32_t i = 0; i < bytes; ++i)
        value |= static_cast<uint32_t>(p[i]) << (8 * i);
    return value;
}

/// stb_image pads cut-short BMP, TGA and JPG files with zeros; those files are refused here instead. PNG's
/// own checksums already catch a cut.
bool IsComplete(const uint8_t* p, UINT size)
{
    // The size test covers each header field read below. A shorter BMP matches none of the
    // branches and is left to stb_image.
    if (size >= 54 && p[0] == 'B' && p[1] == 'M')
    {
        const uint32_t offset = Le(p + 10, 4), width = Le(p + 18, 4), bits = Le(p + 28, 2),
                       compression = Le(p + 30, 4);
        const int32_t height = static_cast<int32_t>(Le(p + 22, 4));
        // Only plain data (0) and bit-field data (3) have a length that follows from the size.
        if (compression != 0 && compression != 3)
            return true; // run-length data: stb checks as it goes
        // A negative height marks a top-down BMP; its magnitude is the row count. Negating in 64
        // bits also works for the smallest 32-bit value.
        const uint64_t rows =
            height < 0 ? 0ull - static_cast<int64_t>(height) : static_cast<uint64_t>(height);
        // Rows are padded to 32 bits: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 * 4 = 16
        // bytes.
        const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
        return static_cast<uint64_t>(offset) + rows * stride <= size;
    }
    if (size >= 2 && p[0] == 0xFF && p[1] == 0xD8)
    {
        // A whole JPEG ends with its end-of-image marker (trailing padding aside).
        for (UINT i = size; i >= 2 && i + 16 >= size; --i)
        {
            if (p[i - 2] == 0xFF && p[i - 1] == 0xD9)
                return true;
        }
        return false;
    }
    // TGA has no signature at its start, so it is recognised by a plausible colour map flag and
    // image type. Colour-mapped images (types 1 and 9) do not match and are accepted at the end.
    if (size >= 18 && p[1] <= 1 && (p[2] == 2 || p[2] == 3 || p[2] == 10 || p[2] == 11))
    {
        // True-colour or grey TGA: header, identifier, colour map, then every pixel, plain or in run packets.
        const uint64_t pixels = static_cast<uint64_t>(Le(p + 12, 2)) * Le(p + 14, 2);
        // Rounds up to whole bytes, so 15-bit pixels count as 2.
        const uint64_t bytesPerPixel = (p[16] + 7u) / 8u;
        uint64_t at =
            18ull + p[0] + (p[1] == 1 ? static_cast<uint64_t>(Le(p + 5, 2)) * ((p[7] + 7u) / 8u) : 0);
        if (p[2] == 2 || p[2] == 3)
            return at + pixels * bytesPerPixel <= size;
        for (uint64_t done = 0; done < pixels;)
        {
            if (at >= size)
                return false;
            // The low seven bits hold the pixel count minus one, and the high bit marks a run that
            // stores a single pixel. 0x83 is 4 pixels from one stored value, 0x03 is 4 stored
            // values.
            const uint8_t packet = p[at++];
            const uint64_t count = (packet & 0x7Fu) + 1u;
            // This may step past the end of the file; the next round's check or the final
            // comparison then refuses it.
            at += (packet & 0x80u) ? bytesPerPixel : count * bytesPerPixel;
            done += count;
        }
        return at <= size;
    }
    return true;
}

// PNG stores its numbers with the high byte first. The caller has to make sure that 4 bytes are
// there.
uint32_t Be32(const uint8_t* p)
{
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | p[3];
}

/// A copy of a PNG file without its empty image-data chunks (stb_image copies from a null buffer for one that
/// comes first); false when there is none and the file can be used as it is.
bool WithoutEmptyPngData(const uint8_t* p, UINT size, std::vector<uint8_t>* pCopy)
{
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || std::memcmp(p, kSignature, 8) != 0)
        return false;
    bool bFound = false;
    // The variable copied marks the first byte not yet taken over, so the stretch between two
    // removed chunks is appended in one piece.
    size_t at = 8, copied = 0;
    // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum, hence 12 bytes even
    // when empty. The length check below keeps at from passing size, so the subtraction cannot
    // wrap.
    while (size - at >= 12)
    {
        const uint32_t length = Be32(p + at);
        if (length > size - at - 12)
            break;
        if (length == 0 && std::memcmp(p + at + 4, "IDAT", 4) == 0)
        {
            // An empty chunk right after a standard header chunk starts at 8 + 25 = 33: bytes 0 to
            // 32 are copied, and copying resumes at 45.
            pCopy->insert(pCopy->end(), p + copied, p + at);
            copied = at + 12;
            bFound = true;
        }
        at += 12 + static_cast<size_t>(length);
    }
    // Adds everything after the last removed chunk. When none was found, pCopy is left untouched.
    if (bFound)
        pCopy->insert(pCopy->end(), p + copied, p + size);
    return bFound;
}

/// Every PNG chunk lies inside the file, and the image data is enough for the header's size (deflate packs at
/// most 1032 bytes into one; a row holds one filter byte and at least one bit a pixel): stb_image grows its
/// buffer to a chunk's length before reading it. True for other files.
bool PngChunksFit(const uint8_t* p, UINT size)
{
    static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (size < 8 || std::memcmp(p, kSignature, 8) != 0)
        return true;
    uint64_t data = 0;
    uint64_t width = 0, height = 0;
    for (size_t at = 8; at < size;)
    {
        if (size - at < 12)
            return false;
        const uint32_t length = Be32(p + at);
        // Comparing with the remaining bytes, rather than adding to at, rules out overflow for
        // huge lengths.
        if (length > size - at - 12)
            return false;
        // Width and height are the first 8 data bytes of the header chunk, so a shorter one is not
        // read.
        if (std::memcmp(p + at + 4, "IHDR", 4) == 0 && length >= 8)
        {
            width = Be32(p + at + 8);
            height = Be32(p + at + 12);
        }
        else if (std::memcmp(p + at + 4, "IDAT", 4) == 0)
            data += length;
        else if (std::memcmp(p + at + 4, "IEND", 4) == 0)
            break;
        at += 12 + static_cast<size_t>(length);
    }
    // Both factors are 32-bit values, so the product fits in 64 bits. An 8192x8192 image needs at
    // least 8388608 + 8192 = 8396800 unpacked bytes, which takes at least 8137 bytes of image data
    // to pass. Without a header chunk the left side is 0, and the file is left to stb_image.
    return (width * height + 7) / 8 + height <= data * 1032 + 64;
}

/// Every JPEG marker segment before the scan data lies inside the file. True for other files.
bool JpegSegmentsFit(const uint8_t* p, UINT size)
{
    if (size < 2 || p[0] != 0xFF || p[1] != 0xD8)
        return true;
    // The condition guarantees the two marker bytes and the two length bytes that follow.
    for (size_t at = 2; at + 4 <= size;)
    {
        if (p[at] != 0xFF)
            return false;
        const uint8_t marker = p[at + 1];
        if (marker == 0xFF)
        {
            ++at; // fill byte
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA)
            return true; // end of image, or the scan: stb_image reads it as it goes
        // These markers stand alone, without a length field, so only their two bytes are skipped.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
        {
            at += 2;
            continue;
        }
        const size_t length = (static_cast<size_t>(p[at + 2]) << 8) | p[at + 3];
        // The length counts its own two bytes, so less than 2 is invalid, and it is measured from
        // just after the marker.
        if (length < 2 || length > size - at - 2)
            return false;
        at += 2 + length;
    }
    // The data ended before a scan or an end marker appeared.
    return false;
}

/// Decodes a TGA, BMP, PNG or JPG file; false for anything stb_image refuses, files cut short or sizes above
/// the limit.
bool DecodeImage(const void* pData, UINT size, SArgbImage* pImage, bool* pHasAlpha)
{
    const auto* file = static_cast<const uint8_t*>(pData);
    // stb_image takes the size as an int, hence the upper limit. These checks look at the file as
    // it was handed in, before empty chunks are removed.
    if (size > static_cast<UINT>(INT32_MAX) || !IsComplete(file, size) || !PngChunksFit(file, size) ||
        !JpegSegmentsFit(file, size))
        return false;
    // Declared at function level because pData may point into it until decoding is done.
    std::vector<uint8_t> cleaned;
    if (WithoutEmptyPngData(static_cast<const uint8_t*>(pData), size, &cleaned))
    {
        pData = cleaned.data();
        size = static_cast<UINT>(cleaned.size());
    }
    const auto* bytes = static_cast<const stbi_uc*>(pData);
    int width = 0, height = 0, components = 0;
    // Reads only the dimensions first, so an image above the limit is refused before its pixels
    // are decoded.
    if (!stbi_info_from_memory(bytes, static_cast<int>(size), &width, &height, &components) || width <= 0 ||
        height <= 0 || static_cast<uint32_t>(width) > kD3DXMaxImageSize ||
        static_cast<uint32_t>(height) > kD3DXMaxImageSize)
        return false;
    // Asks for four channels per pixel, yet components still reports what the file holds: 2 is
    // grey with alpha and 4 is RGB with alpha, which decides the alpha flag below.
    std::unique_ptr<unsigned char, StbFree> pixels(
        stbi_load_from_memory(bytes, static_cast<int>(size), &width, &height, &components, 4));
    if (!pixels)
        return false;
    pImage->uWidth = static_cast<uint32_t>(width);
    pImage->uHeight = static_cast<uint32_t>(height);
    pImage->vPixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    const unsigned char* p = pixels.get();
    for (D3DCOLOR& pixel : pImage->vPixels)
    {
        // stb_image delivers bytes in the order R, G, B, A; they are regrouped into an ARGB word.
        pixel = (static_cast<D3DCOLOR>(p[3]) << 24) | (static_cast<D3DCOLOR>(p[0]) << 16) |
                (static_cast<D3DCOLOR>(p[1]) << 8) | p[2];
        p += 4;
    }
    *pHasAlpha = components == 2 || components == 4;
    return true;
}

/// Copies the raw bytes of one DDS level into a locked surface, row by row.
bool CopyRawLevel(IDirect3DSurface9* pSurface, const uint8_t* pSource, D3DFORMAT format, uint32_t width,
                  uint32_t height)
{
    D3DLOCKED_RECT locked;
    if (FAILED(pSurface->LockRect(&locked, nullptr, 0)))
        return false;
    // The source rows are packed tightly while the surface has its own pitch, so the rows are
    // copied one at a time. For compressed formats a row is a row of blocks.
    const uint32_t rowBytes = FormatPitch(format, width);
    for (uint32_t row = 0; row < FormatRows(format, height); ++row)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(row) * locked.Pitch,
                    pSource + static_cast<size_t>(row) * rowBytes, rowBytes);
    pSurface->UnlockRect();
    return true;
}

/// CopyRawLevel into a surface just fetched (with its result); releases the surface.
bool CopyRawInto(HRESULT fetched, IDirect3DSurface9* pSurface, const uint8_t* pSource, D3DFORMAT format)
{
    D3DSURFACE_DESC desc;
    // Width and height come from the fetched level, so the caller need not work out mip sizes. The
    // source must hold that level in the same format.
    const bool bOk = SUCCEEDED(fetched) && pSurface != nullptr && SUCCEEDED(pSurface->GetDesc(&desc)) &&
                     CopyRawLevel(pSurface, pSource, format, desc.Width, desc.Height);
    // Released on success and failure alike; callers must not use the surface afterwards.
    if (pSurface != nullptr)
        pSurface->Release();
    return bOk;
}

/// Fills every level of a texture from the top image, each lower level halved from the one above.
HRESULT FillChain(IDirect3DTexture9* pTexture, SArgbImage image, DWORD filter, DWORD mipFilter)
{
    for (DWORD level = 0; level < pTexture->GetLevelCount(); ++level)
    {
        IDirect3DSurface9* surface = nullptr;
        D3DSURFACE_DESC desc;
        if (FAILED(pTexture->GetSurfaceLevel(level, &surface)))
            return D3DERR_INVALIDCALL;
        surface->GetDesc(&desc);
        // At level 0 a matching image is written unchanged. From then on, image holds the level
        // above and is replaced by the smaller version.
        if (desc.Width != image.uWidth || desc.Height != image.uHeight)
        {
            // The caller's filter resizes the top level and mipFilter the ones below.
            const DWORD useFilter = level == 0 ? filter : mipFilter;
            // Averaging is used only when the level is exactly half the previous one, with 1 as
            // the minimum: 4x1 goes to 2x1, then 1x1. Point filtering, and resizing at the top
            // level, go through ScaleImage.
            image = level > 0 && desc.Width == std::max(1u, image.uWidth / 2) &&
                            desc.Height == std::max(1u, image.uHeight / 2) &&
                            (useFilter & 0xFF) != D3DX_FILTER_POINT
                        ? HalveImage(image)
                        : ScaleImage(image, desc.Width, desc.Height, useFilter);
        }
        const bool bWritten = WriteSurfaceArgb(surface, image);
        // The surface is released before the result is examined, so the early return does not leak
        // it.
        surface->Release();
        if (!bWritten)
            return D3DERR_INVALIDCALL;
        // With D3DX_FILTER_NONE for the mips only the top level is written.
        if (level == 0 && (mipFilter & 0xFF) == D3DX_FILTER_NONE)
            break;
    }
    return D3D_OK;
}

HRESULT TextureFromDds(IDirect3DDevice9* pDevice, const SDdsImage& dds, const uint8_t* pFile, UINT width,
                       UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                       D3DCOLOR colorKey, IDirect3DTexture9** ppTexture)
{
    // The stored bytes can be used directly only if size and format stay the same. A colour key
    // forces decoding for uncompressed formats alone; compressed data is copied with the key
    // unused.
    const bool bKeepsLayout = (IsDefault(width) || width == dds.uWidth) &&
                              (IsDefault(height) || height == dds.uHeight) &&
                              (format == D3DFMT_UNKNOWN || format == dds.format) &&
                              (FormatBlockBytes(dds.format) != 0 || colorKey == 0);
    // Raw copying cannot create levels, so the request is capped at what the file contains: asking
    // for 10 of a file with 4 gives 4.
    const UINT useLevels = IsDefault(levels) ? dds.uLevels : std::min(levels, dds.uLevels);
    if (bKeepsLayout)
    {
        // The file's own bytes, compressed or not, level by level.
        IDirect3DTexture9* texture = nullptr;
        HRESULT hr = pDevice->CreateTexture(dds.uWidth, dds.uHeight, useLevels, usage, dds.format, pool,
                                            &texture, nullptr);
        if (FAILED(hr))
            return hr;
        for (UINT level = 0; level < texture->GetLevelCount() && level < dds.uLevels; ++level)
        {
            IDirect3DSurface9* surface = nullptr;
            const HRESULT fetched = texture->GetSurfaceLevel(level, &surface);
            // CopyRawInto releases the surface, so only the texture is left to clean up on
            // failure.
            const bool bOk = CopyRawInto(fetched, surface, pFile + dds.vOffsets[level], dds.format);
            if (!bOk)
            {
                texture->Release();
                return D3DERR_INVALIDCALL;
            }
        }
        *ppTexture = texture;
        return D3D_OK;
    }
    // Another size or format: decode the top level and convert it.
    SArgbImage image;
    // The file's lower levels are not used on this path; FillChain rebuilds them from the top one.
    if (FormatBlockBytes(dds.format) != 0)
    {
        if (!DecodeDxt(dds.format, pFile + dds.vOffsets[0], FormatPitch(dds.format, dds.uWidth), dds.uWidth,
                       dds.uHeight, &image))
            return D3DXERR_INVALIDDATA;
    }
    else
    {
        image.uWidth = dds.uWidth;
        image.uHeight = dds.uHeight;
        image.vPixels.resize(static_cast<size_t>(dds.uWidth) * dds.uHeight);
        const uint32_t bpp = FormatBytesPerPixel(dds.format);
        const uint8_t* base = pFile + dds.vOffsets[0];
        // Rows in the file follow each other without padding, so one running index covers the
        // whole level.
        for (size_t i = 0; i < image.vPixels.size(); ++i)
            UnpackPixel(dds.format, base + i * bpp, &image.vPixels[i]);
    }
    // Applied before the levels are built, while pixels still equal the key exactly.
    if (colorKey != 0)
        std::replace(image.vPixels.begin(), image.vPixels.end(), colorKey, 0u);
    const D3DFORMAT target = format != D3DFMT_UNKNOWN ? format : D3DFMT_A8R8G8B8;
    if (!IsConvertibleFormat(target))
        return D3DERR_INVALIDCALL;
    IDirect3DTexture9* texture = nullptr;
    // A level count of 0 asks Direct3D for the full chain, so the new texture may have more levels
    // than the file.
    HRESULT hr = pDevice->CreateTexture(
        IsDefault(width) ? dds.uWidth : width, IsDefault(height) ? dds.uHeight : height,
        IsDefault(levels) ? 0 : levels, usage, target, pool, &texture, nullptr);
    if (FAILED(hr))
        return hr;
    hr = FillChain(texture, std::move(image), D3DX_FILTER_LINEAR, D3DX_FILTER_BOX);
    if (FAILED(hr))
    {
        texture->Release();
        return hr;
    }
    *ppTexture = texture;
    return D3D_OK;
}
} // namespace

HRESULT D3DXCreateBuffer(DWORD size, ID3DXBuffer** ppBuffer)
{
    // Refuses more than 64 << 20 = 67108864 bytes. On success the caller owns the buffer's single
    // reference.
    if (ppBuffer == nullptr || size > (64u << 20))
        return D3DERR_INVALIDCALL;
    *ppBuffer = new CBuffer(size);
    return D3D_OK;
}

HRESULT D3DXCreateTexture(IDirect3DDevice9* pDevice, UINT width, UINT height, UINT levels, DWORD usage,
                          D3DFORMAT format, D3DPOOL pool, IDirect3DTexture9** ppTexture)
{
    if (pDevice == nullptr || ppTexture == nullptr)
        return D3DERR_INVALIDCALL;
    // An unspecified size becomes 256, an unspecified format A8R8G8B8, and D3DX_DEFAULT levels
    // become 0, the full chain. The contents are not filled here.
    return pDevice->CreateTexture(
        IsDefault(width) ? 256 : width, IsDefault(height) ? 256 : height, levels == D3DX_DEFAULT ? 0 : levels,
        usage, format == D3DFMT_UNKNOWN ? D3DFMT_A8R8G8B8 : format, pool, ppTexture, nullptr);
}

HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, const void* pData, UINT size,
                                            UINT width, UINT height, UINT levels, DWORD usage,
                                            D3DFORMAT format, D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                            D3DCOLOR colorKey, void* pSrcInfo, void* pPalette,
                                            IDirect3DTexture9** ppTexture)
{
    if (pDevice == nullptr || pData == nullptr || size == 0 || ppTexture == nullptr || pSrcInfo != nullptr ||
        pPalette != nullptr)
        return D3DERR_INVALIDCALL;
    *ppTexture = nullptr;
    if (IsDds(pData, size))
    {
        SDdsImage dds;
        // A cube map has six faces and is refused here; D3DXCreateCubeTextureFromFileInMemory
        // takes those.
        if (!ReadDds(pData, size, &dds, nullptr) || dds.uFaces != 1)
            return D3DXERR_INVALIDDATA;
        return TextureFromDds(pDevice, dds, static_cast<const uint8_t*>(pData), width, height, levels, usage,
                              format, pool, colorKey, ppTexture);
    }
    SArgbImage image;
    bool bHasAlpha = false;
    if (!DecodeImage(pData, size, &image, &bHasAlpha))
        return D3DXERR_INVALIDDATA;
    // Files without alpha decode with alpha 255, so a key for them needs 0xFF in its top byte, as
    // in 0xFFFF00FF for magenta.
    if (colorKey != 0)
        std::replace(image.vPixels.begin(), image.vPixels.end(), colorKey, 0u);
    // A colour key creates transparent pixels, so it calls for an alpha channel even if the file
    // has none.
    const D3DFORMAT target =
        format != D3DFMT_UNKNOWN ? format : (bHasAlpha || colorKey != 0 ? D3DFMT_A8R8G8B8 : D3DFMT_X8R8G8B8);
    // Checked before creation, because FillChain could not write such a format.
    if (!IsConvertibleFormat(target))
        return D3DERR_INVALIDCALL;
    IDirect3DTexture9* texture = nullptr;
    HRESULT hr = pDevice->CreateTexture(
        IsDefault(width) ? image.uWidth : width, IsDefault(height) ? image.uHeight : height,
        levels == D3DX_DEFAULT ? 0 : levels, usage, target, pool, &texture, nullptr);
    if (FAILED(hr))
        return hr;
    // The image is moved only now, as the CreateTexture call above still reads its size. The
    // default filters come out as bilinear scaling for the top level and 2x2 averaging below it.
    hr = FillChain(texture, std::move(image), filter == D3DX_DEFAULT ? D3DX_FILTER_TRIANGLE : filter,
                   mipFilter == D3DX_DEFAULT ? D3DX_FILTER_BOX : mipFilter);
    if (FAILED(hr))
    {
        texture->Release();
        return hr;
    }
    *ppTexture = texture;
    return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* pDevice, const void* pData, UINT size,
                                          IDirect3DTexture9** ppTexture)
{
    // Takes size, format and filters from the defaults, with no colour key, in the managed pool,
    // which needs no reload after a device reset.
    return D3DXCreateTextureFromFileInMemoryEx(pDevice, pData, size, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
                                               0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT,
                                               0, nullptr, nullptr, ppTexture);
}

HRESULT D3DXCreateCubeTextureFromFileInMemory(IDirect3DDevice9* pDevice, const void* pData, UINT size,
                                              IDirect3DCubeTexture9** ppTexture)
{
    SDdsImage dds;
    if (pDevice == nullptr || ppTexture == nullptr)
        return D3DERR_INVALIDCALL;
    *ppTexture = nullptr;
    // Only DDS files with six faces are accepted; there is no route through stb_image.
    if (!ReadDds(pData, size, &dds, nullptr) || dds.uFaces != 6)
        return D3DXERR_INVALIDDATA;
    IDirect3DCubeTexture9* texture = nullptr;
    // Cube faces are square, so the width alone gives the size. The level count is the file's own,
    // and no levels are generated.
    HRESULT hr = pDevice->CreateCubeTexture(dds.uWidth, dds.uLevels, 0, dds.format, D3DPOOL_MANAGED, &texture,
                                            nullptr);
    if (FAILED(hr))
        return hr;
    const auto* file = static_cast<const uint8_t*>(pData);
    for (UINT face = 0; face < 6; ++face)
    {
        for (UINT level = 0; level < dds.uLevels; ++level)
        {
            IDirect3DSurface9* surface = nullptr;
            const HRESULT fetched =
                texture->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), level, &surface);
            // Offsets are stored face by face, each with all its levels: with 3 levels, face 2
            // level 1 is entry 2 * 3 + 1 = 7.
            const bool bOk =
                CopyRawInto(fetched, surface, file + dds.vOffsets[face * dds.uLevels + level], dds.format);
            if (!bOk)
            {
                // One failed level discards the whole cube map, and *ppTexture stays null.
                texture->Release();
                return D3DERR_INVALIDCALL;
            }
        }
    }
    *ppTexture = texture;
    return D3D_OK;
}
