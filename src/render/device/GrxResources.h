// The render device's resource objects (buffers, surfaces, textures, shaders, declarations) and the reset
// list.
#pragma once

#include "core/runtime/RefCounted.h"
#include "platform/d3d9/D3D9.h"

#include <string>
#include <vector>

/// A resource that must let go of its Direct3D object while the device is lost and make it again after a
/// reset.
class IGrxResettable
{
public:
    virtual void OnLostDevice() = 0;
    virtual void OnResetDevice() = 0;

    bool m_bRegistered = false;

protected:
    ~IGrxResettable() = default;
};

/// Appends unless already registered.
void ResetListAdd(IGrxResettable* pResettable);
/// Removes the first node holding it and clears its flag; nothing if absent.
void ResetListRemove(IGrxResettable* pResettable);
void ResetListLost();
void ResetListReset();
uint32_t ResetListSize();

class CGrxVertexBuffer final : public CRefCounted, public IGrxResettable
{
public:
    /// Null on any failure (count or size 0, a length past 32 bits, Direct3D refusing).
    static CGrxVertexBuffer* Create(IDirect3DDevice9* pDevice, uint32_t uCount, uint32_t uVertexSize,
                                    uint32_t uUsage, uint32_t uFvf, uint32_t uPool);
    ~CGrxVertexBuffer() override;

    /// The locked vertices, or null; count 0 locks to the end. Moves the lock cursor past the range.
    virtual void* Lock(uint32_t uFlags, uint32_t uFirst, uint32_t uCount);
    virtual void Unlock();
    virtual uint32_t GetVertexSize() { return m_uVertexSize; }
    virtual uint32_t GetVertexCount() { return m_uVertexCount; }
    virtual uint32_t GetFVF() { return m_uFvf; }
    virtual uint32_t GetUsage() { return m_uUsage; }
    virtual uint32_t GetPool() { return m_uPool; }
    virtual uint32_t GetCursor() { return m_uCursor; }
    virtual void SetCursor(uint32_t uVertex) { m_uCursor = uVertex; }

    void OnLostDevice() override;
    void OnResetDevice() override;

    IDirect3DVertexBuffer9* GetD3DBuffer() const { return m_pBuffer; }

private:
    CGrxVertexBuffer() = default;

    IDirect3DVertexBuffer9* m_pBuffer = nullptr;
    uint32_t m_uVertexSize = 0;
    uint32_t m_uVertexCount = 0;
    uint32_t m_uFvf = 0;
    uint32_t m_uUsage = 0;
    uint32_t m_uPool = 0;
    uint32_t m_uCursor = 0;
    IDirect3DDevice9* m_pDevice = nullptr; ///< for re-creation after a reset; not counted
};

class CGrxIndexBuffer final : public CRefCounted, public IGrxResettable
{
public:
    /// Format D3DFMT_INDEX16 (101) or D3DFMT_INDEX32 (102); any other fails without calling Direct3D.
    static CGrxIndexBuffer* Create(IDirect3DDevice9* pDevice, uint32_t uCount, uint32_t uUsage,
                                   uint32_t uFormat, uint32_t uPool);
    ~CGrxIndexBuffer() override;

    virtual void* Lock(uint32_t uFlags, uint32_t uFirst, uint32_t uCount);
    virtual void Unlock();
    virtual uint32_t GetIndexSize() { return m_uIndexSize; }
    virtual uint32_t GetIndexCount() { return m_uIndexCount; }
    virtual uint32_t GetUsage() { return m_uUsage; }
    virtual uint32_t GetPool() { return m_uPool; }
    virtual uint32_t GetCursor() { return m_uCursor; }
    virtual void SetCursor(uint32_t uIndex) { m_uCursor = uIndex; }

    void OnLostDevice() override;
    void OnResetDevice() override;

    IDirect3DIndexBuffer9* GetD3DBuffer() const { return m_pBuffer; }
    uint32_t GetFormat() const { return m_uFormat; }

private:
    CGrxIndexBuffer() = default;

    IDirect3DIndexBuffer9* m_pBuffer = nullptr;
    uint32_t m_uIndexSize = 0;
    uint32_t m_uIndexCount = 0;
    uint32_t m_uUsage = 0;
    uint32_t m_uPool = 0;
    uint32_t m_uFormat = 0;
    uint32_t m_uCursor = 0;
    IDirect3DDevice9* m_pDevice = nullptr;
};

/// The engine's surface description (the multisample type left out).
struct SGrxSurfaceDesc
{
    uint32_t uFormat;
    uint32_t uType;
    uint32_t uUsage;
    uint32_t uPool;
    uint32_t uMultiSampleQuality;
    uint32_t uWidth;
    uint32_t uHeight;
};

class CGrxSurface final : public CRefCounted
{
public:
    /// Wraps a surface, adding a reference of its own.
    explicit CGrxSurface(IDirect3DSurface9* pSurface);
    ~CGrxSurface() override;

    virtual bool GetDesc(SGrxSurfaceDesc* pDesc);
    virtual bool LockRect(const platform::RECT* pRect, D3DLOCKED_RECT* pLocked, uint32_t uFlags);
    virtual void UnlockRect();
    /// The whole source onto the whole surface, scaled with the filter.
    virtual bool CopyFrom(CGrxSurface* pSource, uint32_t uFilter);

    IDirect3DSurface9* GetD3DSurface() const { return m_pSurface; }

private:
    IDirect3DSurface9* m_pSurface;
};

/// What the texture cache holds: a 2-D texture or a cube texture.
class CGrxBaseTexture : public CRefCounted
{
public:
    virtual bool LockRect(uint32_t uLevel, const platform::RECT* pRect, D3DLOCKED_RECT* pLocked,
                          uint32_t uFlags) = 0;
    virtual void UnlockRect(uint32_t uLevel) = 0;
    virtual bool GetLevelDesc(uint32_t uLevel, SGrxSurfaceDesc* pDesc) = 0;
    virtual CGrxSurface* GetLevelSurface(uint32_t uLevel) = 0;
    virtual uint32_t GetLevelCount() = 0;
    virtual const std::string& GetName() { return m_sName; }

    virtual IDirect3DBaseTexture9* GetD3DBaseTexture() const = 0;

protected:
    explicit CGrxBaseTexture(std::string name) : m_sName(std::move(name)) {}

    std::string m_sName;
};

class CGrxTexture final : public CGrxBaseTexture
{
public:
    /// Takes over the caller's reference to the texture and wraps every level; null (the texture released)
    /// when there is no level or one cannot be wrapped.
    static CGrxTexture* Wrap(IDirect3DTexture9* pTexture, std::string name);
    ~CGrxTexture() override;

    /// Passes on only the discard, read-only, no-system-lock and no-dirty-update flags.
    bool LockRect(uint32_t uLevel, const platform::RECT* pRect, D3DLOCKED_RECT* pLocked,
                  uint32_t uFlags) override;
    void UnlockRect(uint32_t uLevel) override;
    bool GetLevelDesc(uint32_t uLevel, SGrxSurfaceDesc* pDesc) override;
    /// The caller must pass a level below the count.
    CGrxSurface* GetLevelSurface(uint32_t uLevel) override { return m_vLevels[uLevel]; }
    uint32_t GetLevelCount() override { return static_cast<uint32_t>(m_vLevels.size()); }

    IDirect3DBaseTexture9* GetD3DBaseTexture() const override { return m_pTexture; }
    IDirect3DTexture9* GetD3DTexture() const { return m_pTexture; }

private:
    CGrxTexture(IDirect3DTexture9* pTexture, std::string name)
        : CGrxBaseTexture(std::move(name)), m_pTexture(pTexture)
    {
    }

    IDirect3DTexture9* m_pTexture;
    std::vector<CGrxSurface*> m_vLevels;
};

class CGrxCubeTexture final : public CGrxBaseTexture
{
public:
    /// Takes over the caller's reference.
    CGrxCubeTexture(IDirect3DCubeTexture9* pTexture, std::string name)
        : CGrxBaseTexture(std::move(name)), m_pTexture(pTexture)
    {
    }
    ~CGrxCubeTexture() override;

    bool LockRect(uint32_t, const platform::RECT*, D3DLOCKED_RECT*, uint32_t) override { return false; }
    void UnlockRect(uint32_t) override {}
    bool GetLevelDesc(uint32_t uLevel, SGrxSurfaceDesc* pDesc) override;
    CGrxSurface* GetLevelSurface(uint32_t) override { return nullptr; }
    uint32_t GetLevelCount() override { return 1; }

    IDirect3DBaseTexture9* GetD3DBaseTexture() const override { return m_pTexture; }

private:
    IDirect3DCubeTexture9* m_pTexture;
};

/// The shader and declaration wrappers hold their Direct3D object only.
template <typename Interface> class TGrxWrapped : public CRefCounted
{
public:
    /// Takes over the caller's reference.
    explicit TGrxWrapped(Interface* pObject) : m_pObject(pObject) {}
    ~TGrxWrapped() override
    {
        if (m_pObject != nullptr)
            m_pObject->Release();
    }
    Interface* GetD3DObject() const { return m_pObject; }

private:
    Interface* m_pObject;
};

class CGrxVertexShader final : public TGrxWrapped<IDirect3DVertexShader9>
{
    using TGrxWrapped::TGrxWrapped;
};
class CGrxPixelShader final : public TGrxWrapped<IDirect3DPixelShader9>
{
    using TGrxWrapped::TGrxWrapped;
};
class CGrxVertexDeclaration final : public TGrxWrapped<IDirect3DVertexDeclaration9>
{
    using TGrxWrapped::TGrxWrapped;
};
