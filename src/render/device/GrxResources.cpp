// Device resources: creation, locking with the lock cursor, level wrapping and the reset list.
#include "render/device/GrxResources.h"

#include "platform/d3d9/D3DX9.h"

#include <algorithm>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Wraps Direct3D 9 buffers, surfaces and textures in reference-counted objects and carries
// default-pool buffers across a device reset. The buffers' Create functions put such a buffer on
// the shared list held here, and the destructors take it off; the list holds plain pointers and no
// references. ResetListLost must run before the device is reset, so that the Direct3D buffers are
// released, and ResetListReset after it, so that they are made again from the stored sizes and
// flags. Locks are given in elements, turned into byte ranges, and move a cursor that a later lock
// can continue from.
std::vector<IGrxResettable*>& ResetList()
{
    static std::vector<IGrxResettable*> list;
    return list;
}

/// The byte range of elements first .. first + count (count 0: to the end); false past 32 bits.
bool ByteRange(uint32_t first, uint32_t count, uint32_t size, UINT* pOffset, UINT* pLength)
{
    // Worked out in 64 bits so the test below sees the true value: element 2^30 of 4 bytes starts
    // at 2^32, which 32 bits would turn into 0.
    const uint64_t offset = static_cast<uint64_t>(first) * size;
    const uint64_t length = static_cast<uint64_t>(count) * size;
    if (offset > UINT32_MAX || length > UINT32_MAX)
        return false;
    *pOffset = static_cast<UINT>(offset);
    *pLength = static_cast<UINT>(length);
    return true;
}

/// Locks elements first .. first + count of a Direct3D buffer and moves the lock cursor past them.
template <typename Buffer>
void* LockElements(Buffer* pBuffer, uint32_t flags, uint32_t first, uint32_t count, uint32_t elementSize,
                   uint32_t elementCount, uint32_t* pCursor)
{
    UINT offset = 0, length = 0;
    void* data = nullptr;
    if (pBuffer == nullptr || !ByteRange(first, count, elementSize, &offset, &length) ||
        FAILED(pBuffer->Lock(offset, length, &data, flags)))
        return nullptr;
    // The cursor goes back to 0 once the lock reaches the end. In a buffer of 100, locking 30 from
    // 60 leaves it at 90, and locking 40 from 60 leaves it at 0. A failed lock returns earlier and
    // leaves it alone.
    const uint64_t end = static_cast<uint64_t>(first) + count;
    *pCursor = end < elementCount ? static_cast<uint32_t>(end) : 0;
    return data;
}

// Takes the pointer by reference so it can be nulled; Lock, Unlock and OnResetDevice read null as
// having no Direct3D object.
template <typename T> void ReleaseObject(T*& pObject)
{
    if (pObject != nullptr)
        pObject->Release();
    pObject = nullptr;
}

void SetDesc(const D3DSURFACE_DESC& d3d, SGrxSurfaceDesc* pDesc)
{
    *pDesc = {d3d.Format, d3d.Type, d3d.Usage, d3d.Pool, d3d.MultiSampleQuality, d3d.Width, d3d.Height};
}
} // namespace

void ResetListAdd(IGrxResettable* pResettable)
{
    // The flag keeps an object from being listed, and so notified, twice without searching the
    // list.
    if (pResettable == nullptr || pResettable->m_bRegistered)
        return;
    ResetList().push_back(pResettable);
    pResettable->m_bRegistered = true;
}

void ResetListRemove(IGrxResettable* pResettable)
{
    std::vector<IGrxResettable*>& list = ResetList();
    const auto it = std::find(list.begin(), list.end(), pResettable);
    // The buffer destructors call this unconditionally, so an object that was never added is
    // normal here and is ignored.
    if (it == list.end())
        return;
    list.erase(it);
    pResettable->m_bRegistered = false;
}

void ResetListLost()
{
    // A copy: a member may leave the list while it is told.
    const std::vector<IGrxResettable*> members = ResetList();
    for (IGrxResettable* member : members)
        member->OnLostDevice();
}

void ResetListReset()
{
    // Walks a copy for the same reason as ResetListLost.
    const std::vector<IGrxResettable*> members = ResetList();
    for (IGrxResettable* member : members)
        member->OnResetDevice();
}

uint32_t ResetListSize()
{
    return static_cast<uint32_t>(ResetList().size());
}

// Vertex buffers.

CGrxVertexBuffer* CGrxVertexBuffer::Create(IDirect3DDevice9* pDevice, uint32_t uCount, uint32_t uVertexSize,
                                           uint32_t uUsage, uint32_t uFvf, uint32_t uPool)
{
    // The size is formed in 64 bits, so a product that does not fit the 32-bit length Direct3D
    // takes is refused instead of wrapping. Zero vertices or a zero vertex size is refused too.
    const uint64_t bytes = static_cast<uint64_t>(uCount) * uVertexSize;
    if (pDevice == nullptr || bytes == 0 || bytes > UINT32_MAX)
        return nullptr;
    auto* buffer = new CGrxVertexBuffer();
    buffer->m_pDevice = pDevice;
    buffer->m_uVertexSize = uVertexSize;
    buffer->m_uVertexCount = uCount;
    buffer->m_uFvf = uFvf;
    buffer->m_uUsage = uUsage;
    buffer->m_uPool = uPool;
    if (FAILED(pDevice->CreateVertexBuffer(static_cast<UINT>(bytes), uUsage, uFvf,
                                           static_cast<D3DPOOL>(uPool), &buffer->m_pBuffer, nullptr)))
    {
        // Nulled so that the destructor has no Direct3D buffer to release.
        buffer->m_pBuffer = nullptr;
        buffer->Release();
        return nullptr;
    }
    // Only default-pool resources have to be released for a reset and made again; those in the
    // other pools survive it.
    if (uPool == D3DPOOL_DEFAULT)
        ResetListAdd(buffer);
    return buffer;
}

CGrxVertexBuffer::~CGrxVertexBuffer()
{
    ResetListRemove(this);
    ReleaseObject(m_pBuffer);
}

void* CGrxVertexBuffer::Lock(uint32_t uFlags, uint32_t uFirst, uint32_t uCount)
{
    return LockElements(m_pBuffer, uFlags, uFirst, uCount, m_uVertexSize, m_uVertexCount, &m_uCursor);
}

void CGrxVertexBuffer::Unlock()
{
    if (m_pBuffer != nullptr)
        m_pBuffer->Unlock();
}

// Direct3D 9 refuses to reset a device while default-pool resources exist. The sizes, usage and
// format stay in the object for OnResetDevice, and until then Lock returns null.
void CGrxVertexBuffer::OnLostDevice()
{
    ReleaseObject(m_pBuffer);
}

void CGrxVertexBuffer::OnResetDevice()
{
    // A buffer that still exists is kept, so a repeated call does not leak it.
    if (m_pBuffer != nullptr || m_pDevice == nullptr)
        return;
    // The 32-bit product cannot wrap because Create refused larger sizes. The new buffer has none
    // of the old contents, so its user must fill it again.
    if (FAILED(m_pDevice->CreateVertexBuffer(m_uVertexCount * m_uVertexSize, m_uUsage, m_uFvf,
                                             static_cast<D3DPOOL>(m_uPool), &m_pBuffer, nullptr)))
        m_pBuffer = nullptr;
}

// Index buffers.

CGrxIndexBuffer* CGrxIndexBuffer::Create(IDirect3DDevice9* pDevice, uint32_t uCount, uint32_t uUsage,
                                         uint32_t uFormat, uint32_t uPool)
{
    // Any other format gives size 0, hence 0 bytes, and is turned away by the test below.
    const uint32_t size = uFormat == D3DFMT_INDEX16 ? 2 : uFormat == D3DFMT_INDEX32 ? 4 : 0;
    const uint64_t bytes = static_cast<uint64_t>(uCount) * size;
    if (pDevice == nullptr || bytes == 0 || bytes > UINT32_MAX)
        return nullptr;
    auto* buffer = new CGrxIndexBuffer();
    buffer->m_pDevice = pDevice;
    buffer->m_uIndexSize = size;
    buffer->m_uIndexCount = uCount;
    buffer->m_uUsage = uUsage;
    buffer->m_uPool = uPool;
    buffer->m_uFormat = uFormat;
    if (FAILED(pDevice->CreateIndexBuffer(static_cast<UINT>(bytes), uUsage, static_cast<D3DFORMAT>(uFormat),
                                          static_cast<D3DPOOL>(uPool), &buffer->m_pBuffer, nullptr)))
    {
        buffer->m_pBuffer = nullptr;
        buffer->Release();
        return nullptr;
    }
    // The same rule as for vertex buffers: only the default pool needs the reset list.
    if (uPool == D3DPOOL_DEFAULT)
        ResetListAdd(buffer);
    return buffer;
}

CGrxIndexBuffer::~CGrxIndexBuffer()
{
    ResetListRemove(this);
    ReleaseObject(m_pBuffer);
}

void* CGrxIndexBuffer::Lock(uint32_t uFlags, uint32_t uFirst, uint32_t uCount)
{
    return LockElements(m_pBuffer, uFlags, uFirst, uCount, m_uIndexSize, m_uIndexCount, &m_uCursor);
}

void CGrxIndexBuffer::Unlock()
{
    if (m_pBuffer != nullptr)
        m_pBuffer->Unlock();
}

// Works as for vertex buffers: the description stays, and Lock returns null until the buffer is
// made again.
void CGrxIndexBuffer::OnLostDevice()
{
    ReleaseObject(m_pBuffer);
}

void CGrxIndexBuffer::OnResetDevice()
{
    if (m_pBuffer != nullptr || m_pDevice == nullptr)
        return;
    if (FAILED(m_pDevice->CreateIndexBuffer(m_uIndexCount * m_uIndexSize, m_uUsage,
                                            static_cast<D3DFORMAT>(m_uFormat), static_cast<D3DPOOL>(m_uPool),
                                            &m_pBuffer, nullptr)))
        m_pBuffer = nullptr;
}

// Surfaces.

CGrxSurface::CGrxSurface(IDirect3DSurface9* pSurface) : m_pSurface(pSurface)
{
    // The wrapper holds a reference of its own, so the caller still has to release the one it came
    // with.
    if (m_pSurface != nullptr)
        m_pSurface->AddRef();
}

CGrxSurface::~CGrxSurface()
{
    if (m_pSurface != nullptr)
        m_pSurface->Release();
}

bool CGrxSurface::GetDesc(SGrxSurfaceDesc* pDesc)
{
    D3DSURFACE_DESC desc;
    if (m_pSurface == nullptr || pDesc == nullptr || FAILED(m_pSurface->GetDesc(&desc)))
        return false;
    SetDesc(desc, pDesc);
    return true;
}

bool CGrxSurface::LockRect(const platform::RECT* pRect, D3DLOCKED_RECT* pLocked, uint32_t uFlags)
{
    // A null pRect locks the whole surface. Direct3D takes the two pointers in the opposite order.
    return m_pSurface != nullptr && SUCCEEDED(m_pSurface->LockRect(pLocked, pRect, uFlags));
}

void CGrxSurface::UnlockRect()
{
    if (m_pSurface != nullptr)
        m_pSurface->UnlockRect();
}

bool CGrxSurface::CopyFrom(CGrxSurface* pSource, uint32_t uFilter)
{
    if (pSource == nullptr || m_pSurface == nullptr || pSource->m_pSurface == nullptr)
        return false;
    // The null rectangles mean both whole surfaces, so differing sizes are stretched with uFilter
    // and differing formats converted. The last 0 turns colour keying off.
    return SUCCEEDED(D3DXLoadSurfaceFromSurface(m_pSurface, nullptr, nullptr, pSource->m_pSurface, nullptr,
                                                nullptr, uFilter, 0));
}

// Textures.

CGrxTexture* CGrxTexture::Wrap(IDirect3DTexture9* pTexture, std::string name)
{
    if (pTexture == nullptr)
        return nullptr;
    auto* texture = new CGrxTexture(pTexture, std::move(name));
    const uint32_t levels = pTexture->GetLevelCount();
    texture->m_vLevels.reserve(levels);
    for (uint32_t level = 0; level < levels; ++level)
    {
        IDirect3DSurface9* surface = nullptr;
        if (FAILED(pTexture->GetSurfaceLevel(level, &surface)) || surface == nullptr)
            break;
        texture->m_vLevels.push_back(new CGrxSurface(surface));
        // GetSurfaceLevel returned an added reference and CGrxSurface took another; releasing the
        // first leaves the wrapper as the holder.
        surface->Release();
    }
    // All levels or none: if the third of four levels fails, the loop stops with two wrappers and
    // the texture is given up, its destructor releasing those two.
    if (levels == 0 || texture->m_vLevels.size() != levels)
    {
        texture->Release();
        return nullptr;
    }
    return texture;
}

CGrxTexture::~CGrxTexture()
{
    // Drops only the texture's reference to each level; a wrapper that someone else also holds
    // lives on.
    for (CGrxSurface* level : m_vLevels)
        level->Release();
    if (m_pTexture != nullptr)
        m_pTexture->Release();
}

bool CGrxTexture::LockRect(uint32_t uLevel, const platform::RECT* pRect, D3DLOCKED_RECT* pLocked,
                           uint32_t uFlags)
{
    // Only flags that suit a texture lock go through; buffer flags such as D3DLOCK_NOOVERWRITE are
    // dropped here. m_pTexture is used without a test because Wrap refuses a null texture.
    const uint32_t passed =
        uFlags & (D3DLOCK_DISCARD | D3DLOCK_READONLY | D3DLOCK_NOSYSLOCK | D3DLOCK_NO_DIRTY_UPDATE);
    return SUCCEEDED(m_pTexture->LockRect(uLevel, pLocked, pRect, passed));
}

void CGrxTexture::UnlockRect(uint32_t uLevel)
{
    m_pTexture->UnlockRect(uLevel);
}

bool CGrxTexture::GetLevelDesc(uint32_t uLevel, SGrxSurfaceDesc* pDesc)
{
    D3DSURFACE_DESC desc;
    if (pDesc == nullptr || FAILED(m_pTexture->GetLevelDesc(uLevel, &desc)))
        return false;
    SetDesc(desc, pDesc);
    return true;
}

CGrxCubeTexture::~CGrxCubeTexture()
{
    if (m_pTexture != nullptr)
        m_pTexture->Release();
}

bool CGrxCubeTexture::GetLevelDesc(uint32_t uLevel, SGrxSurfaceDesc* pDesc)
{
    D3DSURFACE_DESC desc;
    // One description per level is enough, as the six faces of a cube level share size and format.
    if (pDesc == nullptr || m_pTexture == nullptr || FAILED(m_pTexture->GetLevelDesc(uLevel, &desc)))
        return false;
    SetDesc(desc, pDesc);
    return true;
}
