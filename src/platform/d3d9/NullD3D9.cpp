// The null Direct3D backend: every state, buffer, texture and surface kept in memory, no pixels drawn.
#include "platform/d3d9/NullD3D9.h"

#include "platform/d3d9/D3D9Object.h"
#include "platform/d3d9/D3D9States.h"
#include "platform/d3d9/PixelFormat.h"
#include "platform/window/Window.h"

#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "platform/Safeguards.h"

namespace platform::d3d9
{
namespace
{
/// No single resource of the null device may be larger; keeps absurd requests from exhausting memory.
constexpr uint64_t kMaxResourceBytes = 256ull << 20;
// Bounds the texture slots as well as the sampler states, since both arrays are indexed by the
// same stage number.
constexpr uint32_t kMaxSamplers = 16;
constexpr uint32_t kMaxVertexShaderConstantsF = 256;
constexpr uint32_t kMaxPixelShaderConstantsF = 32;
constexpr uint32_t kMaxIntBoolConstants = 16;
constexpr uint32_t kMaxLights = 64;
// Ends the search for a shader's end token when there is none, as ReadTokens gets no length from
// its caller.
constexpr uint32_t kMaxShaderTokens = 65536;
// Sized for the 256 world matrices that follow D3DTS_WORLD (256), so a transform's enum value can
// serve directly as its array index.
constexpr uint32_t kTransformCount = 512;

// Shared by all null devices of the process and changed only by CDefaultPoolTicket.
// CNullDevice::Reset refuses to run while it is not 0. It is a plain integer, so resources must
// not be created and freed on several threads at once.
uint32_t g_uLiveDefaultPool = 0;

// Counts the call and, while recording is on, keeps its kind and up to three arguments. The
// methods call this before they check their arguments, so refused calls are counted too.
void Note(ENullCall kind, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0)
{
    SNullControl& control = NullControl();
    ++control.aCounts[static_cast<uint32_t>(kind)];
    if (control.bRecord)
        control.vCalls.push_back({kind, a, b, c});
}

template <typename Interface> using TNullObject = TD3DObject<Interface>;

/// Zero-filled bytes. Large blocks are mapped on their own, so they arrive as untouched zero pages whatever
/// the heap's settings: a device's big surfaces and buffers cost nothing until something is drawn or
/// written into them (the headless start creates several), and a freed block's old contents never show.
class CZeroedBytes
{
public:
    // Ends the program when memory runs out, so the users of this class may rely on a valid
    // pointer and have no failure to handle.
    explicit CZeroedBytes(size_t bytes) : m_uSize(bytes)
    {
        if (bytes >= kMappedBytes)
        {
            void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            m_pBytes = p != MAP_FAILED ? static_cast<uint8_t*>(p) : nullptr;
            // Remembered because the two kinds of block must be given back in different ways:
            // munmap for a mapping, free for heap memory.
            m_bMapped = m_pBytes != nullptr;
        }
        else
            m_pBytes = static_cast<uint8_t*>(std::calloc(bytes != 0 ? bytes : 1, 1));
        if (m_pBytes == nullptr)
            std::abort(); // out of memory, as a vector's allocation would end the program
    }
    ~CZeroedBytes()
    {
        if (m_bMapped)
            munmap(m_pBytes, m_uSize);
        else
            std::free(m_pBytes);
    }
    // A copy would own the same block and release it a second time.
    CZeroedBytes(const CZeroedBytes&) = delete;
    CZeroedBytes& operator=(const CZeroedBytes&) = delete;
    uint8_t* data() { return m_pBytes; }
    const uint8_t* data() const { return m_pBytes; }
    size_t size() const { return m_uSize; }

private:
    // Blocks of 64 KiB and more get their own mapping. A 1024 x 768 surface with 4 bytes per pixel
    // takes 3 MiB and is mapped; a 4 KiB vertex buffer comes from the heap.
    static constexpr size_t kMappedBytes = 64 * 1024;
    uint8_t* m_pBytes = nullptr;
    size_t m_uSize = 0;
    bool m_bMapped = false;
};

/// Counts the object among the live default-pool resources while it lives.
class CDefaultPoolTicket
{
public:
    // The choice is kept in the ticket, so the destructor takes back exactly what the constructor
    // added.
    explicit CDefaultPoolTicket(bool bDefault) : m_bDefault(bDefault)
    {
        if (m_bDefault)
            ++g_uLiveDefaultPool;
    }
    ~CDefaultPoolTicket()
    {
        if (m_bDefault)
            --g_uLiveDefaultPool;
    }
    // A copied ticket would lower the count twice for one raise and wrap the unsigned counter.
    CDefaultPoolTicket(const CDefaultPoolTicket&) = delete;
    CDefaultPoolTicket& operator=(const CDefaultPoolTicket&) = delete;

private:
    bool m_bDefault;
};

bool IsValidPool(D3DPOOL pool)
{
    return pool <= D3DPOOL_SCRATCH;
}

// The number of levels down to 1 x 1, led by the longer edge: 640 x 480 runs 640, 320, 160, 80,
// 40, 20, 10, 5, 2, 1 and gives 10.
uint32_t FullChain(uint32_t width, uint32_t height)
{
    uint32_t levels = 1;
    for (uint32_t size = std::max(width, height); size > 1; size >>= 1)
        ++levels;
    return levels;
}

// One block of pixels with its description and lock flag. It serves as the back buffer, as an
// offscreen surface and as a level of a texture. A fill of the whole surface is put off until
// LockRect or a partial fill needs the bytes, so code that touches m_vBytes must call
// WritePendingFill first.
class CNullSurface final : public TNullObject<IDirect3DSurface9>
{
public:
    // Returns null for an empty size, a format without a pitch or more than kMaxResourceBytes.
    // bCountPool is false for back buffers, which must not block Reset, and for texture levels,
    // whose texture already holds a ticket. With true, a default-pool surface counts as a live
    // resource.
    static CNullSurface* Create(uint32_t width, uint32_t height, D3DFORMAT format, D3DPOOL pool, DWORD usage,
                                D3DRESOURCETYPE type, bool bCountPool)
    {
        const uint32_t pitch = FormatPitch(format, width);
        // Widened before the multiplication, so a huge request is seen as too large and does not
        // wrap to a small size.
        const uint64_t bytes = static_cast<uint64_t>(pitch) * FormatRows(format, height);
        if (width == 0 || height == 0 || pitch == 0 || bytes > kMaxResourceBytes)
            return nullptr;
        return new CNullSurface(width, height, format, pool, usage, type, pitch, static_cast<size_t>(bytes),
                                bCountPool);
    }

    HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override
    {
        if (pDesc == nullptr)
            return D3DERR_INVALIDCALL;
        *pDesc = m_desc;
        return D3D_OK;
    }

    HRESULT LockRect(D3DLOCKED_RECT* pLocked, const platform::RECT* pRect, DWORD flags) override
    {
        Note(ENullCall::Lock, flags);
        // Only one lock may be held at a time. Read-only and discard contradict each other: one
        // wants the old contents, the other gives them up.
        if (pLocked == nullptr || m_bLocked || ((flags & D3DLOCK_READONLY) && (flags & D3DLOCK_DISCARD)))
            return D3DERR_INVALIDCALL;
        uint32_t left = 0, top = 0;
        if (pRect != nullptr)
        {
            // The order matters for the casts: once left is known to be at least 0 and less than
            // right, right is positive and can be compared as unsigned. The same holds for top and
            // bottom.
            if (pRect->left < 0 || pRect->top < 0 || pRect->left >= pRect->right ||
                pRect->top >= pRect->bottom || static_cast<uint32_t>(pRect->right) > m_desc.Width ||
                static_cast<uint32_t>(pRect->bottom) > m_desc.Height)
                return D3DERR_INVALIDCALL;
            left = static_cast<uint32_t>(pRect->left);
            top = static_cast<uint32_t>(pRect->top);
            // Block-compressed data can only be addressed in whole 4 x 4 blocks, so the corner has
            // to sit on a block edge: left 8 is accepted, left 6 is not.
            if (FormatBlockBytes(m_desc.Format) != 0 && (left % 4 != 0 || top % 4 != 0))
                return D3DERR_INVALIDCALL;
        }
        // The caller may read through the pointer, or write just a part, so a fill that was put
        // off must reach the bytes before the pointer is handed out.
        WritePendingFill();
        // FormatRows turns the pixel row into a row of storage, which for compressed formats is a
        // row of blocks. In a DXT1 surface with its 8-byte blocks, left 8 and top 4 lie one pitch
        // plus 16 bytes into the data.
        const size_t rowOffset = static_cast<size_t>(FormatRows(m_desc.Format, top)) * m_uPitch;
        const size_t columnOffset = FormatPitch(m_desc.Format, left);
        pLocked->Pitch = static_cast<int32_t>(m_uPitch);
        pLocked->pBits = m_vBytes.data() + rowOffset + columnOffset;
        // Set only after all checks, so a refused call doesn't leave the surface locked.
        m_bLocked = true;
        return D3D_OK;
    }

    HRESULT UnlockRect() override
    {
        if (!m_bLocked)
            return D3DERR_INVALIDCALL;
        m_bLocked = false;
        return D3D_OK;
    }

    /// Fills a rectangle (already inside the surface) with a colour; false for a format without a plain
    /// layout.
    bool Fill(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom, D3DCOLOR color)
    {
        const uint32_t bpp = FormatBytesPerPixel(m_desc.Format);
        uint8_t pixel[4] = {};
        if (bpp == 0 || !PackPixel(m_desc.Format, color, pixel))
            return false;
        // An empty rectangle succeeds without drawing. WriteFill depends on this, as it writes its
        // first pixel without testing the size.
        if (left >= right || top >= bottom)
            return true;
        // A whole-surface fill (every frame's clear) is only remembered: headless runs never read the
        // back buffer, and writing it touched megabytes of fresh pages each start.
        if (left == 0 && top == 0 && right == m_desc.Width && bottom == m_desc.Height)
        {
            // A later whole fill simply replaces the remembered pixel, since it would have covered
            // all of the earlier one anyway.
            std::memcpy(m_aPendingPixel, pixel, sizeof(pixel));
            m_bPendingFill = true;
            return true;
        }
        // An earlier whole fill has to land first; if it were written afterwards, it would wipe
        // out this smaller rectangle.
        WritePendingFill();
        WriteFill(left, top, right, bottom, pixel, bpp);
        return true;
    }

private:
    CNullSurface(uint32_t width, uint32_t height, D3DFORMAT format, D3DPOOL pool, DWORD usage,
                 D3DRESOURCETYPE type, uint32_t pitch, size_t bytes, bool bCountPool)
        : m_ticket(bCountPool && pool == D3DPOOL_DEFAULT), m_uPitch(pitch), m_vBytes(bytes)
    {
        m_desc = {format, type, usage, pool, D3DMULTISAMPLE_NONE, 0, width, height};
    }

    void WritePendingFill()
    {
        if (!m_bPendingFill)
            return;
        // Cleared before writing, so the same fill is not applied again over pixels that are
        // changed later.
        m_bPendingFill = false;
        WriteFill(0, 0, m_desc.Width, m_desc.Height, m_aPendingPixel, FormatBytesPerPixel(m_desc.Format));
    }

    /// One pixel, then the row doubled into itself, then whole rows copied.
    void WriteFill(uint32_t left, uint32_t top, uint32_t right, uint32_t bottom, const uint8_t* pixel,
                   uint32_t bpp)
    {
        const size_t rowBytes = static_cast<size_t>(right - left) * bpp;
        uint8_t* first =
            m_vBytes.data() + static_cast<size_t>(top) * m_uPitch + static_cast<size_t>(left) * bpp;
        std::memcpy(first, pixel, bpp);
        // Each pass copies what is already filled, so the source and target never overlap. Five
        // pixels of 4 bytes make 20 bytes: done goes 4, 8, 16 and then, with a last chunk of 4, to
        // 20.
        for (size_t done = bpp; done < rowBytes;)
        {
            const size_t chunk = std::min(done, rowBytes - done);
            std::memcpy(first + done, first, chunk);
            done += chunk;
        }
        // Rows are a pitch apart but only rowBytes long, so pixels to the left and right of the
        // rectangle stay as they are.
        for (uint32_t y = top + 1; y < bottom; ++y)
            std::memcpy(first + static_cast<size_t>(y - top) * m_uPitch, first, rowBytes);
    }

    CDefaultPoolTicket m_ticket;
    D3DSURFACE_DESC m_desc;
    uint32_t m_uPitch;
    CZeroedBytes m_vBytes;
    uint8_t m_aPendingPixel[4] = {};
    bool m_bPendingFill = false;
    bool m_bLocked = false;
};

/// The levels of a 2-D texture (faces = 1) or of a cube texture (faces = 6, face-major).
class CNullLevels
{
public:
    // Asking for 0 levels, or for more than the size allows, gives the full chain. On failure the
    // surfaces made so far stay in the list and the destructor releases them, so the caller only
    // has to release the texture.
    bool Build(uint32_t width, uint32_t height, uint32_t levels, D3DFORMAT format, D3DPOOL pool, DWORD usage,
               uint32_t faces)
    {
        const uint32_t full = FullChain(width, height);
        m_uLevels = (levels == 0 || levels > full) ? full : levels;
        for (uint32_t face = 0; face < faces; ++face)
        {
            for (uint32_t level = 0; level < m_uLevels; ++level)
            {
                CNullSurface* surface =
                    CNullSurface::Create(std::max(1u, width >> level), std::max(1u, height >> level), format,
                                         pool, usage, D3DRTYPE_SURFACE, false);
                if (surface == nullptr)
                    return false;
                m_vSurfaces.push_back(surface);
            }
        }
        return true;
    }
    // Gives up only this object's reference; a surface that a caller obtained through the texture
    // stays alive until that caller releases it.
    ~CNullLevels()
    {
        for (CNullSurface* surface : m_vSurfaces)
            surface->Release();
    }

    uint32_t Count() const { return m_uLevels; }
    // Returns a borrowed pointer, or null when out of range. The level needs its own test because
    // a level too high would land in the next face: with 3 levels, face 1 and level 3 give index
    // 6, which is face 2, level 0.
    CNullSurface* At(uint32_t face, uint32_t level) const
    {
        const size_t index = static_cast<size_t>(face) * m_uLevels + level;
        return level < m_uLevels && index < m_vSurfaces.size() ? m_vSurfaces[index] : nullptr;
    }

private:
    uint32_t m_uLevels = 0;
    std::vector<CNullSurface*> m_vSurfaces;
};

// Asking for the pitch of a single pixel tests whether the format has a known layout. The index
// formats are excluded by name, since they describe buffer contents and not pixels.
bool TextureArgumentsValid(uint32_t width, uint32_t height, D3DFORMAT format, D3DPOOL pool,
                           const D3DCAPS9& caps)
{
    return width != 0 && height != 0 && width <= caps.MaxTextureWidth && height <= caps.MaxTextureHeight &&
           FormatPitch(format, 1) != 0 && IsValidPool(pool) && format != D3DFMT_INDEX16 &&
           format != D3DFMT_INDEX32;
}

// A 2-D texture that passes its calls on to the surfaces in m_levels, using face 0. It takes two
// steps to make: construct it, then call Build on m_levels, and release it if that fails. Until
// Build has run there are no levels and the level calls are refused.
class CNullTexture final : public TNullObject<IDirect3DTexture9>
{
public:
    // One ticket stands for the whole texture, however many levels it has.
    explicit CNullTexture(D3DPOOL pool) : m_ticket(pool == D3DPOOL_DEFAULT) {}
    CNullLevels m_levels;

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return m_levels.Count(); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* pDesc) override
    {
        CNullSurface* surface = m_levels.At(0, level);
        return surface != nullptr ? surface->GetDesc(pDesc) : D3DERR_INVALIDCALL;
    }
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** ppSurface) override
    {
        CNullSurface* surface = m_levels.At(0, level);
        if (surface == nullptr || ppSurface == nullptr)
            return D3DERR_INVALIDCALL;
        // The caller gets a reference of its own to the level, and must release it. The texture's
        // own count does not change.
        surface->AddRef();
        *ppSurface = surface;
        return D3D_OK;
    }
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* pLocked, const platform::RECT* pRect, DWORD flags) override
    {
        CNullSurface* surface = m_levels.At(0, level);
        return surface != nullptr ? surface->LockRect(pLocked, pRect, flags) : D3DERR_INVALIDCALL;
    }
    HRESULT UnlockRect(UINT level) override
    {
        CNullSurface* surface = m_levels.At(0, level);
        return surface != nullptr ? surface->UnlockRect() : D3DERR_INVALIDCALL;
    }

private:
    CDefaultPoolTicket m_ticket;
};

// Works like CNullTexture, with six faces stored one after the other. The face number is checked
// here before it is turned into an index.
class CNullCubeTexture final : public TNullObject<IDirect3DCubeTexture9>
{
public:
    explicit CNullCubeTexture(D3DPOOL pool) : m_ticket(pool == D3DPOOL_DEFAULT) {}
    CNullLevels m_levels;

    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    DWORD GetLevelCount() override { return m_levels.Count(); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* pDesc) override
    {
        // Face 0 can answer for the others, because Build gives the faces the same sizes and
        // format.
        CNullSurface* surface = m_levels.At(0, level);
        return surface != nullptr ? surface->GetDesc(pDesc) : D3DERR_INVALIDCALL;
    }
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** ppSurface) override
    {
        CNullSurface* surface = face < 6 ? m_levels.At(face, level) : nullptr;
        if (surface == nullptr || ppSurface == nullptr)
            return D3DERR_INVALIDCALL;
        surface->AddRef();
        *ppSurface = surface;
        return D3D_OK;
    }
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* pLocked, const platform::RECT* pRect,
                     DWORD flags) override
    {
        CNullSurface* surface = face < 6 ? m_levels.At(face, level) : nullptr;
        return surface != nullptr ? surface->LockRect(pLocked, pRect, flags) : D3DERR_INVALIDCALL;
    }
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override
    {
        CNullSurface* surface = face < 6 ? m_levels.At(face, level) : nullptr;
        return surface != nullptr ? surface->UnlockRect() : D3DERR_INVALIDCALL;
    }

private:
    CDefaultPoolTicket m_ticket;
};

/// Bytes of a vertex or index buffer with the lock rules of Direct3D.
class CNullBufferStore
{
public:
    CNullBufferStore(size_t bytes, DWORD usage, D3DPOOL pool)
        : m_ticket(pool == D3DPOOL_DEFAULT), m_vBytes(bytes), m_uUsage(usage)
    {
    }

    // Hands out a pointer into the one block of bytes. The discard and no-overwrite flags are
    // checked against the usage but change nothing else: the old contents stay in place after a
    // discard.
    HRESULT Lock(UINT offset, UINT size, void** ppData, DWORD flags)
    {
        Note(ENullCall::Lock, offset, size, flags);
        const bool bDynamicOnly = (flags & (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE)) != 0;
        // Discard and no-overwrite are allowed only on buffers created as dynamic. As for
        // surfaces, a second lock is refused until Unlock.
        if (ppData == nullptr || m_bLocked || (bDynamicOnly && !(m_uUsage & D3DUSAGE_DYNAMIC)) ||
            ((flags & D3DLOCK_READONLY) && (flags & D3DLOCK_DISCARD)))
            return D3DERR_INVALIDCALL;
        const uint64_t total = m_vBytes.size();
        // A size of 0 means up to the end of the buffer. With 100 bytes, offset 60 and size 0 give
        // a length of 40. The min keeps the subtraction from wrapping when offset is past the end;
        // the next test then refuses the call.
        const uint64_t length = size == 0 ? total - std::min<uint64_t>(offset, total) : size;
        // Added in 64 bits so that two large 32-bit values can't wrap and pass: offset 60 with
        // size 50 is 110 and fails in a buffer of 100 bytes.
        if (offset > total || static_cast<uint64_t>(offset) + length > total)
            return D3DERR_INVALIDCALL;
        *ppData = m_vBytes.data() + offset;
        m_bLocked = true;
        return D3D_OK;
    }
    HRESULT Unlock()
    {
        if (!m_bLocked)
            return D3DERR_INVALIDCALL;
        m_bLocked = false;
        return D3D_OK;
    }
    size_t Size() const { return m_vBytes.size(); }
    const uint8_t* Data() const { return m_vBytes.data(); }

private:
    CDefaultPoolTicket m_ticket;
    CZeroedBytes m_vBytes;
    DWORD m_uUsage;
    bool m_bLocked = false;
};

// Puts the vertex buffer interface on top of CNullBufferStore. The description never changes after
// construction, and StreamHolds reads the length from it when a draw is checked.
class CNullVertexBuffer final : public TNullObject<IDirect3DVertexBuffer9>
{
public:
    CNullVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
        : m_store(length, usage, pool), m_desc{
                                            D3DFMT_UNKNOWN, D3DRTYPE_VERTEXBUFFER, usage, pool, length, fvf}
    {
    }
    HRESULT Lock(UINT offset, UINT size, void** ppData, DWORD flags) override
    {
        return m_store.Lock(offset, size, ppData, flags);
    }
    HRESULT Unlock() override { return m_store.Unlock(); }
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) override
    {
        if (pDesc == nullptr)
            return D3DERR_INVALIDCALL;
        *pDesc = m_desc;
        return D3D_OK;
    }

private:
    CNullBufferStore m_store;
    D3DVERTEXBUFFER_DESC m_desc;
};

// The index counterpart of CNullVertexBuffer. Its format decides whether the bytes are read as
// 2-byte or 4-byte indices when DrawIndexedPrimitive walks them.
class CNullIndexBuffer final : public TNullObject<IDirect3DIndexBuffer9>
{
public:
    CNullIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool)
        : m_store(length, usage, pool), m_desc{format, D3DRTYPE_INDEXBUFFER, usage, pool, length}
    {
    }
    HRESULT Lock(UINT offset, UINT size, void** ppData, DWORD flags) override
    {
        return m_store.Lock(offset, size, ppData, flags);
    }
    HRESULT Unlock() override { return m_store.Unlock(); }
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) override
    {
        if (pDesc == nullptr)
            return D3DERR_INVALIDCALL;
        *pDesc = m_desc;
        return D3D_OK;
    }

    /// The index at a position, false past the end.
    bool IndexAt(uint32_t position, uint32_t* pIndex) const
    {
        const uint32_t size = m_desc.Format == D3DFMT_INDEX32 ? 4 : 2;
        // Computed in 64 bits, since a position above 0x3FFFFFFF times 4 would not fit into 32.
        const uint64_t offset = static_cast<uint64_t>(position) * size;
        if (offset + size > m_store.Size())
            return false;
        // Starts at 0 because a 16-bit index fills just two of the four bytes. Those are the low
        // ones on a little-endian machine, so the value comes out right.
        uint32_t value = 0;
        std::memcpy(&value, m_store.Data() + offset, size);
        *pIndex = value;
        return true;
    }
    uint32_t IndexCount() const
    {
        // Rounds down: 7 bytes of 16-bit indices hold 3 whole ones.
        return static_cast<uint32_t>(m_store.Size() / (m_desc.Format == D3DFMT_INDEX32 ? 4 : 2));
    }

private:
    CNullBufferStore m_store;
    D3DINDEXBUFFER_DESC m_desc;
};

// Keeps a shader's tokens as they were given and runs nothing. One template serves vertex and
// pixel shaders, which differ here only in their interface.
template <typename Interface> class TNullShader final : public TNullObject<Interface>
{
public:
    explicit TNullShader(std::vector<DWORD> tokens) : m_vTokens(std::move(tokens)) {}
    // Meant to be called twice: first with a null pData to learn the size in bytes, then with a
    // buffer of that size. A buffer that is too small is refused and *pSize keeps its value.
    HRESULT GetFunction(void* pData, UINT* pSize) override
    {
        if (pSize == nullptr)
            return D3DERR_INVALIDCALL;
        const UINT bytes = static_cast<UINT>(m_vTokens.size() * sizeof(DWORD));
        if (pData != nullptr)
        {
            if (*pSize < bytes)
                return D3DERR_INVALIDCALL;
            std::memcpy(pData, m_vTokens.data(), bytes);
        }
        *pSize = bytes;
        return D3D_OK;
    }

private:
    std::vector<DWORD> m_vTokens;
};

class CNullDeclaration final : public TNullObject<IDirect3DVertexDeclaration9>
{
public:
    explicit CNullDeclaration(std::vector<D3DVERTEXELEMENT9> elements) : m_vElements(std::move(elements)) {}
    // Follows the same two-call pattern as GetFunction, but counts elements and not bytes. The end
    // marker is stored with the others and is part of the count.
    HRESULT GetDeclaration(D3DVERTEXELEMENT9* pElements, UINT* pCount) override
    {
        if (pCount == nullptr)
            return D3DERR_INVALIDCALL;
        const UINT count = static_cast<UINT>(m_vElements.size());
        if (pElements != nullptr)
        {
            if (*pCount < count)
                return D3DERR_INVALIDCALL;
            std::memcpy(pElements, m_vElements.data(), count * sizeof(D3DVERTEXELEMENT9));
        }
        *pCount = count;
        return D3D_OK;
    }

private:
    std::vector<D3DVERTEXELEMENT9> m_vElements;
};

// A query whose answer is scripted through NullControl. Issue with the end flag starts a round,
// and GetData then reports S_FALSE for the set number of calls before it delivers. An answer is
// fixed at its first delivery and repeated until the next Issue.
class CNullQuery final : public TNullObject<IDirect3DQuery9>
{
public:
    explicit CNullQuery(D3DQUERYTYPE type) : m_type(type) {}
    D3DQUERYTYPE GetType() override { return m_type; }
    DWORD GetDataSize() override { return sizeof(DWORD); }
    HRESULT Issue(DWORD flags) override
    {
        // A begin flag alone changes nothing; it is the end of the query that makes an answer due.
        if (flags & D3DISSUE_END)
        {
            m_bIssued = true;
            m_bAnswered = false;
            // Copied at this point, so changing uQueryWaits afterwards affects only queries issued
            // later. With a value of 2, the first two GetData calls return S_FALSE and the third
            // one answers.
            m_uWaits = NullControl().uQueryWaits;
        }
        return D3D_OK;
    }
    HRESULT GetData(void* pData, DWORD size, DWORD /*flags*/) override
    {
        if (!m_bIssued)
            return D3DERR_INVALIDCALL;
        if (m_uWaits > 0)
        {
            --m_uWaits;
            return S_FALSE;
        }
        // Guards the script: without it, polling a finished query again would use up an entry of
        // vQueryAnswers meant for the next one.
        if (!m_bAnswered)
        {
            SNullControl& control = NullControl();
            m_uAnswer = control.uQueryPixels;
            // Scripted answers are used in order, one for each finished occlusion query, whichever
            // query object asks. Once the list is empty, uQueryPixels answers.
            if (m_type == D3DQUERYTYPE_OCCLUSION && !control.vQueryAnswers.empty())
            {
                m_uAnswer = control.vQueryAnswers.front();
                control.vQueryAnswers.erase(control.vQueryAnswers.begin());
            }
            // An event query has no pixel count; it reports 1, meaning that the event has been
            // reached.
            if (m_type == D3DQUERYTYPE_EVENT)
                m_uAnswer = 1;
            m_bAnswered = true;
        }
        // The answer is written only when the target can hold a whole DWORD. The call succeeds
        // either way, so a null pData can be used just to ask whether the query is done.
        if (pData != nullptr && size >= sizeof(DWORD))
            std::memcpy(pData, &m_uAnswer, sizeof(DWORD));
        return D3D_OK;
    }

private:
    D3DQUERYTYPE m_type;
    bool m_bIssued = false;
    bool m_bAnswered = false;
    uint32_t m_uWaits = 0;
    DWORD m_uAnswer = 0;
};

// The number of vertices or indices a draw reads: 4 triangles take 12 as a list and 6 as a strip
// or fan. An unknown type gives 0, which the draw calls refuse. They also refuse counts above
// MaxPrimitiveCount; at the default limit of 0xFFFFF, three per triangle still fits 32 bits.
uint32_t VerticesOf(D3DPRIMITIVETYPE type, uint32_t primitives)
{
    switch (type)
    {
    case D3DPT_POINTLIST:
        return primitives;
    case D3DPT_LINELIST:
        return primitives * 2;
    case D3DPT_LINESTRIP:
        return primitives + 1;
    case D3DPT_TRIANGLELIST:
        return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return primitives + 2;
    default:
        return 0;
    }
}

// A vertex stream as SetStreamSource left it. The device holds a reference to pBuffer, which
// UnbindAll gives back.
struct SStream
{
    CNullVertexBuffer* pBuffer = nullptr;
    UINT uOffset = 0;
    UINT uStride = 0;
};

// bSet tells a light that was defined from an untouched slot. GetLight and GetLightEnable refuse
// the latter.
struct SLight
{
    bool bSet = false;
    BOOL bEnabled = 0;
    D3DLIGHT9 light{};
};

// A device that checks and stores state but draws nothing apart from clears of the back buffer.
// MakeBackBuffer must succeed before it is handed out. Losing the device is scripted: Present or
// Reset moves it to Lost, TestCooperativeLevel counts down to NotReset, and a successful Reset
// brings it back to Ok. Bound objects are held by reference until they are replaced or UnbindAll
// runs.
class CNullDevice final : public TNullObject<IDirect3DDevice9>
{
public:
    CNullDevice(const D3DCAPS9& caps, const D3DPRESENT_PARAMETERS& params, DWORD behaviour,
                UINT textureMemory)
        : m_caps(caps), m_params(params), m_uBehaviour(behaviour), m_uTextureMemory(textureMemory)
    {
        // A mixed-processing device starts out with hardware processing, because only the software
        // flag sets this; SetSoftwareVertexProcessing may switch it later.
        m_bSoftware = (behaviour & D3DCREATE_SOFTWARE_VERTEXPROCESSING) != 0;
        // Reads m_params to choose the depth defaults, so it has to come after the initialiser
        // list has set them.
        ResetStates();
    }
    // Used when the device is created and again by Reset. The old buffer is released before the
    // new one is made. A requested size of 0 becomes 1, and the adjusted size is stored because
    // SetViewport checks against it.
    bool MakeBackBuffer()
    {
        SafeRelease(m_pBackBuffer);
        UINT width = std::max(1u, m_params.BackBufferWidth);
        UINT height = std::max(1u, m_params.BackBufferHeight);
        m_params.BackBufferWidth = width;
        m_params.BackBufferHeight = height;
        m_pBackBuffer = CNullSurface::Create(width, height, m_params.BackBufferFormat, D3DPOOL_DEFAULT,
                                             D3DUSAGE_RENDERTARGET, D3DRTYPE_SURFACE, false);
        // A new back buffer resets the viewport to its full area and the depth range 0 to 1, so an
        // old viewport can't reach outside a smaller buffer.
        m_viewport = {0, 0, width, height, 0.0f, 1.0f};
        return m_pBackBuffer != nullptr;
    }
    ~CNullDevice() override
    {
        // The device owns references to what is bound, so they have to be given back here. The
        // back buffer and the cursor are not covered by UnbindAll and are released separately.
        UnbindAll();
        SafeRelease(m_pBackBuffer);
        SafeRelease(m_pCursor);
    }

    HRESULT TestCooperativeLevel() override
    {
        Note(ENullCall::TestCooperativeLevel);
        switch (m_eState)
        {
        case EState::Ok:
            return D3D_OK;
        case EState::Lost:
            // With m_uLostLeft at 2, two calls report the device as lost. The third reports that
            // it can be reset, and so do the later ones until Reset is called.
            if (m_uLostLeft > 0)
            {
                --m_uLostLeft;
                return D3DERR_DEVICELOST;
            }
            m_eState = EState::NotReset;
            return D3DERR_DEVICENOTRESET;
        case EState::NotReset:
            break;
        }
        return D3DERR_DEVICENOTRESET;
    }
    UINT GetAvailableTextureMem() override { return m_uTextureMemory; }
    HRESULT GetDeviceCaps(D3DCAPS9* pCaps) override
    {
        if (pCaps == nullptr)
            return D3DERR_INVALIDCALL;
        *pCaps = m_caps;
        return D3D_OK;
    }
    HRESULT SetCursorProperties(UINT hotX, UINT hotY, IDirect3DSurface9* pCursor) override
    {
        Note(ENullCall::Cursor, hotX, hotY);
        D3DSURFACE_DESC desc;
        // The description is read within the condition, so the tests that follow use it only when
        // GetDesc succeeded. The hot spot has to lie inside the cursor image.
        if (pCursor == nullptr || FAILED(pCursor->GetDesc(&desc)) || desc.Format != D3DFMT_A8R8G8B8 ||
            hotX >= desc.Width || hotY >= desc.Height)
            return D3DERR_INVALIDCALL;
        IDirect3DSurface9* previous = m_pCursor;
        // The new surface gains its reference before the old one is released. Setting the same
        // surface again would otherwise risk destroying it in between.
        pCursor->AddRef();
        m_pCursor = pCursor;
        if (previous != nullptr)
            previous->Release();
        return D3D_OK;
    }
    void SetCursorPosition(int32_t x, int32_t y, DWORD flags) override
    {
        Note(ENullCall::Cursor, static_cast<uint32_t>(x), static_cast<uint32_t>(y), flags);
    }
    BOOL ShowCursor(BOOL bShow) override
    {
        Note(ENullCall::Cursor, static_cast<uint32_t>(bShow));
        const BOOL previous = m_bCursorShown;
        // Reduced to 0 or 1, so the previous state returned by the next call has a plain value.
        m_bCursorShown = bShow ? 1 : 0;
        return previous;
    }
    // The order is fixed: a lost device is refused first, then a scripted result is used, then
    // live default-pool resources are looked for. Only after that do the settings change. On
    // success the device has a new back buffer, nothing bound, default states and no open scene.
    HRESULT Reset(D3DPRESENT_PARAMETERS* pParams) override
    {
        Note(ENullCall::Reset);
        if (pParams == nullptr)
            return D3DERR_INVALIDCALL;
        // Returns before the script is read, so a Reset that comes too early doesn't use up an
        // entry of vResetResults. TestCooperativeLevel must first have moved the state to
        // NotReset.
        if (m_eState == EState::Lost)
            return D3DERR_DEVICELOST;
        SNullControl& control = NullControl();
        if (!control.vResetResults.empty())
        {
            const HRESULT scripted = control.vResetResults.front();
            control.vResetResults.erase(control.vResetResults.begin());
            // A scripted success is no shortcut: the call goes on and must still pass the checks
            // below.
            if (FAILED(scripted))
            {
                if (scripted == D3DERR_DEVICELOST)
                {
                    // The countdown is loaded anew, so TestCooperativeLevel goes through its lost
                    // answers once more before another Reset is accepted.
                    m_eState = EState::Lost;
                    m_uLostLeft = control.uLostAnswers;
                }
                else
                    m_eState = EState::NotReset;
                return scripted;
            }
        }
        // Direct3D refuses a reset while default-pool resources live; the engine must have freed them.
        if (g_uLiveDefaultPool != 0)
            return D3DERR_INVALIDCALL;
        m_params = *pParams;
        if (!MakeBackBuffer())
            return D3DERR_INVALIDCALL;
        *pParams = m_params;
        // Bound managed resources would survive a reset, but the device returns to an empty state,
        // so their references are dropped as well.
        UnbindAll();
        ResetStates();
        m_bInScene = false;
        m_eState = EState::Ok;
        return D3D_OK;
    }
    // Takes only whole-frame presents outside a scene: source, target, window and region must all
    // be null. The scripted loss comes last, so refused calls don't use it up.
    HRESULT Present(const platform::RECT* pSource, const platform::RECT* pDest, platform::HWND hOverride,
                    const void* pDirtyRegion) override
    {
        Note(ENullCall::Present);
        if (pSource != nullptr || pDest != nullptr || hOverride != nullptr || pDirtyRegion != nullptr ||
            m_bInScene)
            return D3DERR_INVALIDCALL;
        if (m_eState != EState::Ok)
            return D3DERR_DEVICELOST;
        SNullControl& control = NullControl();
        if (control.uPresentPauseMs > 0)
        {
            // Like a display's refresh: the wait is from the previous Present, so the first frame (and a
            // frame that took longer anyway) goes at once.
            const auto now = std::chrono::steady_clock::now();
            const auto due = m_lastPresent + std::chrono::milliseconds(control.uPresentPauseMs);
            // With a pause of 16 ms, a call 10 ms after the previous one sleeps for 6 ms, and a
            // call 20 ms after it does not sleep. m_bPresented keeps the first call from being
            // compared with a time that was never set.
            if (m_bPresented && due > now)
                std::this_thread::sleep_until(due);
            // The clock is read again after the sleep, so the next interval is measured from the
            // moment this call really went on.
            m_lastPresent = std::chrono::steady_clock::now();
            m_bPresented = true;
        }
        if (control.uPresentsLost > 0)
        {
            // uPresentsLost counts the calls still to be failed. The remaining ones take effect
            // only after a Reset, since a lost device is turned away earlier.
            --control.uPresentsLost;
            m_eState = EState::Lost;
            m_uLostLeft = control.uLostAnswers;
            return D3DERR_DEVICELOST;
        }
        return D3D_OK;
    }
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** ppSurface) override
    {
        // There is one swap chain with one back buffer, so only index 0 of each exists.
        if (swapChain != 0 || index != 0 || type != D3DBACKBUFFER_TYPE_MONO || ppSurface == nullptr ||
            m_pBackBuffer == nullptr)
            return D3DERR_INVALIDCALL;
        // The caller's own reference. It keeps an old buffer alive across a Reset, but it no
        // longer shows the device's current one.
        m_pBackBuffer->AddRef();
        *ppSurface = m_pBackBuffer;
        return D3D_OK;
    }
    HRESULT SetDialogBoxMode(BOOL bEnable) override
    {
        m_bDialogBoxMode = bEnable;
        return D3D_OK;
    }

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** ppTexture, void* /*pShared*/) override
    {
        Note(ENullCall::CreateResource, D3DRTYPE_TEXTURE, width, height);
        if (ppTexture == nullptr || !TextureArgumentsValid(width, height, format, pool, m_caps))
            return D3DERR_INVALIDCALL;
        // The output pointer is set only after the levels have been built. If that fails,
        // releasing the texture also frees the levels already made, and its ticket lowers the
        // count again.
        auto* texture = new CNullTexture(pool);
        if (!texture->m_levels.Build(width, height, levels, format, pool, usage, 1))
        {
            texture->Release();
            return D3DERR_OUTOFVIDEOMEMORY;
        }
        *ppTexture = texture;
        return D3D_OK;
    }
    HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** ppTexture, void* /*pShared*/) override
    {
        Note(ENullCall::CreateResource, D3DRTYPE_CUBETEXTURE, edge, edge);
        if (ppTexture == nullptr || !TextureArgumentsValid(edge, edge, format, pool, m_caps))
            return D3DERR_INVALIDCALL;
        // Works like CreateTexture with equal edges and six faces, so the levels are built for
        // each face in turn.
        auto* texture = new CNullCubeTexture(pool);
        if (!texture->m_levels.Build(edge, edge, levels, format, pool, usage, 6))
        {
            texture->Release();
            return D3DERR_OUTOFVIDEOMEMORY;
        }
        *ppTexture = texture;
        return D3D_OK;
    }
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** ppBuffer, void* /*pShared*/) override
    {
        Note(ENullCall::CreateResource, D3DRTYPE_VERTEXBUFFER, length);
        if (ppBuffer == nullptr || length == 0 || !IsValidPool(pool))
            return D3DERR_INVALIDCALL;
        // The store ends the program when it can't get its memory, so a request that is too large
        // must be turned away here.
        if (length > kMaxResourceBytes)
            return D3DERR_OUTOFVIDEOMEMORY;
        *ppBuffer = new CNullVertexBuffer(length, usage, fvf, pool);
        return D3D_OK;
    }
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** ppBuffer, void* /*pShared*/) override
    {
        Note(ENullCall::CreateResource, D3DRTYPE_INDEXBUFFER, length);
        if (ppBuffer == nullptr || length == 0 || !IsValidPool(pool) ||
            (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
            return D3DERR_INVALIDCALL;
        if (length > kMaxResourceBytes)
            return D3DERR_OUTOFVIDEOMEMORY;
        *ppBuffer = new CNullIndexBuffer(length, usage, format, pool);
        return D3D_OK;
    }
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** ppSurface, void* /*pShared*/) override
    {
        Note(ENullCall::CreateResource, D3DRTYPE_SURFACE, width, height);
        // Offscreen surfaces can't be in the managed pool, as in Direct3D itself.
        if (ppSurface == nullptr || !IsValidPool(pool) || pool == D3DPOOL_MANAGED)
            return D3DERR_INVALIDCALL;
        // Passes true for bCountPool: no texture stands behind this surface, so it needs a ticket
        // of its own to be seen by Reset.
        CNullSurface* surface = CNullSurface::Create(width, height, format, pool, 0, D3DRTYPE_SURFACE, true);
        if (surface == nullptr)
            return D3DERR_INVALIDCALL;
        *ppSurface = surface;
        return D3D_OK;
    }

    // Begin and end must come in pairs. The flag also decides whether draws are allowed and keeps
    // Present from running in the middle of a scene.
    HRESULT BeginScene() override
    {
        Note(ENullCall::BeginScene);
        if (m_bInScene)
            return D3DERR_INVALIDCALL;
        m_bInScene = true;
        return D3D_OK;
    }
    HRESULT EndScene() override
    {
        Note(ENullCall::EndScene);
        if (!m_bInScene)
            return D3DERR_INVALIDCALL;
        m_bInScene = false;
        return D3D_OK;
    }
    // Depth and stencil values are checked for but not stored, as no depth buffer exists. Only the
    // colour has an effect, and only inside the viewport.
    HRESULT Clear(DWORD count, const void* pRects, DWORD flags, D3DCOLOR color, float /*z*/,
                  DWORD /*stencil*/) override
    {
        Note(ENullCall::Clear, flags, color);
        const bool bDepth = m_params.EnableAutoDepthStencil != 0;
        // Used as a yes or no, not as a real number of bits: 1 when the depth format has a stencil
        // part.
        const uint32_t stencilBits = m_params.AutoDepthStencilFormat == D3DFMT_D24S8 ||
                                             m_params.AutoDepthStencilFormat == D3DFMT_D15S1 ||
                                             m_params.AutoDepthStencilFormat == D3DFMT_D24X4S4
                                         ? 1
                                         : 0;
        // The mask 7 covers the target (1), depth (2) and stencil (4) flags. Clearing depth or
        // stencil without having such a buffer is an error, as is passing a list of rectangles.
        if (count != 0 || pRects != nullptr || (flags & ~7u) != 0 ||
            ((flags & D3DCLEAR_ZBUFFER) && !bDepth) ||
            ((flags & D3DCLEAR_STENCIL) && (!bDepth || stencilBits == 0)))
            return D3DERR_INVALIDCALL;
        if ((flags & D3DCLEAR_TARGET) && m_pBackBuffer != nullptr)
            m_pBackBuffer->Fill(m_viewport.X, m_viewport.Y, m_viewport.X + m_viewport.Width,
                                m_viewport.Y + m_viewport.Height, color);
        return D3D_OK;
    }

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* pMatrix) override
    {
        Note(ENullCall::SetTransform, state);
        // IsTransform must come before the array access; it lets through only values below
        // kTransformCount.
        if (pMatrix == nullptr || !IsTransform(state))
            return D3DERR_INVALIDCALL;
        m_aTransforms[state] = *pMatrix;
        return D3D_OK;
    }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* pMatrix) override
    {
        if (pMatrix == nullptr || !IsTransform(state))
            return D3DERR_INVALIDCALL;
        *pMatrix = m_aTransforms[state];
        return D3D_OK;
    }
    HRESULT SetViewport(const D3DVIEWPORT9* pViewport) override
    {
        Note(ENullCall::SetViewport);
        if (pViewport == nullptr || m_pBackBuffer == nullptr || pViewport->Width == 0 ||
            pViewport->Height == 0 ||
            static_cast<uint64_t>(pViewport->X) + pViewport->Width > m_params.BackBufferWidth ||
            static_cast<uint64_t>(pViewport->Y) + pViewport->Height > m_params.BackBufferHeight ||
            !(pViewport->MinZ >= 0.0f && pViewport->MaxZ <= 1.0f && pViewport->MinZ <= pViewport->MaxZ))
            return D3DERR_INVALIDCALL;
        m_viewport = *pViewport;
        return D3D_OK;
    }
    HRESULT GetViewport(D3DVIEWPORT9* pViewport) override
    {
        if (pViewport == nullptr)
            return D3DERR_INVALIDCALL;
        *pViewport = m_viewport;
        return D3D_OK;
    }
    HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) override
    {
        Note(ENullCall::SetMaterial);
        if (pMaterial == nullptr)
            return D3DERR_INVALIDCALL;
        m_material = *pMaterial;
        return D3D_OK;
    }
    HRESULT GetMaterial(D3DMATERIAL9* pMaterial) override
    {
        if (pMaterial == nullptr)
            return D3DERR_INVALIDCALL;
        *pMaterial = m_material;
        return D3D_OK;
    }
    // Replaces the light's data but leaves bEnabled alone, so an enabled light stays on when its
    // values change.
    HRESULT SetLight(DWORD index, const D3DLIGHT9* pLight) override
    {
        Note(ENullCall::SetLight, index);
        if (pLight == nullptr || index >= kMaxLights)
            return D3DERR_INVALIDCALL;
        m_aLights[index].bSet = true;
        m_aLights[index].light = *pLight;
        return D3D_OK;
    }
    HRESULT GetLight(DWORD index, D3DLIGHT9* pLight) override
    {
        if (pLight == nullptr || index >= kMaxLights || !m_aLights[index].bSet)
            return D3DERR_INVALIDCALL;
        *pLight = m_aLights[index].light;
        return D3D_OK;
    }
    HRESULT LightEnable(DWORD index, BOOL bEnable) override
    {
        Note(ENullCall::LightEnable, index, static_cast<uint32_t>(bEnable));
        if (index >= kMaxLights)
            return D3DERR_INVALIDCALL;
        SLight& light = m_aLights[index];
        if (!light.bSet)
        {
            // Direct3D enables a white directional light pointing along +z for a light never set.
            light.bSet = true;
            light.light = {};
            light.light.Type = D3DLIGHT_DIRECTIONAL;
            light.light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
            light.light.Direction = {0.0f, 0.0f, 1.0f};
        }
        // Stored as 0 or 1, so GetLightEnable reports the same value for any non-zero argument.
        light.bEnabled = bEnable ? 1 : 0;
        return D3D_OK;
    }
    HRESULT GetLightEnable(DWORD index, BOOL* pEnable) override
    {
        if (pEnable == nullptr || index >= kMaxLights || !m_aLights[index].bSet)
            return D3DERR_INVALIDCALL;
        *pEnable = m_aLights[index].bEnabled;
        return D3D_OK;
    }

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        Note(ENullCall::SetRenderState, state, value);
        // DefaultRenderState is called only to learn whether the state exists. The default it
        // writes is thrown away, which is why passing false for the depth setting makes no
        // difference.
        DWORD unused = 0;
        if (!DefaultRenderState(state, false, &unused))
            return D3DERR_INVALIDCALL;
        m_aRenderStates[state] = value;
        return D3D_OK;
    }
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* pValue) override
    {
        DWORD unused = 0;
        if (pValue == nullptr || !DefaultRenderState(state, false, &unused))
            return D3DERR_INVALIDCALL;
        *pValue = m_aRenderStates[state];
        return D3D_OK;
    }
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* pTexture) override
    {
        Note(ENullCall::SetTexture, stage);
        if (stage >= kMaxSamplers)
            return D3DERR_INVALIDCALL;
        // m_apTextures holds references, so the exchange goes through Rebind and not through a
        // plain assignment, which would upset the counts.
        Rebind(m_apTextures[stage], pTexture);
        return D3D_OK;
    }
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** ppTexture) override
    {
        if (stage >= kMaxSamplers || ppTexture == nullptr)
            return D3DERR_INVALIDCALL;
        *ppTexture = m_apTextures[stage];
        if (*ppTexture != nullptr)
            (*ppTexture)->AddRef();
        return D3D_OK;
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) override
    {
        Note(ENullCall::SetTextureStageState, stage, state, value);
        DWORD unused = 0;
        // The stage is checked first, and DefaultTextureStageState then decides whether the state
        // exists; its result is used for nothing else.
        if (stage >= kD3DMaxTextureStages || !DefaultTextureStageState(stage, state, &unused))
            return D3DERR_INVALIDCALL;
        m_aStageStates[stage][state] = value;
        return D3D_OK;
    }
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* pValue) override
    {
        DWORD unused = 0;
        if (pValue == nullptr || stage >= kD3DMaxTextureStages ||
            !DefaultTextureStageState(stage, state, &unused))
            return D3DERR_INVALIDCALL;
        *pValue = m_aStageStates[stage][state];
        return D3D_OK;
    }
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD value) override
    {
        Note(ENullCall::SetSamplerState, sampler, state, value);
        DWORD unused = 0;
        if (sampler >= kMaxSamplers || !DefaultSamplerState(state, &unused))
            return D3DERR_INVALIDCALL;
        m_aSamplerStates[sampler][state] = value;
        return D3D_OK;
    }
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD* pValue) override
    {
        DWORD unused = 0;
        if (pValue == nullptr || sampler >= kMaxSamplers || !DefaultSamplerState(state, &unused))
            return D3DERR_INVALIDCALL;
        *pValue = m_aSamplerStates[sampler][state];
        return D3D_OK;
    }
    HRESULT SetSoftwareVertexProcessing(BOOL bSoftware) override
    {
        // Only a mixed-processing device may switch.
        if (!(m_uBehaviour & D3DCREATE_MIXED_VERTEXPROCESSING))
            return D3DERR_INVALIDCALL;
        m_bSoftware = bSoftware ? 1 : 0;
        return D3D_OK;
    }
    BOOL GetSoftwareVertexProcessing() override { return m_bSoftware; }

    // Checks whether the draw would be valid and draws nothing. It needs an open scene, a known
    // primitive type and a stream 0 long enough for the vertices read. 10 triangles in a list from
    // vertex 5 need 5 + 30 = 35 vertices.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override
    {
        Note(ENullCall::DrawPrimitive, type, startVertex, primitiveCount);
        const uint32_t vertices = VerticesOf(type, primitiveCount);
        if (!m_bInScene || primitiveCount == 0 || vertices == 0 || primitiveCount > m_caps.MaxPrimitiveCount)
            return D3DERR_INVALIDCALL;
        return StreamHolds(static_cast<uint64_t>(startVertex) + vertices) ? D3D_OK : D3DERR_INVALIDCALL;
    }
    // Checks the ranges first and then each index, so the cost grows with the number of indices.
    // The minIndex and numVertices arguments are a promise about the indices used, and a draw that
    // breaks it is refused.
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount) override
    {
        Note(ENullCall::DrawIndexedPrimitive, type, startIndex, primitiveCount);
        const uint32_t indices = VerticesOf(type, primitiveCount);
        if (!m_bInScene || m_pIndices == nullptr || primitiveCount == 0 || indices == 0 ||
            primitiveCount > m_caps.MaxPrimitiveCount || baseVertex < 0 ||
            static_cast<uint64_t>(startIndex) + indices > m_pIndices->IndexCount())
            return D3DERR_INVALIDCALL;
        const uint64_t base = static_cast<uint64_t>(baseVertex);
        // The range counts from baseVertex: base 100, minIndex 4 and numVertices 8 need 112
        // vertices in the stream.
        if (!StreamHolds(base + minIndex + numVertices))
            return D3DERR_INVALIDCALL;
        for (uint32_t i = 0; i < indices; ++i)
        {
            uint32_t index = 0;
            // Indices are compared before baseVertex is added. With minIndex 4 and numVertices 8,
            // the values 4 to 11 are accepted.
            if (!m_pIndices->IndexAt(startIndex + i, &index) || index < minIndex ||
                static_cast<uint64_t>(index) >= static_cast<uint64_t>(minIndex) + numVertices)
                return D3DERR_INVALIDCALL;
        }
        return D3D_OK;
    }

    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* pElements,
                                    IDirect3DVertexDeclaration9** ppDecl) override
    {
        Note(ENullCall::CreateResource, 0);
        if (pElements == nullptr || ppDecl == nullptr)
            return D3DERR_INVALIDCALL;
        std::vector<D3DVERTEXELEMENT9> elements;
        // The caller passes no length, so the elements are read one by one until the end marker,
        // whose stream is 0xFF. The limit stops the search if no marker turns up.
        for (uint32_t i = 0; i < MAXD3DDECLLENGTH; ++i)
        {
            elements.push_back(pElements[i]);
            if (pElements[i].Stream == 0xFF)
            {
                *ppDecl = new CNullDeclaration(std::move(elements));
                return D3D_OK;
            }
            // Tested after the marker, because the marker's stream number would fail this check.
            if (pElements[i].Stream >= kD3DMaxStreams || pElements[i].Type > D3DDECLTYPE_UNUSED)
                return D3DERR_INVALIDCALL;
        }
        return D3DERR_INVALIDCALL;
    }
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) override
    {
        Note(ENullCall::SetVertexDeclaration);
        Rebind(m_pDeclaration, pDecl);
        return D3D_OK;
    }
    HRESULT SetFVF(DWORD fvf) override
    {
        Note(ENullCall::SetFVF, fvf);
        m_uFvf = fvf;
        return D3D_OK;
    }
    HRESULT GetFVF(DWORD* pFvf) override
    {
        if (pFvf == nullptr)
            return D3DERR_INVALIDCALL;
        *pFvf = m_uFvf;
        return D3D_OK;
    }
    HRESULT CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader) override
    {
        Note(ENullCall::CreateResource, 1);
        std::vector<DWORD> tokens;
        // The high half of the first token tells the shader kinds apart: 0xFFFE for vertex shaders
        // here, 0xFFFF for pixel shaders in CreatePixelShader. A shader of the wrong kind is
        // refused.
        if (ppShader == nullptr || !ReadTokens(pFunction, 0xFFFE0000u, &tokens))
            return D3DERR_INVALIDCALL;
        *ppShader = new TNullShader<IDirect3DVertexShader9>(std::move(tokens));
        return D3D_OK;
    }
    HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) override
    {
        Note(ENullCall::SetVertexShader);
        Rebind(m_pVertexShader, pShader);
        return D3D_OK;
    }
    HRESULT SetVertexShaderConstantF(UINT start, const float* pData, UINT count) override
    {
        const HRESULT hr = Constants(start, pData, count, kMaxVertexShaderConstantsF);
        // A register is 4 floats, so start 4 and count 2 copy 32 bytes into registers 4 and 5. The
        // range check in Constants is what keeps this copy inside the limit. The values are kept
        // in NullControl, where they can be read without the device.
        if (SUCCEEDED(hr) && count > 0)
            std::memcpy(NullControl().afVertexConstants[start], pData, count * 4 * sizeof(float));
        return hr;
    }
    HRESULT SetVertexShaderConstantI(UINT start, const int32_t* pData, UINT count) override
    {
        return Constants(start, pData, count, kMaxIntBoolConstants);
    }
    HRESULT SetVertexShaderConstantB(UINT start, const BOOL* pData, UINT count) override
    {
        return Constants(start, pData, count, kMaxIntBoolConstants);
    }
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* pBuffer, UINT offset, UINT stride) override
    {
        Note(ENullCall::SetStreamSource, stream, offset, stride);
        // A non-zero offset is an optional ability and needs the matching bit in the adapter's
        // caps.
        if (stream >= kD3DMaxStreams || (offset != 0 && !(m_caps.DevCaps2 & D3DDEVCAPS2_STREAMOFFSET)))
            return D3DERR_INVALIDCALL;
        // The downcast requires that the buffer was made by a null device; one from another
        // backend must not be passed in. The same goes for SetIndices.
        Rebind(m_aStreams[stream].pBuffer, static_cast<CNullVertexBuffer*>(pBuffer));
        m_aStreams[stream].uOffset = offset;
        m_aStreams[stream].uStride = stride;
        return D3D_OK;
    }
    HRESULT SetIndices(IDirect3DIndexBuffer9* pBuffer) override
    {
        Note(ENullCall::SetIndices);
        Rebind(m_pIndices, static_cast<CNullIndexBuffer*>(pBuffer));
        return D3D_OK;
    }
    HRESULT CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader) override
    {
        Note(ENullCall::CreateResource, 2);
        std::vector<DWORD> tokens;
        if (ppShader == nullptr || !ReadTokens(pFunction, 0xFFFF0000u, &tokens))
            return D3DERR_INVALIDCALL;
        *ppShader = new TNullShader<IDirect3DPixelShader9>(std::move(tokens));
        return D3D_OK;
    }
    HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) override
    {
        Note(ENullCall::SetPixelShader);
        Rebind(m_pPixelShader, pShader);
        return D3D_OK;
    }
    HRESULT SetPixelShaderConstantF(UINT start, const float* pData, UINT count) override
    {
        return Constants(start, pData, count, kMaxPixelShaderConstantsF);
    }
    HRESULT SetPixelShaderConstantI(UINT start, const int32_t* pData, UINT count) override
    {
        return Constants(start, pData, count, kMaxIntBoolConstants);
    }
    HRESULT SetPixelShaderConstantB(UINT start, const BOOL* pData, UINT count) override
    {
        return Constants(start, pData, count, kMaxIntBoolConstants);
    }
    HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** ppQuery) override
    {
        if (type != D3DQUERYTYPE_OCCLUSION && type != D3DQUERYTYPE_EVENT)
            return D3DERR_NOTAVAILABLE;
        if (type == D3DQUERYTYPE_OCCLUSION && !NullControl().bOcclusionQueries)
            return D3DERR_NOTAVAILABLE;
        // A null ppQuery asks only whether the type is supported, so success is returned without
        // making an object.
        if (ppQuery != nullptr)
            *ppQuery = new CNullQuery(type);
        return D3D_OK;
    }

private:
    // Ok moves to Lost or NotReset, Lost moves to NotReset once its countdown is used up, and only
    // Reset leads back to Ok.
    enum class EState
    {
        Ok,
        Lost,
        NotReset
    };

    // Accepts the view and projection matrices, the eight texture matrices and the 256 world
    // matrices from D3DTS_WORLD on. The gaps between them are refused although the array has room
    // there.
    static bool IsTransform(uint32_t state)
    {
        return state == D3DTS_VIEW || state == D3DTS_PROJECTION ||
               (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7) ||
               (state >= D3DTS_WORLD && state < kTransformCount);
    }

    // Copies tokens up to and including the first end token, 0x0000FFFF, and fails when none is
    // found within kMaxShaderTokens. The caller's data must contain that token, since its real
    // length is unknown here.
    static bool ReadTokens(const DWORD* pFunction, DWORD versionBits, std::vector<DWORD>* pTokens)
    {
        if (pFunction == nullptr || (pFunction[0] & 0xFFFF0000u) != versionBits)
            return false;
        for (uint32_t i = 0; i < kMaxShaderTokens; ++i)
        {
            pTokens->push_back(pFunction[i]);
            if (pFunction[i] == 0x0000FFFFu)
                return true;
        }
        return false;
    }

    // Shared range check for the constant setters; it stores nothing. Testing start first keeps
    // limit - start from wrapping: with a limit of 32, start 30 allows a count of 2 and refuses 3.
    template <typename T> HRESULT Constants(UINT start, const T* pData, UINT count, uint32_t limit)
    {
        Note(ENullCall::SetShaderConstant, start, count);
        if (pData == nullptr || start > limit || count > limit - start)
            return D3DERR_INVALIDCALL;
        return D3D_OK;
    }

    /// Stream 0 holds the vertices up to (not including) `end`.
    bool StreamHolds(uint64_t end) const
    {
        const SStream& stream = m_aStreams[0];
        // A stride of 0 would make any vertex count seem to fit, so it counts as having no stream.
        if (stream.pBuffer == nullptr || stream.uStride == 0)
            return false;
        D3DVERTEXBUFFER_DESC desc;
        stream.pBuffer->GetDesc(&desc);
        // The last vertex is counted with its full stride: offset 64, stride 32 and end 10 need 64
        // + 320 = 384 bytes.
        return stream.uOffset + end * stream.uStride <= desc.Size;
    }

    // Brings the state tables, matrices, material, lights and FVF back to their defaults. The
    // viewport belongs to MakeBackBuffer and the bound objects to UnbindAll, which is why Reset
    // calls all three.
    void ResetStates()
    {
        const bool bAuto = m_params.EnableAutoDepthStencil != 0;
        for (uint32_t state = 0; state < kD3DRenderStateCount; ++state)
            if (!DefaultRenderState(state, bAuto, &m_aRenderStates[state]))
                m_aRenderStates[state] = 0;
        for (uint32_t stage = 0; stage < kD3DMaxTextureStages; ++stage)
        {
            for (uint32_t state = 0; state < kD3DTextureStageStateCount; ++state)
                if (!DefaultTextureStageState(stage, state, &m_aStageStates[stage][state]))
                    m_aStageStates[stage][state] = 0;
        }
        for (auto& sampler : m_aSamplerStates)
        {
            for (uint32_t state = 0; state < kD3DSamplerStateCount; ++state)
                if (!DefaultSamplerState(state, &sampler[state]))
                    sampler[state] = 0;
        }
        D3DMATRIX identity{};
        for (int i = 0; i < 4; ++i)
            identity.m[i][i] = 1.0f;
        for (D3DMATRIX& matrix : m_aTransforms)
            matrix = identity;
        m_material = {};
        for (SLight& light : m_aLights)
            light = {};
        m_uFvf = 0;
    }

    // Gives back the references taken by the binding methods. The cursor is left out on purpose of
    // its own lifetime: it stays set across a Reset.
    void UnbindAll()
    {
        for (auto*& texture : m_apTextures)
            SafeRelease(texture);
        for (SStream& stream : m_aStreams)
        {
            SafeRelease(stream.pBuffer);
            // Clears the offset and stride too, so nothing of the old binding is left for
            // StreamHolds to use.
            stream = {};
        }
        SafeRelease(m_pIndices);
        SafeRelease(m_pDeclaration);
        SafeRelease(m_pVertexShader);
        SafeRelease(m_pPixelShader);
    }

    D3DCAPS9 m_caps;
    D3DPRESENT_PARAMETERS m_params;
    DWORD m_uBehaviour;
    UINT m_uTextureMemory;
    EState m_eState = EState::Ok;
    // How many more times TestCooperativeLevel will report the device as lost; loaded from
    // uLostAnswers when the loss happens.
    uint32_t m_uLostLeft = 0;
    std::chrono::steady_clock::time_point m_lastPresent;
    bool m_bPresented = false;
    bool m_bInScene = false;
    BOOL m_bSoftware = 0;
    BOOL m_bCursorShown = 0;
    BOOL m_bDialogBoxMode = 0;
    DWORD m_uFvf = 0;
    D3DVIEWPORT9 m_viewport{};
    D3DMATERIAL9 m_material{};
    // These tables are indexed directly by the Direct3D enum values, so an index has to be checked
    // before it is used.
    DWORD m_aRenderStates[kD3DRenderStateCount] = {};
    DWORD m_aStageStates[kD3DMaxTextureStages][kD3DTextureStageStateCount] = {};
    DWORD m_aSamplerStates[kMaxSamplers][kD3DSamplerStateCount] = {};
    D3DMATRIX m_aTransforms[kTransformCount];
    SLight m_aLights[kMaxLights];
    IDirect3DBaseTexture9* m_apTextures[kMaxSamplers] = {};
    SStream m_aStreams[kD3DMaxStreams];
    CNullIndexBuffer* m_pIndices = nullptr;
    IDirect3DVertexDeclaration9* m_pDeclaration = nullptr;
    IDirect3DVertexShader9* m_pVertexShader = nullptr;
    IDirect3DPixelShader9* m_pPixelShader = nullptr;
    // An owned reference. If the surface came from the default pool, its ticket makes Reset fail
    // while it is the cursor.
    IDirect3DSurface9* m_pCursor = nullptr;
    CNullSurface* m_pBackBuffer = nullptr;
};

// The formats a screen mode may have. None has usable alpha except the 10-bit one, so
// BackBufferMatches adds the alpha forms.
bool IsDisplayFormat(D3DFORMAT format)
{
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 ||
           format == D3DFMT_A2R10G10B10;
}

/// The back-buffer formats a display format can present: itself and its form with alpha.
bool BackBufferMatches(D3DFORMAT adapterFormat, D3DFORMAT backBuffer)
{
    return backBuffer == adapterFormat ||
           (adapterFormat == D3DFMT_X8R8G8B8 && backBuffer == D3DFMT_A8R8G8B8) ||
           (adapterFormat == D3DFMT_X1R5G5B5 && backBuffer == D3DFMT_A1R5G5B5);
}

// Answers questions about adapters from its own copy of the configuration and creates the devices.
// The queries share two gates: Adapter turns a bad number into null, and Offers tells whether the
// adapter has the requested device type.
class CNullDirect3D final : public TNullObject<IDirect3D9>
{
public:
    explicit CNullDirect3D(SNullConfig config) : m_config(std::move(config)) {}

    UINT GetAdapterCount() override { return static_cast<UINT>(m_config.vAdapters.size()); }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD /*flags*/, D3DADAPTER_IDENTIFIER9* pIdentifier) override
    {
        const SNullAdapter* info = Adapter(adapter);
        if (info == nullptr || pIdentifier == nullptr)
            return D3DERR_INVALIDCALL;
        *pIdentifier = {};
        const size_t length = std::min(info->sDescription.size(), sizeof(pIdentifier->Description) - 1);
        std::memcpy(pIdentifier->Description, info->sDescription.data(), length);
        // Five bytes: the four letters and the terminating zero.
        std::memcpy(pIdentifier->Driver, "null", 5);
        return D3D_OK;
    }
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override
    {
        const SNullAdapter* info = Adapter(adapter);
        if (info == nullptr)
            return 0;
        return static_cast<UINT>(std::count_if(info->vModes.begin(), info->vModes.end(),
                                               [&](const D3DDISPLAYMODE& mode)
                                               { return mode.Format == format; }));
    }
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT index, D3DDISPLAYMODE* pMode) override
    {
        const SNullAdapter* info = Adapter(adapter);
        if (info == nullptr || pMode == nullptr)
            return D3DERR_INVALIDCALL;
        for (const D3DDISPLAYMODE& mode : info->vModes)
        {
            // The index is lowered only for modes of the wanted format, because && skips the
            // second part for others. In the default list, R5G6B5 with index 2 passes over 640 x
            // 480 and 800 x 600 and returns 1024 x 768.
            if (mode.Format == format && index-- == 0)
            {
                *pMode = mode;
                return D3D_OK;
            }
        }
        return D3DERR_INVALIDCALL;
    }
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* pMode) override
    {
        const SNullAdapter* info = Adapter(adapter);
        if (info == nullptr || pMode == nullptr)
            return D3DERR_INVALIDCALL;
        *pMode = info->desktop;
        return D3D_OK;
    }
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                            D3DFORMAT backBufferFormat, BOOL bWindowed) override
    {
        const SNullAdapter* info = Adapter(adapter);
        if (info == nullptr || !Offers(*info, type))
            return D3DERR_INVALIDCALL;
        if (!IsDisplayFormat(adapterFormat) || !BackBufferMatches(adapterFormat, backBufferFormat))
            return D3DERR_NOTAVAILABLE;
        // A window shares the desktop, so its display format must be the desktop's. Full screen
        // needs at least one mode in that format.
        if (bWindowed)
            return adapterFormat == info->desktop.Format ? D3D_OK : D3DERR_NOTAVAILABLE;
        return GetAdapterModeCount(adapter, adapterFormat) != 0 ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT /*adapterFormat*/, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override
    {
        const SNullAdapter* info = Adapter(adapter);
        if (info == nullptr || !Offers(*info, type))
            return D3DERR_INVALIDCALL;
        // Depth formats are looked up in the configured list and are allowed only for surfaces.
        // For other uses, a format is supported when it has a pitch.
        if (usage & D3DUSAGE_DEPTHSTENCIL)
            return resourceType == D3DRTYPE_SURFACE && IsDepthFormat(checkFormat) ? D3D_OK
                                                                                  : D3DERR_NOTAVAILABLE;
        return FormatPitch(checkFormat, 1) != 0 ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT /*surfaceFormat*/,
                                       BOOL /*bWindowed*/, D3DMULTISAMPLE_TYPE multiSample,
                                       DWORD* pQualityLevels) override
    {
        const SNullAdapter* info = Adapter(adapter);
        if (info == nullptr || !Offers(*info, type))
            return D3DERR_INVALIDCALL;
        if (multiSample != D3DMULTISAMPLE_NONE)
            return D3DERR_NOTAVAILABLE;
        if (pQualityLevels != nullptr)
            *pQualityLevels = 1;
        return D3D_OK;
    }
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT /*adapterFormat*/,
                                   D3DFORMAT /*renderTargetFormat*/, D3DFORMAT depthFormat) override
    {
        const SNullAdapter* info = Adapter(adapter);
        if (info == nullptr || !Offers(*info, type))
            return D3DERR_INVALIDCALL;
        return IsDepthFormat(depthFormat) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* pCaps) override
    {
        const SNullAdapter* info = Adapter(adapter);
        if (info == nullptr || pCaps == nullptr || !Offers(*info, type))
            return D3DERR_NOTAVAILABLE;
        *pCaps = info->caps;
        // The stored caps are shared by both device types, so the copy is marked with the type and
        // adapter that were asked for.
        pCaps->DeviceType = type;
        pCaps->AdapterOrdinal = adapter;
        return D3D_OK;
    }
    // Checks the request against the adapter's caps, then builds the device and its back buffer.
    // The scripted failure comes before the checks of flags and formats, so it is returned even if
    // those are wrong.
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, platform::HWND /*hFocus*/, DWORD behaviourFlags,
                         D3DPRESENT_PARAMETERS* pParams, IDirect3DDevice9** ppDevice) override
    {
        const SNullAdapter* info = Adapter(adapter);
        if (info == nullptr || pParams == nullptr || ppDevice == nullptr || !Offers(*info, type))
            return D3DERR_INVALIDCALL;
        if (FAILED(m_config.createDeviceResult))
            return m_config.createDeviceResult;
        const DWORD kinds =
            behaviourFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING |
                              D3DCREATE_MIXED_VERTEXPROCESSING);
        // Exactly one kind of vertex processing must be chosen. Two flags together, or none, equal
        // none of the three values and are refused.
        if (kinds != D3DCREATE_SOFTWARE_VERTEXPROCESSING && kinds != D3DCREATE_HARDWARE_VERTEXPROCESSING &&
            kinds != D3DCREATE_MIXED_VERTEXPROCESSING)
            return D3DERR_INVALIDCALL;
        if (kinds != D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
            !(info->caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT))
            return D3DERR_INVALIDCALL;
        // A pure device needs hardware processing as well as the adapter's own support for it.
        if ((behaviourFlags & D3DCREATE_PUREDEVICE) &&
            (kinds != D3DCREATE_HARDWARE_VERTEXPROCESSING || !(info->caps.DevCaps & D3DDEVCAPS_PUREDEVICE)))
            return D3DERR_INVALIDCALL;
        if (pParams->BackBufferCount > 1 || FormatBytesPerPixel(pParams->BackBufferFormat) == 0 ||
            (pParams->EnableAutoDepthStencil && !IsDepthFormat(pParams->AutoDepthStencilFormat)))
            return D3DERR_INVALIDCALL;
        D3DCAPS9 caps;
        // The result needs no check, because adapter, type and pointer were already tested above.
        // The device keeps its own copy of the caps and does not refer back to this object.
        GetDeviceCaps(adapter, type, &caps);
        auto* device = new CNullDevice(caps, *pParams, behaviourFlags, m_config.uTextureMemory);
        if (!device->MakeBackBuffer())
        {
            device->Release();
            return D3DERR_OUTOFVIDEOMEMORY;
        }
        // A count of 0 is taken as 1, and the caller is told so through its own structure.
        if (pParams->BackBufferCount == 0)
            pParams->BackBufferCount = 1;
        *ppDevice = device;
        return D3D_OK;
    }

private:
    // The pointer leads into m_config, which doesn't change after construction, so it stays valid
    // as long as this object.
    const SNullAdapter* Adapter(UINT adapter) const
    {
        return adapter < m_config.vAdapters.size() ? &m_config.vAdapters[adapter] : nullptr;
    }
    static bool Offers(const SNullAdapter& adapter, D3DDEVTYPE type)
    {
        return (type == D3DDEVTYPE_HAL && adapter.bHal) || (type == D3DDEVTYPE_REF && adapter.bRef);
    }
    // The configured list is the only source for depth formats, so a setup can leave one out to
    // see how its absence is handled.
    bool IsDepthFormat(D3DFORMAT format) const
    {
        return std::find(m_config.vDepthFormats.begin(), m_config.vDepthFormats.end(), format) !=
               m_config.vDepthFormats.end();
    }

    SNullConfig m_config;
};
} // namespace

// Forgets the counts and recorded calls only. The configuration, the scripted results and the
// recording switch stay as they are.
void SNullControl::ClearCounts()
{
    for (uint32_t& count : aCounts)
        count = 0;
    vCalls.clear();
}

// Created at the first call, so it is ready whenever other code asks for it. All null devices
// share this one object, and the reference stays valid after ResetNullBackend, which assigns a new
// value in place.
SNullControl& NullControl()
{
    static SNullControl control;
    return control;
}

// Puts everything in the control back to its defaults, including the configuration. The live
// resource count is left alone, because existing objects will still lower it when they are
// destroyed.
void ResetNullBackend()
{
    NullControl() = SNullControl{};
}

uint32_t NullLiveDefaultPoolResources()
{
    return g_uLiveDefaultPool;
}

// Several of these values are enforced by the backend: the texture size by TextureArgumentsValid,
// the primitive count by the draw calls, the stream offset bit by SetStreamSource, and the two
// DevCaps bits by CreateDevice. Changing them changes which calls succeed.
D3DCAPS9 DefaultNullCaps()
{
    D3DCAPS9 caps{};
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE |
                                 D3DPRESENT_INTERVAL_TWO | D3DPRESENT_INTERVAL_THREE |
                                 D3DPRESENT_INTERVAL_FOUR;
    caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_PUREDEVICE;
    caps.MaxTextureWidth = 4096;
    caps.MaxTextureHeight = 4096;
    caps.MaxAnisotropy = 16;
    caps.CursorCaps = D3DCURSORCAPS_COLOR;
    caps.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                             D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MIPFPOINT |
                             D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                             D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MAGFANISOTROPIC;
    caps.MaxTextureBlendStages = 8;
    caps.MaxSimultaneousTextures = 8;
    caps.MaxActiveLights = 8;
    caps.MaxUserClipPlanes = 6;
    caps.MaxPointSize = 64.0f;
    caps.MaxPrimitiveCount = 0xFFFFF;
    caps.MaxVertexIndex = 0xFFFFFF;
    caps.MaxStreams = 8;
    caps.MaxStreamStride = 255;
    caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
    caps.MaxVertexShaderConst = 256;
    caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
    caps.DevCaps2 = D3DDEVCAPS2_STREAMOFFSET;
    caps.NumSimultaneousRTs = 1;
    return caps;
}

SNullConfig DefaultNullConfig()
{
    SNullAdapter adapter;
    adapter.sDescription = "Null display adapter";
    adapter.desktop = {1024, 768, 60, D3DFMT_X8R8G8B8};
    const UINT sizes[][2] = {{640, 480}, {800, 600}, {1024, 768}, {1152, 864}, {1280, 1024}, {1600, 1200}};
    // Six sizes in two formats make 12 modes. X1R5G5B5 is a display format too but has no mode
    // here, so CheckDeviceType refuses it for full screen.
    for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_R5G6B5})
        for (const auto& size : sizes)
            adapter.vModes.push_back({size[0], size[1], 60, format});
    adapter.caps = DefaultNullCaps();
    SNullConfig config;
    config.vAdapters.push_back(adapter);
    // The only depth formats the default setup accepts, both in the format checks and for a
    // device's automatic depth buffer.
    config.vDepthFormats = {D3DFMT_D24S8, D3DFMT_D24X8, D3DFMT_D16};
    return config;
}

// Copies the configuration at this moment, including the result scripted for CreateDevice, so it
// has to be set up before this call. The other scripted values are read from NullControl while the
// device runs. The caller owns the returned object and must release it.
IDirect3D9* CreateNullDirect3D9()
{
    return new CNullDirect3D(NullControl().config);
}
} // namespace platform::d3d9
