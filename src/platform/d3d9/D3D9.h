// The Direct3D 9 stand-in: the interfaces the engine calls, created by the backend chosen at start-up.
#pragma once

#include "platform/d3d9/D3D9Types.h"

/// Every stand-in object is counted: created with one reference, freed by the last Release.
class IUnknown9
{
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown9() = default;
};

class IDirect3DSurface9 : public IUnknown9
{
public:
    virtual HRESULT GetDesc(D3DSURFACE_DESC* pDesc) = 0;
    /// A null rectangle locks the whole surface; a rectangle outside it is refused.
    virtual HRESULT LockRect(D3DLOCKED_RECT* pLocked, const platform::RECT* pRect, DWORD flags) = 0;
    virtual HRESULT UnlockRect() = 0;

protected:
    ~IDirect3DSurface9() = default;
};

class IDirect3DBaseTexture9 : public IUnknown9
{
public:
    virtual D3DRESOURCETYPE GetType() = 0;
    virtual DWORD GetLevelCount() = 0;

protected:
    ~IDirect3DBaseTexture9() = default;
};

class IDirect3DTexture9 : public IDirect3DBaseTexture9
{
public:
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* pDesc) = 0;
    /// The surface carries a reference for the caller.
    virtual HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** ppSurface) = 0;
    virtual HRESULT LockRect(UINT level, D3DLOCKED_RECT* pLocked, const platform::RECT* pRect,
                             DWORD flags) = 0;
    virtual HRESULT UnlockRect(UINT level) = 0;

protected:
    ~IDirect3DTexture9() = default;
};

class IDirect3DCubeTexture9 : public IDirect3DBaseTexture9
{
public:
    virtual HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* pDesc) = 0;
    virtual HRESULT GetCubeMapSurface(D3DCUBEMAP_FACES face, UINT level, IDirect3DSurface9** ppSurface) = 0;
    virtual HRESULT LockRect(D3DCUBEMAP_FACES face, UINT level, D3DLOCKED_RECT* pLocked,
                             const platform::RECT* pRect, DWORD flags) = 0;
    virtual HRESULT UnlockRect(D3DCUBEMAP_FACES face, UINT level) = 0;

protected:
    ~IDirect3DCubeTexture9() = default;
};

class IDirect3DVertexBuffer9 : public IUnknown9
{
public:
    /// Offset and size in bytes; a size of 0 locks to the end. A range past the buffer is refused.
    virtual HRESULT Lock(UINT offset, UINT size, void** ppData, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) = 0;

protected:
    ~IDirect3DVertexBuffer9() = default;
};

class IDirect3DIndexBuffer9 : public IUnknown9
{
public:
    virtual HRESULT Lock(UINT offset, UINT size, void** ppData, DWORD flags) = 0;
    virtual HRESULT Unlock() = 0;
    virtual HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) = 0;

protected:
    ~IDirect3DIndexBuffer9() = default;
};

class IDirect3DVertexShader9 : public IUnknown9
{
public:
    /// The token stream; with null data only the size in bytes.
    virtual HRESULT GetFunction(void* pData, UINT* pSize) = 0;

protected:
    ~IDirect3DVertexShader9() = default;
};

class IDirect3DPixelShader9 : public IUnknown9
{
public:
    virtual HRESULT GetFunction(void* pData, UINT* pSize) = 0;

protected:
    ~IDirect3DPixelShader9() = default;
};

class IDirect3DVertexDeclaration9 : public IUnknown9
{
public:
    /// The elements with the end element; with null elements only their number.
    virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9* pElements, UINT* pCount) = 0;

protected:
    ~IDirect3DVertexDeclaration9() = default;
};

class IDirect3DQuery9 : public IUnknown9
{
public:
    virtual D3DQUERYTYPE GetType() = 0;
    virtual DWORD GetDataSize() = 0;
    virtual HRESULT Issue(DWORD flags) = 0;
    /// S_FALSE while the answer is not ready.
    virtual HRESULT GetData(void* pData, DWORD size, DWORD flags) = 0;

protected:
    ~IDirect3DQuery9() = default;
};

class IDirect3DDevice9 : public IUnknown9
{
public:
    virtual HRESULT TestCooperativeLevel() = 0;
    virtual UINT GetAvailableTextureMem() = 0;
    virtual HRESULT GetDeviceCaps(D3DCAPS9* pCaps) = 0;
    virtual HRESULT SetCursorProperties(UINT hotX, UINT hotY, IDirect3DSurface9* pCursor) = 0;
    virtual void SetCursorPosition(int32_t x, int32_t y, DWORD flags) = 0;
    /// The visibility before the call.
    virtual BOOL ShowCursor(BOOL bShow) = 0;
    virtual HRESULT Reset(D3DPRESENT_PARAMETERS* pParams) = 0;
    /// Rectangles, window and region must be null here: the whole back buffer is shown.
    virtual HRESULT Present(const platform::RECT* pSource, const platform::RECT* pDest,
                            platform::HWND hOverride, const void* pDirtyRegion) = 0;
    virtual HRESULT GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                                  IDirect3DSurface9** ppSurface) = 0;
    virtual HRESULT SetDialogBoxMode(BOOL bEnable) = 0;

    virtual HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                  D3DPOOL pool, IDirect3DTexture9** ppTexture, void* pShared) = 0;
    virtual HRESULT CreateCubeTexture(UINT edge, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DCubeTexture9** ppTexture, void* pShared) = 0;
    virtual HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** ppBuffer, void* pShared) = 0;
    virtual HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer9** ppBuffer, void* pShared) = 0;
    virtual HRESULT CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                                IDirect3DSurface9** ppSurface, void* pShared) = 0;

    virtual HRESULT BeginScene() = 0;
    virtual HRESULT EndScene() = 0;
    /// Rectangles are not supported: count must be 0.
    virtual HRESULT Clear(DWORD count, const void* pRects, DWORD flags, D3DCOLOR color, float z,
                          DWORD stencil) = 0;

    virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* pMatrix) = 0;
    virtual HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* pMatrix) = 0;
    virtual HRESULT SetViewport(const D3DVIEWPORT9* pViewport) = 0;
    virtual HRESULT GetViewport(D3DVIEWPORT9* pViewport) = 0;
    virtual HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) = 0;
    virtual HRESULT GetMaterial(D3DMATERIAL9* pMaterial) = 0;
    virtual HRESULT SetLight(DWORD index, const D3DLIGHT9* pLight) = 0;
    virtual HRESULT GetLight(DWORD index, D3DLIGHT9* pLight) = 0;
    virtual HRESULT LightEnable(DWORD index, BOOL bEnable) = 0;
    virtual HRESULT GetLightEnable(DWORD index, BOOL* pEnable) = 0;

    virtual HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetRenderState(D3DRENDERSTATETYPE state, DWORD* pValue) = 0;
    virtual HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture9* pTexture) = 0;
    /// The texture carries a reference for the caller.
    virtual HRESULT GetTexture(DWORD stage, IDirect3DBaseTexture9** ppTexture) = 0;
    virtual HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD* pValue) = 0;
    virtual HRESULT SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD value) = 0;
    virtual HRESULT GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD* pValue) = 0;
    virtual HRESULT SetSoftwareVertexProcessing(BOOL bSoftware) = 0;
    virtual BOOL GetSoftwareVertexProcessing() = 0;

    virtual HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) = 0;
    virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, int32_t baseVertex, UINT minIndex,
                                         UINT numVertices, UINT startIndex, UINT primitiveCount) = 0;

    virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* pElements,
                                            IDirect3DVertexDeclaration9** ppDecl) = 0;
    virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) = 0;
    virtual HRESULT SetFVF(DWORD fvf) = 0;
    virtual HRESULT GetFVF(DWORD* pFvf) = 0;
    /// From a token stream closed by the end token; size in bytes.
    virtual HRESULT CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader) = 0;
    virtual HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) = 0;
    virtual HRESULT SetVertexShaderConstantF(UINT start, const float* pData, UINT count) = 0;
    virtual HRESULT SetVertexShaderConstantI(UINT start, const int32_t* pData, UINT count) = 0;
    virtual HRESULT SetVertexShaderConstantB(UINT start, const BOOL* pData, UINT count) = 0;
    virtual HRESULT SetStreamSource(UINT stream, IDirect3DVertexBuffer9* pBuffer, UINT offset,
                                    UINT stride) = 0;
    virtual HRESULT SetIndices(IDirect3DIndexBuffer9* pBuffer) = 0;
    virtual HRESULT CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader) = 0;
    virtual HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) = 0;
    virtual HRESULT SetPixelShaderConstantF(UINT start, const float* pData, UINT count) = 0;
    virtual HRESULT SetPixelShaderConstantI(UINT start, const int32_t* pData, UINT count) = 0;
    virtual HRESULT SetPixelShaderConstantB(UINT start, const BOOL* pData, UINT count) = 0;
    virtual HRESULT CreateQuery(D3DQUERYTYPE type, IDirect3DQuery9** ppQuery) = 0;

protected:
    ~IDirect3DDevice9() = default;
};

class IDirect3D9 : public IUnknown9
{
public:
    virtual UINT GetAdapterCount() = 0;
    virtual HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* pIdentifier) = 0;
    virtual UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) = 0;
    virtual HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* pMode) = 0;
    virtual HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* pMode) = 0;
    virtual HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                    D3DFORMAT backBufferFormat, BOOL bWindowed) = 0;
    virtual HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                                      D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) = 0;
    virtual HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT surfaceFormat,
                                               BOOL bWindowed, D3DMULTISAMPLE_TYPE multiSample,
                                               DWORD* pQualityLevels) = 0;
    virtual HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                           D3DFORMAT renderTargetFormat, D3DFORMAT depthFormat) = 0;
    virtual HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* pCaps) = 0;
    virtual HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, platform::HWND hFocus, DWORD behaviourFlags,
                                 D3DPRESENT_PARAMETERS* pParams, IDirect3DDevice9** ppDevice) = 0;

protected:
    ~IDirect3D9() = default;
};

/// A new Direct3D object of the selected backend (one reference, the caller's); null for another SDK
/// version or when no backend was selected.
IDirect3D9* Direct3DCreate9(UINT sdkVersion);

namespace platform::d3d9
{
using BackendCreate = IDirect3D9* (*)();

/// Adds a backend under a name (a later registration of the same name replaces it). "null" is built in.
void RegisterBackend(const char* pszName, BackendCreate pfnCreate);
/// Chooses the backend Direct3DCreate9 uses; false, with one log line, for a name nobody registered.
bool SelectBackend(const char* pszName);
/// The selected backend's name, or "" when none was chosen.
const char* SelectedBackend();
/// Forgets the choice (tests).
void ResetBackend();

/// Bytes of one pixel of a plain format, 0 for block-compressed and unknown formats.
uint32_t FormatBytesPerPixel(D3DFORMAT format);
/// Bytes of one 4x4 block of DXT1 (8) and DXT2-5 (16); 0 for other formats.
uint32_t FormatBlockBytes(D3DFORMAT format);
/// Bytes of one row of a level (of 4x4 blocks when compressed); 0 for a format the stand-in cannot store.
uint32_t FormatPitch(D3DFORMAT format, uint32_t width);
/// Rows of a level: the height, or its block rows when compressed.
uint32_t FormatRows(D3DFORMAT format, uint32_t height);
} // namespace platform::d3d9
