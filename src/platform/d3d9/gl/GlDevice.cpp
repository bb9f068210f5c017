// The OpenGL backend: each resource keeps its memory copy in a null-backend object (so lock rules and
// bookkeeping are shared) and mirrors it into OpenGL; states are applied once before each draw.
#include "platform/d3d9/gl/GlD3D9.h"

#include "platform/Log.h"
#include "platform/d3d9/D3D9Object.h"
#include "platform/d3d9/D3D9States.h"
#include "platform/d3d9/NullD3D9.h"
#include "platform/d3d9/PixelFormat.h"
#include "platform/d3d9/gl/GlCalls.h"
#include "platform/d3d9/gl/GlPresentTarget.h"
#include "platform/d3d9/gl/GlShaderText.h"
#include "platform/d3d9/gl/GlStageProgram.h"
#include "platform/d3d9/gl/GlTables.h"
#include "platform/window/DisplayConnection.h"
#include "platform/window/WindowState.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/Safeguards.h"

namespace platform::d3d9
{
namespace
{
// Implements the Direct3D 9 interfaces over OpenGL by wrapping an object of the null backend in
// each GL resource. A setter passes its value to the wrapped device first and, on success, keeps a
// copy and raises a dirty flag; GL state is mostly brought up to date in PrepareDraw, which the
// two draw calls run before issuing geometry. Textures and buffers are written through the wrapped
// memory copy and sent to GL from there, textures at bind time and buffers at unlock. CreateDevice
// builds the shared context that resources hold, so it is deleted after their GL names.
std::string g_lastError;

/// Where a pixel row's centre lies below a Direct3D screen row edge, as OpenGL rasterises it.
constexpr float kRowCentre = 63.0f / 128.0f;

/// One log line per distinct thing OpenGL cannot show, so a frame loop does not flood the log.
void ReportOnce(const char* pszWhat, uint32_t value)
{
    // The pair of text and value is the key, so the same text with another value is logged again.
    // The set lives as long as the process, so a second device does not repeat the first one's
    // lines.
    static std::set<std::pair<std::string, uint32_t>> s_reported;
    if (s_reported.emplace(pszWhat, value).second)
        LogLine(std::string("opengl: ") + pszWhat + " " + std::to_string(value) + " is not supported");
}

template <typename Interface> using TGlObject = TD3DObject<Interface>;

/// The context and its window; resources hold it so that their GL names are deleted while it lives.
class CGlContext
{
public:
    // Takes over the SDL context, which the destructor deletes, but not the window. CreateDevice
    // wraps a new context at once, so each of its later failure returns deletes the context too.
    CGlContext(SDL_Window* pWindow, SDL_GLContext context) : m_pWindow(pWindow), m_context(context) {}
    ~CGlContext() { SDL_GL_DeleteContext(m_context); }
    // A copy would delete the same SDL context a second time, so it is shared through GlContextPtr
    // only.
    CGlContext(const CGlContext&) = delete;
    CGlContext& operator=(const CGlContext&) = delete;
    SDL_Window* Window() const { return m_pWindow; }
    // These capability fields are filled by CreateDevice before the device exists and are only
    // read afterwards. Code that uses an optional GL feature asks the matching field first.
    bool bS3tc = false;
    bool bAnisotropy = false;
    bool bMapBufferRange = false; ///< buffers can be written without waiting for the draws that read them
    bool bVertexPrograms = false;
    uint32_t uEnvParameters = 0; ///< vertex program environment parameters (shader constants)
    bool bFragmentPrograms = false;
    uint32_t uFragmentEnvParameters = 0; ///< fragment program environment parameters

private:
    SDL_Window* m_pWindow;
    SDL_GLContext m_context;
};
using GlContextPtr = std::shared_ptr<CGlContext>;

// One implementation serves vertex and index buffers: only the interface, the description type and
// the GL binding target differ. It takes over the caller's reference to the inner buffer and gives
// it back in the destructor.
template <typename Interface, typename Desc, GLenum kTarget>
class TGlBuffer final : public TGlObject<Interface>
{
public:
    TGlBuffer(GlContextPtr pContext, Interface* pInner, UINT size, DWORD usage)
        : m_pContext(std::move(pContext)), m_pInner(pInner), m_uSize(size),
          m_usage((usage & D3DUSAGE_DYNAMIC) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW)
    {
        // Allocates storage of the full size without contents, which the first unlock fills. The
        // buffer stays bound, which disturbs no later draw: Pointer binds the array buffer for
        // each attribute and DrawIndexedPrimitive binds the index buffer itself.
        glGenBuffers(1, &m_name);
        glBindBuffer(kTarget, m_name);
        glBufferData(kTarget, size, nullptr, m_usage);
    }
    ~TGlBuffer() override
    {
        glDeleteBuffers(1, &m_name);
        m_pInner->Release();
    }
    HRESULT Lock(UINT offset, UINT size, void** ppData, DWORD flags) override
    {
        // The caller writes straight into the memory copy. GL is not touched here; the range,
        // address and flags are only remembered so that Unlock can send them.
        const HRESULT hr = m_pInner->Lock(offset, size, ppData, flags);
        if (SUCCEEDED(hr))
        {
            m_uLockOffset = offset;
            // Size 0 means the rest of the buffer: with 1024 bytes and offset 256, the range
            // becomes 768 bytes. Upload needs the true length, because GL would take 0 as nothing
            // to copy.
            m_uLockSize = size == 0 ? m_uSize - offset : size;
            m_pLocked = *ppData;
            m_uLockFlags = flags;
        }
        return hr;
    }
    HRESULT Unlock() override
    {
        const HRESULT hr = m_pInner->Unlock();
        // A read-only lock changed nothing, so it costs no transfer. The upload comes after the
        // inner unlock and reads through m_pLocked, so that address must still point at the memory
        // copy then.
        if (SUCCEEDED(hr) && (m_uLockFlags & D3DLOCK_READONLY) == 0 && m_uLockSize > 0)
            Upload();
        return hr;
    }
    HRESULT GetDesc(Desc* pDesc) override { return m_pInner->GetDesc(pDesc); }
    // For the device, which must hand the null backend its own object instead of this wrapper.
    Interface* Inner() const { return m_pInner; }
    GLuint Name() const { return m_name; }

private:
    /// Sends the locked range as Direct3D's lock flags allow, so that the driver need not finish the frame's
    /// earlier draws first (a software renderer would, on every sprite batch): a discarded buffer gets fresh
    /// storage, filled with the whole memory copy (what the rest of it held stays, as it does in the memory
    /// copy), and a range promised unused by the draws still to run is written without waiting for them.
    void Upload()
    {
        glBindBuffer(kTarget, m_name);
        if ((m_uLockFlags & D3DLOCK_DISCARD) != 0)
        {
            // Subtracting the lock offset gives the start of the memory copy: a lock at offset 256
            // returned base + 256. Giving glBufferData a full-size block makes the driver replace
            // the storage, so draws still pending keep the old one.
            glBufferData(kTarget, m_uSize, static_cast<const uint8_t*>(m_pLocked) - m_uLockOffset, m_usage);
            return;
        }
        if ((m_uLockFlags & D3DLOCK_NOOVERWRITE) != 0 && m_pContext->bMapBufferRange)
        {
            // Unsynchronised mapping skips the driver's wait, which is correct only because the
            // caller promised with D3DLOCK_NOOVERWRITE not to touch data that pending draws read.
            // The invalidate bit lets the driver drop the range's old bytes, so the copy must fill
            // the whole range.
            void* pMapped =
                glMapBufferRange(kTarget, m_uLockOffset, m_uLockSize,
                                 GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
            if (pMapped != nullptr)
            {
                std::memcpy(pMapped, m_pLocked, m_uLockSize);
                // glUnmapBuffer returns false when the mapped contents were lost. Control then
                // falls through to glBufferSubData, which sends the range again from the memory
                // copy, as it does when the mapping itself failed.
                if (glUnmapBuffer(kTarget) == GL_TRUE)
                    return;
            }
        }
        glBufferSubData(kTarget, m_uLockOffset, m_uLockSize, m_pLocked);
    }

    GlContextPtr m_pContext;
    Interface* m_pInner;
    UINT m_uSize;
    GLenum m_usage;
    GLuint m_name = 0;
    UINT m_uLockOffset = 0;
    UINT m_uLockSize = 0;
    // Address the inner Lock returned, at m_uLockOffset within the memory copy; read by Upload
    // only.
    void* m_pLocked = nullptr;
    DWORD m_uLockFlags = 0;
};
using CGlVertexBuffer = TGlBuffer<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC, GL_ARRAY_BUFFER>;
using CGlIndexBuffer = TGlBuffer<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC, GL_ELEMENT_ARRAY_BUFFER>;

// Declared ahead because surfaces point at the device and the device creates surfaces. The
// CGlSurface methods that call the device are therefore defined after the device class.
class CGlDevice;

/// The OpenGL side of a texture: its name and target, which levels of which faces changed since they were
/// sent, and the sampler states it last got. Its owner locks the memory copy for it.
class CGlTextureMirror
{
public:
    using LockLevel = HRESULT (*)(void* pOwner, UINT face, UINT level, D3DLOCKED_RECT* pLocked);
    using UnlockLevel = void (*)(void* pOwner, UINT face, UINT level);

    // Every level of every face starts dirty, so the first bind defines the complete GL texture.
    // Sizes are those of level 0; Upload derives the smaller levels from them.
    CGlTextureMirror(GlContextPtr pContext, GLenum target, const SGlFormat& format, D3DFORMAT d3dFormat,
                     UINT width, UINT height, UINT levels, UINT faces)
        : m_pContext(std::move(pContext)), m_target(target), m_format(format), m_d3dFormat(d3dFormat),
          m_uWidth(width), m_uHeight(height), m_uLevels(levels),
          m_vDirty(static_cast<size_t>(levels) * faces, true)
    {
        // The all-ones fill is meant to differ from any real set of sampler states, so that the
        // first ApplySampler does not return early and a new texture does not keep GL's default
        // filters.
        std::fill(std::begin(m_aApplied), std::end(m_aApplied), 0xFFFFFFFFu);
        glGenTextures(1, &m_name);
    }
    ~CGlTextureMirror() { glDeleteTextures(1, &m_name); }
    CGlTextureMirror(const CGlTextureMirror&) = delete;
    CGlTextureMirror& operator=(const CGlTextureMirror&) = delete;

    GLenum Target() const { return m_target; }

    void MarkDirty(UINT face, UINT level)
    {
        // Flags lie face by face: with 4 levels, face 2 level 1 is 2 * 4 + 1 = 9. The level is
        // checked on its own as well, since level 4 of face 0 would otherwise land on level 0 of
        // face 1.
        const size_t index = static_cast<size_t>(face) * m_uLevels + level;
        if (level < m_uLevels && index < m_vDirty.size())
            m_vDirty[index] = true;
    }

    /// Binds the texture to the active unit, sending changed levels and the stage's sampler states.
    void Bind(const DWORD* pSampler, void* pOwner, LockLevel lock, UnlockLevel unlock)
    {
        // The bind must come first, because the image and parameter calls that follow act on the
        // texture bound to the active unit. The caller has selected that unit.
        glBindTexture(m_target, m_name);
        Upload(pOwner, lock, unlock);
        ApplySampler(pSampler);
    }

private:
    void Upload(void* pOwner, LockLevel lock, UnlockLevel unlock)
    {
        for (size_t index = 0; index < m_vDirty.size(); ++index)
        {
            if (!m_vDirty[index])
                continue;
            // Undoes the index made by MarkDirty: 9 with 4 levels gives face 9 / 4 = 2 and level 9
            // % 4 = 1.
            const UINT face = static_cast<UINT>(index / m_uLevels);
            const UINT level = static_cast<UINT>(index % m_uLevels);
            D3DLOCKED_RECT locked{};
            if (FAILED(lock(pOwner, face, level, &locked)))
                continue; // still locked by its owner: sent at a later bind
            // Each level halves the one before and stops at 1: a 64 by 16 texture at level 5 is 2
            // by 1, since 16 >> 5 is 0 and is raised to 1.
            const GLsizei width = static_cast<GLsizei>(std::max(1u, m_uWidth >> level));
            const GLsizei height = static_cast<GLsizei>(std::max(1u, m_uHeight >> level));
            // Direct3D's faces +x, -x, +y, -y, +z, -z are OpenGL's in the same order.
            const GLenum target =
                m_target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_CUBE_MAP_POSITIVE_X + face : m_target;
            if (m_format.bCompressed)
            {
                // Compressed data is counted in rows of blocks, not of pixels, and the pitch is
                // the size of one block row. With a pitch of 128 and 16 block rows, 2048 bytes are
                // passed; GL rejects a size that does not match the format and dimensions.
                const UINT rows = FormatRows(m_d3dFormat, static_cast<UINT>(height));
                const GLsizei bytes =
                    static_cast<GLsizei>(static_cast<uint64_t>(static_cast<uint32_t>(locked.Pitch)) * rows);
                glCompressedTexImage2D(target, static_cast<GLint>(level), m_format.internalFormat, width,
                                       height, 0, bytes, locked.pBits);
            }
            else
            {
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                // GL wants the row length in pixels: a pitch of 1024 bytes at 4 bytes a pixel is
                // 256, even where the level itself is narrower. This lets GL step over padding at
                // the end of each row.
                glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(static_cast<uint32_t>(locked.Pitch) /
                                                                       FormatBytesPerPixel(m_d3dFormat)));
                glTexImage2D(target, static_cast<GLint>(level), static_cast<GLint>(m_format.internalFormat),
                             width, height, 0, m_format.format, m_format.type, locked.pBits);
                // The row length is context state. Back at 0 it means tightly packed rows, which
                // the cursor upload relies on without setting it.
                glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            }
            unlock(pOwner, face, level);
            // Cleared only after the level was sent; a level whose lock failed was skipped above
            // and keeps its flag for another try.
            m_vDirty[index] = false;
        }
    }

    void ApplySampler(const DWORD* pSampler)
    {
        // In OpenGL 2.1 sampling parameters belong to the texture object, while Direct3D keeps
        // them per stage. Remembering what this texture last received avoids repeating the calls
        // when it is bound again with the same states.
        if (std::equal(pSampler, pSampler + kD3DSamplerStateCount, m_aApplied))
            return;
        std::copy(pSampler, pSampler + kD3DSamplerStateCount, m_aApplied);
        uint32_t value = 0;
        const std::pair<GLenum, D3DSAMPLERSTATETYPE> aAddresses[] = {{GL_TEXTURE_WRAP_S, D3DSAMP_ADDRESSU},
                                                                     {GL_TEXTURE_WRAP_T, D3DSAMP_ADDRESSV},
                                                                     {GL_TEXTURE_WRAP_R, D3DSAMP_ADDRESSW}};
        for (const auto& [wrap, state] : aAddresses)
        {
            // The third coordinate's wrap mode matters for cube maps only; a 2-D texture has no
            // such coordinate.
            if (wrap == GL_TEXTURE_WRAP_R && m_target != GL_TEXTURE_CUBE_MAP)
                continue;
            if (GlTextureAddress(pSampler[state], &value))
                glTexParameteri(m_target, wrap, static_cast<GLint>(value));
            else
                ReportOnce("texture address", pSampler[state]);
        }
        // A texture with one level is filtered without mipmaps whatever the stage asks.
        const DWORD mip = m_uLevels > 1 ? pSampler[D3DSAMP_MIPFILTER] : static_cast<DWORD>(D3DTEXF_NONE);
        if (GlMinFilter(pSampler[D3DSAMP_MINFILTER], mip, &value))
            glTexParameteri(m_target, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(value));
        else
            ReportOnce("min/mip filter", pSampler[D3DSAMP_MINFILTER] * 16 + mip);
        // An unsupported value leaves the texture's previous GL filter in place and is logged; the
        // same holds for the wrap modes and the minification filter above.
        if (GlMagFilter(pSampler[D3DSAMP_MAGFILTER], &value))
            glTexParameteri(m_target, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(value));
        else
            ReportOnce("mag filter", pSampler[D3DSAMP_MAGFILTER]);
        const D3DCOLOR border = pSampler[D3DSAMP_BORDERCOLOR];
        const float aBorder[4] = {((border >> 16) & 0xFF) / 255.0f, ((border >> 8) & 0xFF) / 255.0f,
                                  (border & 0xFF) / 255.0f, (border >> 24) / 255.0f};
        glTexParameterfv(m_target, GL_TEXTURE_BORDER_COLOR, aBorder);
        // The two level limits tell GL which levels exist, so a chain that stops before 1 by 1
        // still counts as complete. The base is clamped to the last level: with 5 levels, a
        // D3DSAMP_MAXMIPLEVEL of 2 samples levels 2 to 4, and 9 samples level 4 alone.
        const GLint lastLevel = static_cast<GLint>(m_uLevels) - 1;
        glTexParameteri(m_target, GL_TEXTURE_BASE_LEVEL,
                        static_cast<GLint>(
                            std::min<DWORD>(pSampler[D3DSAMP_MAXMIPLEVEL], static_cast<DWORD>(lastLevel))));
        glTexParameteri(m_target, GL_TEXTURE_MAX_LEVEL, lastLevel);
        float bias = 0.0f;
        // The state carries the bits of a float in a DWORD, so they are copied and not converted.
        std::memcpy(&bias, &pSampler[D3DSAMP_MIPMAPLODBIAS], sizeof(bias));
        glTexParameterf(m_target, GL_TEXTURE_LOD_BIAS, bias);
        // The parameter exists only with the extension. A texture that stops using anisotropic
        // filtering is set back to 1, since the object would otherwise keep its earlier degree.
        if (m_pContext->bAnisotropy)
            glTexParameterf(m_target, GL_TEXTURE_MAX_ANISOTROPY_EXT,
                            pSampler[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC
                                ? static_cast<float>(std::max<DWORD>(1, pSampler[D3DSAMP_MAXANISOTROPY]))
                                : 1.0f);
    }

    GlContextPtr m_pContext;
    GLenum m_target;
    SGlFormat m_format;
    D3DFORMAT m_d3dFormat;
    UINT m_uWidth;
    UINT m_uHeight;
    UINT m_uLevels;
    std::vector<bool> m_vDirty; ///< face by face, level by level
    GLuint m_name = 0;
    // The sampler states last sent for this texture, compared as a block by ApplySampler.
    DWORD m_aApplied[kD3DSamplerStateCount];
};

/// What the device binds on a stage: a 2-D or a cube texture.
class IGlStageTexture
{
public:
    // Called with the stage's GL unit already active. `pSampler` is the stage's whole sampler
    // state array, indexed by D3DSAMPLERSTATETYPE.
    virtual void Bind(const DWORD* pSampler) = 0;
    virtual GLenum Target() const = 0;

protected:
    // Protected and not virtual: nothing can be deleted through this interface. The device only
    // borrows it by dynamic_cast from a texture pointer whose lifetime follows the Direct3D
    // reference count.
    ~IGlStageTexture() = default;
};

/// A surface of a texture level (writes reach the texture's mirror) or the back buffer (locks read the
/// picture).
class CGlSurface final : public TGlObject<IDirect3DSurface9>
{
public:
    // Either pOwner and pMirror are given, for a texture level, or pDevice, for the back buffer.
    // The surface takes over the caller's reference to pInner and adds its own to the owner or
    // device.
    CGlSurface(IDirect3DSurface9* pInner, IDirect3DBaseTexture9* pOwner, CGlTextureMirror* pMirror, UINT face,
               UINT level, CGlDevice* pDevice);
    ~CGlSurface() override;
    HRESULT GetDesc(D3DSURFACE_DESC* pDesc) override { return m_pInner->GetDesc(pDesc); }
    HRESULT LockRect(D3DLOCKED_RECT* pLocked, const platform::RECT* pRect, DWORD flags) override;
    HRESULT UnlockRect() override;
    IDirect3DSurface9* Inner() const { return m_pInner; }

private:
    IDirect3DSurface9* m_pInner;
    IDirect3DBaseTexture9* m_pOwner; ///< holds the mirror alive
    // Points into the owner texture, so it may be used only while m_pOwner is held; null for the
    // back buffer.
    CGlTextureMirror* m_pMirror;
    UINT m_uFace;
    UINT m_uLevel;
    // Set for the back buffer only, and what makes LockRect read the picture first.
    CGlDevice* m_pDevice;
    // Whether the last successful lock allowed writing; UnlockRect has no flags of its own to
    // tell.
    bool m_bWrite = false;
};

// A 2-D texture whose locks go to the inner memory texture while the mirror notes which levels
// need sending. It uses face 0 throughout, so the mirror's flags are simply one for each level.
class CGlTexture final : public TGlObject<IDirect3DTexture9>, public IGlStageTexture
{
public:
    // The level count is asked of the inner texture and not taken from the creation call, where 0
    // stands for a full mipmap chain.
    CGlTexture(GlContextPtr pContext, IDirect3DTexture9* pInner, const SGlFormat& format, D3DFORMAT d3dFormat,
               UINT width, UINT height)
        : m_pInner(pInner), m_mirror(std::move(pContext), GL_TEXTURE_2D, format, d3dFormat, width, height,
                                     pInner->GetLevelCount(), 1)
    {
    }
    ~CGlTexture() override { m_pInner->Release(); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return m_pInner->GetLevelCount(); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* pDesc) override
    {
        return m_pInner->GetLevelDesc(level, pDesc);
    }
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** ppSurface) override
    {
        IDirect3DSurface9* pInner = nullptr;
        const HRESULT hr = m_pInner->GetSurfaceLevel(level, &pInner);
        // Each successful call makes a new wrapper that holds a reference to this texture, so the
        // mirror lives as long as the surface does. The inner surface's reference passes to the
        // wrapper.
        if (SUCCEEDED(hr))
            *ppSurface = new CGlSurface(pInner, this, &m_mirror, 0, level, nullptr);
        return hr;
    }
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* pLocked, const platform::RECT* pRect, DWORD flags) override
    {
        const HRESULT hr = m_pInner->LockRect(level, pLocked, pRect, flags);
        // Marked at the lock, not the unlock: a bind in between cannot lock the level, so the flag
        // survives until the finished contents can be read.
        if (SUCCEEDED(hr) && !(flags & D3DLOCK_READONLY))
            m_mirror.MarkDirty(0, level);
        return hr;
    }
    HRESULT UnlockRect(UINT level) override { return m_pInner->UnlockRect(level); }
    IDirect3DTexture9* Inner() const { return m_pInner; }

    void Bind(const DWORD* pSampler) override
    {
        // The callbacks lock the inner texture, not this wrapper, and read-only, so sending a
        // level does not mark it dirty again. The lambdas capture nothing, as the mirror takes
        // plain function pointers.
        m_mirror.Bind(
            pSampler, m_pInner,
            [](void* p, UINT, UINT level, D3DLOCKED_RECT* pLocked) {
                return static_cast<IDirect3DTexture9*>(p)->LockRect(level, pLocked, nullptr,
                                                                    D3DLOCK_READONLY);
            },
            [](void* p, UINT, UINT level) { static_cast<IDirect3DTexture9*>(p)->UnlockRect(level); });
    }
    GLenum Target() const override { return GL_TEXTURE_2D; }

private:
    IDirect3DTexture9* m_pInner;
    CGlTextureMirror m_mirror;
};

/// A cube texture: six faces of the memory copy mirrored into an OpenGL cube map.
class CGlCubeTexture final : public TGlObject<IDirect3DCubeTexture9>, public IGlStageTexture
{
public:
    // The faces are square, so `edge` serves as both width and height of the mirror, which keeps
    // six times the level count in flags.
    CGlCubeTexture(GlContextPtr pContext, IDirect3DCubeTexture9* pInner, const SGlFormat& format,
                   D3DFORMAT d3dFormat, UINT edge)
        : m_pInner(pInner), m_mirror(std::move(pContext), GL_TEXTURE_CUBE_MAP, format, d3dFormat, edge, edge,
                                     pInner->GetLevelCount(), 6)
    {
    }
    ~CGlCubeTexture() override { m_pInner->Release(); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_CUBETEXTURE; }
    DWORD GetLevelCount() override { return m_pInner->GetLevelCount(); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* pDesc) override
    {
        return m_pInner->GetLevelDesc(level, pDesc);
    }
    HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** ppSurface) override
    {
        IDirect3DSurface9* pInner = nullptr;
        const HRESULT hr = m_pInner->GetCubeMapSurface(face, level, &pInner);
        if (SUCCEEDED(hr))
            *ppSurface = new CGlSurface(pInner, this, &m_mirror, face, level, nullptr);
        return hr;
    }
    HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* pLocked, const platform::RECT* pRect,
                     DWORD flags) override
    {
        const HRESULT hr = m_pInner->LockRect(face, level, pLocked, pRect, flags);
        // The face value is used directly as the mirror's face index, 0 to 5 from +x to -z.
        if (SUCCEEDED(hr) && !(flags & D3DLOCK_READONLY))
            m_mirror.MarkDirty(face, level);
        return hr;
    }
    HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) override
    {
        return m_pInner->UnlockRect(face, level);
    }
    IDirect3DCubeTexture9* Inner() const { return m_pInner; }

    void Bind(const DWORD* pSampler) override
    {
        m_mirror.Bind(
            pSampler, m_pInner,
            [](void* p, UINT face, UINT level, D3DLOCKED_RECT* pLocked)
            {
                // The mirror passes faces as plain integers; the cast back works because the
                // enumeration starts at 0 and runs in the same order.
                return static_cast<IDirect3DCubeTexture9*>(p)->LockRect(
                    static_cast<D3DCUBEMAP_FACES>(face), level, pLocked, nullptr, D3DLOCK_READONLY);
            },
            [](void* p, UINT face, UINT level) {
                static_cast<IDirect3DCubeTexture9*>(p)->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face),
                                                                   level);
            });
    }
    GLenum Target() const override { return GL_TEXTURE_CUBE_MAP; }

private:
    IDirect3DCubeTexture9* m_pInner;
    CGlTextureMirror m_mirror;
};

/// An occlusion query counts the samples that passed between its begin and end on OpenGL; the memory-backend
/// query beside it keeps the issue rules.
class CGlOcclusionQuery final : public TGlObject<IDirect3DQuery9>
{
public:
    // Takes over the reference to pInner. The query name comes from the current context, which
    // m_pContext then keeps alive.
    CGlOcclusionQuery(GlContextPtr pContext, IDirect3DQuery9* pInner)
        : m_pContext(std::move(pContext)), m_pInner(pInner)
    {
        glGenQueries(1, &m_name);
    }
    ~CGlOcclusionQuery() override
    {
        // A query still running is ended before its name is deleted, so that no sample count stays
        // active on the context.
        if (m_bActive)
            glEndQuery(GL_SAMPLES_PASSED);
        glDeleteQueries(1, &m_name);
        m_pInner->Release();
    }
    D3DQUERYTYPE GetType() override { return m_pInner->GetType(); }
    DWORD GetDataSize() override { return m_pInner->GetDataSize(); }
    HRESULT Issue(DWORD flags) override
    {
        // The inner query decides whether the issue is valid; the GL side changes only after it
        // agreed, so both stay in step.
        const HRESULT hr = m_pInner->Issue(flags);
        if (FAILED(hr))
            return hr;
        if (flags & D3DISSUE_BEGIN)
        {
            // Beginning a running query again restarts it: GL rejects a begin on an active target,
            // so the old count is ended first and its result dropped.
            if (m_bActive)
                glEndQuery(GL_SAMPLES_PASSED);
            glBeginQuery(GL_SAMPLES_PASSED, m_name);
            m_bActive = true;
            m_eAnswer = EAnswer::None;
        }
        if (flags & D3DISSUE_END)
        {
            // An end without a begin counts nothing.
            m_eAnswer = m_bActive ? EAnswer::Counted : EAnswer::Empty;
            if (m_bActive)
                glEndQuery(GL_SAMPLES_PASSED);
            m_bActive = false;
        }
        return hr;
    }
    HRESULT GetData(void* pData, DWORD size, DWORD flags) override
    {
        // No finished count exists before the first end, nor between a begin and its end, so
        // asking then is an invalid call.
        if (m_eAnswer == EAnswer::None)
            return D3DERR_INVALIDCALL;
        GLuint samples = 0;
        if (m_eAnswer == EAnswer::Counted)
        {
            GLuint available = 0;
            glGetQueryObjectuiv(m_name, GL_QUERY_RESULT_AVAILABLE, &available);
            // Reading GL_QUERY_RESULT directly would block until the GPU is done. Checking
            // availability first lets the caller poll: it gets S_FALSE while pending, and the
            // flush flag pushes the commands out so that the result can arrive at all.
            if (available == 0)
            {
                if (flags & D3DGETDATA_FLUSH)
                    glFlush();
                return S_FALSE;
            }
            glGetQueryObjectuiv(m_name, GL_QUERY_RESULT, &samples);
        }
        const DWORD answer = samples;
        // A null pointer or a size below four bytes still succeeds without writing, which suits a
        // caller that only asks whether the result is ready.
        if (pData != nullptr && size >= sizeof(DWORD))
            std::memcpy(pData, &answer, sizeof(DWORD));
        return D3D_OK;
    }

private:
    enum class EAnswer
    {
        // None: no answer yet. Counted: the GL query holds it. Empty: the query was ended without
        // a begin, and the answer is 0 without asking GL.
        None,
        Counted,
        Empty
    };
    GlContextPtr m_pContext;
    IDirect3DQuery9* m_pInner;
    GLuint m_name = 0;
    bool m_bActive = false;
    EAnswer m_eAnswer = EAnswer::None;
};

D3DMATRIX Identity()
{
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i)
        m.m[i][i] = 1.0f;
    return m;
}

// The usual row by column product. With Direct3D's row vectors the left factor acts first, so
// Multiply(world, view) takes a point through world and then view.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 4; ++k)
                r.m[i][j] += a.m[i][k] * b.m[k][j];
    return r;
}

// Direct3D passes float render states as the bits of a float in a DWORD: 0x3F800000 becomes 1.0. A
// cast would give the integer's value instead.
float AsFloat(DWORD bits)
{
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

void ColorToFloats(D3DCOLOR color, float* pOut)
{
    // Reorders 0xAARRGGBB to red, green, blue, alpha, each divided by 255: 0x80FF0000 gives 1, 0,
    // 0 and about 0.502.
    pOut[0] = ((color >> 16) & 0xFF) / 255.0f;
    pOut[1] = ((color >> 8) & 0xFF) / 255.0f;
    pOut[2] = (color & 0xFF) / 255.0f;
    pOut[3] = (color >> 24) / 255.0f;
}

void Enable(GLenum cap, bool bOn)
{
    if (bOn)
        glEnable(cap);
    else
        glDisable(cap);
}

/// Every Direct3D value the device stores, indexed by state number.
struct SGlStates
{
    DWORD aRender[kD3DRenderStateCount] = {};
    DWORD aStage[kD3DMaxTextureStages][kD3DTextureStageStateCount] = {};
    DWORD aSampler[kD3DMaxTextureStages][kD3DSamplerStateCount] = {};

    // A state number without a default is stored as 0, so every element has a defined value after
    // the call. `bAutoDepth` goes to the default lookup, since a render state's default may depend
    // on the depth buffer.
    void Reset(bool bAutoDepth)
    {
        for (uint32_t s = 0; s < kD3DRenderStateCount; ++s)
            if (!DefaultRenderState(s, bAutoDepth, &aRender[s]))
                aRender[s] = 0;
        for (uint32_t stage = 0; stage < kD3DMaxTextureStages; ++stage)
        {
            for (uint32_t s = 0; s < kD3DTextureStageStateCount; ++s)
                if (!DefaultTextureStageState(stage, s, &aStage[stage][s]))
                    aStage[stage][s] = 0;
            for (uint32_t s = 0; s < kD3DSamplerStateCount; ++s)
                if (!DefaultSamplerState(s, &aSampler[stage][s]))
                    aSampler[stage][s] = 0;
        }
    }
};

/// A 1x1 texture of one colour, point sampled.
GLuint OnePixelTexture(uint32_t bgra)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The integer's bytes are read in memory order as blue, green, red, alpha: 0xFF000000 is
    // opaque black on a little-endian machine. The texture stays bound to the active unit, so
    // callers run this before stage state matters.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &bgra);
    // GL's default minification filter needs mipmaps, and a texture with one level would then
    // count as incomplete and not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return name;
}

// Most setters follow one pattern: the null device checks the value first, and only on success is
// the copy here changed and a dirty flag raised. A new state that affects GL must raise the flag
// of every Apply method that reads it, or the next draw uses the old setting.
class CGlDevice final : public TGlObject<IDirect3DDevice9>
{
public:
    // Needs the context current, since it creates textures at once. It takes over the reference to
    // pInner, and ResetStates raises every dirty flag so that the first draw sets GL up
    // completely.
    CGlDevice(GlContextPtr pContext, IDirect3DDevice9* pInner, const D3DPRESENT_PARAMETERS& params,
              platform::HWND hWindow)
        : m_pContext(std::move(pContext)), m_pInner(pInner), m_params(params), m_hWindow(hWindow)
    {
        // Only a pointer that moves after this takes the cursor along.
        platform::GetCursorPos(&m_lastPointer);
        m_whiteTexture = OnePixelTexture(0xFFFFFFFFu);
        m_blackTexture = OnePixelTexture(0xFF000000u);
        glGenTextures(1, &m_cursorTexture);
        ResetStates();
        FitTarget();
    }
    ~CGlDevice() override
    {
        // The GL objects must go while the context exists. m_pContext is a member and is let go
        // only after this body, so the explicit release of the target and the deletions here come
        // in time.
        m_target.Release();
        UnbindAll();
        glDeleteTextures(1, &m_whiteTexture);
        glDeleteTextures(1, &m_blackTexture);
        glDeleteTextures(1, &m_cursorTexture);
        // Both caches hold 0 for programs that were refused; those have no GL object to delete.
        for (const auto& [tokens, program] : m_programs)
            if (program != 0)
                glDeleteProgramsARB(1, &program);
        for (const auto& [key, program] : m_pixelPrograms)
            if (program != 0)
                glDeleteProgramsARB(1, &program);
        m_pInner->Release();
    }

    HRESULT TestCooperativeLevel() override
    {
        // A broken display connection counts as a lost device, whatever the null device answers.
        return DisplayConnectionLost() ? D3DERR_DEVICELOST : m_pInner->TestCooperativeLevel();
    }
    UINT GetAvailableTextureMem() override { return m_pInner->GetAvailableTextureMem(); }
    HRESULT GetDeviceCaps(D3DCAPS9* pCaps) override { return m_pInner->GetDeviceCaps(pCaps); }

    HRESULT SetCursorProperties(UINT hotX, UINT hotY, IDirect3DSurface9* pCursor) override
    {
        // The null device must see its own surface. One from CreateOffscreenPlainSurface is not
        // wrapped, so the cast gives null and the pointer is passed as it is.
        auto* pWrapped = dynamic_cast<CGlSurface*>(pCursor);
        const HRESULT hr = m_pInner->SetCursorProperties(hotX, hotY, pWrapped ? pWrapped->Inner() : pCursor);
        if (FAILED(hr) || pCursor == nullptr)
            return hr;
        D3DSURFACE_DESC desc{};
        D3DLOCKED_RECT locked{};
        if (FAILED(pCursor->GetDesc(&desc)) || FAILED(pCursor->LockRect(&locked, nullptr, D3DLOCK_READONLY)))
            return D3DERR_INVALIDCALL;
        // The image is converted to 32-bit ARGB and kept twice: in m_vCursor for BlendCursor and
        // in a texture for DrawCursor. Pixels start at 0, fully transparent, and stay so for a
        // format whose size in bytes is 0.
        std::vector<D3DCOLOR> vPixels(static_cast<size_t>(desc.Width) * desc.Height, 0);
        const uint32_t bpp = FormatBytesPerPixel(desc.Format);
        for (UINT y = 0; y < desc.Height && bpp != 0; ++y)
            for (UINT x = 0; x < desc.Width; ++x)
                UnpackPixel(desc.Format,
                            static_cast<const uint8_t*>(locked.pBits) +
                                y * static_cast<size_t>(locked.Pitch) + x * bpp,
                            &vPixels[static_cast<size_t>(y) * desc.Width + x]);
        pCursor->UnlockRect();
        // The members change only after the image was read, so a failed lock leaves the previous
        // cursor intact.
        m_vCursor = std::move(vPixels);
        m_uCursorWidth = desc.Width;
        m_uCursorHeight = desc.Height;
        m_uHotX = hotX;
        m_uHotY = hotY;
        glBindTexture(GL_TEXTURE_2D, m_cursorTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Each pixel is an integer 0xAARRGGBB; this pair of format and type reads it by bit
        // position, whatever the byte order of the machine.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(desc.Width),
                     static_cast<GLsizei>(desc.Height), 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                     m_vCursor.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // Binding the cursor replaced the texture on the active unit, so the stages must be bound
        // again before the next draw.
        m_bStagesDirty = true;
        return D3D_OK;
    }
    void SetCursorPosition(int32_t x, int32_t y, DWORD flags) override
    {
        m_pInner->SetCursorPosition(x, y, flags);
        // The position arrives in screen coordinates and is stored in back-buffer pixels.
        PlaceCursor({x, y});
    }
    BOOL ShowCursor(BOOL bShow) override
    {
        m_bCursorShown = bShow != 0;
        return m_pInner->ShowCursor(bShow);
    }
    HRESULT Reset(D3DPRESENT_PARAMETERS* pParams) override
    {
        const HRESULT hr = m_pInner->Reset(pParams);
        if (FAILED(hr))
            return hr;
        // Copied after the inner Reset, so values it may write into the parameters are the ones
        // used from here on.
        m_params = *pParams;
        // Bound resources are let go and every state returns to its default before the target is
        // fitted to the new back-buffer size. The context, the GL programs and the textures made
        // in the constructor stay.
        UnbindAll();
        ResetStates();
        FitTarget();
        return hr;
    }
    HRESULT Present(const platform::RECT* pSource, const platform::RECT* pDest, platform::HWND hOverride,
                    const void* pDirtyRegion) override
    {
        const HRESULT hr = m_pInner->Present(pSource, pDest, hOverride, pDirtyRegion);
        if (FAILED(hr))
            return hr;
        // Nothing can reach a display whose connection broke; the window is asked to close meanwhile.
        if (DisplayConnectionLost())
            return D3DERR_DEVICELOST;
        // The cursor is drawn last, over the finished frame, and only when it is shown and has an
        // image. FollowPointer goes first so that it appears at the pointer's latest position.
        if (m_bCursorShown && !m_vCursor.empty())
        {
            FollowPointer();
            DrawCursor();
        }
        // The finished picture must reach the window before the swap shows it.
        m_target.Stretch(m_pContext->Window());
        SDL_GL_SwapWindow(m_pContext->Window());
        // A window whose size changed since (a window manager's doing) gets the next frame at its new size.
        FitTarget();
        return hr;
    }
    HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                          IDirect3DSurface9** ppSurface) override
    {
        IDirect3DSurface9* pInner = nullptr;
        const HRESULT hr = m_pInner->GetBackBuffer(swapChain, index, type, &pInner);
        // The wrapper gets this device and no mirror, which makes its LockRect fetch the picture
        // from GL through ReadBackBuffer.
        if (SUCCEEDED(hr))
            *ppSurface = new CGlSurface(pInner, nullptr, nullptr, 0, 0, this);
        return hr;
    }
    HRESULT SetDialogBoxMode(BOOL bEnable) override { return m_pInner->SetDialogBoxMode(bEnable); }

    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture9** ppTexture, void* pShared) override
    {
        SGlFormat glFormat{};
        // Refused before the inner texture is made, so nothing has to be undone. Compressed
        // formats also need the extension noted in the context.
        if (!GlTextureFormat(format, &glFormat) || (glFormat.bCompressed && !m_pContext->bS3tc))
        {
            ReportOnce("texture format", format);
            return D3DERR_INVALIDCALL;
        }
        IDirect3DTexture9* pInner = nullptr;
        const HRESULT hr =
            m_pInner->CreateTexture(width, height, levels, usage, format, pool, &pInner, pShared);
        if (SUCCEEDED(hr))
            *ppTexture = new CGlTexture(m_pContext, pInner, glFormat, format, width, height);
        return hr;
    }
    HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture9** ppTexture, void* pShared) override
    {
        SGlFormat glFormat{};
        // The same condition as in CreateTexture, so a format is accepted or refused alike for
        // both kinds of texture.
        if (!GlTextureFormat(format, &glFormat) || (glFormat.bCompressed && !m_pContext->bS3tc))
        {
            ReportOnce("texture format", format);
            return D3DERR_INVALIDCALL;
        }
        IDirect3DCubeTexture9* pInner = nullptr;
        const HRESULT hr = m_pInner->CreateCubeTexture(edge, levels, usage, format, pool, &pInner, pShared);
        if (SUCCEEDED(hr))
            *ppTexture = new CGlCubeTexture(m_pContext, pInner, glFormat, format, edge);
        return hr;
    }
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer9** ppBuffer, void* pShared) override
    {
        IDirect3DVertexBuffer9* pInner = nullptr;
        const HRESULT hr = m_pInner->CreateVertexBuffer(length, usage, fvf, pool, &pInner, pShared);
        // The usage is passed on for its dynamic bit, which picks the GL storage hint.
        if (SUCCEEDED(hr))
            *ppBuffer = new CGlVertexBuffer(m_pContext, pInner, length, usage);
        return hr;
    }
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer9** ppBuffer, void* pShared) override
    {
        IDirect3DIndexBuffer9* pInner = nullptr;
        const HRESULT hr = m_pInner->CreateIndexBuffer(length, usage, format, pool, &pInner, pShared);
        if (SUCCEEDED(hr))
            *ppBuffer = new CGlIndexBuffer(m_pContext, pInner, length, usage);
        return hr;
    }
    HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                        IDirect3DSurface9** ppSurface, void* pShared) override
    {
        // Such a surface lives in memory only and is returned without a wrapper. Code that unwraps
        // surfaces must therefore accept a failed cast.
        return m_pInner->CreateOffscreenPlainSurface(width, height, format, pool, ppSurface, pShared);
    }

    HRESULT BeginScene() override { return m_pInner->BeginScene(); }
    HRESULT EndScene() override { return m_pInner->EndScene(); }
    HRESULT Clear(DWORD count, const void* pRects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) override
    {
        const HRESULT hr = m_pInner->Clear(count, pRects, flags, color, z, stencil);
        if (FAILED(hr))
            return hr;
        // The viewport is applied first because m_viewport also bounds the clear. glClear ignores
        // the GL viewport and obeys the scissor box, which is why the box is set to the same
        // rectangle.
        ApplyViewport();
        // Direct3D clears the viewport whatever the write masks say.
        glEnable(GL_SCISSOR_TEST);
        glScissor(static_cast<GLint>(m_viewport.X), ViewportBottom(), static_cast<GLsizei>(m_viewport.Width),
                  static_cast<GLsizei>(m_viewport.Height));
        GLbitfield mask = 0;
        // Only the buffers named by the flags join the mask, and each one's write mask is opened,
        // since glClear obeys the colour, depth and stencil masks.
        if (flags & D3DCLEAR_TARGET)
        {
            float rgba[4];
            ColorToFloats(color, rgba);
            glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
            glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            mask |= GL_COLOR_BUFFER_BIT;
        }
        if (flags & D3DCLEAR_ZBUFFER)
        {
            glClearDepth(static_cast<GLdouble>(z));
            glDepthMask(GL_TRUE);
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        if (flags & D3DCLEAR_STENCIL)
        {
            glClearStencil(static_cast<GLint>(stencil));
            glStencilMask(0xFFFFFFFFu);
            mask |= GL_STENCIL_BUFFER_BIT;
        }
        glClear(mask);
        // Draws here use no scissor test, so it must not stay on and clip them.
        glDisable(GL_SCISSOR_TEST);
        m_bRenderDirty = true; // the masks are the render states' again at the next draw
        return hr;
    }

    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* pMatrix) override
    {
        const HRESULT hr = m_pInner->SetTransform(state, pMatrix);
        if (SUCCEEDED(hr))
        {
            if (state == D3DTS_WORLD)
                m_world = *pMatrix;
            else if (state == D3DTS_VIEW)
                m_view = *pMatrix;
            else if (state == D3DTS_PROJECTION)
                m_projection = *pMatrix;
            else if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
                m_aTexture[state - D3DTS_TEXTURE0] = *pMatrix;
            // One matrix can affect three groups: the GL matrices themselves, the texture matrices
            // loaded by ApplyStages, and the lights, whose positions GL stores already transformed
            // by the view.
            m_bTransformDirty = true;
            m_bStagesDirty = true;
            m_bLightsDirty = true;
        }
        return hr;
    }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* pMatrix) override
    {
        return m_pInner->GetTransform(state, pMatrix);
    }
    HRESULT SetViewport(const D3DVIEWPORT9* pViewport) override
    {
        const HRESULT hr = m_pInner->SetViewport(pViewport);
        if (SUCCEEDED(hr))
        {
            m_viewport = *pViewport;
            m_bViewportDirty = true;
            // The projection contains a shift of part of a pixel computed from the viewport size,
            // so it must be rebuilt along with the viewport.
            m_bTransformDirty = true;
        }
        return hr;
    }
    HRESULT GetViewport(D3DVIEWPORT9* pViewport) override { return m_pInner->GetViewport(pViewport); }
    HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) override
    {
        const HRESULT hr = m_pInner->SetMaterial(pMaterial);
        if (SUCCEEDED(hr))
        {
            m_material = *pMaterial;
            m_bLightsDirty = true;
        }
        return hr;
    }
    HRESULT GetMaterial(D3DMATERIAL9* pMaterial) override { return m_pInner->GetMaterial(pMaterial); }
    HRESULT SetLight(DWORD index, const D3DLIGHT9* pLight) override
    {
        const HRESULT hr = m_pInner->SetLight(index, pLight);
        // Lights with an index of 8 or more are kept by the null device but have no GL light to go
        // to.
        if (SUCCEEDED(hr) && index < kLights)
        {
            m_aLights[index] = *pLight;
            m_bLightsDirty = true;
        }
        return hr;
    }
    HRESULT GetLight(DWORD index, D3DLIGHT9* pLight) override { return m_pInner->GetLight(index, pLight); }
    HRESULT LightEnable(DWORD index, BOOL bEnable) override
    {
        const HRESULT hr = m_pInner->LightEnable(index, bEnable);
        if (SUCCEEDED(hr))
        {
            // Only enabling a light beyond the eight is worth a log line; disabling one changes
            // nothing on the screen.
            if (index < kLights)
                m_abLightOn[index] = bEnable != 0;
            else if (bEnable)
                ReportOnce("light index", index);
            m_bLightsDirty = true;
        }
        return hr;
    }
    HRESULT GetLightEnable(DWORD index, BOOL* pEnable) override
    {
        return m_pInner->GetLightEnable(index, pEnable);
    }

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override
    {
        const HRESULT hr = m_pInner->SetRenderState(state, value);
        if (SUCCEEDED(hr) && state < kD3DRenderStateCount)
        {
            m_states.aRender[state] = value;
            m_bRenderDirty = true;
            // The texture factor is loaded as each stage's environment colour, so it belongs to
            // the stages as well. The lighting states listed next are read by ApplyLights and not
            // by ApplyRenderStates.
            m_bStagesDirty |= state == D3DRS_TEXTUREFACTOR;
            m_bLightsDirty |= state == D3DRS_AMBIENT || state == D3DRS_LIGHTING ||
                              state == D3DRS_COLORVERTEX || state == D3DRS_DIFFUSEMATERIALSOURCE ||
                              state == D3DRS_AMBIENTMATERIALSOURCE;
        }
        return hr;
    }
    HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* pValue) override
    {
        return m_pInner->GetRenderState(state, pValue);
    }
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* pTexture) override
    {
        // The null device knows only its own textures, so a wrapper is replaced by its inner
        // object for the call, while the wrapper itself is what this device keeps.
        IDirect3DBaseTexture9* pInnerTexture = pTexture;
        if (auto* pGl = dynamic_cast<CGlTexture*>(pTexture))
            pInnerTexture = pGl->Inner();
        else if (auto* pCube = dynamic_cast<CGlCubeTexture*>(pTexture))
            pInnerTexture = pCube->Inner();
        const HRESULT hr = m_pInner->SetTexture(stage, pInnerTexture);
        if (SUCCEEDED(hr) && stage < kD3DMaxTextureStages)
        {
            // m_apTextures holds references, so a texture the program has released stays alive
            // while it is bound.
            Rebind(m_apTextures[stage], pTexture);
            m_bStagesDirty = true;
        }
        return hr;
    }
    HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** ppTexture) override
    {
        // Invalid arguments go to the null device, which answers for them. Otherwise the wrapper
        // is returned, since the null device would hand out its inner texture, and the caller
        // receives a reference of its own.
        if (ppTexture == nullptr || stage >= kD3DMaxTextureStages)
            return m_pInner->GetTexture(stage, ppTexture);
        *ppTexture = m_apTextures[stage];
        if (*ppTexture != nullptr)
            (*ppTexture)->AddRef();
        return D3D_OK;
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) override
    {
        const HRESULT hr = m_pInner->SetTextureStageState(stage, state, value);
        // The bounds guard the arrays here; a value the null device accepts beyond them is kept by
        // that device only.
        if (SUCCEEDED(hr) && stage < kD3DMaxTextureStages && state < kD3DTextureStageStateCount)
        {
            m_states.aStage[stage][state] = value;
            m_bStagesDirty = true;
        }
        return hr;
    }
    HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* pValue) override
    {
        return m_pInner->GetTextureStageState(stage, state, pValue);
    }
    HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD value) override
    {
        const HRESULT hr = m_pInner->SetSamplerState(sampler, state, value);
        if (SUCCEEDED(hr) && sampler < kD3DMaxTextureStages && state < kD3DSamplerStateCount)
        {
            m_states.aSampler[sampler][state] = value;
            m_bStagesDirty = true;
        }
        return hr;
    }
    HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD* pValue) override
    {
        return m_pInner->GetSamplerState(sampler, state, pValue);
    }
    HRESULT SetSoftwareVertexProcessing(BOOL bSoftware) override
    {
        return m_pInner->SetSoftwareVertexProcessing(bSoftware);
    }
    BOOL GetSoftwareVertexProcessing() override { return m_pInner->GetSoftwareVertexProcessing(); }

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override
    {
        // The null device checks the call first, and its result is what the program receives, even
        // when GL cannot show the draw.
        const HRESULT hr = m_pInner->DrawPrimitive(type, startVertex, primitiveCount);
        GLenum mode = 0;
        uint32_t vertices = 0;
        // GlPrimitive turns the primitive count into a vertex count: 10 triangles of a list are 30
        // vertices. PrepareDraw comes last in the condition because it changes GL state, which a
        // draw refused earlier should not cost.
        if (FAILED(hr) || !GlPrimitive(type, primitiveCount, &mode, &vertices) || !PrepareDraw(0))
            return hr;
        // The base vertex passed to PrepareDraw was 0, so the start vertex is applied here, once.
        glDrawArrays(mode, static_cast<GLint>(startVertex), static_cast<GLsizei>(vertices));
        return hr;
    }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, UINT minIndex, UINT numVertices,
                                 UINT startIndex, UINT primitiveCount) override
    {
        const HRESULT hr = m_pInner->DrawIndexedPrimitive(type, baseVertex, minIndex, numVertices, startIndex,
                                                          primitiveCount);
        GLenum mode = 0;
        uint32_t indices = 0;
        // A vertex count of 0 is turned away because the range end, minIndex + numVertices - 1,
        // would fall below its start. The base vertex goes into the array pointers, since OpenGL
        // 2.1 has no draw call that adds one to the indices.
        if (FAILED(hr) || m_pIndices == nullptr || numVertices == 0 ||
            !GlPrimitive(type, primitiveCount, &mode, &indices) || !PrepareDraw(baseVertex))
            return hr;
        D3DINDEXBUFFER_DESC desc{};
        m_pIndices->GetDesc(&desc);
        const bool b32 = desc.Format == D3DFMT_INDEX32;
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_pIndices->Name());
        // With an index buffer bound, GL takes the pointer argument as a byte offset: start index
        // 6 is 12 bytes into 16-bit indices and 24 into 32-bit ones.
        const uintptr_t offset = static_cast<uintptr_t>(startIndex) * (b32 ? 4u : 2u);
        // The range tells the driver which vertices the indices may reach: minIndex 8 with 4
        // vertices is 8 to 11. It counts before the base vertex, as the indices do.
        glDrawRangeElements(mode, minIndex, minIndex + numVertices - 1, static_cast<GLsizei>(indices),
                            b32 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, reinterpret_cast<const void*>(offset));
        return hr;
    }

    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* pElements,
                                    IDirect3DVertexDeclaration9** ppDecl) override
    {
        return m_pInner->CreateVertexDeclaration(pElements, ppDecl);
    }
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) override
    {
        const HRESULT hr = m_pInner->SetVertexDeclaration(pDecl);
        if (SUCCEEDED(hr))
        {
            Rebind(m_pDeclaration, pDecl);
            // PrepareDraw looks at the FVF before the declaration, so the FVF is cleared for the
            // new declaration to take effect.
            m_fvf = 0;
        }
        return hr;
    }
    HRESULT SetFVF(DWORD fvf) override
    {
        const HRESULT hr = m_pInner->SetFVF(fvf);
        if (SUCCEEDED(hr))
        {
            m_fvf = fvf;
            // A real FVF replaces the declaration. Setting 0 leaves the declaration in place, and
            // PrepareDraw then falls back to it.
            if (fvf != 0)
                SafeRelease(m_pDeclaration);
        }
        return hr;
    }
    HRESULT GetFVF(DWORD* pFvf) override { return m_pInner->GetFVF(pFvf); }
    HRESULT CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader) override
    {
        return m_pInner->CreateVertexShader(pFunction, ppShader);
    }
    HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) override
    {
        const HRESULT hr = m_pInner->SetVertexShader(pShader);
        // Translated here and not at the draw, so a refused shader is logged once when it is set.
        // The separate flag m_bVertexShader tells "no shader" from "shader without a program":
        // PrepareDraw skips the draw only in the second case.
        if (SUCCEEDED(hr))
            m_vertexProgram = pShader != nullptr ? VertexProgram(pShader) : 0;
        if (SUCCEEDED(hr))
            m_bVertexShader = pShader != nullptr;
        return hr;
    }
    HRESULT SetVertexShaderConstantF(UINT start, const float* pData, UINT count) override
    {
        const HRESULT hr = m_pInner->SetVertexShaderConstantF(start, pData, count);
        // Constants go into environment parameters, which all programs of a target share, as
        // Direct3D's constants outlast a change of shader. They are sent at once and need no dirty
        // flag; each is four floats, and registers past the driver's limit are not sent.
        if (SUCCEEDED(hr) && m_pContext->bVertexPrograms)
            for (UINT i = 0; i < count && start + i < m_pContext->uEnvParameters; ++i)
                glProgramEnvParameter4fvARB(GL_VERTEX_PROGRAM_ARB, start + i, pData + 4 * i);
        return hr;
    }
    HRESULT SetVertexShaderConstantI(UINT start, const int32_t* pData, UINT count) override
    {
        return m_pInner->SetVertexShaderConstantI(start, pData, count);
    }
    HRESULT SetVertexShaderConstantB(UINT start, const BOOL* pData, UINT count) override
    {
        return m_pInner->SetVertexShaderConstantB(start, pData, count);
    }
    HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* pBuffer, UINT offset, UINT stride) override
    {
        auto* pGl = dynamic_cast<CGlVertexBuffer*>(pBuffer);
        const HRESULT hr = m_pInner->SetStreamSource(stream, pGl ? pGl->Inner() : pBuffer, offset, stride);
        if (SUCCEEDED(hr) && stream < kD3DMaxStreams)
        {
            // Holds the wrapper and not the inner buffer. A buffer that is null or not of this
            // backend is stored as null, and Pointer then reports that the stream has no data.
            Rebind(m_aStreams[stream].pBuffer, pGl);
            m_aStreams[stream].offset = offset;
            m_aStreams[stream].stride = stride;
        }
        return hr;
    }
    HRESULT SetIndices(IDirect3DIndexBuffer9* pBuffer) override
    {
        auto* pGl = dynamic_cast<CGlIndexBuffer*>(pBuffer);
        const HRESULT hr = m_pInner->SetIndices(pGl ? pGl->Inner() : pBuffer);
        if (SUCCEEDED(hr))
            Rebind(m_pIndices, pGl);
        return hr;
    }
    HRESULT CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader) override
    {
        return m_pInner->CreatePixelShader(pFunction, ppShader);
    }
    HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) override
    {
        const HRESULT hr = m_pInner->SetPixelShader(pShader);
        if (FAILED(hr))
            return hr;
        // Only the tokens are kept here. Translation waits for the draw, because the program also
        // depends on the fog and on the kinds of texture bound at that time.
        m_vPixelTokens.clear();
        // The first GetFunction call gives the size in bytes, the second fills the buffer. A size
        // that is no multiple of four cannot be a token stream, and the list then stays empty.
        UINT size = 0;
        if (pShader != nullptr && SUCCEEDED(pShader->GetFunction(nullptr, &size)) &&
            size % sizeof(uint32_t) == 0)
        {
            m_vPixelTokens.resize(size / sizeof(uint32_t));
            if (FAILED(pShader->GetFunction(m_vPixelTokens.data(), &size)))
                m_vPixelTokens.clear();
        }
        // Stages bind differently under a shader (every stage's texture, no combiners).
        m_bStagesDirty |= m_bPixelShader != (pShader != nullptr);
        m_bPixelShader = pShader != nullptr;
        return hr;
    }
    HRESULT SetPixelShaderConstantF(UINT start, const float* pData, UINT count) override
    {
        const HRESULT hr = m_pInner->SetPixelShaderConstantF(start, pData, count);
        // The counterpart of the vertex constants, with the fragment target's own set of
        // environment parameters and its own limit.
        if (SUCCEEDED(hr) && m_pContext->bFragmentPrograms)
            for (UINT i = 0; i < count && start + i < m_pContext->uFragmentEnvParameters; ++i)
                glProgramEnvParameter4fvARB(GL_FRAGMENT_PROGRAM_ARB, start + i, pData + 4 * i);
        return hr;
    }
    HRESULT SetPixelShaderConstantI(UINT start, const int32_t* pData, UINT count) override
    {
        return m_pInner->SetPixelShaderConstantI(start, pData, count);
    }
    HRESULT SetPixelShaderConstantB(UINT start, const BOOL* pData, UINT count) override
    {
        return m_pInner->SetPixelShaderConstantB(start, pData, count);
    }
    HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** ppQuery) override
    {
        if (type != D3DQUERYTYPE_OCCLUSION || ppQuery == nullptr)
            return m_pInner->CreateQuery(type, ppQuery); // event queries: every call has finished already
        IDirect3DQuery9* pInner = nullptr;
        const HRESULT hr = m_pInner->CreateQuery(type, &pInner);
        // The inner query's reference passes to the wrapper, which answers GetData from GL.
        if (SUCCEEDED(hr))
            *ppQuery = new CGlOcclusionQuery(m_pContext, pInner);
        return hr;
    }

    /// Reads the back buffer's picture into its memory copy (top row first), the cursor drawn over it.
    void ReadBackBuffer(IDirect3DSurface9* pInner)
    {
        D3DSURFACE_DESC desc{};
        SGlFormat format{};
        D3DLOCKED_RECT locked{};
        // Each failure leaves the memory copy as it was. The lock taken here is released at the
        // end, before CGlSurface::LockRect takes the caller's own lock on the same surface.
        if (FAILED(pInner->GetDesc(&desc)) || !GlTextureFormat(desc.Format, &format) || format.bCompressed ||
            FAILED(pInner->LockRect(&locked, nullptr, 0)))
            return;
        const uint32_t bpp = FormatBytesPerPixel(desc.Format);
        const size_t rowBytes = static_cast<size_t>(desc.Width) * bpp;
        // A packed buffer between GL and the surface, because GL delivers rows from the bottom up
        // and the surface may have padded rows.
        std::vector<uint8_t> vPixels(rowBytes * desc.Height);
        glFinish();
        // Which buffer holds the frame is the target's to say, so it is asked each time.
        glReadBuffer(m_target.ReadBuffer());
        // Without this GL would pad each row to a multiple of four bytes, and the rows would not
        // lie rowBytes apart for formats of two bytes and odd widths.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, static_cast<GLsizei>(desc.Width), static_cast<GLsizei>(desc.Height), format.format,
                     format.type, vPixels.data());
        // Flips the picture: in a height of 480, surface row 0 comes from GL row 479 and row 479
        // from GL row 0. Only rowBytes are copied, so padding in the surface stays untouched.
        for (UINT y = 0; y < desc.Height; ++y)
            std::memcpy(static_cast<uint8_t*>(locked.pBits) +
                            static_cast<size_t>(y) * static_cast<size_t>(locked.Pitch),
                        vPixels.data() + (desc.Height - 1 - y) * rowBytes, rowBytes);
        // Present draws the cursor just before the swap, so the picture read here may lack it.
        // BlendCursor steps four bytes a pixel, hence the check of the pixel size.
        if (m_bCursorShown && bpp == 4)
        {
            FollowPointer();
            BlendCursor(static_cast<uint8_t*>(locked.pBits), locked.Pitch, desc);
        }
        pInner->UnlockRect();
    }

private:
    // OpenGL guarantees at least eight fixed-function lights, so GL_LIGHT0 + i is valid for each
    // index below this.
    static constexpr uint32_t kLights = 8;

    struct SStream
    {
        // A counted reference, dropped in UnbindAll; null when the stream has no buffer of this
        // backend.
        CGlVertexBuffer* pBuffer = nullptr;
        UINT offset = 0;
        UINT stride = 0;
    };

    void UnbindAll()
    {
        // Lets go of every resource the device holds for the program. It runs on destruction,
        // where each wrapper may be deleted here, and on Reset.
        for (auto& pTexture : m_apTextures)
            SafeRelease(pTexture);
        for (SStream& stream : m_aStreams)
            SafeRelease(stream.pBuffer);
        SafeRelease(m_pIndices);
        SafeRelease(m_pDeclaration);
    }

    void ResetStates()
    {
        // Brings the copies of states and matrices back to Direct3D's defaults, without any GL
        // call. GL follows at the next draw, because every dirty flag is raised at the end.
        m_states.Reset(m_params.EnableAutoDepthStencil != 0);
        m_world = m_view = m_projection = Identity();
        for (D3DMATRIX& m : m_aTexture)
            m = Identity();
        // The default viewport covers the whole back buffer with the full depth range of 0 to 1.
        m_viewport = {0, 0, m_params.BackBufferWidth, m_params.BackBufferHeight, 0.0f, 1.0f};
        m_material = {};
        for (bool& bOn : m_abLightOn)
            bOn = false;
        m_fvf = 0;
        m_bVertexShader = m_bPixelShader = false;
        m_vertexProgram = 0;
        m_vPixelTokens.clear();
        m_bRenderDirty = m_bStagesDirty = m_bTransformDirty = m_bLightsDirty = m_bViewportDirty = true;
    }

    void FitTarget()
    {
        // Uses the back-buffer size from the current parameters, so m_params must be up to date
        // first, as it is in Reset.
        m_target.Fit(m_pContext->Window(), m_params.BackBufferWidth, m_params.BackBufferHeight);
    }

    GLint ViewportBottom() const
    {
        // Direct3D counts rows from the top and GL from the bottom: with a back buffer 480 high, a
        // viewport at Y 100 and 200 high has its lower edge at 480 - 300 = 180.
        return static_cast<GLint>(m_params.BackBufferHeight) -
               static_cast<GLint>(m_viewport.Y + m_viewport.Height);
    }

    void ApplyViewport()
    {
        // Clear and PrepareDraw both call this, so whichever comes first after a change sends the
        // viewport and the other skips it.
        if (!m_bViewportDirty)
            return;
        glViewport(static_cast<GLint>(m_viewport.X), ViewportBottom(), static_cast<GLsizei>(m_viewport.Width),
                   static_cast<GLsizei>(m_viewport.Height));
        // Sent with the rectangle, since both come from the same Direct3D viewport. The projection
        // maps depth to GL's clip range, and this range then maps it to MinZ..MaxZ.
        glDepthRange(static_cast<GLdouble>(m_viewport.MinZ), static_cast<GLdouble>(m_viewport.MaxZ));
        m_bViewportDirty = false;
    }

    const DWORD& Rs(D3DRENDERSTATETYPE state) const { return m_states.aRender[state]; }

    // Translates a Direct3D value through one of the table functions. On failure it logs the value
    // once and returns false, so the caller skips the GL call and the previous setting stays.
    template <typename Map> bool Mapped(Map map, DWORD value, const char* pszWhat, uint32_t* pGl)
    {
        if (map(value, pGl))
            return true;
        ReportOnce(pszWhat, value);
        return false;
    }

    void ApplyRenderStates()
    {
        uint32_t a = 0, b = 0, c = 0;
        // Sends every render state at once, so a single dirty flag serves them all. Depth testing
        // also needs the depth buffer made with the device.
        Enable(GL_DEPTH_TEST, Rs(D3DRS_ZENABLE) != D3DZB_FALSE && m_params.EnableAutoDepthStencil);
        glDepthMask(Rs(D3DRS_ZWRITEENABLE) ? GL_TRUE : GL_FALSE);
        if (Mapped(GlCompareFunc, Rs(D3DRS_ZFUNC), "depth function", &a))
            glDepthFunc(a);
        Enable(GL_ALPHA_TEST, Rs(D3DRS_ALPHATESTENABLE) != 0);
        // The reference is an 8-bit value that GL wants in 0 to 1: 128 becomes about 0.502.
        if (Mapped(GlCompareFunc, Rs(D3DRS_ALPHAFUNC), "alpha function", &a))
            glAlphaFunc(a, static_cast<float>(Rs(D3DRS_ALPHAREF) & 0xFF) / 255.0f);
        Enable(GL_BLEND, Rs(D3DRS_ALPHABLENDENABLE) != 0);
        // GL sets both factors in one call, so if either is unknown neither is changed. The three
        // stencil operations below are treated the same way.
        if (Mapped(GlBlendFactor, Rs(D3DRS_SRCBLEND), "source blend", &a) &&
            Mapped(GlBlendFactor, Rs(D3DRS_DESTBLEND), "destination blend", &b))
            glBlendFunc(a, b);
        if (Mapped(GlBlendEquation, Rs(D3DRS_BLENDOP), "blend operation", &a))
            glBlendEquation(a);
        float factor[4];
        ColorToFloats(Rs(D3DRS_BLENDFACTOR), factor);
        glBlendColor(factor[0], factor[1], factor[2], factor[3]);
        // Direct3D names the winding to remove, GL the winding of the front. Removing clockwise
        // triangles therefore means calling counter-clockwise the front and culling the back, and
        // the reverse for the other case.
        switch (Rs(D3DRS_CULLMODE))
        {
        case D3DCULL_NONE:
            glDisable(GL_CULL_FACE);
            break;
        case D3DCULL_CW:
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CCW);
            glCullFace(GL_BACK);
            break;
        case D3DCULL_CCW:
            glEnable(GL_CULL_FACE);
            glFrontFace(GL_CW);
            glCullFace(GL_BACK);
            break;
        default:
            ReportOnce("cull mode", Rs(D3DRS_CULLMODE));
            break;
        }
        if (Mapped(GlFillMode, Rs(D3DRS_FILLMODE), "fill mode", &a))
            glPolygonMode(GL_FRONT_AND_BACK, a);
        if (Mapped(GlShadeModel, Rs(D3DRS_SHADEMODE), "shade mode", &a))
            glShadeModel(a);
        // The bits 1, 2, 4 and 8 are red, green, blue and alpha, in the order glColorMask takes
        // them: 7 writes the colour and leaves alpha alone.
        const DWORD write = Rs(D3DRS_COLORWRITEENABLE);
        glColorMask((write & 1) ? GL_TRUE : GL_FALSE, (write & 2) ? GL_TRUE : GL_FALSE,
                    (write & 4) ? GL_TRUE : GL_FALSE, (write & 8) ? GL_TRUE : GL_FALSE);
        Enable(GL_STENCIL_TEST, Rs(D3DRS_STENCILENABLE) != 0);
        if (Mapped(GlCompareFunc, Rs(D3DRS_STENCILFUNC), "stencil function", &a))
            glStencilFunc(a, static_cast<GLint>(Rs(D3DRS_STENCILREF)), Rs(D3DRS_STENCILMASK));
        if (Mapped(GlStencilOp, Rs(D3DRS_STENCILFAIL), "stencil operation", &a) &&
            Mapped(GlStencilOp, Rs(D3DRS_STENCILZFAIL), "stencil operation", &b) &&
            Mapped(GlStencilOp, Rs(D3DRS_STENCILPASS), "stencil operation", &c))
            glStencilOp(a, b, c);
        glStencilMask(Rs(D3DRS_STENCILWRITEMASK));
        // Both biases are floats stored as bits. The offset is enabled only when one of them is
        // not 0.
        const float bias = AsFloat(Rs(D3DRS_DEPTHBIAS));
        const float slope = AsFloat(Rs(D3DRS_SLOPESCALEDEPTHBIAS));
        Enable(GL_POLYGON_OFFSET_FILL, bias != 0.0f || slope != 0.0f);
        // Direct3D's bias is in depth units of [0, 1]; GL's unit is the smallest step of a 24-bit buffer.
        glPolygonOffset(slope, bias * 16777215.0f);
        // Sizes below 1, including 0, are raised to 1, since GL rejects a size that is not
        // positive.
        glPointSize(std::max(1.0f, AsFloat(Rs(D3DRS_POINTSIZE))));
        Enable(GL_DITHER, Rs(D3DRS_DITHERENABLE) != 0);

        // Table fog takes precedence and the vertex fog mode counts only without it. With both at
        // none, fog is off even though the enable state is set.
        const DWORD fogMode =
            Rs(D3DRS_FOGTABLEMODE) != D3DFOG_NONE ? Rs(D3DRS_FOGTABLEMODE) : Rs(D3DRS_FOGVERTEXMODE);
        const bool bFog = Rs(D3DRS_FOGENABLE) != 0 && fogMode != D3DFOG_NONE;
        Enable(GL_FOG, bFog);
        if (bFog && Mapped(GlFogMode, fogMode, "fog mode", &a))
        {
            glFogi(GL_FOG_MODE, static_cast<GLint>(a));
            float color[4];
            ColorToFloats(Rs(D3DRS_FOGCOLOR), color);
            glFogfv(GL_FOG_COLOR, color);
            const float fogStart = AsFloat(Rs(D3DRS_FOGSTART));
            // The nudge below grows with the distance: 100 gives 100.001, and 1000000 gives
            // 1000010. A fixed 0.001 would be lost in a float's rounding at large distances, and
            // the two ends would stay equal.
            float fogEnd = AsFloat(Rs(D3DRS_FOGEND));
            // Linear fog divides by end - start: fog that ends where it starts is drawn as a step.
            if (fogEnd == fogStart)
                fogEnd = fogStart + std::max(1e-3f, std::fabs(fogStart) * 1e-5f);
            glFogf(GL_FOG_START, fogStart);
            glFogf(GL_FOG_END, fogEnd);
            glFogf(GL_FOG_DENSITY, AsFloat(Rs(D3DRS_FOGDENSITY)));
        }
        // GL adds the secondary colour after texturing only with this on, which is where Direct3D
        // adds specular.
        Enable(GL_COLOR_SUM, Rs(D3DRS_SPECULARENABLE) != 0);
        Enable(GL_NORMALIZE, Rs(D3DRS_NORMALIZENORMALS) != 0);
        m_bRenderDirty = false;
    }

    void LoadMatrix(GLenum mode, const D3DMATRIX& m)
    {
        // Leaves the matrix mode changed. Code here sets the mode before each matrix call, so
        // nobody relies on the earlier one.
        glMatrixMode(mode);
        // Direct3D's row-major matrices for row vectors are OpenGL's column-major ones for column vectors.
        glLoadMatrixf(&m.m[0][0]);
    }

    void ApplyTransforms(bool bPretransformed)
    {
        // Vertices already in screen space need a projection that undoes the viewport; others get
        // the program's matrices with a correction for GL's clip space. Both write the projection
        // and the model-view matrix, so no part of an earlier draw's setting is left.
        if (bPretransformed)
        {
            // Screen coordinates: Direct3D's pixel centres sit on integers, OpenGL's half a pixel further.
            // Vertically a little less than half: OpenGL's window rows run upwards, so an edge through pixel
            // centres would fall to the other side of Direct3D's top-left rule.
            D3DMATRIX ortho = Identity();
            // Half a pixel is taken off the left edge so that x = 0 lands on the centre of the
            // first column: at width 640 it maps to -1 + 1/640, where column 0 spans -1 to -1 +
            // 2/640.
            const float left = static_cast<float>(m_viewport.X) - 0.5f;
            const float top = static_cast<float>(m_viewport.Y) - kRowCentre;
            const float width = static_cast<float>(m_viewport.Width);
            const float height = static_cast<float>(m_viewport.Height);
            // Scales pixels to GL's range of -1 to 1. The vertical scale is negative because
            // screen rows grow downwards and GL's y grows upwards.
            ortho.m[0][0] = 2.0f / width;
            ortho.m[1][1] = -2.0f / height;
            // With the offset of -1 in the last row, depth 0 becomes -1 and depth 1 becomes 1,
            // GL's clip range.
            ortho.m[2][2] = 2.0f;
            ortho.m[3][0] = -1.0f - 2.0f * left / width;
            ortho.m[3][1] = 1.0f + 2.0f * top / height;
            ortho.m[3][2] = -1.0f;
            LoadMatrix(GL_PROJECTION, ortho);
            LoadMatrix(GL_MODELVIEW, Identity());
        }
        else
        {
            // Direct3D's clip depth runs over [0, w], OpenGL's over [-w, w]: z' = 2z - w. Its pixel centres
            // sit half a pixel right of and below OpenGL's (a little less below, as above).
            D3DMATRIX depth = Identity();
            depth.m[2][2] = 2.0f;
            depth.m[3][2] = -1.0f;
            // The last row is multiplied by w, so after the division by w the shift is the same
            // for near and far points: at width 640 it is 1/640 of clip space, half a pixel.
            depth.m[3][0] = 1.0f / static_cast<float>(m_viewport.Width);
            depth.m[3][1] = -2.0f * kRowCentre / static_cast<float>(m_viewport.Height);
            // The correction is the right factor and so acts after the program's projection, on
            // clip coordinates.
            LoadMatrix(GL_PROJECTION, Multiply(m_projection, depth));
            LoadMatrix(GL_MODELVIEW, Multiply(m_world, m_view));
        }
        m_bTransformDirty = false;
        // PrepareDraw compares this with the next draw's vertices and rebuilds lights and matrices
        // when the kind changes, even if no state was set.
        m_bLastPretransformed = bPretransformed;
    }

    void ApplyLights(const SGlVertexInput& input)
    {
        // Vertices in screen space are already finished and are not lit, whatever the render state
        // says.
        const bool bLighting = Rs(D3DRS_LIGHTING) != 0 && !input.bPretransformed;
        Enable(GL_LIGHTING, bLighting);
        // Returns with the lights still marked dirty, so the first lit draw later sends everything
        // skipped here.
        if (!bLighting)
            return;
        float ambient[4];
        ColorToFloats(Rs(D3DRS_AMBIENT), ambient);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
        // Each call reads four floats from the address of the red component, so the colour
        // structures must keep r, g, b and a next to each other in this order.
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &m_material.Diffuse.r);
        glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &m_material.Ambient.r);
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, &m_material.Specular.r);
        glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, &m_material.Emissive.r);
        // GL accepts shininess from 0 to 128 only and rejects other values; a power of 200 is
        // drawn as 128.
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m_material.Power, 0.0f, 128.0f));
        // A vertex colour can replace part of the material only if the state allows it and the
        // vertices carry one; otherwise the material colours set above stand.
        const bool bVertexColour = Rs(D3DRS_COLORVERTEX) != 0 && input.diffuse.bOn;
        const bool bDiffuse = bVertexColour && Rs(D3DRS_DIFFUSEMATERIALSOURCE) == D3DMCS_COLOR1;
        const bool bAmbient = bVertexColour && Rs(D3DRS_AMBIENTMATERIALSOURCE) == D3DMCS_COLOR1;
        Enable(GL_COLOR_MATERIAL, bDiffuse || bAmbient);
        // GL can follow the vertex colour for one chosen set of material parts, so the two
        // Direct3D sources are folded into a single choice: both, diffuse alone or ambient alone.
        if (bDiffuse || bAmbient)
            glColorMaterial(GL_FRONT_AND_BACK, bDiffuse && bAmbient ? GL_AMBIENT_AND_DIFFUSE
                                               : bDiffuse           ? GL_DIFFUSE
                                                                    : GL_AMBIENT);
        // Light positions are in world space: they are set under the view matrix alone.
        LoadMatrix(GL_MODELVIEW, m_view);
        for (uint32_t i = 0; i < kLights; ++i)
        {
            const GLenum light = GL_LIGHT0 + i;
            // Disabled lights are switched off in GL too and their parameters left alone, since
            // LightEnable marks the lights dirty when one comes back.
            Enable(light, m_abLightOn[i]);
            if (!m_abLightOn[i])
                continue;
            const D3DLIGHT9& l = m_aLights[i];
            glLightfv(light, GL_DIFFUSE, &l.Diffuse.r);
            glLightfv(light, GL_SPECULAR, &l.Specular.r);
            glLightfv(light, GL_AMBIENT, &l.Ambient.r);
            const bool bDirectional = l.Type == D3DLIGHT_DIRECTIONAL;
            // GL takes a directional light as the direction towards it with w = 0, the opposite of
            // Direct3D's direction of travel: light falling along (0, -1, 0) becomes (0, 1, 0, 0).
            // Other lights use their position with w = 1.
            const float position[4] = {
                bDirectional ? -l.Direction.x : l.Position.x, bDirectional ? -l.Direction.y : l.Position.y,
                bDirectional ? -l.Direction.z : l.Position.z, bDirectional ? 0.0f : 1.0f};
            glLightfv(light, GL_POSITION, position);
            // Directional light does not weaken with distance, so it gets the neutral factors 1,
            // 0, 0. Setting them also clears what another type of light left in this slot.
            glLightf(light, GL_CONSTANT_ATTENUATION, bDirectional ? 1.0f : l.Attenuation0);
            glLightf(light, GL_LINEAR_ATTENUATION, bDirectional ? 0.0f : l.Attenuation1);
            glLightf(light, GL_QUADRATIC_ATTENUATION, bDirectional ? 0.0f : l.Attenuation2);
            // Each light sets the cutoff, because GL keeps it per slot: 180 degrees means no cone,
            // and a point light after a spot light would otherwise keep the cone.
            if (l.Type == D3DLIGHT_SPOT)
            {
                glLightfv(light, GL_SPOT_DIRECTION, &l.Direction.x);
                // Phi is the full outer cone in radians and GL wants half of it in degrees: 1.0472
                // gives 30. GL allows at most 90 besides the special 180.
                glLightf(light, GL_SPOT_CUTOFF, std::min(90.0f, l.Phi * 0.5f * 57.29578f));
                glLightf(light, GL_SPOT_EXPONENT, std::clamp(l.Falloff, 0.0f, 128.0f));
            }
            else
                glLightf(light, GL_SPOT_CUTOFF, 180.0f);
        }
        m_bTransformDirty = true; // the model-view matrix is the view alone now
        m_bLightsDirty = false;
    }

    /// The stage's texture_env_combine setting; `bQuiet` when a stage program draws instead (the combiners
    /// stay set up as its fallback).
    void ApplyCombiner(uint32_t stage, bool bAlpha, bool bQuiet)
    {
        DWORD op = 0;
        DWORD aArgs[3] = {};
        // Takes the operation after the missing-texture rule, so the combiner and the stage
        // program see the same input.
        StageAsRun(stage, bAlpha, &op, aArgs);
        SGlCombine combine{};
        if (op == D3DTOP_DISABLE) // alpha disabled under an enabled colour: the alpha passes through
            combine = {GL_REPLACE, 1.0f, {kGlFixedAlpha, 0, 0}, 1, GL_PREVIOUS};
        else if (!GlCombineOp(op, bAlpha, &combine))
        {
            if (!bQuiet)
                ReportOnce(bAlpha ? "alpha operation" : "colour operation", op);
            // Modulating arguments 1 and 2 stands in for an operation the combiners cannot
            // express, so the stage still has a defined setting.
            combine = {GL_MODULATE, 1.0f, {1, 2, 0}, 2, 0};
        }
        glTexEnvi(GL_TEXTURE_ENV, bAlpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB,
                  static_cast<GLint>(combine.mode));
        glTexEnvf(GL_TEXTURE_ENV, bAlpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, combine.scale);
        // Indexed first by colour or alpha and then by argument, so one loop serves both halves of
        // the combiner.
        static constexpr GLenum kSources[2][3] = {{GL_SOURCE0_RGB, GL_SOURCE1_RGB, GL_SOURCE2_RGB},
                                                  {GL_SOURCE0_ALPHA, GL_SOURCE1_ALPHA, GL_SOURCE2_ALPHA}};
        static constexpr GLenum kOperands[2][3] = {{GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB},
                                                   {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA}};
        // Only the arguments the chosen GL mode reads are set. Each aArg entry is a Direct3D
        // argument number, 0 to 2, that indexes aArgs, or the marker for the alpha of a fixed
        // source.
        for (uint32_t i = 0; i < combine.uArgCount; ++i)
        {
            SGlCombineArg arg{};
            // Stage 0 has no previous stage, so what would come from it is taken from the
            // interpolated vertex colour.
            if (combine.aArg[i] == kGlFixedAlpha)
                arg = {combine.uFixedSource == GL_PREVIOUS && stage == 0
                           ? static_cast<uint32_t>(GL_PRIMARY_COLOR)
                           : combine.uFixedSource,
                       GL_SRC_ALPHA};
            else if (!GlCombineArgument(aArgs[combine.aArg[i]], bAlpha, stage == 0, &arg))
            {
                if (!bQuiet)
                    ReportOnce("texture argument", aArgs[combine.aArg[i]]);
                // An argument without a GL counterpart reads the vertex colour, so the combiner
                // does not keep a source from an earlier setting.
                arg = {GL_PRIMARY_COLOR,
                       bAlpha ? static_cast<uint32_t>(GL_SRC_ALPHA) : static_cast<uint32_t>(GL_SRC_COLOR)};
            }
            glTexEnvi(GL_TEXTURE_ENV, kSources[bAlpha][i], static_cast<GLint>(arg.source));
            glTexEnvi(GL_TEXTURE_ENV, kOperands[bAlpha][i], static_cast<GLint>(arg.operand));
        }
    }

    /// A stage's operation and arguments as Direct3D runs them: an operation that reads the texture of a
    /// stage without one passes the current value on.
    void StageAsRun(uint32_t stage, bool bAlpha, DWORD* pOp, DWORD aArgs[3]) const
    {
        // Colour and alpha have their own operation and arguments; `bAlpha` selects which set is
        // read.
        const DWORD* pStage = m_states.aStage[stage];
        *pOp = pStage[bAlpha ? D3DTSS_ALPHAOP : D3DTSS_COLOROP];
        aArgs[0] = pStage[bAlpha ? D3DTSS_ALPHAARG0 : D3DTSS_COLORARG0];
        aArgs[1] = pStage[bAlpha ? D3DTSS_ALPHAARG1 : D3DTSS_COLORARG1];
        aArgs[2] = pStage[bAlpha ? D3DTSS_ALPHAARG2 : D3DTSS_COLORARG2];
        // The stage is kept as set when a pixel shader runs, when a usable texture is bound, or
        // when the operation does not read the texture. Otherwise it becomes "select argument 1"
        // with the current value as that argument: modulating a missing texture with diffuse
        // leaves the earlier stage's result unchanged.
        if (m_bPixelShader || dynamic_cast<IGlStageTexture*>(m_apTextures[stage]) != nullptr ||
            !GlStageReadsMissingTexture(*pOp, aArgs[0], aArgs[1], aArgs[2]))
            return;
        *pOp = D3DTOP_SELECTARG1;
        aArgs[1] = D3DTA_CURRENT;
    }

    void ApplyStages(const SGlVertexInput& input)
    {
        float factor[4];
        ColorToFloats(Rs(D3DRS_TEXTUREFACTOR), factor);
        // Runs before the combiners because its answer tells them whether to keep quiet about
        // operations they cannot express.
        const bool bStageProgram = UpdateStageProgramKey();
        // Carries from stage to stage: the first disabled colour operation switches off all the
        // stages after it, even if they are set up.
        bool bOn = true;
        m_uActiveStages = 0;
        for (uint32_t stage = 0; stage < kD3DMaxTextureStages; ++stage)
        {
            glActiveTexture(GL_TEXTURE0 + stage);
            // A pixel shader reads every stage's texture and coordinates; the stages' operations are unused.
            bOn = m_bPixelShader || (bOn && m_states.aStage[stage][D3DTSS_COLOROP] != D3DTOP_DISABLE);
            auto* pTexture = bOn ? dynamic_cast<IGlStageTexture*>(m_apTextures[stage]) : nullptr;
            const GLenum target = pTexture != nullptr ? pTexture->Target() : GL_TEXTURE_2D;
            // At most one kind of texture is enabled on a unit. A stage without a texture counts
            // as 2-D, since it gets a one-pixel 2-D texture bound below.
            Enable(GL_TEXTURE_2D, bOn && target == GL_TEXTURE_2D);
            Enable(GL_TEXTURE_CUBE_MAP, bOn && target == GL_TEXTURE_CUBE_MAP);
            if (!bOn)
            {
                // Coordinate generation is state of the unit, so it is switched off on unused
                // stages too and cannot linger there.
                GenerateCoordinates(D3DTSS_TCI_PASSTHRU);
                continue;
            }
            // One past the last stage in use. SetupArrays reads it to decide which units need
            // coordinates, so the stages must be applied before the arrays.
            m_uActiveStages = stage + 1;
            if (pTexture != nullptr)
                pTexture->Bind(m_states.aSampler[stage]);
            else
            {
                if (m_apTextures[stage] != nullptr)
                    ReportOnce("texture type", m_apTextures[stage]->GetType());
                // Direct3D's shaders read opaque black from a stage without a texture.
                glBindTexture(GL_TEXTURE_2D, m_bPixelShader ? m_blackTexture : m_whiteTexture);
            }
            // The state packs two values: the upper 16 bits choose generated coordinates, the
            // lower 16 the vertex's coordinate set. Thus 0x00020001 is camera-space position with
            // set 1.
            const DWORD generation = m_states.aStage[stage][D3DTSS_TEXCOORDINDEX] & 0xFFFF0000u;
            GenerateCoordinates(input.bPretransformed ? static_cast<DWORD>(D3DTSS_TCI_PASSTHRU) : generation);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
            glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, factor);
            ApplyCombiner(stage, false, bStageProgram);
            ApplyCombiner(stage, true, bStageProgram);
            // The matrix starts as identity and is loaded in any case, so a disabled transform
            // also removes the matrix an earlier setting left on this unit.
            const DWORD flags = m_states.aStage[stage][D3DTSS_TEXTURETRANSFORMFLAGS];
            D3DMATRIX matrix = Identity();
            if (flags != D3DTTFF_DISABLE && !input.bPretransformed)
            {
                matrix = m_aTexture[stage];
                const uint32_t set = m_states.aStage[stage][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
                // Direct3D extends (u, v) to (u, v, 1), GL to (u, v, 0, 1). Swapping the last two
                // rows puts the program's offset where GL's 1 picks it up: with (0.5, 0.25) in the
                // third row, GL adds that to u and v.
                if (set < 8 && input.aTexCoord[set].size == 2 && generation == D3DTSS_TCI_PASSTHRU)
                    std::swap(matrix.m[2],
                              matrix.m[3]); // two coordinates take their offset from the third row
            }
            LoadMatrix(GL_TEXTURE, matrix);
        }
        // Code elsewhere binds textures without choosing a unit, so unit 0 is made active again.
        glActiveTexture(GL_TEXTURE0);
        m_bStagesDirty = false;
    }

    /// Texture coordinates the vertex pipeline makes for the active unit from camera-space normals, positions
    /// or reflection vectors (OpenGL's eye space is Direct3D's camera space here: the matrices are its own).
    static void GenerateCoordinates(DWORD generation)
    {
        static constexpr GLenum kCoordinates[3] = {GL_S, GL_T, GL_R};
        static constexpr GLenum kEnables[3] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R};
        GLint mode = 0;
        // Mode 0 stands for no generation, which an unknown value also gets after its log line.
        switch (generation)
        {
        case D3DTSS_TCI_PASSTHRU:
            break;
        case D3DTSS_TCI_CAMERASPACENORMAL:
            mode = GL_NORMAL_MAP;
            break;
        case D3DTSS_TCI_CAMERASPACEPOSITION:
            mode = GL_EYE_LINEAR;
            break;
        case D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR:
            mode = GL_REFLECTION_MAP;
            break;
        default:
            ReportOnce("texture coordinate generation", generation);
            break;
        }
        // Three coordinates are switched together, as normals and reflection vectors need all
        // three to look up a cube map.
        for (uint32_t i = 0; i < 3; ++i)
        {
            Enable(kEnables[i], mode != 0);
            if (mode == 0)
                continue;
            glTexGeni(kCoordinates[i], GL_TEXTURE_GEN_MODE, mode);
            if (mode == GL_EYE_LINEAR)
            {
                // Eye planes are taken through the inverse of the model-view matrix current when set.
                glMatrixMode(GL_MODELVIEW);
                glPushMatrix();
                glLoadIdentity();
                // One plane for each coordinate: (1, 0, 0, 0) makes s the eye-space x, and the
                // next two make t and r the y and z. With the identity loaded the plane is stored
                // as written.
                float plane[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                plane[i] = 1.0f;
                glTexGenfv(kCoordinates[i], GL_EYE_PLANE, plane);
                glPopMatrix();
            }
        }
    }

    void Pointer(const SGlAttribute& attribute, int32_t baseVertex, uint32_t fvfStride,
                 const void** ppPointer, GLsizei* pStride, bool* pOk)
    {
        const SStream& stream = m_aStreams[attribute.stream];
        // The stream's own stride wins; the one computed from the vertex format fills in only when
        // the stream was set with stride 0.
        const uint32_t stride = fvfStride != 0 && stream.stride == 0 ? fvfStride : stream.stride;
        if (stream.pBuffer == nullptr)
        {
            *pOk = false;
            return;
        }
        // GL's pointer calls capture the buffer bound at that moment, so the bind must come just
        // before the caller's gl...Pointer call, and the pointer is then an offset into that
        // buffer.
        glBindBuffer(GL_ARRAY_BUFFER, stream.pBuffer->Name());
        // Computed in 64 bits because the base vertex may be negative: stream offset 64, base -2,
        // stride 24 and attribute offset 12 give 64 - 48 + 12 = 28. Only a negative sum is
        // refused. `pOk` is set to false on failure and otherwise left alone, so the caller
        // initialises it to true.
        const int64_t offset = static_cast<int64_t>(stream.offset) +
                               static_cast<int64_t>(baseVertex) * stride + attribute.offset;
        if (offset < 0)
        {
            *pOk = false;
            return;
        }
        *ppPointer = reinterpret_cast<const void*>(static_cast<uintptr_t>(offset));
        *pStride = static_cast<GLsizei>(stride);
    }

    bool SetupArrays(const SGlVertexInput& input, int32_t baseVertex)
    {
        bool bOk = true;
        const void* pPointer = nullptr;
        GLsizei stride = 0;
        // The position is the one attribute a draw cannot do without; for the others a missing
        // array is replaced by a constant value.
        Pointer(input.position, baseVertex, input.uStride, &pPointer, &stride, &bOk);
        if (!bOk)
            return false;
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(input.position.size, input.position.type, stride, pPointer);
        // The comma expression calls Pointer only when the vertices have the attribute and then
        // tests its outcome, so the pointer and stride are filled before they are used.
        if (input.normal.bOn &&
            (Pointer(input.normal, baseVertex, input.uStride, &pPointer, &stride, &bOk), bOk))
        {
            glEnableClientState(GL_NORMAL_ARRAY);
            glNormalPointer(input.normal.type, stride, pPointer);
        }
        else
        {
            glDisableClientState(GL_NORMAL_ARRAY);
            glNormal3f(0.0f, 0.0f,
                       0.0f); // Direct3D lights a vertex without a normal by its ambient part only
        }
        if (input.diffuse.bOn &&
            (Pointer(input.diffuse, baseVertex, input.uStride, &pPointer, &stride, &bOk), bOk))
        {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(input.diffuse.size, input.diffuse.type, stride, pPointer);
        }
        else
        {
            glDisableClientState(GL_COLOR_ARRAY);
            glColor4f(1.0f, 1.0f, 1.0f, 1.0f); // Direct3D's diffuse colour when a vertex has none
        }
        if (input.specular.bOn &&
            (Pointer(input.specular, baseVertex, input.uStride, &pPointer, &stride, &bOk), bOk))
        {
            // GL keeps the specular colour as a secondary colour array, apart from the primary
            // one. Without it black is set, which adds nothing to the picture.
            glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
            glSecondaryColorPointer(input.specular.size, input.specular.type, stride, pPointer);
        }
        else
        {
            glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
            glSecondaryColor3f(0.0f, 0.0f, 0.0f);
        }
        for (uint32_t stage = 0; stage < kD3DMaxTextureStages; ++stage)
        {
            glClientActiveTexture(GL_TEXTURE0 + stage);
            // The stage chooses which of the vertex's coordinate sets feeds it, so two stages may
            // point at the same set. Units beyond the active stages have their arrays switched
            // off.
            const uint32_t set = m_states.aStage[stage][D3DTSS_TEXCOORDINDEX] & 0xFFFF;
            if (stage < m_uActiveStages && set < 8 && input.aTexCoord[set].bOn &&
                (Pointer(input.aTexCoord[set], baseVertex, input.uStride, &pPointer, &stride, &bOk), bOk))
            {
                glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                glTexCoordPointer(input.aTexCoord[set].size, input.aTexCoord[set].type, stride, pPointer);
            }
            else
                glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        // The client's active unit is a separate setting from glActiveTexture and is put back to 0
        // in the same way.
        glClientActiveTexture(GL_TEXTURE0);
        return true;
    }

    /// The ARB program of a vertex shader, translated and compiled the first time its tokens are seen; 0
    /// (with one log line) when it cannot be translated or the driver refuses it.
    GLuint VertexProgram(IDirect3DVertexShader9* pShader)
    {
        if (!m_pContext->bVertexPrograms)
            return 0;
        UINT size = 0;
        // The size is asked first, and anything that is not a whole number of tokens is refused
        // before the buffer is made.
        if (FAILED(pShader->GetFunction(nullptr, &size)) || size == 0 || size % sizeof(uint32_t) != 0)
            return 0;
        std::vector<uint32_t> tokens(size / sizeof(uint32_t));
        if (FAILED(pShader->GetFunction(tokens.data(), &size)))
            return 0;
        // The tokens themselves are the key and not the shader's address, so two shader objects
        // with equal code share one program, and a new object at an old address cannot pick up the
        // wrong one.
        return CachedProgram(m_programs, std::move(tokens), GL_VERTEX_PROGRAM_ARB, "a vertex shader",
                             [this](const std::vector<uint32_t>& key, std::string* pText, std::string* pError)
                             {
                                 return TranslateVertexShader(key.data(), key.size(),
                                                              m_pContext->uEnvParameters, pText, pError);
                             });
    }

    /// The program cached under `key`; the first time, `translate` makes its text (or says why not) and the
    /// driver compiles it. 0 when either refuses, logged once per key.
    template <typename Translate>
    static GLuint CachedProgram(std::map<std::vector<uint32_t>, GLuint>& cache, std::vector<uint32_t> key,
                                GLenum target, const char* pszWhat, Translate translate)
    {
        // A stored 0 counts as found: a refused program is not translated again, which also keeps
        // its log line from repeating.
        const auto found = cache.find(key);
        if (found != cache.end())
            return found->second;
        GLuint program = 0;
        std::string text;
        std::string error;
        if (!translate(key, &text, &error))
            LogLine(std::string("opengl: ") + pszWhat + " cannot be translated: " + error);
        else
            program = CompileProgram(target, text, target == GL_VERTEX_PROGRAM_ARB ? "vertex" : "fragment");
        // Stored whatever the outcome. The entry stays until the device's destructor, so the
        // caller does not own the returned name and must not delete it.
        cache.emplace(std::move(key), program);
        return program;
    }

    /// An ARB program compiled by the driver; 0 with one log line when it refuses the text.
    static GLuint CompileProgram(GLenum target, const std::string& text, const char* pszKind)
    {
        GLuint program = 0;
        glGenProgramsARB(1, &program);
        // The new program stays bound to its target. Drawing binds the program it needs each time,
        // so this has no effect on a later draw.
        glBindProgramARB(target, program);
        glProgramStringARB(target, GL_PROGRAM_FORMAT_ASCII_ARB, static_cast<GLsizei>(text.size()),
                           text.data());
        // GL reports the position of the first error in the text, and -1 means that the program
        // was accepted.
        GLint errorAt = -1;
        glGetIntegerv(GL_PROGRAM_ERROR_POSITION_ARB, &errorAt);
        if (errorAt == -1)
            return program;
        const auto* pWhy = reinterpret_cast<const char*>(glGetString(GL_PROGRAM_ERROR_STRING_ARB));
        std::string why = pWhy != nullptr ? pWhy : "";
        // The driver's message may span lines; joined with spaces it stays one log line.
        std::replace(why.begin(), why.end(), '\n', ' ');
        LogLine(std::string("opengl: the driver refused a ") + pszKind + " program at character " +
                std::to_string(errorAt) + ": " + why);
        glDeleteProgramsARB(1, &program);
        // The refused text also left a GL error behind, so the error state is read empty and a
        // later check does not pick up this failure.
        while (glGetError() != GL_NO_ERROR)
        {
        }
        return 0;
    }

    /// The fog the fragment program must apply: Direct3D fogs a pixel shader's colour as it fogs the
    /// stages' (OpenGL leaves it to the program).
    EGlProgramFog ProgramFog() const
    {
        // Works from the render states alone and is asked at every draw that uses a program, so a
        // fog change selects another program without any dirty flag.
        if (Rs(D3DRS_FOGENABLE) == 0)
            return EGlProgramFog::None;
        if (m_bVertexShader && Rs(D3DRS_FOGTABLEMODE) == D3DFOG_NONE)
            return EGlProgramFog::Linear; // the shader's oFog through the ramp SetupShaderDraw sets
        const DWORD mode =
            Rs(D3DRS_FOGTABLEMODE) != D3DFOG_NONE ? Rs(D3DRS_FOGTABLEMODE) : Rs(D3DRS_FOGVERTEXMODE);
        switch (mode)
        {
        case D3DFOG_LINEAR:
            return EGlProgramFog::Linear;
        case D3DFOG_EXP:
            return EGlProgramFog::Exp;
        case D3DFOG_EXP2:
            return EGlProgramFog::Exp2;
        default:
            return EGlProgramFog::None;
        }
    }

    /// The fragment program of the pixel shader set under the current fog, translated and compiled the
    /// first time; 0 (with one log line) when it cannot be.
    GLuint PixelProgram()
    {
        if (!m_pContext->bFragmentPrograms)
        {
            ReportOnce("drawing with a pixel shader without GL_ARB_fragment_program, shader count", 1);
            return 0;
        }
        const EGlProgramFog fog = ProgramFog();
        // Shader model 1 samples each stage as the kind of texture bound there, so that is part of the key.
        uint32_t cubeStages = 0;
        // One bit for each stage that holds a cube map: cube maps on stages 0 and 2 give 1 + 4 =
        // 5.
        for (uint32_t stage = 0; stage < kD3DMaxTextureStages; ++stage)
        {
            auto* pTexture = dynamic_cast<IGlStageTexture*>(m_apTextures[stage]);
            if (pTexture != nullptr && pTexture->Target() == GL_TEXTURE_CUBE_MAP)
                cubeStages |= 1u << stage;
        }
        // The key is the token stream followed by the fog kind and then the cube map bits. A
        // shader used under two kinds of fog therefore has two programs in the cache.
        std::vector<uint32_t> key = m_vPixelTokens;
        key.push_back(static_cast<uint32_t>(fog));
        key.push_back(cubeStages);
        return CachedProgram(m_pixelPrograms, std::move(key), GL_FRAGMENT_PROGRAM_ARB, "a pixel shader",
                             [&](const std::vector<uint32_t>&, std::string* pText, std::string* pError)
                             {
                                 return TranslatePixelShader(m_vPixelTokens.data(), m_vPixelTokens.size(),
                                                             m_pContext->uFragmentEnvParameters, fog,
                                                             cubeStages, pText, pError);
                             });
    }

    /// Turns off the generic attribute arrays not in `keep`.
    void DisableShaderAttributes(uint32_t keep)
    {
        // Compares the arrays that are on with those wanted: with slots 0, 1 and 3 on and only 0
        // and 1 kept, slot 3 goes off. It enables nothing, so the caller must already have enabled
        // the slots in `keep`, which becomes the new record.
        for (uint32_t slot = 0; slot < kGlShaderAttributes; ++slot)
            if ((m_uShaderAttributes >> slot & 1u) != 0 && (keep >> slot & 1u) == 0)
                glDisableVertexAttribArrayARB(slot);
        m_uShaderAttributes = keep;
    }

    /// Binds the vertex program and points its generic attributes at the streams.
    bool SetupShaderDraw(const SGlVertexInput& input, int32_t baseVertex)
    {
        glEnable(GL_VERTEX_PROGRAM_ARB);
        glBindProgramARB(GL_VERTEX_PROGRAM_ARB, m_vertexProgram);
        // The same pixel-centre shift the fixed pipeline's projection gets.
        const float shift[4] = {1.0f / static_cast<float>(m_viewport.Width),
                                -2.0f * kRowCentre / static_cast<float>(m_viewport.Height), 0.0f, 0.0f};
        // Local parameters belong to the bound program, so the shift is set after the bind and at
        // each draw, which also covers a changed viewport.
        glProgramLocalParameter4fvARB(GL_VERTEX_PROGRAM_ARB, 0, shift);
        m_bShaderDrawn = true;
        if (Rs(D3DRS_FOGENABLE) != 0 && Rs(D3DRS_FOGTABLEMODE) == D3DFOG_NONE)
        {
            // The shader writes Direct3D's fog factor itself (1 clear, 0 fogged): a linear ramp from 1 to 0
            // makes OpenGL's factor equal to it.
            glEnable(GL_FOG);
            // With start 1 and end 0, GL's factor (end - c) / (end - start) becomes (0 - c) / (0 -
            // 1) = c, so a shader output of 0.25 is used as 0.25.
            glFogi(GL_FOG_MODE, GL_LINEAR);
            glFogf(GL_FOG_START, 1.0f);
            glFogf(GL_FOG_END, 0.0f);
            float color[4];
            ColorToFloats(Rs(D3DRS_FOGCOLOR), color);
            glFogfv(GL_FOG_COLOR, color);
            // Makes the next fixed-function draw restore the fog of the render states, which this
            // ramp has overwritten.
            m_bFogForShader = true;
        }
        // The shader reads generic attributes only. The arrays of the fixed pipeline are switched
        // off, since one left over from an earlier draw could feed the same attribute slots or
        // point at another buffer.
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_SECONDARY_COLOR_ARRAY);
        for (uint32_t stage = 0; stage < kD3DMaxTextureStages; ++stage)
        {
            glClientActiveTexture(GL_TEXTURE0 + stage);
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        glClientActiveTexture(GL_TEXTURE0);
        // Maps each slot to the vertex element that feeds it, using the same usage-to-slot
        // function throughout. Slots without an entry stay null and are passed over below.
        const SGlAttribute* apSlots[kGlShaderAttributes] = {};
        apSlots[GlShaderAttribute(D3DDECLUSAGE_POSITION, 0)] = &input.position;
        apSlots[GlShaderAttribute(D3DDECLUSAGE_POSITION, 1)] = &input.position1;
        apSlots[GlShaderAttribute(D3DDECLUSAGE_NORMAL, 0)] = &input.normal;
        apSlots[GlShaderAttribute(D3DDECLUSAGE_COLOR, 0)] = &input.diffuse;
        apSlots[GlShaderAttribute(D3DDECLUSAGE_COLOR, 1)] = &input.specular;
        apSlots[GlShaderAttribute(D3DDECLUSAGE_BLENDWEIGHT, 0)] = &input.blendWeight;
        apSlots[GlShaderAttribute(D3DDECLUSAGE_BLENDINDICES, 0)] = &input.blendIndices;
        apSlots[GlShaderAttribute(D3DDECLUSAGE_PSIZE, 0)] = &input.pointSize;
        for (uint32_t set = 0; set < 8; ++set)
            apSlots[GlShaderAttribute(D3DDECLUSAGE_TEXCOORD, set)] = &input.aTexCoord[set];
        // Collects the slots switched on by this draw, so that those left from the previous one
        // can be switched off afterwards.
        uint32_t enabled = 0;
        for (uint32_t slot = 0; slot < kGlShaderAttributes; ++slot)
        {
            const SGlAttribute* pAttribute = apSlots[slot];
            if (pAttribute == nullptr || !pAttribute->bOn)
                continue;
            bool bOk = true;
            const void* pPointer = nullptr;
            GLsizei stride = 0;
            Pointer(*pAttribute, baseVertex, input.uStride, &pPointer, &stride, &bOk);
            if (!bOk)
            {
                // The draw is given up, but the record of enabled arrays is brought in line first,
                // so the next draw knows what is on.
                DisableShaderAttributes(enabled);
                return false;
            }
            // Direct3D colours (BGRA bytes) read as 0..1; UBYTE4 and SHORT data as they are.
            glVertexAttribPointerARB(slot, pAttribute->size, pAttribute->type,
                                     pAttribute->size == GL_BGRA ? GL_TRUE : GL_FALSE, stride, pPointer);
            glEnableVertexAttribArrayARB(slot);
            enabled |= 1u << slot;
        }
        DisableShaderAttributes(enabled);
        // Direct3D's values for colours the vertices lack.
        if (!input.diffuse.bOn)
            glVertexAttrib4fARB(static_cast<GLuint>(GlShaderAttribute(D3DDECLUSAGE_COLOR, 0)), 1.0f, 1.0f,
                                1.0f, 1.0f);
        if (!input.specular.bOn)
            glVertexAttrib4fARB(static_cast<GLuint>(GlShaderAttribute(D3DDECLUSAGE_COLOR, 1)), 0.0f, 0.0f,
                                0.0f, 0.0f);
        return true;
    }

    /// Applies what changed since the last draw and points the arrays at the streams; false when the draw
    /// cannot be shown (reported once).
    bool PrepareDraw(int32_t baseVertex)
    {
        if (m_bVertexShader && m_vertexProgram == 0)
            return false; // the refusal was logged when the shader was set
        SGlVertexInput input;
        // The vertex layout comes from the FVF if one is set, otherwise from the declaration; with
        // neither there is nothing to draw from. It is worked out anew for each draw.
        if (m_fvf != 0)
        {
            if (!GlFvfInput(m_fvf, &input))
            {
                ReportOnce("vertex format", m_fvf);
                return false;
            }
        }
        else if (m_pDeclaration != nullptr)
        {
            D3DVERTEXELEMENT9 aElements[MAXD3DDECLLENGTH];
            UINT count = MAXD3DDECLLENGTH;
            if (FAILED(m_pDeclaration->GetDeclaration(aElements, &count)) ||
                !GlDeclarationInput(aElements, count, &input))
            {
                ReportOnce("vertex declaration element count", count);
                return false;
            }
        }
        else
            return false;
        ApplyViewport();
        // The render states go before the shader or fixed setup below, which may put its own fog
        // over them.
        if (m_bRenderDirty)
            ApplyRenderStates();
        if (m_bVertexShader)
        {
            // A vertex shader does its own transforms and lighting, so neither is applied here.
            // Their dirty flags stay raised for the next draw without a shader.
            if (m_bStagesDirty)
                ApplyStages(input);
            return UseFragmentProgram() && SetupShaderDraw(input, baseVertex);
        }
        // The first fixed-function draw after a shader turns the vertex program and its generic
        // arrays off, since GL would otherwise go on running the program.
        if (m_bShaderDrawn)
        {
            glDisable(GL_VERTEX_PROGRAM_ARB);
            DisableShaderAttributes(0);
            m_bShaderDrawn = false;
            if (m_bFogForShader)
                ApplyRenderStates(); // the fog equation was set up for the shader's fog factor
            m_bFogForShader = false;
        }
        // Lights come before the transforms: ApplyLights loads the view matrix alone and marks the
        // transforms dirty, so the next step puts the full model-view matrix back. In the other
        // order the geometry would be drawn without its world matrix.
        if (m_bLightsDirty || input.bPretransformed != m_bLastPretransformed)
            ApplyLights(input);
        if (m_bTransformDirty || input.bPretransformed != m_bLastPretransformed)
            ApplyTransforms(input.bPretransformed);
        if (m_bStagesDirty)
            ApplyStages(input);
        // The fragment program is chosen first because a pixel shader that cannot be translated
        // cancels the draw before the arrays are set up.
        return UseFragmentProgram() && SetupArrays(input, baseVertex);
    }

    /// Snapshots the stages for a stage program when texture_env_combine cannot express them (and no pixel
    /// shader replaces them); true when one is needed.
    bool UpdateStageProgramKey()
    {
        // An empty key means that the combiners draw; UseFragmentProgram looks at nothing else.
        // Both lists are cleared before the early return so that a pixel shader leaves no old
        // stages behind.
        m_vStageKey.clear();
        m_vStages.clear();
        if (m_bPixelShader || !m_pContext->bFragmentPrograms)
            return false;
        for (uint32_t stage = 0; stage < kD3DMaxTextureStages; ++stage)
        {
            const DWORD* p = m_states.aStage[stage];
            // The stages end at the first one whose colour operation is disabled, the same rule
            // ApplyStages follows.
            if (p[D3DTSS_COLOROP] == D3DTOP_DISABLE)
                break;
            SGlStage s;
            StageAsRun(stage, false, &s.colorOp, s.aColorArgs);
            StageAsRun(stage, true, &s.alphaOp, s.aAlphaArgs);
            s.resultArg = p[D3DTSS_RESULTARG];
            auto* pTexture = dynamic_cast<IGlStageTexture*>(m_apTextures[stage]);
            // The kind of texture decides how the program samples the stage, so it is part of the
            // snapshot and of the key.
            s.bCube = pTexture != nullptr && pTexture->Target() == GL_TEXTURE_CUBE_MAP;
            m_vStages.push_back(s);
        }
        if (!GlStagesNeedProgram(m_vStages.data(), static_cast<uint32_t>(m_vStages.size())))
        {
            m_vStages.clear();
            return false;
        }
        // This leading 0 keeps stage keys apart from shader keys, as both share m_pixelPrograms.
        // Ten values follow for each stage: two stages give 21, and StageProgram adds the fog and
        // specular.
        m_vStageKey.push_back(0); // no shader token stream starts with 0
        for (const SGlStage& s : m_vStages)
            m_vStageKey.insert(m_vStageKey.end(),
                               {s.colorOp, s.aColorArgs[0], s.aColorArgs[1], s.aColorArgs[2], s.alphaOp,
                                s.aAlphaArgs[0], s.aAlphaArgs[1], s.aAlphaArgs[2], s.resultArg,
                                s.bCube ? 1u : 0u});
        return true;
    }

    /// The stage program under the current fog and specular states; 0 (with one log line) when the stages
    /// cannot be translated, and the combiners draw.
    GLuint StageProgram()
    {
        // Fog and specular are read at each draw and not put in the snapshot, so changing them
        // picks another program without rebuilding the stages.
        const EGlProgramFog fog = ProgramFog();
        const bool bSpecular = Rs(D3DRS_SPECULARENABLE) != 0;
        std::vector<uint32_t> key = m_vStageKey;
        key.push_back(static_cast<uint32_t>(fog));
        key.push_back(bSpecular ? 1u : 0u);
        return CachedProgram(m_pixelPrograms, std::move(key), GL_FRAGMENT_PROGRAM_ARB, "texture stages",
                             [&](const std::vector<uint32_t>&, std::string* pText, std::string* pError)
                             {
                                 return TranslateTextureStages(m_vStages.data(),
                                                               static_cast<uint32_t>(m_vStages.size()),
                                                               bSpecular, fog, pText, pError);
                             });
    }

    /// Binds the pixel shader's fragment program, or the stage program, or leaves OpenGL's fixed stages on;
    /// false when the pixel shader set cannot be drawn with (reported once).
    bool UseFragmentProgram()
    {
        GLuint program = 0;
        if (m_bPixelShader)
        {
            // Without its program a pixel shader has no fallback, so the draw is dropped. A stage
            // program that is refused falls through to the combiners, which ApplyStages has set up
            // in any case.
            program = PixelProgram();
            if (program == 0)
                return false;
        }
        else if (!m_vStageKey.empty())
            program = StageProgram();
        if (program == 0)
        {
            // Switched off only if it was on; while enabled, a fragment program would replace the
            // fixed texture stages.
            if (m_bFragmentProgramOn)
                glDisable(GL_FRAGMENT_PROGRAM_ARB);
            m_bFragmentProgramOn = false;
            return true;
        }
        glEnable(GL_FRAGMENT_PROGRAM_ARB);
        glBindProgramARB(GL_FRAGMENT_PROGRAM_ARB, program);
        m_bFragmentProgramOn = true;
        return true;
    }

    /// Puts the cursor's hot spot on a point of the screen, in back-buffer pixels of the device's window.
    void PlaceCursor(platform::POINT screen)
    {
        platform::POINT client = screen;
        platform::RECT rect{};
        if (!platform::ScreenToClient(m_hWindow, &client) || !platform::GetClientRect(m_hWindow, &rect))
            return;
        // The window may be larger or smaller than the back buffer, so the position is scaled: x
        // 400 in a client area 800 wide is 320 on a back buffer of 640. The 64-bit product cannot
        // overflow, and a client area without size keeps the position unscaled.
        const int64_t width = rect.right - rect.left;
        const int64_t height = rect.bottom - rect.top;
        m_cursorX =
            width > 0 ? static_cast<int32_t>(client.x * int64_t{m_params.BackBufferWidth} / width) : client.x;
        m_cursorY = height > 0 ? static_cast<int32_t>(client.y * int64_t{m_params.BackBufferHeight} / height)
                               : client.y;
    }

    /// The device reports a colour hardware cursor, so it moves the cursor with the pointer itself, as such a
    /// cursor does; a position set by the program holds until the pointer moves again.
    void FollowPointer()
    {
        platform::POINT pointer{};
        // Nothing happens while the pointer rests, which is what lets a position from
        // SetCursorPosition stand.
        if (!platform::GetCursorPos(&pointer) ||
            (pointer.x == m_lastPointer.x && pointer.y == m_lastPointer.y))
            return;
        m_lastPointer = pointer;
        PlaceCursor(pointer);
    }

    /// The cursor's top-left corner on the back buffer.
    int32_t CursorLeft() const { return m_cursorX - static_cast<int32_t>(m_uHotX); }
    // The hot spot lies inside the image, so the corner may be negative: a hot spot 5 rows down on
    // row 2 gives -3. BlendCursor skips the pixels outside, and GL clips them when drawing.
    int32_t CursorTop() const { return m_cursorY - static_cast<int32_t>(m_uHotY); }

    void DrawCursor()
    {
        // Saves the server-side state, so blending, enables and texture bindings come back with
        // glPopAttrib. Matrix contents and client arrays are not part of it, which is why the
        // flags are raised at the end.
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        // With a program enabled GL would ignore the fixed setup below and run the last draw's
        // shader on the cursor.
        if (m_bFragmentProgramOn)
            glDisable(GL_FRAGMENT_PROGRAM_ARB);
        if (m_bShaderDrawn)
            glDisable(GL_VERTEX_PROGRAM_ARB);
        // The cursor may stand anywhere on the back buffer, so the program's smaller viewport must
        // not clip it.
        glViewport(0, 0, static_cast<GLsizei>(m_params.BackBufferWidth),
                   static_cast<GLsizei>(m_params.BackBufferHeight));
        // All units are cleared, not just the first, as any other texture left on would be blended
        // into the cursor.
        for (uint32_t stage = 0; stage < kD3DMaxTextureStages; ++stage)
        {
            glActiveTexture(GL_TEXTURE0 + stage);
            glDisable(GL_TEXTURE_2D);
            glDisable(GL_TEXTURE_CUBE_MAP);
            GenerateCoordinates(D3DTSS_TCI_PASSTHRU);
        }
        glActiveTexture(GL_TEXTURE0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_ALPHA_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_FOG);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glEnable(GL_BLEND);
        glBlendEquation(GL_FUNC_ADD);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, m_cursorTexture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one back-buffer pixel with y growing downwards, so the corners can be given
        // in the cursor's own coordinates and the image's first row ends up on top.
        glOrtho(0.0, m_params.BackBufferWidth, m_params.BackBufferHeight, 0.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
        // The corners are sent one by one in immediate mode, so no buffer or position array is
        // needed.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDisableClientState(GL_VERTEX_ARRAY);
        const float left = static_cast<float>(CursorLeft());
        const float top = static_cast<float>(CursorTop());
        const float right = left + static_cast<float>(m_uCursorWidth);
        const float bottom = top + static_cast<float>(m_uCursorHeight);
        glBegin(GL_QUADS);
        glTexCoord2f(0.0f, 0.0f);
        glVertex2f(left, top);
        glTexCoord2f(1.0f, 0.0f);
        glVertex2f(right, top);
        glTexCoord2f(1.0f, 1.0f);
        glVertex2f(right, bottom);
        glTexCoord2f(0.0f, 1.0f);
        glVertex2f(left, bottom);
        glEnd();
        glPopAttrib();
        // Matrices and client state were changed behind the copies kept here, so the next draw
        // applies everything again.
        m_bRenderDirty = m_bStagesDirty = m_bTransformDirty = m_bLightsDirty = m_bViewportDirty = true;
    }

    /// Draws the cursor over a read picture as Present draws it over the window.
    void BlendCursor(uint8_t* pBits, int32_t pitch, const D3DSURFACE_DESC& desc)
    {
        for (UINT cy = 0; cy < m_uCursorHeight; ++cy)
            for (UINT cx = 0; cx < m_uCursorWidth; ++cx)
            {
                const int64_t x = CursorLeft() + static_cast<int64_t>(cx);
                const int64_t y = CursorTop() + static_cast<int64_t>(cy);
                // The cursor may hang over an edge; pixels outside the surface are skipped so that
                // nothing is written beyond its memory.
                if (x < 0 || y < 0 || x >= desc.Width || y >= desc.Height)
                    continue;
                const D3DCOLOR source = m_vCursor[static_cast<size_t>(cy) * m_uCursorWidth + cx];
                // Plain alpha blending: alpha 0 keeps the picture's pixel and 255 replaces it. The
                // loop covers the three colour bytes, blue first, and leaves the fourth byte as it
                // was read.
                const uint32_t alpha = source >> 24;
                uint8_t* pPixel = pBits + y * pitch + x * 4;
                for (int channel = 0; channel < 3; ++channel)
                {
                    const uint32_t s = (source >> (8 * channel)) & 0xFF;
                    // Adding 127 before the division by 255 rounds to nearest: a source of 200
                    // over 100 at alpha 128 is (25600 + 12700 + 127) / 255 = 150.
                    pPixel[channel] =
                        static_cast<uint8_t>((s * alpha + pPixel[channel] * (255 - alpha) + 127) / 255);
                }
            }
    }

    // Declared first so that it is destroyed last, after the target and every other member.
    GlContextPtr m_pContext;
    IDirect3DDevice9* m_pInner;
    // The current presentation parameters, replaced by Reset. The back-buffer size in them is the
    // device's picture size wherever pixels are computed.
    D3DPRESENT_PARAMETERS m_params;
    CGlPresentTarget m_target;
    // Copies of what the program set, read when GL is brought up to date; the null device answers
    // the Get calls for them.
    SGlStates m_states;
    D3DMATRIX m_world{}, m_view{}, m_projection{};
    D3DMATRIX m_aTexture[kD3DMaxTextureStages]{};
    D3DVIEWPORT9 m_viewport{};
    D3DMATERIAL9 m_material{};
    D3DLIGHT9 m_aLights[kLights]{};
    bool m_abLightOn[kLights] = {};
    // Counted references to the wrappers as the program passed them, including a texture of a kind
    // this backend cannot bind, which ApplyStages reports.
    IDirect3DBaseTexture9* m_apTextures[kD3DMaxTextureStages] = {};
    SStream m_aStreams[kD3DMaxStreams];
    CGlIndexBuffer* m_pIndices = nullptr;
    IDirect3DVertexDeclaration9* m_pDeclaration = nullptr;
    // At most one of this and m_pDeclaration describes the vertices of a draw; a value other than
    // 0 has precedence.
    DWORD m_fvf = 0;
    // These two say whether a shader is set, not whether it could be translated.
    bool m_bVertexShader = false;
    bool m_bPixelShader = false;
    GLuint m_vertexProgram = 0; ///< of the vertex shader set; 0 when none or the translation was refused
    /// Programs by token stream (0: refused), so a shader set again is not translated again.
    std::map<std::vector<uint32_t>, GLuint> m_programs;
    uint32_t m_uShaderAttributes = 0; ///< generic attribute arrays enabled, one bit each
    bool m_bShaderDrawn = false;      ///< the last draw ran a vertex program
    bool m_bFogForShader = false;     ///< OpenGL's fog holds the shader's ramp, not the render states' fog
    std::vector<uint32_t> m_vPixelTokens; ///< of the pixel shader set
    /// Fragment programs by pixel shader token stream and fog (the last element of the key), and stage
    /// programs by their stages, fog and specular; 0: refused.
    std::map<std::vector<uint32_t>, GLuint> m_pixelPrograms;
    bool m_bFragmentProgramOn = false; ///< GL_FRAGMENT_PROGRAM_ARB is enabled
    /// The stages a stage program draws, and their key (empty when the combiners can draw them).
    std::vector<SGlStage> m_vStages;
    std::vector<uint32_t> m_vStageKey;
    // Each flag means that the copies here are newer than GL. The method that sends a group clears
    // its flag, and all of them start raised.
    bool m_bRenderDirty = true;
    bool m_bStagesDirty = true;
    bool m_bTransformDirty = true;
    bool m_bLightsDirty = true;
    bool m_bViewportDirty = true;
    bool m_bLastPretransformed = false;
    // Set by ApplyStages and read by SetupArrays.
    uint32_t m_uActiveStages = 0;
    GLuint m_whiteTexture = 0;
    GLuint m_blackTexture = 0;
    GLuint m_cursorTexture = 0;
    // The cursor's pixels as 0xAARRGGBB, top row first and without padding; empty until a cursor
    // was set, which also keeps Present from drawing one.
    std::vector<D3DCOLOR> m_vCursor;
    UINT m_uCursorWidth = 0;
    UINT m_uCursorHeight = 0;
    UINT m_uHotX = 0;
    UINT m_uHotY = 0;
    // The hot spot's place in back-buffer pixels; the image's corner is worked out from it when
    // drawing.
    int32_t m_cursorX = 0;
    int32_t m_cursorY = 0;
    bool m_bCursorShown = false;
    platform::HWND m_hWindow = nullptr;  ///< the window it draws in
    platform::POINT m_lastPointer{0, 0}; ///< the pointer, in screen coordinates, when last looked at
};

CGlSurface::CGlSurface(IDirect3DSurface9* pInner, IDirect3DBaseTexture9* pOwner, CGlTextureMirror* pMirror,
                       UINT face, UINT level, CGlDevice* pDevice)
    : m_pInner(pInner), m_pOwner(pOwner), m_pMirror(pMirror), m_uFace(face), m_uLevel(level),
      m_pDevice(pDevice)
{
    // These references keep alive what the raw pointers need: the texture that contains the
    // mirror, or the device that reads the back buffer. A program may release either before the
    // surface.
    if (m_pOwner != nullptr)
        m_pOwner->AddRef();
    if (m_pDevice != nullptr)
        m_pDevice->AddRef();
}

CGlSurface::~CGlSurface()
{
    // The inner surface goes first. Releasing the owner or device may destroy it, after which
    // nothing here is used any more.
    m_pInner->Release();
    SafeRelease(m_pOwner);
    SafeRelease(m_pDevice);
}

HRESULT CGlSurface::LockRect(D3DLOCKED_RECT* pLocked, const platform::RECT* pRect, DWORD flags)
{
    // Must come before the lock below: ReadBackBuffer locks and unlocks the same inner surface
    // itself. It reads the whole picture, even when only a rectangle is asked for.
    if (m_pDevice != nullptr && pLocked != nullptr)
        m_pDevice->ReadBackBuffer(m_pInner);
    const HRESULT hr = m_pInner->LockRect(pLocked, pRect, flags);
    if (SUCCEEDED(hr))
        m_bWrite = (flags & D3DLOCK_READONLY) == 0;
    return hr;
}

HRESULT CGlSurface::UnlockRect()
{
    const HRESULT hr = m_pInner->UnlockRect();
    // Marked at the unlock, when the writes are complete. A read-only lock leaves the level
    // unmarked, so it is not sent again.
    if (SUCCEEDED(hr) && m_bWrite && m_pMirror != nullptr)
        m_pMirror->MarkDirty(m_uFace, m_uLevel);
    return hr;
}

/// Whether the driver runs ARB programs of one kind, and how many environment parameters (shader constants)
/// they have; one log line when it does not.
bool ProgramsAvailable(const char* pszExtension, GLenum target, const char* pszShaders, uint32_t* pConstants)
{
    if (!epoxy_has_gl_extension(pszExtension))
    {
        LogLine(std::string("opengl: no ") + pszExtension + ": draws with " + pszShaders +
                " shaders are skipped");
        return false;
    }
    // The value starts at 0, so a query that writes nothing yields no constants. The limit is then
    // clamped: a driver that reports 4096 gives 256, one that reports 96 keeps 96.
    GLint envParameters = 0;
    glGetProgramivARB(target, GL_MAX_PROGRAM_ENV_PARAMETERS_ARB, &envParameters);
    *pConstants = static_cast<uint32_t>(std::clamp(envParameters, 0, 256));
    return true;
}

HRESULT Fail(const std::string& reason, HRESULT hr)
{
    // Keeps the reason for GlLastError, logs it and hands back the code, so that a failing step
    // can be a single return statement.
    g_lastError = reason;
    LogLine("opengl: " + reason);
    return hr;
}

/// Enumeration is the null backend's; devices get a context in their window.
class CGlDirect3D final : public TGlObject<IDirect3D9>
{
public:
    // Owns one null Direct3D object for its whole life and passes the enumeration calls to it, so
    // capabilities and modes do not depend on the GL driver.
    CGlDirect3D() : m_pNull(CreateNullDirect3D9()) {}
    ~CGlDirect3D() override { m_pNull->Release(); }

    UINT GetAdapterCount() override { return m_pNull->GetAdapterCount(); }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* pIdentifier) override
    {
        return m_pNull->GetAdapterIdentifier(adapter, flags, pIdentifier);
    }
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override
    {
        return m_pNull->GetAdapterModeCount(adapter, format);
    }
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* pMode) override
    {
        return m_pNull->EnumAdapterModes(adapter, format, mode, pMode);
    }
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* pMode) override
    {
        return m_pNull->GetAdapterDisplayMode(adapter, pMode);
    }
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                            D3DFORMAT backBufferFormat, BOOL bWindowed) override
    {
        return m_pNull->CheckDeviceType(adapter, type, adapterFormat, backBufferFormat, bWindowed);
    }
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override
    {
        return m_pNull->CheckDeviceFormat(adapter, type, adapterFormat, usage, resourceType, checkFormat);
    }
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat, BOOL bWindowed,
                                       D3DMULTISAMPLE_TYPE multiSample, DWORD* pQualityLevels) override
    {
        return m_pNull->CheckDeviceMultiSampleType(adapter, type, surfaceFormat, bWindowed, multiSample,
                                                   pQualityLevels);
    }
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthFormat) override
    {
        return m_pNull->CheckDepthStencilMatch(adapter, type, adapterFormat, renderTargetFormat, depthFormat);
    }
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* pCaps) override
    {
        return m_pNull->GetDeviceCaps(adapter, type, pCaps);
    }

    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, platform::HWND hFocus, DWORD behaviourFlags,
                         D3DPRESENT_PARAMETERS* pParams, IDirect3DDevice9** ppDevice) override
    {
        // Cleared at the start, so a reason from an earlier attempt does not outlive a later
        // success.
        g_lastError.clear();
        if (pParams == nullptr || ppDevice == nullptr)
            return D3DERR_INVALIDCALL;
        // The device window in the parameters has precedence and the focus window serves when it
        // is null. The same choice is repeated for the device below, so that the cursor is placed
        // in the window being drawn.
        const TWindow* pWindow =
            LookupWindow(pParams->hDeviceWindow != nullptr ? pParams->hDeviceWindow : hFocus);
        if (pWindow == nullptr || !pWindow->pSdl)
            return Fail("the device has no window to draw in", D3DERR_INVALIDCALL);
        SDL_Window* pSdl = pWindow->pSdl.get();
        // SDL fixes this property when a window is created, so it can only be checked here and not
        // added.
        if ((SDL_GetWindowFlags(pSdl) & SDL_WINDOW_OPENGL) == 0)
            return Fail("the window was not made for OpenGL (select the backend before creating it)",
                        D3DERR_NOTAVAILABLE);
        // Comes before anything that calls GL, as the calls have to be loaded first.
        if (!LoadGlCalls())
            return Fail(GlCallsFailure(), D3DERR_NOTAVAILABLE);
        // The version has to be requested before the context is created, as SDL reads these
        // attributes at creation.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
        SDL_GLContext context = SDL_GL_CreateContext(pSdl);
        if (context == nullptr)
            return Fail(std::string("no OpenGL 2.1 context: ") + SDL_GetError(), D3DERR_NOTAVAILABLE);
        // From here on the shared pointer owns the context, so the failure returns below need no
        // clean-up of their own.
        auto pContext = std::make_shared<CGlContext>(pSdl, context);
        if (SDL_GL_MakeCurrent(pSdl, context) != 0)
            return Fail(std::string("the context cannot be made current: ") + SDL_GetError(),
                        D3DERR_NOTAVAILABLE);
        // The version is ten times the major plus the minor number: 21 is 2.1. It is checked
        // because a driver may hand out an older context than the one requested.
        if (epoxy_gl_version() < 21)
            return Fail("OpenGL " + std::to_string(epoxy_gl_version()) + " found, 2.1 needed",
                        D3DERR_NOTAVAILABLE);
        // Direct3D vertex colours are stored as blue, green, red, alpha bytes. Without one of
        // these extensions GL cannot read them in that order, so the device is refused and not
        // drawn with swapped colours.
        if (!epoxy_has_gl_extension("GL_ARB_vertex_array_bgra") &&
            !epoxy_has_gl_extension("GL_EXT_vertex_array_bgra"))
            return Fail("missing extension GL_ARB_vertex_array_bgra (vertex colours)", D3DERR_NOTAVAILABLE);
        // From here on the features are optional: a missing one is recorded in the context, and
        // only the calls that need it are refused or take another path.
        pContext->bS3tc = epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc");
        if (!pContext->bS3tc)
            LogLine("opengl: no GL_EXT_texture_compression_s3tc: DXT textures are refused");
        pContext->bAnisotropy = epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic");
        // Mapping a range is part of OpenGL 3.0 and an extension before it, so either one is
        // enough.
        pContext->bMapBufferRange =
            epoxy_gl_version() >= 30 || epoxy_has_gl_extension("GL_ARB_map_buffer_range");
        pContext->bVertexPrograms = ProgramsAvailable("GL_ARB_vertex_program", GL_VERTEX_PROGRAM_ARB,
                                                      "vertex", &pContext->uEnvParameters);
        pContext->bFragmentPrograms = ProgramsAvailable("GL_ARB_fragment_program", GL_FRAGMENT_PROGRAM_ARB,
                                                        "pixel", &pContext->uFragmentEnvParameters);
        // An interval of 0 swaps at once and 1 waits for the display's refresh. Any other Direct3D
        // interval is treated as 1.
        const bool bImmediate = pParams->PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE;
        SDL_GL_SetSwapInterval(bImmediate ? 0 : 1);

        IDirect3DDevice9* pInner = nullptr;
        // Made only after the GL checks have passed, so none of the failure returns above has an
        // inner device to release.
        const HRESULT hr = m_pNull->CreateDevice(adapter, type, hFocus, behaviourFlags, pParams, &pInner);
        if (FAILED(hr))
            return hr;
        LogLine(std::string("opengl: ") + reinterpret_cast<const char*>(glGetString(GL_RENDERER)) +
                ", OpenGL " + reinterpret_cast<const char*>(glGetString(GL_VERSION)));
        *ppDevice = new CGlDevice(std::move(pContext), pInner, *pParams,
                                  pParams->hDeviceWindow != nullptr ? pParams->hDeviceWindow : hFocus);
        return D3D_OK;
    }

private:
    IDirect3D9* m_pNull;
};
} // namespace

// The caller owns the returned object and ends it with Release. No GL call is made until
// CreateDevice.
IDirect3D9* CreateGlDirect3D9()
{
    return new CGlDirect3D();
}

const char* GlLastError()
{
    // The pointer belongs to the stored string and holds only until the next CreateDevice call,
    // which clears or replaces it; a caller that needs the text for longer copies it.
    return g_lastError.c_str();
}
} // namespace platform::d3d9
