// The render device: the one object through which the engine reaches Direct3D, with its binding caches.
#pragma once

#include "core/math/Matrix4.h"
#include "render/device/GrxDirect3D.h"

#include <cstdint>
#include <vector>

// Declares the abstract interface the engine draws through and the free functions that manage its
// single instance. CreateRenderDevice takes a CGrxDirect3D and a window, and GetGrxDevice hands
// the resulting device to the rest of the program. Through the interface a caller creates
// resources, binds them and sets state, then issues draws between BeginScene and EndScene and ends
// the frame with Present. Resources appear here just as pointers to wrapper classes, so forward
// declarations are enough and the wrappers' headers are not pulled in.
class CGrxVertexBuffer;
class CGrxIndexBuffer;
class CGrxSurface;
class CGrxTexture;
class CGrxCubeTexture;
class CGrxVertexShader;
class CGrxPixelShader;
class CGrxVertexDeclaration;

// Success is reported in two ways that must not be mixed up. The bool setters give true on
// success, while the HRESULT methods give S_OK, which is 0, so a plain if on them reads success as
// failure; test those with SUCCEEDED or FAILED. States, formats and pools travel as uint32_t, so
// the compiler does not catch an enumerator passed in the wrong position.
class IGrxDevice
{
public:
    // State changed directly on this pointer does not pass through the interface, so nothing kept
    // behind the interface can learn of it.
    virtual IDirect3DDevice9* GetD3DDevice() = 0;
    /// Flags: 1 render target, 2 depth, 4 stencil.
    virtual HRESULT Clear(uint32_t uFlags, const uint32_t* pColor, float fDepth, uint32_t uStencil) = 0;
    /// Recovers a lost device; true when the frame was shown or the device came back.
    virtual bool Present() = 0;
    virtual const D3DVIEWPORT9* GetViewport() = 0;
    virtual bool SetViewport(const D3DVIEWPORT9& viewport) = 0;
    // Direct3D 9 takes float-valued states, such as the fog start, as raw bits: 1.0f is passed as
    // 0x3F800000, not as 1.
    virtual bool SetRenderState(uint32_t uState, uint32_t uValue) = 0;
    /// All bits set when Direct3D wrote no value.
    virtual uint32_t GetRenderState(uint32_t uState) = 0;
    virtual bool SetTextureStageState(uint32_t uStage, uint32_t uState, uint32_t uValue) = 0;
    virtual uint32_t GetTextureStageState(uint32_t uStage, uint32_t uState) = 0;
    // In Direct3D 9 filtering and addressing are sampler states; texture stage states hold the
    // fixed-function blending, so the two number ranges are not interchangeable.
    virtual bool SetSamplerState(uint32_t uSampler, uint32_t uState, uint32_t uValue) = 0;
    virtual uint32_t GetSamplerState(uint32_t uSampler, uint32_t uState) = 0;
    virtual bool SetTransform(uint32_t uState, const TMatrix4& matrix) = 0;
    virtual bool GetTransform(uint32_t uState, TMatrix4* pMatrix) = 0;
    // The last argument counts primitives, not indices: a triangle list of 36 indices is 12
    // primitives.
    virtual bool DrawIndexedPrimitive(uint32_t uType, int32_t iBaseVertex, uint32_t uMinIndex,
                                      uint32_t uVertexCount, uint32_t uStartIndex,
                                      uint32_t uPrimitiveCount) = 0;
    virtual bool DrawPrimitive(uint32_t uType, uint32_t uStartVertex, uint32_t uPrimitiveCount) = 0;
    /// Draws in runs of a third of the device's primitive limit.
    virtual bool DrawPrimitiveSplit(uint32_t uType, uint32_t uStartVertex, uint32_t uPrimitiveCount,
                                    uint32_t uVerticesPerPrimitive) = 0;
    // Direct3D 9 expects draw calls between BeginScene and EndScene, and Present after EndScene.
    virtual bool BeginScene() = 0;
    virtual bool EndScene() = 0;
    virtual bool ShowCursor(bool bShow) = 0;
    virtual void SetCursorPosition(int32_t x, int32_t y, bool bImmediate) = 0;
    virtual bool SetCursorProperties(uint32_t uHotX, uint32_t uHotY, CGrxSurface* pSurface) = 0;
    virtual CGrxSurface* CreateOffscreenSurface(uint32_t uWidth, uint32_t uHeight, uint32_t uFormat,
                                                uint32_t uPool) = 0;
    virtual CGrxVertexBuffer* CreateVertexBuffer(uint32_t uCount, uint32_t uVertexSize, uint32_t uUsage,
                                                 uint32_t uFvf, uint32_t uPool) = 0;
    // The format fixes the index width; 16-bit indices cannot address beyond 65535 above the base
    // vertex.
    virtual CGrxIndexBuffer* CreateIndexBuffer(uint32_t uCount, uint32_t uUsage, uint32_t uFormat,
                                               uint32_t uPool) = 0;
    // In Direct3D a level count of 0 asks for the full mip chain, so a 256x256 texture gets 9
    // levels, down to 1x1.
    virtual CGrxTexture* CreateTexture(uint32_t uWidth, uint32_t uHeight, uint32_t uLevels, uint32_t uFormat,
                                       uint32_t uPool) = 0;
    virtual CGrxTexture* LoadTextureEx(const char* pszFile, uint32_t uWidth, uint32_t uHeight,
                                       uint32_t uLevels, uint32_t uFormat, uint32_t uPool, uint32_t uFilter,
                                       uint32_t uMipFilter, const uint32_t* pColorKey) = 0;
    virtual CGrxTexture* LoadTexture(const char* pszFile) = 0;
    virtual CGrxTexture* CreateTextureFromMemoryEx(const void* pData, uint32_t uSize, uint32_t uWidth,
                                                   uint32_t uHeight, uint32_t uLevels, uint32_t uFormat,
                                                   uint32_t uPool, uint32_t uFilter, uint32_t uMipFilter,
                                                   const uint32_t* pColorKey) = 0;
    virtual CGrxCubeTexture* LoadCubeTexture(const char* pszFile) = 0;
    virtual CGrxVertexShader* CreateVertexShaderFromText(const char* pszText, uint32_t uLength) = 0;
    virtual CGrxVertexShader* LoadVertexShader(const char* pszFile) = 0;
    // The array carries no count, so it must finish with D3DDECL_END(), the marker by which
    // Direct3D finds its end.
    virtual CGrxVertexDeclaration* CreateVertexDeclaration(const D3DVERTEXELEMENT9* pElements) = 0;
    virtual HRESULT SetVertexShaderConstantB(uint32_t uStart, const BOOL* pData, uint32_t uCount) = 0;
    virtual HRESULT SetVertexShaderConstantI(uint32_t uStart, const int32_t* pData, uint32_t uCount) = 0;
    // Direct3D counts float and integer constants in registers of four values, so a count of 2
    // reads 8 floats; boolean constants take one BOOL per register.
    virtual HRESULT SetVertexShaderConstantF(uint32_t uStart, const float* pData, uint32_t uCount) = 0;
    virtual uint32_t GetFVF() = 0;
    // In Direct3D 9 an FVF code and a vertex declaration describe the same thing, and setting one
    // replaces the other.
    virtual HRESULT SetFVF(uint32_t uFvf) = 0;
    virtual HRESULT SetVertexShader(CGrxVertexShader* pShader) = 0;
    virtual HRESULT SetVertexDeclaration(CGrxVertexDeclaration* pDeclaration) = 0;
    virtual CGrxPixelShader* CreatePixelShaderFromText(const char* pszText, uint32_t uLength) = 0;
    virtual CGrxPixelShader* LoadPixelShader(const char* pszFile) = 0;
    virtual HRESULT SetPixelShaderConstantB(uint32_t uStart, const BOOL* pData, uint32_t uCount) = 0;
    virtual HRESULT SetPixelShaderConstantI(uint32_t uStart, const int32_t* pData, uint32_t uCount) = 0;
    virtual HRESULT SetPixelShaderConstantF(uint32_t uStart, const float* pData, uint32_t uCount) = 0;
    virtual HRESULT SetPixelShader(CGrxPixelShader* pShader) = 0;
    // Direct3D 9 allows this switch at run time on a device created with mixed vertex processing,
    // the kind CGrxDirect3D::ChooseSettings searches for.
    virtual bool SetSoftwareVertexProcessing(bool bOn) = 0;
    virtual bool GetSoftwareVertexProcessing() = 0;
    virtual void SetStreamSource(uint32_t uStream, CGrxVertexBuffer* pBuffer, uint32_t uOffset) = 0;
    virtual void SetIndices(CGrxIndexBuffer* pBuffer) = 0;
    virtual bool SetMaterial(const D3DMATERIAL9& material) = 0;
    // Describes the light without turning it on; LightEnable does that for the same index.
    virtual bool SetLight(uint32_t uIndex, const D3DLIGHT9& light) = 0;
    /// Binds a texture-cache index (0 = none) to a stage, holding one cache reference while bound.
    virtual void SetTexture(uint32_t uIndex, uint32_t uStage) = 0;
    virtual HRESULT LightEnable(uint32_t uIndex, bool bEnable) = 0;
    virtual bool SetDialogBoxMode(bool bEnable) = 0;
    virtual uint32_t GetBackBufferWidth() = 0;
    virtual uint32_t GetBackBufferHeight() = 0;
    virtual const D3DCAPS9* GetCaps() = 0;
    virtual uint32_t GetAvailableTextureMemory() = 0;
    /// Back buffer 0 as a BMP file.
    virtual bool SaveScreenshot(const char* pszFile) = 0;
    virtual const std::vector<CGrxDirect3D::SResolution>* GetResolutionList() = 0;
    virtual const CGrxDirect3D::SDisplayMode* GetDisplayMode() = 0;
    // Expects a Direct3D object that has been through Init and ChooseSettings, because its
    // presentation parameters are filled from that choice.
    virtual bool Create(CGrxDirect3D* pD3D, platform::HWND hWnd) = 0;
    virtual void ReleaseAll() = 0;
    virtual ~IGrxDevice() = default;
};

// With this kind, success from CreateRenderDevice is no proof that GetGrxDevice returns a device.
inline constexpr uint32_t kGrxDeviceNone = 0;
inline constexpr uint32_t kGrxDeviceDirect3D9 = 1;

/// The one device, or null.
IGrxDevice* GetGrxDevice();
/// Kind 0 creates nothing and succeeds; kind 1 creates the Direct3D 9 device and returns its Create.
bool CreateRenderDevice(uint32_t uKind, CGrxDirect3D* pD3D, platform::HWND hWnd);
void DestroyRenderDevice();

/// The wait between tests of a lost device; tests install one that does not sleep (null restores the real
/// one).
void SetGrxDeviceSleep(void (*pfnSleep)(uint32_t uMilliseconds));
