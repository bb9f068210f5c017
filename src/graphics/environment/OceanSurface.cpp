// The sea surface: creation from its parameters, the grid filled from the wave field, the tile tree culled
// against the camera, both drawing paths, the height queries and the overlay strips.
#include "graphics/environment/OceanSurface.h"

#include "core/files/PackName.h"
#include "core/math/Frustum.h"
#include "core/math/Matrix4.h"
#include "graphics/environment/OceanStrip.h"
#include "graphics/environment/OceanWaves.h"
#include "graphics/scene/GrxScene.h"
#include "platform/Log.h"
#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/PixelFormat.h"
#include "render/Renderer.h"
#include "render/StateBlock.h"
#include "render/TextureCache.h"
#include "render/debug/DebugDraw.h"
#include "render/device/GrxDevice.h"
#include "render/device/GrxResources.h"
#include "render/frame/GrxWorld.h"
#include "render/scene/GrxCamera.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <new>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Draws an animated sea and answers where its surface lies. One grid, a single tile in unit
// coordinates, is refilled from the wave field for every drawing and drawn once per visible tile,
// with only the tile's corner changing between draws; a quadtree of flat boxes finds those tiles.
// A second wave field, made on the first simulation step, serves height queries, and the drawn
// field follows its clock. Overlay strips are owned here, take their waves from the drawn field
// and are drawn after the water. The waves must have been stepped before anything reads them, so
// building ends with the field at time zero.
constexpr uint32_t kGridFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
constexpr uint32_t kStripFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;
// 24000 bytes at 24 bytes a vertex hold 1000 vertices, which is COceanStrip::kMaxVertices, so the
// largest strip just fits.
constexpr uint32_t kStripBufferBytes = 24000;
// Added to the height of reflection vertices that follow the waves; decals do not get it.
constexpr float kReflectionLift = 150.0f;
// Indexed by tree depth modulo 10. At 1024 tiles a side the depths run from 0 to 10, so the leaves
// then reuse the root's colour.
constexpr uint32_t kDebugColours[10] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFFFF00FFu,
                                        0xFF00FFFFu, 0xFFFFFFFFu, 0xFF808080u, 0xFFFF8000u, 0xFF8000FFu};

// The member order is dictated by kStripFvf: position, diffuse colour, then one pair of texture
// coordinates. Direct3D reads the buffer by that layout, so the two must change together.
struct SStripVertex
{
    float x, y, z;
    uint32_t uColour;
    float u, v;
};
static_assert(sizeof(SStripVertex) == 24);

// Rounds towards minus infinity, so the pattern repeats evenly across zero: -0.25 gives 0.75, not
// 0.25.
float Fraction(float f)
{
    return f - std::floor(f);
}

uint32_t GridCell(float f)
{
    const float cell = std::floor(Fraction(f) * static_cast<float>(kOceanGrid));
    // Non-finite coordinates read cell 0 rather than an index past the grid.
    if (!(cell >= 0.0f))
        return 0;
    // A tiny negative coordinate can round up to a fraction of exactly 1.0, which would give the
    // cell kOceanGrid; the remainder brings it back to 0.
    return static_cast<uint32_t>(cell) % kOceanGrid;
}

// The limits are symmetric, so 1.0 gives 127 and -1.0 gives -127, and -128 does not occur. The
// cast cuts towards zero: 0.5 gives 63.
int8_t SignedByte(float f)
{
    return static_cast<int8_t>(std::clamp(f * 127.5f, -127.0f, 127.0f));
}

// A register is four floats, so register 12 starts at float 48. This fills only the local copy;
// the caller still has to send it to the device.
void SetRegister(float* pConstants, uint32_t uRegister, float x, float y, float z, float w)
{
    float* p = pConstants + uRegister * 4;
    p[0] = x;
    p[1] = y;
    p[2] = z;
    p[3] = w;
}

// Gives null for null and for an object of another class, so the draw hook passes over an ocean
// that is not of this kind.
COceanSurface* AsSurface(CRefCounted* pObject)
{
    return dynamic_cast<COceanSurface*>(pObject);
}

// Index 0 stands for no texture here and in ReleaseTexture.
uint32_t LoadNamedTexture(const std::string& name)
{
    return name.empty() ? 0 : GetTextureCache().Load(name.c_str());
}

// The index is cleared through the reference, so a second call does nothing.
void ReleaseTexture(uint32_t& uTexture)
{
    if (uTexture != 0)
        GetTextureCache().Release(uTexture);
    uTexture = 0;
}

// Works on the caller's own pointer and leaves it null. Build relies on that when it gives up the
// pixel shader, because the destructor releases the same member again.
template <typename T> void ReleaseObject(T*& pObject)
{
    if (pObject != nullptr)
        pObject->Release();
    pObject = nullptr;
}

// Takes the subtree without any frustum test; Walk calls it once the tile is known to be inside or
// cannot be divided further.
void AddLeaves(const COceanTile& tile, std::vector<const COceanTile*>& out)
{
    if (tile.m_vChildren.empty())
    {
        out.push_back(&tile);
        return;
    }
    for (const auto& child : tile.m_vChildren)
        AddLeaves(*child, out);
}

// Gives the tile its bounding sphere and divides it into four until no levels are left, so all
// leaves lie at the same depth and number 4 to the power of the levels. The boxes have no height,
// so culling works on the calm water plane. A tile of 11000 x 11000 gets a radius of about 7778,
// half its diagonal.
void Split(COceanTile& tile, uint32_t uLevelsLeft)
{
    const CAABB& box = tile.m_box;
    const TVector3 mid{(box.m_vMin.x + box.m_vMax.x) * 0.5f, 0.0f, (box.m_vMin.z + box.m_vMax.z) * 0.5f};
    tile.m_sphere.centre = mid;
    const float hx = (box.m_vMax.x - box.m_vMin.x) * 0.5f, hz = (box.m_vMax.z - box.m_vMin.z) * 0.5f;
    tile.m_sphere.radius = std::sqrt(hx * hx + hz * hz);
    if (uLevelsLeft == 0)
        return;
    for (int q = 0; q < 4; ++q)
    {
        // Bit 0 of q picks the upper half in x and bit 1 the upper half in z: child 1 is high in x
        // and low in z.
        auto child = std::make_unique<COceanTile>();
        child->m_box.m_vMin = {(q & 1) != 0 ? mid.x : box.m_vMin.x, 0.0f,
                               (q & 2) != 0 ? mid.z : box.m_vMin.z};
        child->m_box.m_vMax = {(q & 1) != 0 ? box.m_vMax.x : mid.x, 0.0f,
                               (q & 2) != 0 ? box.m_vMax.z : mid.z};
        Split(*child, uLevelsLeft - 1);
        tile.m_vChildren.push_back(std::move(child));
    }
}

// Culls from the root down, with the cheaper sphere test first. A result of 0 is taken as wholly
// inside and ends the testing for that subtree; any other result that is not outside means the
// tile crosses the frustum's border.
void Walk(const COceanTile& tile, const Frustum& frustum, uint32_t uDepth, bool bDebug,
          std::vector<const COceanTile*>& out)
{
    const uint32_t sphere = frustum.ClassifySphere(tile.m_sphere);
    if (sphere == kFrustumOutside)
        return;
    if (sphere == 0)
    {
        if (bDebug)
            DebugDrawBox(tile.m_box.m_vMin, tile.m_box.m_vMax, kDebugColours[uDepth % 10]);
        AddLeaves(tile, out);
        return;
    }
    // The sphere reaches past the tile's corners, so the box can still prove a tile to be outside
    // or inside when the sphere could not.
    const uint32_t box = frustum.ClassifyAABB(tile.m_box);
    if (box == kFrustumOutside)
        return;
    if (bDebug)
        DebugDrawBox(tile.m_box.m_vMin, tile.m_box.m_vMax, kDebugColours[uDepth % 10]);
    // A leaf on the border has no children to try and is taken whole.
    if (box != 0 && !tile.m_vChildren.empty())
    {
        for (const auto& child : tile.m_vChildren)
            Walk(*child, frustum, uDepth + 1, bDebug, out);
        return;
    }
    AddLeaves(tile, out);
}
// The drawn field and the step field both come from here with the same seed and parameters, so
// that they describe the same sea. A difference between the two would part the visible waves from
// the heights that GetHeight reports.
std::unique_ptr<COceanWaves> MakeWaves(const SOceanParams& params)
{
    auto pWaves = std::make_unique<COceanWaves>();
    pWaves->Setup(kOceanDefaultSeed, params.fWindAngle, params.fWindSpeed, params.fAmplitude, params.fExponent,
                  params.fChoppiness, params.fSmallWaves);
    return pWaves;
}
} // namespace

// Takes the struct's own member defaults, which go through the same checks as parameters that were
// read.
COceanSurface* COceanSurface::Create()
{
    return Create(SOceanParams{});
}

// Bad parameters are turned down before anything is allocated, since Build divides by the grid
// size less one and shifts by a level count taken from the tiles. A failed Build leaves a partly
// filled object, which is given up through its reference count and cleaned by the destructor.
COceanSurface* COceanSurface::Create(const SOceanParams& params, bool bAllowPixelShader)
{
    const std::string why = CheckOceanParams(params);
    if (!why.empty())
    {
        platform::LogLine("ocean: not created: " + why);
        return nullptr;
    }
    auto* pSurface = new (std::nothrow) COceanSurface;
    if (pSurface == nullptr)
        return nullptr;
    if (!pSurface->Build(params, bAllowPixelShader))
    {
        pSurface->Release();
        return nullptr;
    }
    return pSurface;
}

// Acquires everything the surface needs and returns false at the first thing it cannot do without:
// the device, the grid's buffers or the strip buffer. A pixel shader or normal map that cannot be
// made is no failure; it only changes the drawing path. Nothing is undone here on failure, as the
// destructor releases whatever was acquired.
bool COceanSurface::Build(const SOceanParams& params, bool bAllowPixelShader)
{
    IGrxDevice* pDevice = GetGrxDevice();
    const D3DCAPS9* pCaps = pDevice != nullptr ? pDevice->GetCaps() : nullptr;
    if (pCaps == nullptr)
    {
        platform::LogLine("ocean: not created: no render device");
        return false;
    }
    m_params = params;
    // Without hardware transform the vertices are processed in software, and Direct3D wants the
    // buffers for that created with the matching usage flag.
    m_bHardwareVertices = (pCaps->DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    m_bPixelShader = bAllowPixelShader && HasPixelShaders();
    m_fTimeMs = 0.0f;
    const uint32_t n = params.uGridSize;
    // The vertices of a tile span 0 to 1, so 64 of them lie 1/63 apart.
    m_fSpacing = 1.0f / static_cast<float>(n - 1);

    const uint32_t usage =
        D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY | (m_bHardwareVertices ? 0u : D3DUSAGE_SOFTWAREPROCESSING);
    // The buffer is rewritten for every drawing, hence dynamic; Direct3D 9 does not allow dynamic
    // buffers in the managed pool.
    m_pVertices = pDevice->CreateVertexBuffer(n * n, sizeof(SOceanVertex), usage, kGridFvf, D3DPOOL_DEFAULT);
    // A grid of 64 x 64 needs 63 x 64 x 2 + 62 x 2 = 8188 indices. They do not depend on the
    // waves, so they are written once.
    m_uIndexCount = GridStripIndexCount(n, n);
    m_pIndices =
        pDevice->CreateIndexBuffer(m_uIndexCount, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED);
    auto* pIndices =
        m_pIndices != nullptr ? static_cast<uint16_t*>(m_pIndices->Lock(0, 0, m_uIndexCount)) : nullptr;
    if (m_pVertices == nullptr || pIndices == nullptr)
    {
        platform::LogLine("ocean: not created: the grid's buffers cannot be made");
        return false;
    }
    WriteGridStrip(pIndices, n, n);
    m_pIndices->Unlock();

    if (m_bPixelShader)
    {
        m_pPixelShader = pDevice->LoadPixelShader(kPixelShaderFile);
        // The format holds signed bytes, as SignedByte writes them, and the map has a single level
        // because it is rewritten whenever the waves move.
        m_uNormalMap = m_pPixelShader != nullptr
                           ? GetTextureCache().Create(params.uNormalSize, params.uNormalSize, 1,
                                                      D3DFMT_Q8W8V8U8, D3DPOOL_MANAGED)
                           : 0;
        if (m_uNormalMap == 0)
        {
            // The fixed-function path draws the same sea without them.
            platform::LogLine("ocean: the pixel-shader path cannot start; the fixed-function path draws");
            ReleaseObject(m_pPixelShader);
            m_bPixelShader = false;
        }
        else
            m_uPixelTexture = LoadNamedTexture(params.sPixelTexture);
    }
    // Tested again and not joined to the branch above as an else, because that branch may just
    // have cleared the flag; the fallback path then still gets its texture.
    if (!m_bPixelShader)
        m_uFixedTexture = LoadNamedTexture(params.sFixedTexture);
    m_uReflectionTexture = GetTextureCache().Load(kReflectionTexture);
    BuildStates();

    // Stepping to time zero fills the field before the first drawing or height query. The normal
    // map reads the slopes, so it comes after the step.
    m_pWaves = MakeWaves(params);
    m_pWaves->Step(0.0f);
    if (m_bPixelShader)
        RebuildNormalMap();
    BuildTiles();

    m_pStripVertices = pDevice->CreateVertexBuffer(kStripBufferBytes / sizeof(SStripVertex),
                                                   sizeof(SStripVertex), usage, kStripFvf, D3DPOOL_DEFAULT);
    if (m_pStripVertices == nullptr)
    {
        platform::LogLine("ocean: not created: the strip buffer cannot be made");
        return false;
    }
    return true;
}

// The strips belong to the surface, so pointers handed out by AddDecal and AddReflection end with
// it. The helpers skip null pointers and zero indices, which lets this run after a Build that
// stopped halfway.
COceanSurface::~COceanSurface()
{
    for (COceanStrip* pStrip : m_vDecals)
        delete pStrip;
    for (COceanStrip* pStrip : m_vReflections)
        delete pStrip;
    ReleaseObject(m_pVertices);
    ReleaseObject(m_pIndices);
    ReleaseObject(m_pStripVertices);
    ReleaseObject(m_pPixelStates);
    ReleaseObject(m_pFixedStates);
    ReleaseObject(m_pDecalStates);
    ReleaseObject(m_pReflectionStates);
    ReleaseObject(m_pPixelShader);
    ReleaseTexture(m_uNormalMap);
    ReleaseTexture(m_uPixelTexture);
    ReleaseTexture(m_uFixedTexture);
    ReleaseTexture(m_uReflectionTexture);
}

// Prepares one block of device states for each kind of drawing, so that a pass only has to push
// its block and pop it again. What changes from strip to strip, such as the texture factor, is set
// between the two.
void COceanSurface::BuildStates()
{
    const auto seaStates = [](CGrxStateBlock& block)
    {
        block.SetRender(D3DRS_LIGHTING, 0);
        // Removes counter-clockwise triangles; WriteGridStrip winds its triangles clockwise as
        // seen from above, so the sea shows its upper side.
        block.SetRender(D3DRS_CULLMODE, D3DCULL_CCW);
        block.SetRender(D3DRS_DITHERENABLE, 1);
        block.SetRender(D3DRS_SPECULARENABLE, 0);
        block.SetRender(D3DRS_LOCALVIEWER, 0);
        block.SetRender(D3DRS_CLIPPING, 1);
        block.SetRender(D3DRS_ZENABLE, 1);
        block.SetRender(D3DRS_ZWRITEENABLE, 1);
    };
    m_pPixelStates = new CGrxStateBlock(20);
    seaStates(*m_pPixelStates);
    m_pPixelStates->SetRender(D3DRS_ALPHABLENDENABLE, 0);
    m_pPixelStates->SetRender(D3DRS_DEPTHBIAS, 0);
    // The normal map has one level only, so there is nothing to filter between levels. It is
    // wrapped because its pattern repeats over the sea.
    m_pPixelStates->SetSampler(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
    m_pPixelStates->SetSampler(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    m_pPixelStates->SetSampler(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    m_pPixelStates->SetSampler(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    m_pPixelStates->SetSampler(0, D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP);
    // Stage 3 carries the environment texture, which DrawSea binds there; it is clamped so that
    // its edges do not bleed into each other.
    m_pPixelStates->SetSampler(3, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    m_pPixelStates->SetSampler(3, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    m_pPixelStates->SetSampler(3, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    m_pPixelStates->SetSampler(3, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    m_pPixelStates->SetSampler(3, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    m_pPixelStates->SetSampler(3, D3DSAMP_ADDRESSW, D3DTADDRESS_CLAMP);

    m_pFixedStates = new CGrxStateBlock(16);
    seaStates(*m_pFixedStates);
    m_pFixedStates->SetSampler(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    m_pFixedStates->SetSampler(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    m_pFixedStates->SetSampler(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
    // The fixed path adds the vertex colour to the texture and takes its alpha from the vertex
    // alone.
    m_pFixedStates->SetTextureStage(0, D3DTSS_COLOROP, D3DTOP_ADD);
    m_pFixedStates->SetTextureStage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_pFixedStates->SetTextureStage(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_pFixedStates->SetTextureStage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    m_pFixedStates->SetTextureStage(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    m_pFixedStates->SetTextureStage(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_pFixedStates->SetTextureStage(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);

    // Shared by decals and reflections, which differ in the side they cull.
    const auto overlayStates = [](CGrxStateBlock& block, uint32_t uCull)
    {
        block.SetRender(D3DRS_LIGHTING, 0);
        block.SetRender(D3DRS_CULLMODE, uCull);
        block.SetRender(D3DRS_ZENABLE, 1);
        // An overlay passes the depth test whatever the water behind it holds, so a wave that
        // rises above a coarse strip cannot cut holes in it. The order of drawing decides what
        // shows, so the sea has to come first.
        block.SetRender(D3DRS_ZFUNC, D3DCMP_ALWAYS);
        block.SetRender(D3DRS_ZWRITEENABLE, 1);
        block.SetRender(D3DRS_ALPHABLENDENABLE, 1);
        block.SetRender(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        block.SetRender(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    };
    m_pDecalStates = new CGrxStateBlock(20);
    overlayStates(*m_pDecalStates, D3DCULL_CW);
    m_pDecalStates->SetTextureStage(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_pDecalStates->SetTextureStage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_pDecalStates->SetTextureStage(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_pDecalStates->SetTextureStage(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_pDecalStates->SetTextureStage(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_pDecalStates->SetTextureStage(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    // Stage 0 combines picture and vertex colour, and stage 1 multiplies the result by the texture
    // factor, which DrawDecals sets to the strip's packed colour.
    m_pDecalStates->SetTextureStage(1, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_pDecalStates->SetTextureStage(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    m_pDecalStates->SetTextureStage(1, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    m_pDecalStates->SetTextureStage(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_pDecalStates->SetTextureStage(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
    m_pDecalStates->SetTextureStage(1, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
    m_pDecalStates->SetTextureStage(2, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_pDecalStates->SetTextureStage(2, D3DTSS_ALPHAOP, D3DTOP_DISABLE);

    m_pReflectionStates = new CGrxStateBlock(16);
    overlayStates(*m_pReflectionStates, D3DCULL_CCW);
    // Clamping keeps the picture from repeating at the strip's border.
    m_pReflectionStates->SetSampler(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    m_pReflectionStates->SetSampler(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    m_pReflectionStates->SetTextureStage(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_pReflectionStates->SetTextureStage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    // Reflection vertices have normals but no colour, so the tint comes from the texture factor
    // already in stage 0.
    m_pReflectionStates->SetTextureStage(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    m_pReflectionStates->SetTextureStage(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_pReflectionStates->SetTextureStage(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_pReflectionStates->SetTextureStage(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
    m_pReflectionStates->SetTextureStage(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    m_pReflectionStates->SetTextureStage(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
}

// Rounds the larger tile count up to a power of two so that halving ends exactly at single tiles.
// 16 tiles give 4 levels and a side of 16; 20 give 5 levels and a side of 32; 1 gives no levels
// and a lone root. The square is centred on the area: with the defaults x runs from 50000 - 88000
// = -38000 to 138000.
void COceanSurface::BuildTiles()
{
    const uint32_t most = std::max(m_params.uTilesX, m_params.uTilesZ);
    const uint32_t levels = static_cast<uint32_t>(std::bit_width(most - 1));
    const float side = static_cast<float>(1u << levels);
    const float cx = m_params.fAreaWidth * 0.5f, cz = m_params.fAreaDepth * 0.5f;
    const float hx = side * 0.5f * m_params.fTileSizeX, hz = side * 0.5f * m_params.fTileSizeZ;
    m_pRoot = std::make_unique<COceanTile>();
    m_pRoot->m_box.m_vMin = {cx - hx, 0.0f, cz - hz};
    m_pRoot->m_box.m_vMax = {cx + hx, 0.0f, cz + hz};
    Split(*m_pRoot, levels);
}

// A time that is not finite is dropped, because once added it would stay in the running total for
// good.
void COceanSurface::Update(float fMilliseconds)
{
    if (!std::isfinite(fMilliseconds))
        return;
    StepDrawnWaves(m_fTimeMs + fMilliseconds);
}

// Milliseconds become seconds and are then scaled: with a time scale of 0.1875, 1000 ms move the
// waves by 0.1875. The normal map is made from the slopes of this step and would lag behind if it
// were not rebuilt here.
void COceanSurface::StepDrawnWaves(float fTimeMs)
{
    m_fTimeMs = fTimeMs;
    m_pWaves->Step(m_fTimeMs * 0.001f * m_params.fTimeScale);
    if (m_bPixelShader)
        RebuildNormalMap();
}

// Moves the simulation's own wave field on by one fixed step. The field is made on the first call,
// and from then on GetHeight reads it in place of the drawn one. Negative and non-finite steps are
// ignored, so its clock does not run backwards.
void COceanSurface::AdvanceStep(float fStepMs)
{
    if (!std::isfinite(fStepMs) || fStepMs < 0.0f)
        return;
    if (m_pStepWaves == nullptr)
        m_pStepWaves = MakeWaves(m_params);
    m_fStepMs = fStepMs;
    // The total is kept in double: above 16777216 ms, some 4.7 hours, a float can no longer tell
    // single milliseconds apart.
    m_dStepTimeMs += static_cast<double>(fStepMs);
    m_pStepWaves->StepHeights(
        static_cast<float>(m_dStepTimeMs * 0.001 * static_cast<double>(m_params.fTimeScale)));
}

// Sets the drawn waves between the last step and one step beyond it. With the step clock at 100
// ms, a step of 50 ms and a share of 0.5, they are drawn at 125 ms. Before the first AdvanceStep
// this does nothing, which leaves the time to Update; afterwards it replaces whatever time Update
// has set.
void COceanSurface::FollowStep(float fFraction)
{
    if (m_pStepWaves == nullptr || !std::isfinite(fFraction))
        return;
    const float fTimeMs =
        static_cast<float>(m_dStepTimeMs) + std::clamp(fFraction, 0.0f, 1.0f) * m_fStepMs;
    // Frames drawn between two steps at the same share show the same waves: no transform for them.
    if (fTimeMs != m_fTimeMs)
        StepDrawnWaves(fTimeMs);
}

// Turns the slopes into unit normals, one texel per wave cell. If the texture cannot be locked,
// the previous map stays in use.
void COceanSurface::RebuildNormalMap()
{
    CGrxBaseTexture* pTexture = GetTextureCache().GetTexture(m_uNormalMap);
    D3DLOCKED_RECT locked{};
    if (pTexture == nullptr || !pTexture->LockRect(0, nullptr, &locked, 0) || locked.pBits == nullptr)
        return;
    const SOceanComplex* pSlopes = m_pWaves->Slopes();
    const uint32_t size = m_params.uNormalSize;
    for (uint32_t i = 0; i < size; ++i)
    {
        // Rows are a pitch apart, which may be more than four bytes times the width.
        auto* pRow = static_cast<int8_t*>(locked.pBits) + static_cast<size_t>(i) * locked.Pitch;
        for (uint32_t j = 0; j < size; ++j)
        {
            // The remainders repeat the wave grid when the map is larger than it; a smaller map
            // takes only the first cells.
            const SOceanComplex& s = pSlopes[(i % kOceanGrid) * kOceanGrid + j % kOceanGrid];
            // The normal is (slope x, 64, slope z), and 4096 is 64 squared. Flat water gives 1/64,
            // so the upward part becomes 1.0 and is stored as 127. The constant also keeps the
            // root above zero.
            const float inverse = 1.0f / std::sqrt(s.re * s.re + s.im * s.im + 4096.0f);
            int8_t* p = pRow + j * 4;
            // The bytes are U, V, W and Q from the lowest address up; the upward part goes to V
            // and Q is unused.
            p[0] = SignedByte(s.re * inverse);
            p[1] = SignedByte(64.0f * inverse);
            p[2] = SignedByte(s.im * inverse);
            p[3] = 0;
        }
    }
    pTexture->UnlockRect(0);
}

// Switches the water alone; decals and reflections have flags of their own and are still drawn.
void COceanSurface::Enable(bool bOn)
{
    m_uFlags = bOn ? (m_uFlags | kOceanDrawSea) : (m_uFlags & ~kOceanDrawSea);
}

// Finds the wave cell under a point in the surface's units. Both coordinates are counted in tiles
// from the middle of the area and wrapped; z selects the row and x the column, as in FillGrid. The
// cell below is taken without blending, so results change in small jumps: a point half a tile from
// the middle in x reads column kOceanGrid / 2.
uint32_t COceanSurface::Cell(float x, float z) const
{
    const float u = (z - m_params.fAreaDepth * 0.5f) / m_params.fTileSizeZ;
    const float v = (x - m_params.fAreaWidth * 0.5f) / m_params.fTileSizeX;
    return GridCell(u) * kOceanGrid + GridCell(v);
}

// The same shift FillGrid gives a vertex, but scaled to the surface's units, so that overlays move
// with the water. The height's sign is turned in both places and must stay alike.
TVector3 COceanSurface::GetDisplacement(float x, float z) const
{
    const uint32_t cell = Cell(x, z);
    const SOceanComplex& d = m_pWaves->Displacements()[cell];
    const float lambda = m_params.fChoppiness;
    return {lambda * d.re * m_params.fTileSizeX, -m_pWaves->Heights()[cell].re * m_params.fHeightScale,
            lambda * d.im * m_params.fTileSizeZ};
}

// The normal is not of unit length; its upward part is the fixed 64 that the grid and the normal
// map also use.
TVector3 COceanSurface::GetDisplacementAndNormal(float x, float z, TVector3& normal) const
{
    const SOceanComplex& s = m_pWaves->Slopes()[Cell(x, z)];
    normal = {s.re, 64.0f, s.im};
    return GetDisplacement(x, z);
}

// Takes coordinates a hundred times coarser than Cell does: x = 500 is the middle of an area
// 100000 wide. The result is the field's own height, not multiplied by fHeightScale. Once steps
// are taken it depends on them alone, so the frame rate does not influence it.
float COceanSurface::GetHeight(float x, float z)
{
    const COceanWaves& waves = m_pStepWaves != nullptr ? *m_pStepWaves : *m_pWaves;
    return -waves.Heights()[Cell(x * 100.0f, z * 100.0f)].re;
}

// Writes n x n vertices of a tile that spans 0 to 1 in x and z; scale and place come from the
// shader constants. Because all tiles share these vertices, opposite edges must carry identical
// waves, which is why the last row and column are copies and not samples of their own.
void COceanSurface::FillGrid(SOceanVertex* pOut)
{
    const uint32_t n = m_params.uGridSize;
    const float lambda = m_params.fChoppiness;
    const SOceanComplex* pHeights = m_pWaves->Heights();
    const SOceanComplex* pSlopes = m_pWaves->Slopes();
    const SOceanComplex* pDisplacements = m_pWaves->Displacements();
    const float last = static_cast<float>(n - 1);
    m_vSeamRow.resize(n);
    for (uint32_t r = 0; r < n; ++r)
    {
        SOceanVertex* pRow = pOut + static_cast<size_t>(r) * n;
        if (r == n - 1)
        {
            // The last row is the first one a tile further on: neighbouring tiles meet without a crack.
            for (uint32_t c = 0; c < n; ++c)
            {
                pRow[c] = m_vSeamRow[c];
                pRow[c].z += 1.0f;
                pRow[c].v = 1.0f - static_cast<float>(r) / last;
            }
            break;
        }
        for (uint32_t c = 0; c + 1 < n; ++c)
        {
            // A grid finer than the wave field starts again at its first cell.
            const uint32_t m = (r % kOceanGrid) * kOceanGrid + c % kOceanGrid;
            SOceanVertex& v = pRow[c];
            v.x = lambda * pDisplacements[m].re + static_cast<float>(c) * m_fSpacing;
            v.y = -pHeights[m].re;
            v.z = lambda * pDisplacements[m].im + static_cast<float>(r) * m_fSpacing;
            v.nx = pSlopes[m].re;
            v.ny = 64.0f;
            v.nz = pSlopes[m].im;
            v.u = static_cast<float>(c) / last;
            v.v = 1.0f - static_cast<float>(r) / last;
        }
        // The last column repeats the first one tile further on in x, with u set to the right
        // edge.
        pRow[n - 1] = pRow[0];
        pRow[n - 1].x += 1.0f;
        pRow[n - 1].u = 1.0f;
        // Saved only after the last column is in place, since the closing row needs its corner
        // too.
        if (r == 0)
            std::copy(pRow, pRow + n, m_vSeamRow.begin());
    }
}

// The list holds plain pointers into the tile tree and is rebuilt for each drawing.
void COceanSurface::CollectVisibleTiles(const Frustum& frustum)
{
    m_vVisible.clear();
    Walk(*m_pRoot, frustum, 0, m_bDebugTiles, m_vVisible);
}

// Fills the local copy of the shader constants and sends it, apart from the tile corner. It needs
// a device and a current camera, which DrawSea has checked before calling.
void COceanSurface::LoadConstants()
{
    IGrxDevice* pDevice = GetGrxDevice();
    CGrxCameraNode* pCamera = GetCurrentCamera();
    float* c = m_afConstants;
    TMatrix4 viewProjection;
    // Transposed so that each register holds what the shader needs for one dot product; the 16
    // floats fill registers 0 to 3.
    MatrixTranspose(viewProjection, *pCamera->GetViewProjection());
    std::memcpy(c, viewProjection.m, sizeof(viewProjection.m));
    const TVector3* pEye = pCamera->GetWorldPosition();
    SetRegister(c, 4, pEye->x, pEye->y, pEye->z, 0.0f);
    SetRegister(c, 5, 0.0f, 0.5f, 1.0f, 2.0f);
    SetRegister(c, 10, m_params.afBumpScale[0], m_params.afBumpScale[1], 0.0f, 0.0f);
    SetRegister(c, 11, m_params.fTileSizeX, m_params.fHeightScale, m_params.fTileSizeZ, 1.0f);
    SetRegister(c, 13, 1e-05f, 0.0f, 0.0f, 0.0f);
    SetRegister(c, 14, 8.0f, 0.0f, 0.0f, 0.0f);
    // Direct3D keeps these float states as raw 32-bit values, so the bits are reinterpreted and
    // not converted.
    const float start = std::bit_cast<float>(pDevice->GetRenderState(D3DRS_FOGSTART));
    const float end = std::bit_cast<float>(pDevice->GetRenderState(D3DRS_FOGEND));
    // Linear fog is end / range - distance / range. A start of 1000 and an end of 5000 give 1.25
    // and 0.00025, so half the colour is left at 3000. The values 1 and 0 in the other branch give
    // 1 at any distance.
    const float range = end - start;
    // Fog planes that coincide (or were never set) leave the sea unfogged.
    if (std::isfinite(range) && range > 0.0f)
        SetRegister(c, 15, 4.0f, 0.25f, end / range, 1.0f / range);
    else
        SetRegister(c, 15, 4.0f, 0.25f, 1.0f, 0.0f);
    std::memcpy(c + 16 * 4, m_params.afLightColour, sizeof(m_params.afLightColour));
    std::memcpy(c + 17 * 4, m_params.afDeepColour, sizeof(m_params.afDeepColour));
    pDevice->SetVertexShaderConstantF(0, c, 6);
    // Registers 10 to 15 go in one call. Register 12 among them still holds an older tile corner,
    // which DrawSea replaces before each tile.
    pDevice->SetVertexShaderConstantF(10, c + 10 * 4, 6);
    // The two colours are used where the path does its shading: in pixel registers 0 and 1, or in
    // vertex registers 16 and 17.
    if (m_bPixelShader)
        pDevice->SetPixelShaderConstantF(0, c + 16 * 4, 2);
    else
        pDevice->SetVertexShaderConstantF(16, c + 16 * 4, 2);
}

// The water goes first because the overlays ignore the depth already there and would otherwise be
// covered by it. The reflections also write over the grid's vertex buffer, so the sea must be done
// with it.
void COceanSurface::Draw()
{
    if (m_pVertices == nullptr || m_pIndices == nullptr)
        return;
    if ((m_uFlags & kOceanDrawSea) != 0)
        DrawSea();
    if ((m_uFlags & kOceanDrawDecals) != 0 && !m_vDecals.empty())
        DrawDecals();
    if ((m_uFlags & kOceanDrawReflections) != 0 && !m_vReflections.empty())
        DrawReflections();
}

// Draws nothing when the device, the camera or the path's vertex shader is not there. Otherwise it
// binds, fills the grid once, draws each visible tile and takes its bindings off again.
void COceanSurface::DrawSea()
{
    IGrxDevice* pDevice = GetGrxDevice();
    CGrxCameraNode* pCamera = GetCurrentCamera();
    const SGrxShaderEntry* pShader = GetShaderEntry(m_bPixelShader ? kPixelPathShader : kFixedPathShader);
    if (pDevice == nullptr || pCamera == nullptr || pShader == nullptr || pShader->pShader == nullptr)
        return;
    // Stream and index bindings go when the processing mode changes: switch first.
    if (!m_bHardwareVertices)
        SetSoftwareVertexProcessingCached(true);
    pDevice->SetIndices(m_pIndices);
    pDevice->SetStreamSource(0, m_pVertices, 0);
    pDevice->SetFVF(kGridFvf);
    // In Direct3D 9 a vertex format and a declaration replace each other, so the later call wins
    // and the declaration has to follow SetFVF.
    if (pShader->pDeclaration != nullptr)
        pDevice->SetVertexDeclaration(pShader->pDeclaration);
    pDevice->SetVertexShader(pShader->pShader);
    CGrxStateBlock* pStates = m_bPixelShader ? m_pPixelStates : m_pFixedStates;
    pStates->Push();
    if (m_bPixelShader)
    {
        pDevice->SetPixelShader(m_pPixelShader);
        pDevice->SetTexture(m_uNormalMap, 0);
        pDevice->SetTexture(m_uPixelTexture, 3);
    }
    else
        pDevice->SetTexture(m_uFixedTexture, 0);
    LoadConstants();

    const uint32_t n = m_params.uGridSize;
    // Discarding hands out fresh memory, so the device can finish earlier draws from the old
    // contents. If the lock fails, the tiles are skipped but the states below are still restored.
    if (auto* pGrid = static_cast<SOceanVertex*>(m_pVertices->Lock(D3DLOCK_DISCARD, 0, n * n)))
    {
        FillGrid(pGrid);
        m_pVertices->Unlock();
        CollectVisibleTiles(*pCamera->GetFrustum());
        for (const COceanTile* pTile : m_vVisible)
        {
            // The corner is all that differs between tiles; the shader moves the shared grid
            // there.
            SetRegister(m_afConstants, 12, pTile->m_box.m_vMin.x, 0.0f, pTile->m_box.m_vMin.z, 0.0f);
            pDevice->SetVertexShaderConstantF(12, m_afConstants + 12 * 4, 1);
            pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, n * n, 0, m_uIndexCount - 2);
        }
    }

    pStates->Pop();
    // The bindings are cleared so that later drawing does not inherit the sea's shaders and
    // textures, and this surface's buffers do not stay bound.
    if (m_bPixelShader)
    {
        pDevice->SetPixelShader(nullptr);
        pDevice->SetTexture(0, 3);
    }
    pDevice->SetTexture(0, 0);
    pDevice->SetVertexShader(nullptr);
    pDevice->SetStreamSource(0, nullptr, 0);
    pDevice->SetIndices(nullptr);
    if (!m_bHardwareVertices)
        SetSoftwareVertexProcessingCached(false);
}

// Copies each visible decal into the shared strip buffer, moved by the waves at its vertices, and
// draws it at once. The positions are already in world space, hence the identity transform.
void COceanSurface::DrawDecals()
{
    IGrxDevice* pDevice = GetGrxDevice();
    TMatrix4 identity;
    MatrixIdentity(identity);
    pDevice->SetTransform(D3DTS_WORLD, identity);
    pDevice->SetVertexShader(nullptr);
    pDevice->SetFVF(kStripFvf);
    m_pDecalStates->Push();
    const uint32_t capacity = m_pStripVertices->GetVertexCount();
    for (const COceanStrip* pStrip : m_vDecals)
    {
        if (!pStrip->m_bVisible || pStrip->VertexCount() > capacity)
            continue;
        // Each strip discards the buffer again, so the draw already issued for the previous strip
        // keeps its data.
        auto* pOut =
            static_cast<SStripVertex*>(m_pStripVertices->Lock(D3DLOCK_DISCARD, 0, pStrip->VertexCount()));
        if (pOut == nullptr)
            continue;
        for (const SOceanStripVertex& v : pStrip->Vertices())
        {
            SStripVertex& o = *pOut++;
            o = {v.x, v.y, v.z, v.uColour, v.u, v.v};
            if (pStrip->m_bFollowWaves)
            {
                // The wave is looked up at the resting position, and each vertex takes its own
                // share of it. The height is replaced, not added to, so the vertex's own y counts
                // only for strips that do not follow the waves.
                const TVector3 wave = GetDisplacement(v.x, v.z);
                o.x += wave.x * v.fWaveHorizontal;
                o.y = wave.y * v.fWaveVertical + v.fHeightOffset;
                o.z += wave.z * v.fWaveHorizontal;
            }
        }
        m_pStripVertices->Unlock();
        pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, pStrip->GetPackedColour());
        // A strip without a picture shows its vertex colours.
        pDevice->SetTextureStageState(0, D3DTSS_COLOROP,
                                      pStrip->Texture() != 0 ? D3DTOP_MODULATE : D3DTOP_SELECTARG2);
        pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP,
                                      pStrip->Texture() != 0 ? D3DTOP_MODULATE : D3DTOP_SELECTARG2);
        pDevice->SetTexture(pStrip->Texture(), 0);
        pDevice->SetStreamSource(0, m_pStripVertices, 0);
        if (pStrip->m_bLines)
        {
            // Two vertices make a line, and an odd last one is left out: 7 vertices give 3 lines.
            pDevice->DrawPrimitive(D3DPT_LINELIST, 0, pStrip->VertexCount() / 2);
            continue;
        }
        pDevice->SetIndices(pStrip->Indices());
        pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, pStrip->VertexCount(), 0,
                                      pStrip->TriangleCount());
    }
    m_pDecalStates->Pop();
    pDevice->SetTexture(0, 0);
    pDevice->SetStreamSource(0, nullptr, 0);
    pDevice->SetIndices(nullptr);
}

// Works like DrawDecals but borrows the grid's vertex buffer and format, whose contents DrawSea
// rewrites anyway. One texture serves all reflections and is bound once before the loop.
void COceanSurface::DrawReflections()
{
    IGrxDevice* pDevice = GetGrxDevice();
    TMatrix4 identity;
    MatrixIdentity(identity);
    pDevice->SetTransform(D3DTS_WORLD, identity);
    pDevice->SetVertexShader(nullptr);
    pDevice->SetFVF(kGridFvf);
    m_pReflectionStates->Push();
    pDevice->SetTexture(m_uReflectionTexture, 0);
    // The room is that of the sea grid: 4096 vertices at a grid size of 64. Below a grid size of
    // 32 it drops under the 1000 a strip may have, and strips too large for it are not drawn.
    const uint32_t capacity = m_pVertices->GetVertexCount();
    for (const COceanStrip* pStrip : m_vReflections)
    {
        if (!pStrip->m_bVisible || pStrip->VertexCount() > capacity)
            continue;
        auto* pOut = static_cast<SOceanVertex*>(m_pVertices->Lock(D3DLOCK_DISCARD, 0, pStrip->VertexCount()));
        if (pOut == nullptr)
            continue;
        for (const SOceanStripVertex& v : pStrip->Vertices())
        {
            SOceanVertex& o = *pOut++;
            // Starts with a normal straight up, which stays for strips that do not follow the
            // waves.
            o = {v.x, v.y, v.z, 0.0f, 1.0f, 0.0f, v.u, v.v};
            if (pStrip->m_bFollowWaves)
            {
                TVector3 normal{};
                const TVector3 wave = GetDisplacementAndNormal(v.x, v.z, normal);
                o.x += wave.x * v.fWaveHorizontal;
                o.y = wave.y * v.fWaveVertical + v.fHeightOffset + kReflectionLift;
                o.z += wave.z * v.fWaveHorizontal;
                o.nx = normal.x;
                o.ny = normal.y;
                o.nz = normal.z;
            }
        }
        m_pVertices->Unlock();
        const float* colour = pStrip->GetColour();
        // The strip's alpha and its colour's alpha are multiplied and replace the top byte of the
        // packed colour: 0.5 and 0.5 give 0.25, stored as 64.
        const float alpha = std::clamp(colour[3] * pStrip->GetAlpha(), 0.0f, 1.0f);
        const uint32_t factor =
            (pStrip->GetPackedColour() & 0x00FFFFFFu) | static_cast<uint32_t>(alpha * 255.0f + 0.5f) << 24;
        pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, factor);
        pDevice->SetStreamSource(0, m_pVertices, 0);
        pDevice->SetIndices(pStrip->Indices());
        pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, pStrip->VertexCount(), 0,
                                      pStrip->TriangleCount());
    }
    m_pReflectionStates->Pop();
    pDevice->SetTexture(0, 0);
    pDevice->SetStreamSource(0, nullptr, 0);
    pDevice->SetIndices(nullptr);
}

// Shared by both kinds of strip; the flag selects the list and with it the pass that draws it. A
// name pointing outside the data tree is turned down before any loading, while a null or empty
// name makes a strip without a texture.
COceanStrip* COceanSurface::AddStrip(uint32_t uRows, uint32_t uColumns, const char* pszTexture,
                                     bool bReflection)
{
    uint32_t uTexture = 0;
    if (pszTexture != nullptr && pszTexture[0] != '\0')
    {
        if (!IsInsideDataTree(pszTexture))
        {
            platform::LogLine(std::string("ocean: strip texture name refused: ") + pszTexture);
            return nullptr;
        }
        uTexture = GetTextureCache().Load(pszTexture);
    }
    COceanStrip* pStrip = COceanStrip::Create(uRows, uColumns, uTexture, bReflection);
    if (pStrip == nullptr)
    {
        if (uTexture != 0)
            GetTextureCache().Release(uTexture);
        platform::LogLine("ocean: no strip of " + std::to_string(uRows) + " x " + std::to_string(uColumns) +
                          " vertices");
        return nullptr;
    }
    (bReflection ? m_vReflections : m_vDecals).push_back(pStrip);
    return pStrip;
}

// The surface keeps ownership of the strip; the caller may fill and move its vertices until
// RemoveStrip or the end of the surface.
COceanStrip* COceanSurface::AddDecal(uint32_t uRows, uint32_t uColumns, const char* pszTexture)
{
    return AddStrip(uRows, uColumns, pszTexture, false);
}

COceanStrip* COceanSurface::AddReflection(uint32_t uRows, uint32_t uColumns, const char* pszTexture)
{
    return AddStrip(uRows, uColumns, pszTexture, true);
}

// The strip must still be alive, because its reflection flag is read to choose the list. That flag
// must not change after creation, or the strip is looked for in the wrong list and stays. Null and
// strips of another surface are ignored.
void COceanSurface::RemoveStrip(COceanStrip* pStrip)
{
    if (pStrip == nullptr)
        return;
    std::vector<COceanStrip*>& list = pStrip->m_bReflection ? m_vReflections : m_vDecals;
    const auto found = std::find(list.begin(), list.end(), pStrip);
    if (found == list.end())
        return;
    list.erase(found);
    delete pStrip;
}

// Connects this class to the rest of the program: a factory that makes surfaces, with defaults
// when no parameters are given, and the world's hook for drawing the ocean.
void StartOceanRendering()
{
    SetOceanSurfaceFactory(
        [](const SOceanParams* pParams) -> IOceanSurface*
        { return pParams != nullptr ? COceanSurface::Create(*pParams) : COceanSurface::Create(); });
    WorldHooks().pfnDrawOcean = [](CRefCounted* pOcean)
    {
        if (COceanSurface* pSurface = AsSurface(pOcean))
        {
            // The waves are brought to the frame's share of the current step before drawing, so
            // that motion stays smooth between steps.
            pSurface->FollowStep(GetFrameTiming().fFraction);
            pSurface->Draw();
        }
    };
}

// Takes back both connections; surfaces that already exist are not released here.
void StopOceanRendering()
{
    SetOceanSurfaceFactory(nullptr);
    WorldHooks().pfnDrawOcean = nullptr;
}
} // namespace game
