// Renderer start-up and shutdown, the vertex-shader table, capability tests and texture filtering.
#include "render/Renderer.h"

#include "platform/Log.h"
#include "platform/d3d9/D3D9Types.h"
#include "render/RenderQueue.h"
#include "render/StateBlock.h"
#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"
#include "render/device/GrxDirect3D.h"
#include "render/device/GrxVideoModes.h"
#include "render/files/ModelLoader.h"
#include "render/frame/DrawLists.h"
#include "render/frame/GrxOcclusion.h"
#include "render/frame/QuadBuffers.h"
#include "render/scene/GrxCamera.h"
#include "render/scene/GrxInstancing.h"

#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Brings the renderer up and down around one render device and answers questions about what that
// device can do. InitRenderer creates the device first, then the presets, quad buffers, draw
// lists, shader table and shared index buffer, and finally picks a texture filter;
// ShutdownRenderer releases them while the device still exists and destroys the device last. The
// objects made on the way are kept in this one struct, which the getters read. Filter settings go
// through the state presets, so they have no effect before those are built.
struct SRendererGlobals
{
    CGrxStatePresets* pPresets = nullptr;
    CGrxDrawLists* pDrawLists = nullptr;
    std::vector<SGrxShaderEntry> vShaders;
    CGrxIndexBuffer* pSharedIndices = nullptr;
    float fAnisotropy = 1.0f;
    bool bSoftware = false;
};

SRendererGlobals& Globals()
{
    static SRendererGlobals globals;
    return globals;
}

// The fourth member, the tessellator method, is 0 for every element.
constexpr D3DVERTEXELEMENT9 Element(uint16_t stream, uint16_t offset, uint8_t type, uint8_t usage,
                                    uint8_t index)
{
    return {stream, offset, type, 0, usage, index};
}

constexpr D3DVERTEXELEMENT9 kEnd = D3DDECL_END();

// Texture coordinates lie in stream 0 and the two positions in streams 1 and 2, told apart by
// usage index 0 and 1. Two position buffers can thus be paired freely over the same texture
// coordinates.
const D3DVERTEXELEMENT9 kTween[] = {Element(0, 0, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0),
                                    Element(1, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0),
                                    Element(2, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 1), kEnd};
// The second coordinate pair starts at byte 8, after the two 4-byte floats of the first.
const D3DVERTEXELEMENT9 kTweenLightmap[] = {Element(0, 0, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0),
                                            Element(0, 8, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1),
                                            Element(1, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0),
                                            Element(2, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 1),
                                            kEnd};
// One interleaved stream: 12 bytes of position, 12 of normal, 4 of colour and 8 of texture
// coordinates, 36 bytes a vertex.
const D3DVERTEXELEMENT9 kWater[] = {Element(0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0),
                                    Element(0, 12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0),
                                    Element(0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0),
                                    Element(0, 28, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0), kEnd};
// As the water layout without the colour, so the texture coordinates move up to byte 24 and a
// vertex takes 32 bytes.
const D3DVERTEXELEMENT9 kOcean[] = {Element(0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0),
                                    Element(0, 12, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0),
                                    Element(0, 24, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0), kEnd};
const D3DVERTEXELEMENT9 kStatic[] = {Element(0, 0, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0),
                                     Element(1, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0), kEnd};
const D3DVERTEXELEMENT9 kStaticLightmap[] = {Element(0, 0, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0),
                                             Element(0, 8, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 1),
                                             Element(1, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0),
                                             kEnd};
// A single float sits between position and texture coordinates at byte 12 and reaches the shader
// as a blend index; a vertex takes 24 bytes.
const D3DVERTEXELEMENT9 kInstancing[] = {Element(0, 0, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0),
                                         Element(0, 12, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_BLENDINDICES, 0),
                                         Element(0, 16, D3DDECLTYPE_FLOAT2, D3DDECLUSAGE_TEXCOORD, 0), kEnd};

struct SShaderRow
{
    const char* pszFile;
    const D3DVERTEXELEMENT9* pDeclaration;
    uint32_t uFormat;
};

// The position of a row is the index that GetShaderEntry takes, so rows must not be reordered. Row
// 0 is empty, and rows 9 and 10 have a declaration but no shader file.
const SShaderRow kShaderRows[kShaderTableSize] = {
    {nullptr, nullptr, 0},
    {"engine/LinearTween.vsh", kTween, 0x100},
    {"engine/LinearTweenLightmap.vsh", kTweenLightmap, 0x200},
    {"engine/WaterSurface.vsh", kWater, 0x152},
    {"engine/WaterSurfaceSimple.vsh", kWater, 0x152},
    {"engine/IceSurface.vsh", kWater, 0x152},
    {"engine/OceanSurface.vsh", kOcean, 0x112},
    {"engine/LinearTweenFog.vsh", kTween, 0x100},
    {"engine/OceanSurface_simple.vsh", kOcean, 0x112},
    {nullptr, kStatic, 0x100},
    {nullptr, kStaticLightmap, 0x200},
    {"engine/ShaderInstancing.vsh", kInstancing, 0x8102},
};

// Must stay equal to the position of the instancing row above; LoadShaderTable uses it to tolerate
// that one missing shader.
constexpr uint32_t kInstancingEntry = 11;

// The entry owns a reference to both objects. Resetting it to empty makes a second release
// harmless.
void ReleaseEntry(SGrxShaderEntry& entry)
{
    if (entry.pShader != nullptr)
        entry.pShader->Release();
    if (entry.pDeclaration != nullptr)
        entry.pDeclaration->Release();
    entry = SGrxShaderEntry{};
}

// Without a device the result is 0, which the callers read as no filter being supported.
uint32_t FilterCaps()
{
    IGrxDevice* device = GetGrxDevice();
    const D3DCAPS9* caps = device != nullptr ? device->GetCaps() : nullptr;
    return caps != nullptr ? caps->TextureFilterCaps : 0;
}

// True only when all the wanted bits are there: linear minification without linear magnification
// does not satisfy kLinearMinMag.
bool Has(uint32_t uCaps, uint32_t uBits)
{
    return (uCaps & uBits) == uBits;
}

constexpr uint32_t kLinearMinMag = D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFLINEAR;

void SetSamplerFilters(uint32_t uMag, uint32_t uMin, uint32_t uMip)
{
    SetDefaultSamplerState(D3DSAMP_MAGFILTER, uMag);
    SetDefaultSamplerState(D3DSAMP_MINFILTER, uMin);
    SetDefaultSamplerState(D3DSAMP_MIPFILTER, uMip);
}
} // namespace

bool InitRenderer(uint32_t uKind, platform::HWND hWnd, const SRendererRequest& request)
{
    // Until the render device has been created, this function must release the Direct3D object
    // itself on every failing path.
    CGrxDirect3D* d3d = CreateDirect3D(uKind);
    if (d3d == nullptr || !d3d->Init())
    {
        platform::LogLine("renderer: Direct3D cannot be created");
        if (d3d != nullptr)
            d3d->Release();
        return false;
    }
    // Zero and negative sizes both become 0; casting -1 directly would ask for 4294967295 pixels.
    const uint32_t width = request.iWidth > 0 ? static_cast<uint32_t>(request.iWidth) : 0;
    const uint32_t height = request.iHeight > 0 ? static_cast<uint32_t>(request.iHeight) : 0;
    const uint32_t bpp = request.iBpp > 0 ? static_cast<uint32_t>(request.iBpp) : 0;
    if (!d3d->ChooseSettings(request.bFullscreen, width, height, bpp, request.bVSync))
    {
        platform::LogLine("renderer: no display setting fits " + std::to_string(width) + "x" +
                          std::to_string(height) + " at " + std::to_string(bpp) + " bits" +
                          (request.bFullscreen ? " in full screen" : " in a window"));
        d3d->Release();
        return false;
    }
    if (!CreateRenderDevice(uKind, d3d, hWnd))
    {
        // A device whose creation failed stays registered without its Direct3D device; it goes at once.
        DestroyRenderDevice();
        d3d->Release();
        platform::LogLine("renderer: the render device cannot be created");
        return false;
    }
    IGrxDevice* device = GetGrxDevice();
    device->SetDialogBoxMode(true);
    d3d->Release(); // the device holds its own reference

    SRendererGlobals& globals = Globals();
    // These two values outlive a shutdown, so a repeated start has to put them back before the new
    // device is used.
    globals.bSoftware = false;
    globals.fAnisotropy = 1.0f;
    // Has to come before the filter choice at the end, because SetDefaultSamplerState does nothing
    // without presets. From here on a failure leaves the finished parts in the globals, where
    // ShutdownRenderer finds them.
    globals.pPresets = new (std::nothrow) CGrxStatePresets;
    if (globals.pPresets == nullptr || !globals.pPresets->BuildPresets())
    {
        platform::LogLine("renderer: the state presets cannot be made");
        return false;
    }
    if (!CreateWorldQuadBuffers() || !CreateScreenQuadBuffers())
    {
        platform::LogLine("renderer: the shared quad buffers cannot be made");
        return false;
    }
    globals.pDrawLists = new (std::nothrow) CGrxDrawLists;
    if (globals.pDrawLists == nullptr)
        return false;
    globals.pDrawLists->MakeCurrent();
    SetScreenScale(device->GetBackBufferWidth(), device->GetBackBufferHeight());
    if (!CreateBatchList())
    {
        platform::LogLine("renderer: the instanced-batch list cannot be made");
        return false;
    }

    const float afDirection[3] = {10.0f, -10.0f, 100.0f};
    const float afColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    SetMainLight(afDirection, afColour);
    // An incomplete table does not stop start-up. The failed entries stay in the table with a null
    // shader or declaration.
    if (!LoadShaderTable())
        platform::LogLine("renderer: the shader table is incomplete");

    // Direct3D 9 does not allow dynamic buffers in the managed pool, hence the default pool.
    globals.pSharedIndices = device->CreateIndexBuffer(1536, D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC,
                                                       D3DFMT_INDEX16, D3DPOOL_DEFAULT);
    if (globals.pSharedIndices == nullptr)
    {
        platform::LogLine("renderer: the shared index buffer cannot be made");
        return false;
    }
    // Devices without occlusion queries simply have no occlusion manager.
    CreateOcclusionManager();
    CreateModelLoader();

    // Tries the best filter first: anisotropic if either direction supports it, then linear with
    // linear mip levels, then linear with point mip levels, and point filtering as the last
    // resort.
    const uint32_t caps = FilterCaps();
    if ((caps & (D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MAGFANISOTROPIC)) != 0)
    {
        SetAnisotropyFactor(1.0f);
        SetTextureFilter(3);
    }
    else if (Has(caps, kLinearMinMag | D3DPTFILTERCAPS_MIPFLINEAR))
        SetTextureFilter(2);
    else if (Has(caps, kLinearMinMag | D3DPTFILTERCAPS_MIPFPOINT))
        SetTextureFilter(1);
    else
        SetTextureFilter(0);
    return true;
}

// Also cleans up after an InitRenderer that stopped half-way, since pointers not yet set are null
// and are skipped. Once the device is gone, a further call clears the camera stack and returns.
void ShutdownRenderer()
{
    // The stack's cameras are released even without a device: they hold nothing of it.
    ClearCameraStack();
    if (GetGrxDevice() == nullptr)
        return;
    SRendererGlobals& globals = Globals();
    DestroyOcclusionManager();
    // Runs before the releases below, so that the device and the queued items no longer refer to
    // objects about to go.
    RendererResetBindings();
    ReleaseModelLoader();
    ReleaseShaderTable();
    if (globals.pPresets != nullptr)
    {
        globals.pPresets->Destroy();
        delete globals.pPresets;
        globals.pPresets = nullptr;
    }
    DestroyBatchList();
    ReleaseWorldQuadBuffers();
    ReleaseScreenQuadBuffers();
    if (globals.pDrawLists != nullptr)
    {
        // Another set of lists may have been made current since; the current pointer is cleared
        // only if it would otherwise point to the deleted object.
        if (GetCurrentDrawLists() == globals.pDrawLists)
            ClearCurrentDrawLists();
        delete globals.pDrawLists;
        globals.pDrawLists = nullptr;
    }
    // The queue is a static object that lives until the program ends. Emptying it here releases
    // the shaders, declarations and state blocks of its buckets while the device still exists.
    GetRenderQueue().Destroy();
    GetTextureCache().ReleaseAll();
    if (globals.pSharedIndices != nullptr)
        globals.pSharedIndices->Release();
    // Nulled so that GetSharedIndexBuffer gives null after shutdown instead of a released buffer.
    globals.pSharedIndices = nullptr;
    ResetScreenScale();
    DestroyRenderDevice();
}

// Queue and draw lists are emptied even without a device; the buckets stay but are all enabled
// again. After this call a drawable has to bind its textures, streams and shader anew.
void RendererResetBindings()
{
    GetRenderQueue().ResetBuckets();
    if (CGrxDrawLists* lists = Globals().pDrawLists)
        lists->Clear();
    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr)
        return;
    for (uint32_t stage = 0; stage < 8; ++stage)
        device->SetTexture(0, stage);
    for (uint32_t stream = 0; stream < 8; ++stream)
        device->SetStreamSource(stream, nullptr, 0);
    device->SetIndices(nullptr);
    device->SetVertexShader(nullptr);
}

void SetModelLoadLevel(uint32_t uLevel)
{
    if (CGrxModelLoader* loader = GetModelLoader())
        loader->SetDecimationLevel(uLevel);
}

// The pointer leads into the table itself and is void once the table is released or loaded again.
// A valid index does not promise a shader: callers must expect null members.
const SGrxShaderEntry* GetShaderEntry(uint32_t uIndex)
{
    const std::vector<SGrxShaderEntry>& table = Globals().vShaders;
    if (uIndex >= table.size())
    {
        platform::LogLine("renderer: no shader-table entry " + std::to_string(uIndex));
        return nullptr;
    }
    return &table[uIndex];
}

bool LoadShaderTable()
{
    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr)
        return false;
    // Loading again must start from an empty table; otherwise the old references would be lost and
    // the new rows would begin at index 12.
    ReleaseShaderTable();
    std::vector<SGrxShaderEntry>& table = Globals().vShaders;
    table.reserve(kShaderTableSize);
    bool bComplete = true;
    for (uint32_t i = 0; i < kShaderTableSize; ++i)
    {
        const SShaderRow& row = kShaderRows[i];
        SGrxShaderEntry entry;
        entry.uVertexFormat = row.uFormat;
        if (row.pszFile != nullptr)
        {
            entry.pShader = device->LoadVertexShader(row.pszFile);
            if (entry.pShader == nullptr)
            {
                platform::LogLine(std::string("renderer: vertex shader \"") + row.pszFile + "\" not loaded");
                // A missing instancing shader is logged like the others but does not make the
                // table count as incomplete.
                if (i != kInstancingEntry)
                    bComplete = false;
            }
        }
        if (row.pDeclaration != nullptr)
        {
            entry.pDeclaration = device->CreateVertexDeclaration(row.pDeclaration);
            if (entry.pDeclaration == nullptr)
                bComplete = false;
        }
        // Added even when a part failed to load, because skipping it would shift the index of
        // every later entry.
        table.push_back(entry);
    }
    return bComplete;
}

void ReleaseShaderTable()
{
    for (SGrxShaderEntry& entry : Globals().vShaders)
        ReleaseEntry(entry);
    Globals().vShaders.clear();
}

// Reads the constant rows and not the loaded table, so it works without a device and before
// LoadShaderTable.
const D3DVERTEXELEMENT9* ShaderTableDeclaration(uint32_t uIndex)
{
    return uIndex < kShaderTableSize ? kShaderRows[uIndex].pDeclaration : nullptr;
}

const char* ShaderTableFile(uint32_t uIndex)
{
    return uIndex < kShaderTableSize ? kShaderRows[uIndex].pszFile : nullptr;
}

void SetMainLight(const float afDirection[3], const float afColour[4])
{
    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr)
        return;
    // Zero-initialised, so the light has no ambient or specular part.
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {afColour[0], afColour[1], afColour[2], afColour[3]};
    const float fLength = std::sqrt(afDirection[0] * afDirection[0] + afDirection[1] * afDirection[1] +
                                    afDirection[2] * afDirection[2]);
    // The direction is scaled to length 1. The start-up light (10, -10, 100) has a length of about
    // 101 and becomes roughly (0.099, -0.099, 0.990). A zero vector is not divided and leaves the
    // direction at zero.
    if (fLength > 0.0f)
        light.Direction = {afDirection[0] / fLength, afDirection[1] / fLength, afDirection[2] / fLength};
    device->SetLight(0, light);
    device->LightEnable(0, true);
}

void SetSoftwareVertexProcessingCached(bool bOn)
{
    SRendererGlobals& globals = Globals();
    // Buckets ask for a mode on every Begin that needs it; comparing with the remembered mode
    // avoids needless switches and the unbinding below.
    if (globals.bSoftware == bOn)
        return;
    globals.bSoftware = bOn;
    IGrxDevice* device = GetGrxDevice();
    if (device == nullptr)
        return;
    // Streams 0 to 2 and the indices are unbound before the mode changes, so a caller must bind
    // its buffers after this call. The render queue does so, as its Bind follows the bucket's
    // Begin.
    for (uint32_t stream = 0; stream < 3; ++stream)
        device->SetStreamSource(stream, nullptr, 0);
    device->SetIndices(nullptr);
    device->SetSoftwareVertexProcessing(bOn);
}

bool HasVertexShaders()
{
    IGrxDevice* device = GetGrxDevice();
    const D3DCAPS9* caps = device != nullptr ? device->GetCaps() : nullptr;
    // Direct3D 9 writes vertex shader versions as 0xFFFE, then a major and a minor byte. Version
    // 0.0 is 0xFFFE0000 and fails; 1.1 is 0xFFFE0101 and passes.
    return caps != nullptr && caps->VertexShaderVersion > 0xFFFE00FFu;
}

bool HasPixelShaders()
{
    IGrxDevice* device = GetGrxDevice();
    const D3DCAPS9* caps = device != nullptr ? device->GetCaps() : nullptr;
    // Pixel shader versions use the prefix 0xFFFF, so this asks for version 1.1 or higher.
    return caps != nullptr && caps->PixelShaderVersion >= 0xFFFF0101u;
}

// Kind 3 needs three blend stages and three textures at once, kind 4 needs two of both. Any other
// kind gives true, even without a device. A card with eight stages but two simultaneous textures
// passes kind 4 and fails kind 3.
bool CanBlendTextures(uint32_t uKind)
{
    uint32_t uNeeded = 0;
    if (uKind == 3)
        uNeeded = 3;
    else if (uKind == 4)
        uNeeded = 2;
    else
        return true;
    IGrxDevice* device = GetGrxDevice();
    const D3DCAPS9* caps = device != nullptr ? device->GetCaps() : nullptr;
    return caps != nullptr && caps->MaxTextureBlendStages >= uNeeded &&
           caps->MaxSimultaneousTextures >= uNeeded;
}

bool SupportsTextureFilter(uint32_t uLevel)
{
    IGrxDevice* device = GetGrxDevice();
    const D3DCAPS9* caps = device != nullptr ? device->GetCaps() : nullptr;
    return caps != nullptr && GrxSupportsTextureFilter(*caps, uLevel);
}

void SetTextureFilter(uint32_t uLevel)
{
    const uint32_t caps = FilterCaps();
    // Levels 1 to 3 change nothing if the device lacks what they need, and so does a level above
    // 3; the earlier filters then stay. Level 0 always sets all three filters and uses
    // D3DTEXF_NONE where point filtering is missing.
    switch (uLevel)
    {
    case 0:
        SetSamplerFilters((caps & D3DPTFILTERCAPS_MAGFPOINT) != 0 ? D3DTEXF_POINT : D3DTEXF_NONE,
                          (caps & D3DPTFILTERCAPS_MINFPOINT) != 0 ? D3DTEXF_POINT : D3DTEXF_NONE,
                          (caps & D3DPTFILTERCAPS_MIPFPOINT) != 0 ? D3DTEXF_POINT : D3DTEXF_NONE);
        break;
    case 1:
        if (Has(caps, kLinearMinMag | D3DPTFILTERCAPS_MIPFPOINT))
            SetSamplerFilters(D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_POINT);
        break;
    case 2:
        if (Has(caps, kLinearMinMag | D3DPTFILTERCAPS_MIPFLINEAR))
            SetSamplerFilters(D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_LINEAR);
        break;
    case 3:
    {
        IGrxDevice* device = GetGrxDevice();
        const D3DCAPS9* pCaps = device != nullptr ? device->GetCaps() : nullptr;
        const bool bMag = (caps & D3DPTFILTERCAPS_MAGFANISOTROPIC) != 0;
        const bool bMin = (caps & D3DPTFILTERCAPS_MINFANISOTROPIC) != 0;
        // One anisotropic direction is enough to go on, but a maximum of 1 would mean no
        // anisotropy at all.
        if (pCaps == nullptr || (!bMag && !bMin) || pCaps->MaxAnisotropy <= 1)
            break;
        // Maps the factor 0 to 1 onto 1 to the device maximum. With a maximum of 16, factor 0.5
        // gives 7.5, which rounds to 8 and yields 9; factor 0 yields 1 and factor 1 yields 16.
        const float fSteps = Globals().fAnisotropy * static_cast<float>(pCaps->MaxAnisotropy - 1);
        SetDefaultMaxAnisotropy(static_cast<uint32_t>(std::lround(fSteps)) + 1);
        // Each direction is switched only if supported; the other one and the mip filter keep
        // their present defaults.
        if (bMag)
            SetDefaultSamplerState(D3DSAMP_MAGFILTER, D3DTEXF_ANISOTROPIC);
        if (bMin)
            SetDefaultSamplerState(D3DSAMP_MINFILTER, D3DTEXF_ANISOTROPIC);
        break;
    }
    default:
        break;
    }
}

// Limits the factor to 0 to 1 and stores it. It reaches the samplers with the next
// SetTextureFilter(3).
void SetAnisotropyFactor(float fFactor)
{
    Globals().fAnisotropy = fFactor < 0.0f ? 0.0f : fFactor > 1.0f ? 1.0f : fFactor;
}

float GetAnisotropyFactor()
{
    return Globals().fAnisotropy;
}

// Changes the default in the presets for samplers 0 to 2. Without presets the value is dropped and
// not remembered for later.
void SetDefaultSamplerState(uint32_t uState, uint32_t uValue)
{
    CGrxStatePresets* presets = Globals().pPresets;
    if (presets == nullptr)
        return;
    for (uint32_t sampler = 0; sampler < 3; ++sampler)
        presets->SetDefaultState(CGrxSamplerStateEntry(sampler, uState, uValue));
}

void SetDefaultMaxAnisotropy(uint32_t uValue)
{
    SetDefaultSamplerState(D3DSAMP_MAXANISOTROPY, uValue);
}

const std::vector<CGrxDirect3D::SResolution>* GetResolutionListOfDevice()
{
    IGrxDevice* device = GetGrxDevice();
    return device != nullptr ? device->GetResolutionList() : nullptr;
}

const CGrxDirect3D::SDisplayMode* GetDisplayModeOfDevice()
{
    IGrxDevice* device = GetGrxDevice();
    return device != nullptr ? device->GetDisplayMode() : nullptr;
}

// Null before InitRenderer has built the presets and again after ShutdownRenderer, so the pointer
// should not be kept across a restart.
CGrxStatePresets* GetStatePresets()
{
    return Globals().pPresets;
}

CGrxDrawLists* GetMainDrawLists()
{
    return Globals().pDrawLists;
}

// No reference is added for the caller, who must take one before holding on to the buffer.
CGrxIndexBuffer* GetSharedIndexBuffer()
{
    return Globals().pSharedIndices;
}

// This is the vertex buffer of the world quads, made and released together with them and not kept
// in the globals here.
CGrxVertexBuffer* GetSharedVertexBuffer()
{
    return GetWorldQuadVertices();
}
