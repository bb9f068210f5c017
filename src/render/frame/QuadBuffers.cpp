// The shared quad buffers, the dynamic-buffer cursor and the virtual-screen scale.
#include "render/frame/QuadBuffers.h"

#include "platform/d3d9/D3D9Types.h"
#include "render/device/GrxDevice.h"

#include <cstring>

#include "platform/Safeguards.h"

namespace
{
// Keeps one vertex and index buffer pair for world quads and one for screen quads, and streams
// vertices through a cursor. The index buffers are filled once with a fixed pattern, so a batch
// only has to write its vertices. A batch goes through CGrxDynamicCursor as Init, Align4, Reserve,
// Unlock, Written and DrawQuads; the pass binds the buffers itself, since the cursor only issues
// the draw. The scale factors are a separate table and stay 1 until SetScreenScale runs.
struct SQuadPair
{
    CGrxVertexBuffer* pVertices = nullptr;
    CGrxIndexBuffer* pIndices = nullptr;
};

SQuadPair& WorldPair()
{
    static SQuadPair pair;
    return pair;
}

SQuadPair& ScreenPair()
{
    static SQuadPair pair;
    return pair;
}

void ReleasePair(SQuadPair& pair)
{
    if (pair.pVertices != nullptr)
        pair.pVertices->Release();
    if (pair.pIndices != nullptr)
        pair.pIndices->Release();
    pair = SQuadPair{};
}

/// Quad q: triangles (4q, 4q+1, 4q+3) and (4q+1, 4q+2, 4q+3).
bool FillQuadIndices(CGrxIndexBuffer* pIndices)
{
    auto* indices = static_cast<uint16_t*>(pIndices->Lock(0, 0, kQuadIndexCount));
    if (indices == nullptr)
        return false;
    for (uint32_t q = 0; q < kQuadIndexCount / 6; ++q)
    {
        // The largest index is 4095 * 4 + 3 = 16383, so 16 bits reach all 16384 vertices. Quad 2
        // gives 8, 9, 11 and 9, 10, 11.
        const auto v = static_cast<uint16_t>(q * 4);
        uint16_t* tri = indices + q * 6;
        tri[0] = v;
        tri[1] = static_cast<uint16_t>(v + 1);
        tri[2] = static_cast<uint16_t>(v + 3);
        tri[3] = static_cast<uint16_t>(v + 1);
        tri[4] = static_cast<uint16_t>(v + 2);
        tri[5] = static_cast<uint16_t>(v + 3);
    }
    pIndices->Unlock();
    return true;
}

bool CreatePair(SQuadPair& pair, uint32_t uVertexSize, uint32_t uFvf)
{
    if (pair.pVertices != nullptr && pair.pIndices != nullptr)
        return true;
    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr)
        return false;
    ReleasePair(pair);
    // Direct3D 9 requires default-pool buffers to be released before a device reset; the managed
    // index buffer survives one.
    pair.pVertices = device->CreateVertexBuffer(kQuadVertexCount, uVertexSize,
                                                D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, uFvf, D3DPOOL_DEFAULT);
    pair.pIndices = device->CreateIndexBuffer(kQuadIndexCount, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED);
    if (pair.pVertices == nullptr || pair.pIndices == nullptr || !FillQuadIndices(pair.pIndices))
    {
        ReleasePair(pair);
        return false;
    }
    return true;
}

SScreenScale g_aScale[static_cast<size_t>(EScreenScaleUser::Count)];
} // namespace

bool CreateWorldQuadBuffers()
{
    return CreatePair(WorldPair(), kWorldQuadVertexSize, kWorldQuadFvf);
}

void ReleaseWorldQuadBuffers()
{
    ReleasePair(WorldPair());
}

bool CreateScreenQuadBuffers()
{
    return CreatePair(ScreenPair(), kScreenQuadVertexSize, kScreenQuadFvf);
}

void ReleaseScreenQuadBuffers()
{
    ReleasePair(ScreenPair());
}

CGrxVertexBuffer* GetWorldQuadVertices()
{
    return WorldPair().pVertices;
}

CGrxIndexBuffer* GetWorldQuadIndices()
{
    return WorldPair().pIndices;
}

CGrxVertexBuffer* GetScreenQuadVertices()
{
    return ScreenPair().pVertices;
}

CGrxIndexBuffer* GetScreenQuadIndices()
{
    return ScreenPair().pIndices;
}

void CGrxDynamicCursor::Init(CGrxVertexBuffer* pBuffer)
{
    m_pBuffer = pBuffer;
    m_uCapacity = pBuffer != nullptr ? pBuffer->GetVertexCount() : 0;
    m_uStart = pBuffer != nullptr ? pBuffer->GetCursor() : 0;
    if (m_uStart >= m_uCapacity)
        m_uStart = 0;
    m_uWritten = 0;
    m_uReserved = 0;
}

void* CGrxDynamicCursor::Reserve(uint32_t uCount)
{
    if (m_pBuffer == nullptr || uCount > m_uCapacity)
        return nullptr;
    const uint32_t uUsed = m_uStart + m_uWritten;
    const uint32_t uFree = uUsed < m_uCapacity ? m_uCapacity - uUsed : 0;
    const uint32_t uWanted = uCount == 0 ? uFree : uCount;
    void* pData = nullptr;
    // Appending promises the driver that vertices of earlier draws stay untouched, so it needs
    // room behind them and a start above 0. With 16384 vertices, a start of 16376 and 4 written, 4
    // are free: a request for 8 takes the discard path, which begins at 0 in fresh memory.
    if (uFree != 0 && uWanted <= uFree && m_uStart > 0)
    {
        m_uStart = uUsed;
        pData = m_pBuffer->Lock(D3DLOCK_NOOVERWRITE, m_uStart, uWanted);
        m_uReserved = uWanted;
    }
    else
    {
        // A count of 0 here locks the whole buffer.
        m_uStart = 0;
        pData = m_pBuffer->Lock(D3DLOCK_DISCARD, 0, uCount);
        m_uReserved = uCount == 0 ? m_uCapacity : uCount;
    }
    m_uWritten = 0;
    // After a failed lock nothing counts as reserved, so Written yields 0 and DrawQuads refuses to
    // draw.
    if (pData == nullptr)
        m_uReserved = 0;
    return pData;
}

void CGrxDynamicCursor::Unlock()
{
    if (m_pBuffer != nullptr)
        m_pBuffer->Unlock();
}

void CGrxDynamicCursor::Written(uint32_t uCount)
{
    m_uWritten = uCount <= m_uReserved ? uCount : m_uReserved;
}

void CGrxDynamicCursor::Align4()
{
    m_uStart += m_uWritten;
    m_uWritten = 0;
    m_uReserved = 0;
    // DrawQuads turns the start into a quad number, so it must be a multiple of 4: 6 becomes 8. At
    // the buffer's end it wraps to 0, which makes the next Reserve discard.
    m_uStart = (m_uStart + 3u) & ~3u;
    if (m_uStart >= m_uCapacity)
        m_uStart = 0;
}

bool CGrxDynamicCursor::DrawQuads()
{
    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr || m_uWritten < 4)
        return false;
    // The indices are absolute, so the base vertex is 0 and the start selects the first index: a
    // start of 8 with 12 vertices begins at index 12 and draws 6 triangles.
    return device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, m_uStart, m_uWritten, m_uStart / 4 * 6,
                                        m_uWritten / 2);
}

void SetScreenScale(uint32_t uBackBufferWidth, uint32_t uBackBufferHeight)
{
    for (SScreenScale& scale : g_aScale)
    {
        // A back buffer of 1280 by 960 gives 1.25 for both factors.
        scale.fX = static_cast<float>(uBackBufferWidth) / kVirtualScreenWidth;
        scale.fY = static_cast<float>(uBackBufferHeight) / kVirtualScreenHeight;
    }
}

SScreenScale GetScreenScale(EScreenScaleUser user)
{
    const auto uIndex = static_cast<size_t>(user);
    return uIndex < static_cast<size_t>(EScreenScaleUser::Count) ? g_aScale[uIndex] : SScreenScale{};
}

void ResetScreenScale()
{
    for (SScreenScale& scale : g_aScale)
        scale = SScreenScale{};
}
