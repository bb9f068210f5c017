// Format tables, vertex-format decoding and conversion, binary buffer records and colour arithmetic.
#include "render/device/GrxFormats.h"

#include "core/files/Stream.h"
#include "render/device/GrxDevice.h"
#include "render/device/GrxResources.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Answers questions about Direct3D pixel formats and flexible vertex formats, converts vertices
// between formats, loads vertex and index buffers from binary streams, and does arithmetic on
// packed and floating-point colours. The format queries scan constant tables and fall back to 0 or
// false. FvfDecode feeds the size, layout and conversion code, which must agree on one order of
// components within a vertex. The stream loaders check a record's claimed size against the stream
// before they create a buffer, then fill it under a lock. The colour helpers are pure functions
// that work channel by channel.
struct SFormatRow
{
    uint32_t format, bits;
    bool bAlpha;
    uint32_t colourBits, alphaBits;
};

// colourBits is the width of the narrowest of the three colour channels, so R5G6B5 gives 5 and
// R3G3B2 gives 2. It is 0 for the alpha-only, palette and luminance formats.
constexpr SFormatRow kFormats[] = {
    {D3DFMT_R8G8B8, 24, false, 8, 0},   {D3DFMT_A8R8G8B8, 32, true, 8, 8},
    {D3DFMT_X8R8G8B8, 32, false, 8, 0}, {D3DFMT_R5G6B5, 16, false, 5, 0},
    {D3DFMT_X1R5G5B5, 16, false, 5, 0}, {D3DFMT_A1R5G5B5, 16, true, 5, 1},
    {D3DFMT_A4R4G4B4, 16, true, 4, 4},  {D3DFMT_R3G3B2, 8, false, 2, 0},
    {D3DFMT_A8, 8, true, 0, 0},         {D3DFMT_A8R3G3B2, 16, true, 2, 8},
    {D3DFMT_X4R4G4B4, 16, false, 4, 0}, {D3DFMT_A2B10G10R10, 32, true, 10, 2},
    {D3DFMT_G16R16, 32, false, 0, 0},   {D3DFMT_A2R10G10B10, 32, false, 10, 2},
    {D3DFMT_A8P8, 16, true, 0, 0},      {D3DFMT_P8, 8, false, 0, 0},
    {D3DFMT_L8, 8, false, 0, 0},        {D3DFMT_A8L8, 16, true, 0, 0},
    {D3DFMT_A4L4, 8, true, 0, 0},
};

// Linear scan of the table. Null means the format is not listed, and each public query turns that
// into 0 or false.
const SFormatRow* FindFormat(uint32_t format)
{
    for (const SFormatRow& row : kFormats)
    {
        if (row.format == format)
            return &row;
    }
    return nullptr;
}

struct SDepthRow
{
    uint32_t format, depth, stencil;
};
// Depth formats live only here, not in kFormats, so FormatBitsPerPixel gives 0 for D24S8 while
// FormatDepthBits gives 24.
constexpr SDepthRow kDepthRows[] = {{D3DFMT_D32, 32, 0},   {D3DFMT_D15S1, 15, 1},   {D3DFMT_D24S8, 24, 8},
                                    {D3DFMT_D24X8, 24, 0}, {D3DFMT_D24X4S4, 24, 4}, {D3DFMT_D16, 16, 0}};

const SDepthRow* FindDepth(uint32_t format)
{
    for (const SDepthRow& row : kDepthRows)
    {
        if (row.format == format)
            return &row;
    }
    return nullptr;
}

// Steps of a vertex conversion; the 1 and 3 count 32-bit words. Copies advance both pointers,
// constants only the destination, and Skip only the source.
enum class EOp : uint8_t
{
    Copy1,
    Copy3,
    Const1,
    Const3,
    Skip
};

struct SStep
{
    EOp op;
    uint32_t value; ///< the constant, or the bytes to skip
};

// A conversion between two vertex formats, recorded once and then run for each vertex. The steps
// only move forward, so components must be added in the order in which they lie in memory. For
// example, position and normal to position and diffuse becomes Copy3, Skip 12, Const1: 24 bytes
// read, 16 written.
class CProgram
{
public:
    void Copy(uint32_t values)
    {
        if (values == 3)
        {
            m_vSteps.push_back({EOp::Copy3, 0});
            return;
        }
        for (uint32_t i = 0; i < values; ++i)
        {
            // Two single copies already at the end plus this one make a triple: one is popped and
            // the other becomes Copy3. The words are adjacent on both sides, so merging across
            // component borders changes nothing in the result.
            if (m_vSteps.size() >= 2 && m_vSteps.back().op == EOp::Copy1 &&
                m_vSteps[m_vSteps.size() - 2].op == EOp::Copy1)
            {
                m_vSteps.pop_back();
                m_vSteps.back() = {EOp::Copy3, 0};
            }
            else
                m_vSteps.push_back({EOp::Copy1, 0});
        }
    }
    void Zero(uint32_t values)
    {
        if (values == 3)
        {
            m_vSteps.push_back({EOp::Const3, 0});
            return;
        }
        for (uint32_t i = 0; i < values; ++i)
        {
            const size_t n = m_vSteps.size();
            // The same merging as in Copy. The value test matters because Const3 writes one
            // constant three times, so only equal words may be joined.
            if (n >= 2 && m_vSteps[n - 1].op == EOp::Const1 && m_vSteps[n - 2].op == EOp::Const1 &&
                m_vSteps[n - 1].value == 0 && m_vSteps[n - 2].value == 0)
            {
                m_vSteps.pop_back();
                m_vSteps.back() = {EOp::Const3, 0};
            }
            else
                m_vSteps.push_back({EOp::Const1, 0});
        }
    }
    void Skip(uint32_t bytes)
    {
        // Neighbouring skips add up: a dropped normal followed by a dropped diffuse colour becomes
        // a single skip of 16 bytes.
        if (!m_vSteps.empty() && m_vSteps.back().op == EOp::Skip)
            m_vSteps.back().value += bytes;
        else
            m_vSteps.push_back({EOp::Skip, bytes});
    }
    /// One component of `values` 32-bit values that each side may have.
    void Component(bool bSource, bool bDest, uint32_t values)
    {
        // A component that neither side has adds no step, so callers can pass every possible
        // component without testing first.
        if (bDest && bSource)
            Copy(values);
        else if (bDest)
            Zero(values);
        else if (bSource)
            Skip(values * 4);
    }
    // Both pointers must have room for one whole vertex of their format; no bounds are checked
    // here. memcpy keeps the accesses valid for unaligned vertex data.
    void Run(const uint8_t* src, uint8_t* dst) const
    {
        for (const SStep& step : m_vSteps)
        {
            switch (step.op)
            {
            case EOp::Copy1:
                std::memcpy(dst, src, 4);
                src += 4;
                dst += 4;
                break;
            case EOp::Copy3:
                std::memcpy(dst, src, 12);
                src += 12;
                dst += 12;
                break;
            case EOp::Const1:
                std::memcpy(dst, &step.value, 4);
                dst += 4;
                break;
            case EOp::Const3:
                for (int i = 0; i < 3; ++i, dst += 4)
                    std::memcpy(dst, &step.value, 4);
                break;
            case EOp::Skip:
                src += step.value;
                break;
            }
        }
    }

private:
    std::vector<SStep> m_vSteps;
};

bool ReadU32(CStream* pStream, uint32_t* pValue)
{
    // The value is put together from bytes, lowest first, so the file format is little-endian
    // whatever the host. On a short read *pValue keeps its old value.
    uint8_t bytes[4];
    if (pStream->Read(bytes, 4) != 4)
        return false;
    *pValue = static_cast<uint32_t>(bytes[0]) | (static_cast<uint32_t>(bytes[1]) << 8) |
              (static_cast<uint32_t>(bytes[2]) << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
    return true;
}

/// True when the stream still holds `bytes` bytes (which must fit a 32-bit count).
bool StreamHolds(CStream* pStream, uint64_t bytes)
{
    // CStream::Read takes a signed 32-bit count, hence the INT32_MAX limit. Testing at <= size
    // first keeps size - at from wrapping round to a huge number.
    const uint32_t size = pStream->Size(), at = pStream->Tell();
    return bytes <= INT32_MAX && at <= size && bytes <= size - at;
}

/// Fills a new buffer from the stream (discarding a dynamic one); the buffer, kept when the lock fails, or
/// null (the buffer released) after a short read.
template <typename Buffer> Buffer* FillFromStream(Buffer* pBuffer, CStream* pStream, uint32_t bytes)
{
    // Offset and count 0 lock the whole buffer. Discard is asked for only on dynamic buffers, the
    // only kind for which Direct3D allows it.
    void* data =
        pBuffer->Lock((pBuffer->GetUsage() & D3DUSAGE_DYNAMIC) ? uint32_t(D3DLOCK_DISCARD) : 0u, 0, 0);
    if (data == nullptr)
        return pBuffer;
    const bool bRead = pStream->Read(data, static_cast<int32_t>(bytes)) == static_cast<int32_t>(bytes);
    // Unlocked before the result is looked at, so a buffer is never released while still locked.
    pBuffer->Unlock();
    if (bRead)
        return pBuffer;
    pBuffer->Release();
    return nullptr;
}

// Multiplies each position as a row vector by the matrix, with the translation in elements 12 to
// 14 and no divide by w. With an identity matrix moved by (10, 0, 0), the point (1, 2, 3) gives
// (11, 2, 3), or (11, 3) when bXZ is set.
std::unique_ptr<float[]> Transform(CGrxVertexBuffer* pBuffer, const TMatrix4& m, bool bXZ)
{
    // The position is read as three floats at the start of each vertex, so a stride under 12 bytes
    // would read past the vertex.
    if (pBuffer == nullptr || pBuffer->GetVertexSize() < 12 || pBuffer->GetVertexCount() == 0)
        return nullptr;
    const uint32_t count = pBuffer->GetVertexCount(), stride = pBuffer->GetVertexSize();
    const auto* data = static_cast<const uint8_t*>(pBuffer->Lock(D3DLOCK_READONLY, 0, 0));
    if (data == nullptr)
        return nullptr;
    const uint32_t per = bXZ ? 2 : 3;
    std::unique_ptr<float[]> out(new float[static_cast<size_t>(count) * per]);
    for (uint32_t i = 0; i < count; ++i)
    {
        float p[3];
        std::memcpy(p, data + static_cast<size_t>(i) * stride, sizeof(p));
        const float x = p[0] * m.m[0] + p[1] * m.m[4] + p[2] * m.m[8] + m.m[12];
        const float y = p[0] * m.m[1] + p[1] * m.m[5] + p[2] * m.m[9] + m.m[13];
        const float z = p[0] * m.m[2] + p[1] * m.m[6] + p[2] * m.m[10] + m.m[14];
        float* o = out.get() + static_cast<size_t>(i) * per;
        if (bXZ)
        {
            o[0] = x;
            o[1] = z;
        }
        else
        {
            o[0] = x;
            o[1] = y;
            o[2] = z;
        }
    }
    pBuffer->Unlock();
    return out;
}

uint32_t ScaleChannel(uint32_t channel, float factor)
{
    // The product wraps instead of saturating: 200 times 2 is 400, and its low 8 bits are 144.
    const float scaled = static_cast<float>(channel) * factor;
    // Outside what an integer holds there are no meaningful low bits; such products give 0.
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f))
        return 0;
    // Goes through a signed integer because converting a negative float straight to unsigned is
    // undefined. A product of -1 ends up as 255.
    return static_cast<uint32_t>(static_cast<int32_t>(scaled)) & 0xFF;
}

uint32_t ToRoundedByte(float value)
{
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    // Adding 0.5 before truncation rounds to nearest: 0.5 becomes 127.5 + 0.5 = 128.
    return static_cast<uint32_t>(clamped * 255.0f + 0.5f);
}
} // namespace

// Gives 0 for formats outside the table, which include the block-compressed ones, so check the
// result before dividing by it or sizing memory with it.
uint32_t FormatBitsPerPixel(uint32_t uFormat)
{
    const SFormatRow* row = FindFormat(uFormat);
    return row != nullptr ? row->bits : 0;
}

bool FormatHasAlpha(uint32_t uFormat)
{
    const SFormatRow* row = FindFormat(uFormat);
    return row != nullptr && row->bAlpha;
}

uint32_t FormatColourBits(uint32_t uFormat)
{
    const SFormatRow* row = FindFormat(uFormat);
    return row != nullptr ? row->colourBits : 0;
}

uint32_t FormatAlphaBits(uint32_t uFormat)
{
    const SFormatRow* row = FindFormat(uFormat);
    return row != nullptr ? row->alphaBits : 0;
}

uint32_t FormatDepthBits(uint32_t uFormat)
{
    const SDepthRow* row = FindDepth(uFormat);
    return row != nullptr ? row->depth : 0;
}

uint32_t FormatStencilBits(uint32_t uFormat)
{
    const SDepthRow* row = FindDepth(uFormat);
    return row != nullptr ? row->stencil : 0;
}

SFvfInfo FvfDecode(uint32_t uFvf)
{
    SFvfInfo info;
    const uint32_t position = uFvf & D3DFVF_POSITION_MASK;
    info.bPosition = position != 0;
    // Both of these position types carry a fourth float, which makes the position 16 bytes instead
    // of 12.
    info.bW = position == D3DFVF_XYZRHW || position == D3DFVF_XYZW;
    // The blend position codes go up in steps of 2 from XYZRHW (4): XYZB1 is 6 and gives 1 weight,
    // XYZB5 is 14 and gives 5. XYZW has a higher bit set and so falls outside the range.
    if (position >= D3DFVF_XYZB1 && position <= D3DFVF_XYZB5)
        info.uBlendWeights = (position - D3DFVF_XYZRHW) / 2;
    // The count field is four bits wide, so there are at most 15 sets, which is the length of
    // SFvfLayout::aiTexCoords.
    info.uTexSets = (uFvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    return info;
}

// Adds up the same components that FvfGetLayout places and ConvertVertices walks; a change to one
// must be made in all three. Position, normal and one texture set give 12 + 12 + 8 = 32 bytes.
uint32_t FvfGetVertexSize(uint32_t uFvf)
{
    const SFvfInfo info = FvfDecode(uFvf);
    uint32_t size = info.bPosition ? (info.bW ? 16 : 12) : 0;
    size += 4 * info.uBlendWeights;
    if (uFvf & D3DFVF_NORMAL)
        size += 12;
    if (uFvf & D3DFVF_PSIZE)
        size += 4;
    if (uFvf & D3DFVF_DIFFUSE)
        size += 4;
    if (uFvf & D3DFVF_SPECULAR)
        size += 4;
    if (uFvf & D3DFVF_LASTBETA_D3DCOLOR)
        size += 4;
    // Each texture set counts as two floats; the coordinate-size bits of the format code are not
    // looked at.
    return size + 8 * info.uTexSets;
}

SFvfLayout FvfGetLayout(uint32_t uFvf)
{
    const SFvfInfo info = FvfDecode(uFvf);
    SFvfLayout layout;
    int32_t at = 0;
    // Gives a present component the running offset and moves it on; an absent one keeps -1 and
    // takes no room. Position, normal, diffuse and one texture set land at 0, 12, 24 and 28.
    auto place = [&](bool bPresent, int32_t* pOffset, int32_t bytes)
    {
        if (!bPresent)
            return;
        *pOffset = at;
        at += bytes;
    };
    place(info.bPosition, &layout.iPosition, info.bW ? 16 : 12);
    place(info.uBlendWeights != 0, &layout.iWeights, 4 * static_cast<int32_t>(info.uBlendWeights));
    place((uFvf & D3DFVF_LASTBETA_D3DCOLOR) != 0, &layout.iBlendIndices, 4);
    place((uFvf & D3DFVF_NORMAL) != 0, &layout.iNormal, 12);
    place((uFvf & D3DFVF_PSIZE) != 0, &layout.iPointSize, 4);
    place((uFvf & D3DFVF_DIFFUSE) != 0, &layout.iDiffuse, 4);
    place((uFvf & D3DFVF_SPECULAR) != 0, &layout.iSpecular, 4);
    for (uint32_t i = 0; i < info.uTexSets; ++i)
        place(true, &layout.aiTexCoords[i], 8);
    return layout;
}

bool ConvertVertices(const void* pSource, uint32_t uSourceFvf, void* pDest, uint32_t uDestFvf,
                     uint32_t uCount)
{
    // Tested before the count, so null pointers fail even when there are no vertices to convert.
    if (pSource == nullptr || pDest == nullptr)
        return false;
    if (uCount == 0)
        return true;
    const uint32_t srcSize = FvfGetVertexSize(uSourceFvf), dstSize = FvfGetVertexSize(uDestFvf);
    // Equal formats need no program and are copied in one block. Source and destination must not
    // overlap.
    if (uSourceFvf == uDestFvf)
    {
        std::memcpy(pDest, pSource, static_cast<size_t>(uCount) * srcSize);
        return true;
    }
    const SFvfInfo s = FvfDecode(uSourceFvf), d = FvfDecode(uDestFvf);
    CProgram program;
    program.Component(s.bPosition, d.bPosition, 3);
    program.Component(s.bW, d.bW, 1);
    // Runs to the larger count so that surplus source weights are skipped and missing ones zeroed.
    // From 1 weight to 3 the steps are one copy and two zeros.
    for (uint32_t i = 0; i < std::max(s.uBlendWeights, d.uBlendWeights); ++i)
        program.Component(i < s.uBlendWeights, i < d.uBlendWeights, 1);
    // The word of bit 0x8000 sits after the weights; copied or skipped like them.
    program.Component((uSourceFvf & D3DFVF_LASTBETA_D3DCOLOR) != 0,
                      (uDestFvf & D3DFVF_LASTBETA_D3DCOLOR) != 0, 1);
    // The list order is the memory order of these components, as in FvfGetLayout. The normal is
    // three words and the others are one each.
    for (uint32_t flag : {uint32_t(D3DFVF_NORMAL), uint32_t(D3DFVF_PSIZE), uint32_t(D3DFVF_DIFFUSE),
                          uint32_t(D3DFVF_SPECULAR)})
        program.Component((uSourceFvf & flag) != 0, (uDestFvf & flag) != 0, flag == D3DFVF_NORMAL ? 3 : 1);
    for (uint32_t i = 0; i < std::max(s.uTexSets, d.uTexSets); ++i)
    {
        // One call for each of the set's two floats.
        program.Component(i < s.uTexSets, i < d.uTexSets, 1);
        program.Component(i < s.uTexSets, i < d.uTexSets, 1);
    }
    // Each vertex starts at its own stride and is zeroed first: what the program leaves unwritten is 0.
    const auto* src = static_cast<const uint8_t*>(pSource);
    auto* dst = static_cast<uint8_t*>(pDest);
    for (uint32_t i = 0; i < uCount; ++i)
    {
        std::memset(dst + static_cast<size_t>(i) * dstSize, 0, dstSize);
        program.Run(src + static_cast<size_t>(i) * srcSize, dst + static_cast<size_t>(i) * dstSize);
    }
    return true;
}

CGrxVertexBuffer* ReadVertexBuffer(IGrxDevice* pDevice, CStream* pStream, uint32_t uUsage, uint32_t uPool)
{
    uint32_t fvf = 0, size = 0, count = 0;
    if (pDevice == nullptr || pStream == nullptr || !ReadU32(pStream, &fvf) || !ReadU32(pStream, &size) ||
        !ReadU32(pStream, &count))
        return nullptr;
    // Multiplied in 64 bits: a size and count of 65536 each would wrap to 0 in 32 bits and pass
    // the check below.
    const uint64_t bytes = static_cast<uint64_t>(size) * count;
    // Checked before creation, so a damaged count cannot cause a large allocation. It also bounds
    // the size to 31 bits, which makes the narrowing cast in the last call exact.
    if (!StreamHolds(pStream, bytes))
        return nullptr;
    CGrxVertexBuffer* buffer = pDevice->CreateVertexBuffer(count, size, uUsage, fvf, uPool);
    if (buffer == nullptr)
        return nullptr;
    return FillFromStream(buffer, pStream, static_cast<uint32_t>(bytes));
}

CGrxIndexBuffer* ReadIndexBuffer(IGrxDevice* pDevice, CStream* pStream, uint32_t uUsage, uint32_t uPool)
{
    uint32_t size = 0, count = 0;
    if (pDevice == nullptr || pStream == nullptr || !ReadU32(pStream, &size) || !ReadU32(pStream, &count))
        return nullptr;
    // Any other size would be taken for 32-bit indices by the format choice below.
    if (size != 2 && size != 4)
        return nullptr;
    const uint64_t bytes = static_cast<uint64_t>(size) * count;
    if (!StreamHolds(pStream, bytes))
        return nullptr;
    CGrxIndexBuffer* buffer =
        pDevice->CreateIndexBuffer(count, uUsage, size == 2 ? D3DFMT_INDEX16 : D3DFMT_INDEX32, uPool);
    if (buffer == nullptr)
        return nullptr;
    return FillFromStream(buffer, pStream, static_cast<uint32_t>(bytes));
}

std::unique_ptr<uint16_t[]> CopyIndices(CGrxIndexBuffer* pBuffer)
{
    if (pBuffer == nullptr || pBuffer->GetIndexCount() == 0)
        return nullptr;
    const auto* data = static_cast<const uint8_t*>(pBuffer->Lock(D3DLOCK_READONLY, 0, 0));
    if (data == nullptr)
        return nullptr;
    const uint32_t count = pBuffer->GetIndexCount();
    std::unique_ptr<uint16_t[]> out(new uint16_t[count]);
    for (uint32_t i = 0; i < count; ++i)
    {
        // 32-bit indices are narrowed one by one rather than read as pairs of 16-bit halves.
        uint32_t index = 0;
        // index starts at 0, so on a little-endian host a 2-byte index fills the low half and the
        // rest stays clear. A 32-bit index above 65535 loses its high half: 70000 becomes 4464.
        std::memcpy(&index, data + static_cast<size_t>(i) * pBuffer->GetIndexSize(), pBuffer->GetIndexSize());
        out[i] = static_cast<uint16_t>(index);
    }
    pBuffer->Unlock();
    return out;
}

std::unique_ptr<float[]> TransformPositions(CGrxVertexBuffer* pBuffer, const TMatrix4& matrix)
{
    return Transform(pBuffer, matrix, false);
}

std::unique_ptr<float[]> TransformPositionsXZ(CGrxVertexBuffer* pBuffer, const TMatrix4& matrix)
{
    return Transform(pBuffer, matrix, true);
}

uint32_t ReadSurfacePixel(CGrxSurface* pSurface, uint32_t x, uint32_t y)
{
    D3DLOCKED_RECT locked;
    if (pSurface == nullptr || !pSurface->LockRect(nullptr, &locked, D3DLOCK_READONLY))
        return 0;
    SGrxSurfaceDesc desc;
    uint32_t value = 0;
    // Rows are Pitch bytes apart, which may be more than width times 4. The bounds and format are
    // tested first because the address assumes 4-byte pixels inside the surface.
    if (pSurface->GetDesc(&desc) && x < desc.uWidth && y < desc.uHeight && desc.uFormat == D3DFMT_A8R8G8B8)
        std::memcpy(&value,
                    static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(locked.Pitch) * y +
                        static_cast<size_t>(x) * 4,
                    4);
    // Reached whether or not a pixel was read, so each successful lock is paired with an unlock.
    pSurface->UnlockRect();
    return value;
}

bool IsDynamicSurface(CGrxSurface* pSurface)
{
    SGrxSurfaceDesc desc;
    // A null surface or a failed description counts as not dynamic.
    return pSurface != nullptr && pSurface->GetDesc(&desc) && (desc.uUsage & D3DUSAGE_DYNAMIC) != 0;
}

uint32_t ColorSetARGB(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
{
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) |
           (static_cast<uint32_t>(g) << 8) | b;
}

uint32_t ColorSetRGB(uint8_t r, uint8_t g, uint8_t b)
{
    return ColorSetARGB(255, r, g, b);
}

uint32_t ColorScaleARGB(uint32_t argb, float factor)
{
    uint32_t out = 0;
    // Goes from blue at shift 0 up to alpha at shift 24. ScaleChannel returns at most 8 bits, so
    // channels cannot spill into each other: 0x80402010 times 0.5 is 0x40201008.
    for (uint32_t shift = 0; shift < 32; shift += 8)
        out |= ScaleChannel((argb >> shift) & 0xFF, factor) << shift;
    return out;
}

uint32_t ColorLerpARGB(uint32_t a, uint32_t b, float t)
{
    // NaN passes through clamp unchanged, so it is caught first and yields colour a. With k within
    // 0 to 1 each channel stays within 0 to 255.
    const float k = std::isnan(t) ? 0.0f : std::clamp(t, 0.0f, 1.0f);
    uint32_t out = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8)
    {
        const float ca = static_cast<float>((a >> shift) & 0xFF),
                    cb = static_cast<float>((b >> shift) & 0xFF);
        // From 10 to 20 at k = 0.25 this is 10 + 2.5 + 0.5 = 13.
        out |= static_cast<uint32_t>(ca + (cb - ca) * k + 0.5f) << shift;
    }
    return out;
}

SColorValue ColorValueSet(float r, float g, float b, float a)
{
    return {r, g, b, a};
}

// Nothing is clamped; ColorRampAt relies on negative differences for channels that fall along the
// ramp.
SColorValue ColorValueSubtract(const SColorValue& x, const SColorValue& y)
{
    return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a};
}

SColorValue ColorValueScale(const SColorValue& x, float factor)
{
    return {x.r * factor, x.g * factor, x.b * factor, x.a * factor};
}

// Limits from above only, alpha included; negative channels pass through.
SColorValue ColorValueClampMax(const SColorValue& x, float limit)
{
    return {x.r > limit ? limit : x.r, x.g > limit ? limit : x.g, x.b > limit ? limit : x.b,
            x.a > limit ? limit : x.a};
}

uint32_t ColorValueToARGB(const SColorValue& x)
{
    // For example, red 1, green 0.5, blue 0 and alpha 1 pack to 0xFFFF8000.
    return (ToRoundedByte(x.a) << 24) | (ToRoundedByte(x.r) << 16) | (ToRoundedByte(x.g) << 8) |
           ToRoundedByte(x.b);
}

// Dividing by 255 mirrors ColorValueToARGB, so packing the result again gives the same colour.
SColorValue ColorValueFromARGB(uint32_t argb)
{
    return {ColorGetR(argb) / 255.0f, ColorGetG(argb) / 255.0f, ColorGetB(argb) / 255.0f,
            ColorGetA(argb) / 255.0f};
}

SColorValue ColorRampAt(const SColorRamp& ramp, float t)
{
    if (t <= ramp.fStart)
        return ramp.start;
    if (t > ramp.fEnd)
        return ramp.end;
    // For any t that is a number, the two tests above leave only fStart < t <= fEnd, so the
    // divisor is positive even if the ramp has equal or swapped ends. From 2 to 6, t = 3 gives k =
    // 0.25.
    const float k = (t - ramp.fStart) / (ramp.fEnd - ramp.fStart);
    const SColorValue delta = ColorValueSubtract(ramp.end, ramp.start);
    return {ramp.start.r + k * delta.r, ramp.start.g + k * delta.g, ramp.start.b + k * delta.b,
            ramp.start.a + k * delta.a};
}

void SetMaterialDefaults(D3DMATERIAL9* pMaterial, bool bFull)
{
    if (pMaterial == nullptr)
        return;
    const D3DCOLORVALUE white = {1.0f, 1.0f, 1.0f, 1.0f};
    pMaterial->Diffuse = pMaterial->Ambient = pMaterial->Specular = pMaterial->Emissive = white;
    // Without bFull, Power keeps whatever the caller had in it.
    if (bFull)
    {
        pMaterial->Specular = pMaterial->Emissive = {0.0f, 0.0f, 0.0f, 0.0f};
        pMaterial->Power = 0.0f;
    }
}
