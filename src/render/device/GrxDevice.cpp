// The Direct3D 9 render device: forwarding, state and binding caches, split draws and lost-device recovery.
#include "render/device/GrxDevice.h"

#include "core/files/FileSystem.h"
#include "core/files/MemoryBlock.h"
#include "core/files/Stream.h"
#include "platform/Log.h"
#include "platform/d3d9/D3DX9.h"
#include "platform/window/Window.h"
#include "render/TextureCache.h"
#include "render/device/GrxResources.h"

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/Safeguards.h"

namespace
{
constexpr uint32_t kLostWaitMs = 10;
// At 10 ms a wait, this lets a lost device keep the caller for about 50 seconds before recovery
// gives up.
constexpr uint32_t kMaxLostWaits = 5000;
// Sampler states are cached for samplers 0 to 15; a higher number is passed to Direct3D uncached.
constexpr uint32_t kSamplers = 16;

void RealSleep(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
// Called between polls in RecoverLostDevice. SetGrxDeviceSleep replaces it and turns null back
// into RealSleep, so it can be called without a check.
void (*g_pfnSleep)(uint32_t) = &RealSleep;

// Set before Create runs and left set if Create fails, so non-null means that a wrapper exists,
// not that it has a Direct3D device. DestroyRenderDevice clears it.
IGrxDevice* g_pDevice = nullptr;

/// A state value remembered after a successful set; unknown until then.
struct SCachedValue
{
    uint32_t uValue = 0;
    bool bKnown = false;
};

/// The whole contents of a data file, or null.
CRefPtr<CMemoryBlock> ReadFile(const char* pszFile)
{
    CStream* stream = FileOpen(pszFile, FILE_MODE_READ);
    if (stream == nullptr)
        return {};
    CRefPtr<CMemoryBlock> block = CRefPtr<CMemoryBlock>::Adopt(stream->GetBlock());
    stream->Release();
    return block;
}

// Copies the elements in memory order without transposing, so a matrix has to be laid out as
// Direct3D expects before it gets here.
D3DMATRIX ToD3D(const TMatrix4& matrix)
{
    D3DMATRIX out;
    std::memcpy(out.m, matrix.m, sizeof(out.m));
    return out;
}

// Wraps one Direct3D device and remembers what was last set on it, so that repeated sets cost no
// driver call. The caches are right only while changes go through this class: code that sets a
// state directly on GetD3DDevice() leaves them stale. Create has to succeed before anything that
// forwards to the device is called, as those methods use m_pDevice unchecked, and ReleaseAll has
// to run before deletion because there is no destructor to give the references back. Streams,
// indices and textures are held by reference; states, shaders and declarations are only compared.
class CGrxDevice final : public IGrxDevice
{
public:
    CGrxDevice() = default;

    IDirect3DDevice9* GetD3DDevice() override { return m_pDevice; }

    HRESULT Clear(uint32_t uFlags, const uint32_t* pColor, float fDepth, uint32_t uStencil) override
    {
        // No rectangles are given, so the clear covers the whole viewport; a null colour pointer
        // clears to 0.
        return m_pDevice->Clear(0, nullptr, uFlags, pColor != nullptr ? *pColor : 0, fDepth, uStencil);
    }

    bool Present() override
    {
        const HRESULT hr = m_pDevice->Present(nullptr, nullptr, nullptr, nullptr);
        // A lost device is recovered within this call, which can therefore block for as long as
        // RecoverLostDevice waits. True then means that the device is usable again, not that this
        // frame was shown.
        if (hr == D3DERR_DEVICELOST)
            return RecoverLostDevice();
        return SUCCEEDED(hr);
    }

    const D3DVIEWPORT9* GetViewport() override { return &m_viewport; }

    bool SetViewport(const D3DVIEWPORT9& viewport) override
    {
        if (FAILED(m_pDevice->SetViewport(&viewport)))
            return false;
        // Copied only once the device has accepted it, so GetViewport, which never asks the
        // device, keeps the last accepted viewport after a failure.
        m_viewport = viewport;
        return true;
    }

    bool SetRenderState(uint32_t uState, uint32_t uValue) override
    {
        // A state number beyond the table has no slot: it is sent to the device each time and
        // never remembered.
        SCachedValue* cached = uState < kD3DRenderStateCount ? &m_aRenderStates[uState] : nullptr;
        if (cached != nullptr && cached->bKnown && cached->uValue == uValue)
            return true;
        if (FAILED(m_pDevice->SetRenderState(static_cast<D3DRENDERSTATETYPE>(uState), uValue)))
            return false;
        // Remembered only after success, so a refused value is tried again on the next call
        // instead of being taken as set.
        if (cached != nullptr)
            *cached = {uValue, true};
        return true;
    }

    uint32_t GetRenderState(uint32_t uState) override
    {
        // Asks the device, not the cache. The preset value is what the caller sees if the query
        // fails without writing one, as queries do on a pure device.
        DWORD value = 0xFFFFFFFFu;
        m_pDevice->GetRenderState(static_cast<D3DRENDERSTATETYPE>(uState), &value);
        return value;
    }

    bool SetTextureStageState(uint32_t uStage, uint32_t uState, uint32_t uValue) override
    {
        // Both numbers are checked before the slot's address is formed, since either one out of
        // range would point outside the two-dimensional table.
        SCachedValue* cached = uStage < kD3DMaxTextureStages && uState < kD3DTextureStageStateCount
                                   ? &m_aStageStates[uStage][uState]
                                   : nullptr;
        if (cached != nullptr && cached->bKnown && cached->uValue == uValue)
            return true;
        if (FAILED(m_pDevice->SetTextureStageState(uStage, static_cast<D3DTEXTURESTAGESTATETYPE>(uState),
                                                   uValue)))
            return false;
        if (cached != nullptr)
            *cached = {uValue, true};
        return true;
    }

    uint32_t GetTextureStageState(uint32_t uStage, uint32_t uState) override
    {
        DWORD value = 0xFFFFFFFFu;
        m_pDevice->GetTextureStageState(uStage, static_cast<D3DTEXTURESTAGESTATETYPE>(uState), &value);
        return value;
    }

    bool SetSamplerState(uint32_t uSampler, uint32_t uState, uint32_t uValue) override
    {
        // Direct3D's vertex texture samplers are numbered from 257, so they fall outside the table
        // and their states reach the device on each call.
        SCachedValue* cached = uSampler < kSamplers && uState < kD3DSamplerStateCount
                                   ? &m_aSamplerStates[uSampler][uState]
                                   : nullptr;
        if (cached != nullptr && cached->bKnown && cached->uValue == uValue)
            return true;
        if (FAILED(m_pDevice->SetSamplerState(uSampler, static_cast<D3DSAMPLERSTATETYPE>(uState), uValue)))
            return false;
        if (cached != nullptr)
            *cached = {uValue, true};
        return true;
    }

    uint32_t GetSamplerState(uint32_t uSampler, uint32_t uState) override
    {
        DWORD value = 0xFFFFFFFFu;
        m_pDevice->GetSamplerState(uSampler, static_cast<D3DSAMPLERSTATETYPE>(uState), &value);
        return value;
    }

    bool SetTransform(uint32_t uState, const TMatrix4& matrix) override
    {
        // Transforms are not cached: each call reaches the device, even with an unchanged matrix.
        const D3DMATRIX d3d = ToD3D(matrix);
        return SUCCEEDED(m_pDevice->SetTransform(static_cast<D3DTRANSFORMSTATETYPE>(uState), &d3d));
    }

    bool GetTransform(uint32_t uState, TMatrix4* pMatrix) override
    {
        D3DMATRIX d3d;
        if (pMatrix == nullptr ||
            FAILED(m_pDevice->GetTransform(static_cast<D3DTRANSFORMSTATETYPE>(uState), &d3d)))
            return false;
        // Reached only after a successful query, so the caller's matrix keeps its contents on
        // failure.
        std::memcpy(pMatrix->m, d3d.m, sizeof(pMatrix->m));
        return true;
    }

    bool DrawIndexedPrimitive(uint32_t uType, int32_t iBaseVertex, uint32_t uMinIndex, uint32_t uVertexCount,
                              uint32_t uStartIndex, uint32_t uPrimitiveCount) override
    {
        return SUCCEEDED(m_pDevice->DrawIndexedPrimitive(static_cast<D3DPRIMITIVETYPE>(uType), iBaseVertex,
                                                         uMinIndex, uVertexCount, uStartIndex,
                                                         uPrimitiveCount));
    }

    bool DrawPrimitive(uint32_t uType, uint32_t uStartVertex, uint32_t uPrimitiveCount) override
    {
        return SUCCEEDED(
            m_pDevice->DrawPrimitive(static_cast<D3DPRIMITIVETYPE>(uType), uStartVertex, uPrimitiveCount));
    }

    bool DrawPrimitiveSplit(uint32_t uType, uint32_t uStartVertex, uint32_t uPrimitiveCount,
                            uint32_t uVerticesPerPrimitive) override
    {
        // Pieces are a third of the device's primitive limit. With a limit of 65535 a piece is
        // 21845 primitives, so 50000 triangles of 3 vertices go out as 21845, 21845 and 6310,
        // starting 0, 65535 and 131070 vertices after uStartVertex.
        const uint32_t chunk = m_caps.MaxPrimitiveCount / 3;
        if (uPrimitiveCount <= chunk)
            return DrawPrimitive(uType, uStartVertex, uPrimitiveCount);
        // A limit below 3 leaves no chunk; nothing could be drawn in pieces.
        if (chunk == 0)
            return false;
        uint32_t drawn = 0;
        uint64_t start = uStartVertex;
        // The sum is made in 64 bits; in 32 bits a large count could wrap drawn + chunk to a small
        // number and keep the loop going.
        while (static_cast<uint64_t>(drawn) + chunk <= uPrimitiveCount)
        {
            DrawPrimitive(uType, static_cast<uint32_t>(start), chunk);
            drawn += chunk;
            // The start moves on by whole primitives, so uVerticesPerPrimitive has to be the
            // number of vertices by which one primitive advances, 3 for a triangle list.
            start += static_cast<uint64_t>(chunk) * uVerticesPerPrimitive;
        }
        if (drawn < uPrimitiveCount)
            DrawPrimitive(uType, static_cast<uint32_t>(start), uPrimitiveCount - drawn);
        return true;
    }

    bool BeginScene() override { return SUCCEEDED(m_pDevice->BeginScene()); }
    bool EndScene() override { return SUCCEEDED(m_pDevice->EndScene()); }
    // Direct3D answers with the previous visibility, so true means that the cursor was already
    // shown before this call, not that the call succeeded.
    bool ShowCursor(bool bShow) override { return m_pDevice->ShowCursor(bShow ? 1 : 0) != 0; }

    void SetCursorPosition(int32_t x, int32_t y, bool bImmediate) override
    {
        m_pDevice->SetCursorPosition(x, y, bImmediate ? DWORD(D3DCURSOR_IMMEDIATE_UPDATE) : 0u);
    }

    bool SetCursorProperties(uint32_t uHotX, uint32_t uHotY, CGrxSurface* pSurface) override
    {
        return SUCCEEDED(m_pDevice->SetCursorProperties(
            uHotX, uHotY, pSurface != nullptr ? pSurface->GetD3DSurface() : nullptr));
    }

    CGrxSurface* CreateOffscreenSurface(uint32_t uWidth, uint32_t uHeight, uint32_t uFormat,
                                        uint32_t uPool) override
    {
        IDirect3DSurface9* surface = nullptr;
        if (uWidth == 0 || uHeight == 0 ||
            FAILED(m_pDevice->CreateOffscreenPlainSurface(uWidth, uHeight, static_cast<D3DFORMAT>(uFormat),
                                                          static_cast<D3DPOOL>(uPool), &surface, nullptr)))
            return nullptr;
        auto* wrapped = new CGrxSurface(surface);
        // Drops the reference that came with creation, so the wrapper has to hold one of its own
        // by now. The textures below differ: their creation reference is not released here after
        // wrapping.
        surface->Release();
        return wrapped;
    }

    CGrxVertexBuffer* CreateVertexBuffer(uint32_t uCount, uint32_t uVertexSize, uint32_t uUsage,
                                         uint32_t uFvf, uint32_t uPool) override
    {
        return CGrxVertexBuffer::Create(m_pDevice, uCount, uVertexSize, uUsage, uFvf, uPool);
    }

    CGrxIndexBuffer* CreateIndexBuffer(uint32_t uCount, uint32_t uUsage, uint32_t uFormat,
                                       uint32_t uPool) override
    {
        return CGrxIndexBuffer::Create(m_pDevice, uCount, uUsage, uFormat, uPool);
    }

    CGrxTexture* CreateTexture(uint32_t uWidth, uint32_t uHeight, uint32_t uLevels, uint32_t uFormat,
                               uint32_t uPool) override
    {
        IDirect3DTexture9* texture = nullptr;
        // D3DPOOL_SCRATCH is the highest pool number, so anything above it is refused before the
        // cast to the enumeration.
        if (uPool > D3DPOOL_SCRATCH ||
            FAILED(D3DXCreateTexture(m_pDevice, uWidth, uHeight, uLevels, 0, static_cast<D3DFORMAT>(uFormat),
                                     static_cast<D3DPOOL>(uPool), &texture)))
            return nullptr;
        return CGrxTexture::Wrap(texture, std::string());
    }

    CGrxTexture* LoadTextureEx(const char* pszFile, uint32_t uWidth, uint32_t uHeight, uint32_t uLevels,
                               uint32_t uFormat, uint32_t uPool, uint32_t uFilter, uint32_t uMipFilter,
                               const uint32_t* pColorKey) override
    {
        if (pszFile == nullptr || *pszFile == '\0')
            return nullptr;
        CRefPtr<CMemoryBlock> block = ReadFile(pszFile);
        if (!block)
            return nullptr;
        // The block stays referenced by the local pointer until decoding has finished. The file
        // name goes along for the log and for the texture's name.
        return FromMemory(block->GetData(), block->GetSize(), uWidth, uHeight, uLevels, uFormat, uPool,
                          uFilter, uMipFilter, pColorKey, pszFile);
    }

    CGrxTexture* LoadTexture(const char* pszFile) override
    {
        if (pszFile == nullptr || *pszFile == '\0')
            return nullptr;
        CRefPtr<CMemoryBlock> block = ReadFile(pszFile);
        if (!block)
            return nullptr;
        IDirect3DTexture9* texture = nullptr;
        // Size, mip levels, format and filters are left to D3DX's defaults, which is why this does
        // not go through FromMemory. A file that decodes badly is logged here; one that cannot be
        // opened has already returned null without a line from this method.
        if (FAILED(
                D3DXCreateTextureFromFileInMemory(m_pDevice, block->GetData(), block->GetSize(), &texture)))
        {
            platform::LogLine(std::string("texture: cannot decode \"") + pszFile + "\"");
            return nullptr;
        }
        return CGrxTexture::Wrap(texture, pszFile);
    }

    CGrxTexture* CreateTextureFromMemoryEx(const void* pData, uint32_t uSize, uint32_t uWidth,
                                           uint32_t uHeight, uint32_t uLevels, uint32_t uFormat,
                                           uint32_t uPool, uint32_t uFilter, uint32_t uMipFilter,
                                           const uint32_t* pColorKey) override
    {
        // The empty name makes FromMemory log "(memory)" where a file name would stand.
        return FromMemory(pData, uSize, uWidth, uHeight, uLevels, uFormat, uPool, uFilter, uMipFilter,
                          pColorKey, "");
    }

    CGrxCubeTexture* LoadCubeTexture(const char* pszFile) override
    {
        if (pszFile == nullptr || *pszFile == '\0')
            return nullptr;
        CRefPtr<CMemoryBlock> block = ReadFile(pszFile);
        IDirect3DCubeTexture9* texture = nullptr;
        // The test for the block comes first, so a file that cannot be read never reaches the
        // dereference on its right.
        if (!block || FAILED(D3DXCreateCubeTextureFromFileInMemory(m_pDevice, block->GetData(),
                                                                   block->GetSize(), &texture)))
            return nullptr;
        return new CGrxCubeTexture(texture, pszFile);
    }

    CGrxVertexShader* CreateVertexShaderFromText(const char* pszText, uint32_t uLength) override
    {
        std::vector<DWORD> code;
        IDirect3DVertexShader9* shader = nullptr;
        // Creation runs only when assembly has filled the code, and the tokens need to live only
        // until CreateVertexShader returns.
        if (!Assemble(pszText, uLength, &code) || FAILED(m_pDevice->CreateVertexShader(code.data(), &shader)))
            return nullptr;
        return new CGrxVertexShader(shader);
    }

    CGrxVertexShader* LoadVertexShader(const char* pszFile) override
    {
        if (pszFile == nullptr || *pszFile == '\0')
            return nullptr;
        CRefPtr<CMemoryBlock> block = ReadFile(pszFile);
        if (!block)
            return nullptr;
        // The length goes along with the text, so the file's contents need no terminating zero.
        return CreateVertexShaderFromText(reinterpret_cast<const char*>(block->GetData()), block->GetSize());
    }

    CGrxVertexDeclaration* CreateVertexDeclaration(const D3DVERTEXELEMENT9* pElements) override
    {
        IDirect3DVertexDeclaration9* declaration = nullptr;
        if (FAILED(m_pDevice->CreateVertexDeclaration(pElements, &declaration)))
            return nullptr;
        return new CGrxVertexDeclaration(declaration);
    }

    HRESULT SetVertexShaderConstantB(uint32_t uStart, const BOOL* pData, uint32_t uCount) override
    {
        // Shader constants are not cached, neither here nor in the other five setters for them;
        // each call is forwarded and the device's own result returned.
        return m_pDevice->SetVertexShaderConstantB(uStart, pData, uCount);
    }
    HRESULT SetVertexShaderConstantI(uint32_t uStart, const int32_t* pData, uint32_t uCount) override
    {
        return m_pDevice->SetVertexShaderConstantI(uStart, pData, uCount);
    }
    HRESULT SetVertexShaderConstantF(uint32_t uStart, const float* pData, uint32_t uCount) override
    {
        return m_pDevice->SetVertexShaderConstantF(uStart, pData, uCount);
    }

    uint32_t GetFVF() override
    {
        // Read from the device, not from m_fvf; 0 is returned when the query fails without writing
        // a value.
        DWORD fvf = 0;
        m_pDevice->GetFVF(&fvf);
        return fvf;
    }

    HRESULT SetFVF(uint32_t uFvf) override
    {
        if (m_fvf.bKnown && m_fvf.uValue == uFvf)
            return D3D_OK;
        const HRESULT hr = m_pDevice->SetFVF(uFvf);
        // After a failure the value is marked unknown, so that asking for the same FVF again
        // reaches the device.
        m_fvf = {uFvf, SUCCEEDED(hr)};
        // The device's FVF and declaration are one input layout: each replaces the other.
        m_declaration.bKnown = false;
        return hr;
    }

    HRESULT SetVertexShader(CGrxVertexShader* pShader) override
    {
        return Bind(
            m_vertexShader, pShader != nullptr ? pShader->GetD3DObject() : nullptr,
            [&](IDirect3DVertexShader9* p) { return m_pDevice->SetVertexShader(p); });
    }

    HRESULT SetVertexDeclaration(CGrxVertexDeclaration* pDeclaration) override
    {
        IDirect3DVertexDeclaration9* wanted =
            pDeclaration != nullptr ? pDeclaration->GetD3DObject() : nullptr;
        // The same test as in Bind, made early so that a declaration already bound leaves the FVF
        // cache alone.
        if (m_declaration.bKnown && m_declaration.pBound == wanted)
            return D3D_OK;
        // A changed declaration replaces the FVF on the device. If the FVF stayed known, setting
        // FVF A, then a declaration, then A again would skip the last call and draw with the
        // declaration still in place.
        m_fvf.bKnown = false;
        return Bind(m_declaration, wanted,
                    [&](IDirect3DVertexDeclaration9* p) { return m_pDevice->SetVertexDeclaration(p); });
    }

    CGrxPixelShader* CreatePixelShaderFromText(const char* pszText, uint32_t uLength) override
    {
        std::vector<DWORD> code;
        IDirect3DPixelShader9* shader = nullptr;
        if (!Assemble(pszText, uLength, &code) || FAILED(m_pDevice->CreatePixelShader(code.data(), &shader)))
            return nullptr;
        return new CGrxPixelShader(shader);
    }

    CGrxPixelShader* LoadPixelShader(const char* pszFile) override
    {
        if (pszFile == nullptr || *pszFile == '\0')
            return nullptr;
        CRefPtr<CMemoryBlock> block = ReadFile(pszFile);
        if (!block)
            return nullptr;
        return CreatePixelShaderFromText(reinterpret_cast<const char*>(block->GetData()), block->GetSize());
    }

    HRESULT SetPixelShaderConstantB(uint32_t uStart, const BOOL* pData, uint32_t uCount) override
    {
        return m_pDevice->SetPixelShaderConstantB(uStart, pData, uCount);
    }
    HRESULT SetPixelShaderConstantI(uint32_t uStart, const int32_t* pData, uint32_t uCount) override
    {
        return m_pDevice->SetPixelShaderConstantI(uStart, pData, uCount);
    }
    HRESULT SetPixelShaderConstantF(uint32_t uStart, const float* pData, uint32_t uCount) override
    {
        return m_pDevice->SetPixelShaderConstantF(uStart, pData, uCount);
    }

    HRESULT SetPixelShader(CGrxPixelShader* pShader) override
    {
        return Bind(
            m_pixelShader, pShader != nullptr ? pShader->GetD3DObject() : nullptr,
            [&](IDirect3DPixelShader9* p) { return m_pDevice->SetPixelShader(p); });
    }

    bool SetSoftwareVertexProcessing(bool bOn) override
    {
        return SUCCEEDED(m_pDevice->SetSoftwareVertexProcessing(bOn ? 1 : 0));
    }
    bool GetSoftwareVertexProcessing() override { return m_pDevice->GetSoftwareVertexProcessing() != 0; }

    void SetStreamSource(uint32_t uStream, CGrxVertexBuffer* pBuffer, uint32_t uOffset) override
    {
        // The offset counts as part of the binding: the same buffer at another offset is set
        // again. Stream numbers beyond the table are ignored.
        if (uStream >= kD3DMaxStreams ||
            (m_apStreams[uStream] == pBuffer && m_auStreamOffsets[uStream] == uOffset))
            return;
        if (m_apStreams[uStream] != nullptr)
            m_apStreams[uStream]->Release();
        if (pBuffer != nullptr)
        {
            m_pDevice->SetStreamSource(uStream, pBuffer->GetD3DBuffer(), uOffset, pBuffer->GetVertexSize());
            // The reference keeps the buffer alive while it is bound. It also keeps its address
            // from being reused by a new buffer, which the pointer comparison above would take for
            // the old one.
            pBuffer->AddRef();
        }
        else
            m_pDevice->SetStreamSource(uStream, nullptr, 0, 0);
        m_apStreams[uStream] = pBuffer;
        m_auStreamOffsets[uStream] = uOffset;
    }

    void SetIndices(CGrxIndexBuffer* pBuffer) override
    {
        // The buffer pointer is the whole binding here, with no offset to compare. As with the
        // streams, the reference held on the bound buffer keeps this comparison reliable.
        if (m_pIndices == pBuffer)
            return;
        if (m_pIndices != nullptr)
            m_pIndices->Release();
        m_pDevice->SetIndices(pBuffer != nullptr ? pBuffer->GetD3DBuffer() : nullptr);
        if (pBuffer != nullptr)
            pBuffer->AddRef();
        m_pIndices = pBuffer;
    }

    bool SetMaterial(const D3DMATERIAL9& material) override
    {
        return SUCCEEDED(m_pDevice->SetMaterial(&material));
    }
    bool SetLight(uint32_t uIndex, const D3DLIGHT9& light) override
    {
        return SUCCEEDED(m_pDevice->SetLight(uIndex, &light));
    }

    void SetTexture(uint32_t uIndex, uint32_t uStage) override
    {
        // Textures are bound by their number in the texture cache, 0 meaning none. Rebinding the
        // number already on the stage changes neither the device nor the reference counts.
        if (uStage >= kD3DMaxTextureStages || m_auTextures[uStage] == uIndex)
            return;
        CTextureCache& cache = GetTextureCache();
        if (m_auTextures[uStage] != 0)
            cache.Release(m_auTextures[uStage]);
        m_auTextures[uStage] = uIndex;
        if (uIndex != 0)
        {
            CGrxBaseTexture* texture = cache.GetTexture(uIndex);
            // A number for which the cache has no texture clears the stage on the device but is
            // still recorded and counted, so its later Release is matched by the AddRef below.
            m_pDevice->SetTexture(uStage, texture != nullptr ? texture->GetD3DBaseTexture() : nullptr);
            cache.AddRef(uIndex);
        }
        else
            m_pDevice->SetTexture(uStage, nullptr);
    }

    HRESULT LightEnable(uint32_t uIndex, bool bEnable) override
    {
        return m_pDevice->LightEnable(uIndex, bEnable ? 1 : 0);
    }
    bool SetDialogBoxMode(bool bEnable) override
    {
        return SUCCEEDED(m_pDevice->SetDialogBoxMode(bEnable ? 1 : 0));
    }
    // Both sizes come from the description that Create reads off the back buffer, and are 0 if
    // that could not be fetched.
    uint32_t GetBackBufferWidth() override { return m_backBuffer.Width; }
    uint32_t GetBackBufferHeight() override { return m_backBuffer.Height; }
    const D3DCAPS9* GetCaps() override { return &m_caps; }
    uint32_t GetAvailableTextureMemory() override { return m_pDevice->GetAvailableTextureMem(); }

    bool SaveScreenshot(const char* pszFile) override
    {
        IDirect3DSurface9* surface = nullptr;
        if (FAILED(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface)))
            return false;
        const HRESULT hr = D3DXSaveSurfaceToFileA(pszFile, D3DXIFF_BMP, surface, nullptr, nullptr);
        // GetBackBuffer added a reference. It is given back whether or not the save worked, since
        // a held back buffer would make a later Reset fail.
        surface->Release();
        return SUCCEEDED(hr);
    }

    const std::vector<CGrxDirect3D::SResolution>* GetResolutionList() override
    {
        return m_pD3D->GetResolutionList();
    }
    const CGrxDirect3D::SDisplayMode* GetDisplayMode() override { return m_pD3D->GetDisplayMode(); }

    bool Create(CGrxDirect3D* pD3D, platform::HWND hWnd) override
    {
        // One use per object: once m_pD3D is set, further calls are refused, even after a failed
        // attempt, until ReleaseAll clears it.
        if (pD3D == nullptr || *pD3D->GetTypeId() != kGrxDirect3DTypeId || m_pD3D != nullptr)
            return false;
        m_pD3D = pD3D;
        m_pD3D->AddRef();
        // The parameters are kept as a member because RecoverLostDevice resets the device with the
        // same ones.
        m_pD3D->FillPresentParameters(hWnd, &m_params);
        const CGrxDirect3D::SDeviceInfo* device = pD3D->GetChosenDevice();
        // The null reference device creates successfully but renders nothing, so it is turned down
        // before creation. This and later failures leave the reference on pD3D held until
        // ReleaseAll.
        if (device == nullptr || pD3D->GetD3D() == nullptr ||
            (device->caps.PrimitiveMiscCaps & D3DPMISCCAPS_NULLREFERENCE))
            return false;
        switch (pD3D->GetSearch().uVertexProcessing)
        {
        case 0:
            m_uBehaviour = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
            break;
        case 1:
            m_uBehaviour = D3DCREATE_MIXED_VERTEXPROCESSING;
            break;
        case 2:
            m_uBehaviour = D3DCREATE_HARDWARE_VERTEXPROCESSING;
            break;
        case 3:
            // Direct3D accepts a pure device only together with hardware vertex processing, so
            // both flags are needed.
            m_uBehaviour = D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
            break;
        default:
            return false;
        }
        IDirect3DDevice9* created = nullptr;
        if (FAILED(pD3D->GetD3D()->CreateDevice(device->uAdapter, device->deviceType, hWnd, m_uBehaviour,
                                                &m_params, &created)))
            return false;
        // Assigned only after success, so a null m_pDevice reliably means that there is no device;
        // the cursor code tests for exactly that.
        m_pDevice = created;
        platform::RECT rect{};
        // Takes the window out of the topmost group while leaving it where it is. The call wants a
        // width and height, not corners: left 100 and right 900 become a width of 800.
        if (m_params.Windowed && platform::GetWindowRect(hWnd, &rect))
            platform::SetWindowPos(hWnd, platform::HWND_NOTOPMOST, rect.left, rect.top,
                                   rect.right - rect.left, rect.bottom - rect.top, platform::SWP_SHOWWINDOW);
        m_pDevice->GetDeviceCaps(&m_caps);
        IDirect3DSurface9* backBuffer = nullptr;
        m_backBuffer = {};
        if (SUCCEEDED(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) &&
            backBuffer != nullptr)
        {
            backBuffer->GetDesc(&m_backBuffer);
            backBuffer->Release();
        }
        ForgetStates();
        // Besides setting the full back buffer as the target area, this fills the copy that
        // GetViewport returns. CreateDevice has by now written the actual size into m_params if it
        // was given as 0.
        SetViewport({0, 0, m_params.BackBufferWidth, m_params.BackBufferHeight, 0.0f, 1.0f});
        return true;
    }

    void ReleaseAll() override
    {
        // Everything bound is released through the setters while the device still exists, because
        // they call it and also drop the cached references. Textures go back to the texture cache,
        // which therefore has to be alive at this point. Both pointers are cleared, so a second
        // call does nothing.
        if (m_pDevice != nullptr)
        {
            for (uint32_t stream = 0; stream < kD3DMaxStreams; ++stream)
                if (m_apStreams[stream] != nullptr)
                    SetStreamSource(stream, nullptr, 0);
            if (m_pIndices != nullptr)
                SetIndices(nullptr);
            for (uint32_t stage = 0; stage < kD3DMaxTextureStages; ++stage)
                if (m_auTextures[stage] != 0)
                    SetTexture(0, stage);
            m_pDevice->Release();
            m_pDevice = nullptr;
        }
        if (m_pD3D != nullptr)
        {
            m_pD3D->Release();
            m_pD3D = nullptr;
        }
    }

private:
    /// One cached binding: the object last bound, and whether the device is known to hold it.
    template <typename T> struct SBinding
    {
        // Null with bKnown set means that the device is known to have nothing bound, which is
        // different from not knowing what it has.
        T* pBound = nullptr;
        bool bKnown = false;
    };

    // Sends the object to the device only if it differs from the known one. A failed set leaves
    // the binding unknown, so the next call goes through even for the same object.
    template <typename T, typename F> HRESULT Bind(SBinding<T>& binding, T* wanted, F set)
    {
        if (binding.bKnown && binding.pBound == wanted)
            return D3D_OK;
        const HRESULT hr = set(wanted);
        binding = {wanted, SUCCEEDED(hr)};
        return hr;
    }

    bool Assemble(const char* pszText, uint32_t uLength, std::vector<DWORD>* pCode)
    {
        if (pszText == nullptr)
            return false;
        ID3DXBuffer* code = nullptr;
        ID3DXBuffer* errors = nullptr;
        D3DXAssembleShader(pszText, uLength, nullptr, nullptr, 0, &code, &errors);
        // Judged by the buffers and not by the call's result: messages can come with usable code,
        // so they are logged without ending the method, and only missing code counts as failure.
        if (errors != nullptr)
        {
            const std::string text(static_cast<const char*>(errors->GetBufferPointer()));
            // Only the first line is logged. Without a line break, find returns npos and substr
            // keeps the whole text.
            platform::LogLine("shader: " + text.substr(0, text.find('\n')));
            errors->Release();
        }
        if (code == nullptr)
            return false;
        const auto* tokens = static_cast<const DWORD*>(code->GetBufferPointer());
        // The buffer's size is in bytes and the tokens are 4 bytes each, so 64 bytes give 16
        // tokens. They are copied out because the buffer is released next.
        pCode->assign(tokens, tokens + code->GetBufferSize() / sizeof(DWORD));
        code->Release();
        return true;
    }

    CGrxTexture* FromMemory(const void* pData, uint32_t uSize, uint32_t uWidth, uint32_t uHeight,
                            uint32_t uLevels, uint32_t uFormat, uint32_t uPool, uint32_t uFilter,
                            uint32_t uMipFilter, const uint32_t* pColorKey, const char* pszName)
    {
        if (pData == nullptr || uPool > D3DPOOL_SCRATCH)
            return nullptr;
        IDirect3DTexture9* texture = nullptr;
        // A missing colour key is passed as 0, which D3DX takes as no keying; a key therefore
        // needs a non-zero value, normally with full alpha, to have an effect.
        if (FAILED(D3DXCreateTextureFromFileInMemoryEx(
                m_pDevice, pData, uSize, uWidth, uHeight, uLevels, 0, static_cast<D3DFORMAT>(uFormat),
                static_cast<D3DPOOL>(uPool), uFilter, uMipFilter, pColorKey != nullptr ? *pColorKey : 0,
                nullptr, nullptr, &texture)))
        {
            // The name is dereferenced, so callers have to pass a string, if only an empty one.
            platform::LogLine(std::string("texture: cannot decode \"") +
                              (*pszName != '\0' ? pszName : "(memory)") + "\"");
            return nullptr;
        }
        return CGrxTexture::Wrap(texture, pszName);
    }

    /// Direct3D's states are unknown (a new or reset device): the next set of each goes through.
    void ForgetStates()
    {
        // Clearing the flags is enough, as a value is compared only when known. Streams, indices
        // and textures are left out because their slots hold references, which have to be given
        // back through the setters.
        for (SCachedValue& value : m_aRenderStates)
            value.bKnown = false;
        for (auto& stage : m_aStageStates)
            for (SCachedValue& value : stage)
                value.bKnown = false;
        for (auto& sampler : m_aSamplerStates)
            for (SCachedValue& value : sampler)
                value.bKnown = false;
        m_fvf.bKnown = false;
        m_vertexShader = {};
        m_pixelShader = {};
        m_declaration = {};
    }

    void UnbindThroughCaches()
    {
        // Setting nothing through the caching setters also releases the references they hold,
        // which writing null into the slots would not do.
        for (uint32_t stage = 0; stage < kD3DMaxTextureStages; ++stage)
            SetTexture(0, stage);
        for (uint32_t stream = 0; stream < kD3DMaxStreams; ++stream)
            SetStreamSource(stream, nullptr, 0);
        SetIndices(nullptr);
        SetVertexShader(nullptr);
    }

    void PrepareReset()
    {
        // Bindings go first, so that resources which the listeners then release are not kept alive
        // by this class. Direct3D refuses to reset while resources in the default pool remain.
        UnbindThroughCaches();
        ResetListLost();
    }

    void FinishReset()
    {
        // The reset put the device back to its defaults, so the remembered values have to go
        // before anything is set. Otherwise a listener restoring an old value would be skipped as
        // if it were still in place.
        ForgetStates();
        // Slots already emptied by PrepareReset return early, while the vertex shader was just
        // marked unknown, so its null does reach the device.
        UnbindThroughCaches();
        ResetListReset();
    }

    bool RecoverLostDevice()
    {
        // Counts the waits of the whole recovery and does not start again after a failed Reset.
        uint32_t waits = 0;
        while (true)
        {
            // Decides each round: success ends the recovery, a lost device is waited for, and one
            // that can be reset goes on to the Reset below. When nothing was lost any more, this
            // returns without telling the listeners.
            const HRESULT hr = m_pDevice->TestCooperativeLevel();
            if (SUCCEEDED(hr))
                return true;
            if (hr == D3DERR_DEVICELOST)
            {
                g_pfnSleep(kLostWaitMs);
                // The 5001st wait is the one that gives up, after its sleep.
                if (++waits > kMaxLostWaits)
                    return false;
                continue;
            }
            if (hr != D3DERR_DEVICENOTRESET)
                return false; // a driver error: no amount of waiting brings the device back
            // Runs before each attempt. If Reset reports the device lost again, the loop returns
            // to polling, so listeners can hear of a loss more than once before they hear of a
            // reset.
            PrepareReset();
            const HRESULT reset = m_pDevice->Reset(&m_params);
            if (SUCCEEDED(reset))
            {
                FinishReset();
                return true;
            }
            // Only a renewed loss is worth another round; any other failure ends the recovery with
            // the listeners told of the loss but not of a reset.
            if (reset != D3DERR_DEVICELOST)
                return false;
        }
    }

    // Holds a reference from Create to ReleaseAll, and doubles as the mark that Create has been
    // tried.
    CGrxDirect3D* m_pD3D = nullptr;
    D3DVIEWPORT9 m_viewport{};
    D3DPRESENT_PARAMETERS m_params{};
    IDirect3DDevice9* m_pDevice = nullptr;
    D3DCAPS9 m_caps{};
    D3DSURFACE_DESC m_backBuffer{};
    uint32_t m_uBehaviour = 0;
    // Each non-null entry owns one reference to its buffer, so entries are changed only through
    // SetStreamSource.
    CGrxVertexBuffer* m_apStreams[kD3DMaxStreams] = {};
    uint32_t m_auStreamOffsets[kD3DMaxStreams] = {};
    CGrxIndexBuffer* m_pIndices = nullptr;
    // Texture cache numbers, 0 for an empty stage; each other entry accounts for one reference in
    // that cache.
    uint32_t m_auTextures[kD3DMaxTextureStages] = {};

    SCachedValue m_aRenderStates[kD3DRenderStateCount];
    SCachedValue m_aStageStates[kD3DMaxTextureStages][kD3DTextureStageStateCount];
    SCachedValue m_aSamplerStates[kSamplers][kD3DSamplerStateCount];
    SCachedValue m_fvf;
    SBinding<IDirect3DVertexShader9> m_vertexShader;
    SBinding<IDirect3DPixelShader9> m_pixelShader;
    SBinding<IDirect3DVertexDeclaration9> m_declaration;
};
} // namespace

IGrxDevice* GetGrxDevice()
{
    return g_pDevice;
}

bool CreateRenderDevice(uint32_t uKind, CGrxDirect3D* pD3D, platform::HWND hWnd)
{
    if (g_pDevice != nullptr || pD3D == nullptr)
        return false;
    // Running without a device counts as success, yet GetGrxDevice stays null, so callers have to
    // allow for that even after true.
    if (uKind == kGrxDeviceNone)
        return true;
    if (uKind != kGrxDeviceDirect3D9)
        return false;
    g_pDevice = new CGrxDevice();
    // On failure the object stays in g_pDevice, so DestroyRenderDevice has to be called before
    // another attempt, which the first test would otherwise refuse.
    return g_pDevice->Create(pD3D, hWnd);
}

void DestroyRenderDevice()
{
    if (g_pDevice == nullptr)
        return;
    // Has to come before the delete, which by itself would release neither the device nor the
    // bound resources.
    g_pDevice->ReleaseAll();
    delete g_pDevice;
    g_pDevice = nullptr;
}

void SetGrxDeviceSleep(void (*pfnSleep)(uint32_t uMilliseconds))
{
    g_pfnSleep = pfnSleep != nullptr ? pfnSleep : &RealSleep;
}
