// Billboards and screen sprites: their setters, submission to the draw lists and the batched passes.
#include "render/sprites/Sprites.h"

#include "platform/d3d9/D3D9Types.h"
#include "platform/d3d9/D3DX9.h"
#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"
#include "render/device/GrxFormats.h"
#include "render/frame/DrawLists.h"
#include "render/frame/QuadBuffers.h"
#include "render/video/GrxVideo.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "platform/Safeguards.h"

namespace
{
// Draws billboards and screen sprites as batches of quads that share a texture. Submit puts an
// object in the bins; a pass later copies the bin's entries, sorts them so that equal textures lie
// together, and lets DrawBatches write each run into a dynamic vertex buffer and draw it with one
// call. Billboard corners are computed from the camera matrix at that moment, while a sprite's
// corners are kept current by its setters and only scaled to the screen. RegisterSpriteDrawing
// hands both passes to the frame hooks.
struct SWorldVertex
{
    float fX, fY, fZ;
    uint32_t uColour;
    float fU, fV;
};
// The structs are written straight into the quad buffers, so their sizes must equal the buffers'
// strides: 24 bytes for a world vertex and 28 for a sprite vertex, which has fRhw as well.
static_assert(sizeof(SWorldVertex) == kWorldQuadVertexSize);
static_assert(sizeof(SGrxSpriteVertex) == kScreenQuadVertexSize);

// Built as identity on first use and shared by all billboards. It is read when vertices are
// written, so the matrix set last before the pass counts, not the one in force at Submit.
TMatrix4& CameraWorld()
{
    static TMatrix4 s_world = []
    {
        TMatrix4 m;
        MatrixIdentity(m);
        return m;
    }();
    return s_world;
}

/// The entries of one pass, the batch key of each, and how one entry writes its four vertices.
template <typename TEntry, typename TVertex> struct SBatchPass
{
    uint32_t (*pfnTexture)(const TEntry&);
    // Source factor in the high 32 bits and destination factor in the low 32, so one comparison
    // covers both.
    uint64_t (*pfnBlend)(const TEntry&);
    void (*pfnWrite)(const TEntry&, TVertex*);
};

/// Walks sorted entries in runs of one texture (and one blend in blended passes), each drawn as one call.
template <typename TEntry, typename TVertex>
void DrawBatches(const std::vector<TEntry>& entries, CGrxVertexBuffer* pVertices, bool bBlendPerBatch,
                 const SBatchPass<TEntry, TVertex>& pass,
                 void (*pfnBeforeDraw)(const std::type_identity_t<TEntry>&))
{
    IGrxDevice* device = GetGrxDevice();
    CGrxDynamicCursor cursor;
    cursor.Init(pVertices);
    // Rounded down to whole quads, so a run never ends in the middle of one: a capacity of 1022
    // vertices gives 1020.
    const uint32_t uCapacity = cursor.Capacity() / 4 * 4;
    size_t i = 0;
    while (i < entries.size())
    {
        const TEntry& first = entries[i];
        size_t uEnd = i + 1;
        // The run grows until the texture changes, the blend changes (blended passes only) or the
        // buffer's capacity is reached. With a capacity of 8 it stops at two entries, and the
        // third opens the next run.
        while (uEnd < entries.size() && pass.pfnTexture(entries[uEnd]) == pass.pfnTexture(first) &&
               (!bBlendPerBatch || pass.pfnBlend(entries[uEnd]) == pass.pfnBlend(first)) &&
               (uEnd - i) * 4 < uCapacity)
            ++uEnd;
        const auto uCount = static_cast<uint32_t>((uEnd - i) * 4);
        auto* pOut = static_cast<TVertex*>(cursor.Reserve(uCount));
        // Without buffer space the remaining entries are not drawn this time; the calling pass
        // still resets its render states afterwards.
        if (pOut == nullptr)
            return;
        for (size_t k = i; k < uEnd; ++k)
            pass.pfnWrite(entries[k], pOut + (k - i) * 4);
        // Direct3D 9 needs the vertex buffer unlocked before it is drawn from.
        cursor.Unlock();
        cursor.Written(uCount);
        // One entry can stand for the whole run because all of its entries have the same texture.
        if (pfnBeforeDraw != nullptr)
            pfnBeforeDraw(first);
        device->SetTexture(pass.pfnTexture(first), 0);
        if (bBlendPerBatch)
        {
            const uint64_t uBlend = pass.pfnBlend(first);
            device->SetRenderState(D3DRS_SRCBLEND, static_cast<uint32_t>(uBlend >> 32));
            device->SetRenderState(D3DRS_DESTBLEND, static_cast<uint32_t>(uBlend));
        }
        cursor.DrawQuads();
        cursor.Align4();
        i = uEnd;
    }
}

uint32_t BillboardTexture(const SBillboardEntry& e)
{
    return e.uTextureId;
}
uint64_t BillboardBlend(const SBillboardEntry& e)
{
    // Factors 5 and 6 pack to 0x0000000500000006; DrawBatches takes them apart again by shift and
    // truncation.
    return static_cast<uint64_t>(e.pBillboard->m_uSrcBlend) << 32 | e.pBillboard->m_uDestBlend;
}
void WriteBillboard(const SBillboardEntry& e, SWorldVertex* pOut)
{
    const CGrxBillboard& b = *e.pBillboard;
    // The first two matrix rows are the camera's right and up axes in world space.
    const float* w = CameraWorld().m;
    const TVector3 r{w[0], w[1], w[2]};
    const TVector3 u{w[4], w[5], w[6]};
    // The billboard's axes are 2D vectors in the camera plane; weighting right and up by their
    // components turns them into world vectors that already carry size, scale and rotation.
    const TVector3 x{b.m_widthAxis.x * r.x + b.m_widthAxis.y * u.x,
                     b.m_widthAxis.x * r.y + b.m_widthAxis.y * u.y,
                     b.m_widthAxis.x * r.z + b.m_widthAxis.y * u.z};
    const TVector3 y{b.m_heightAxis.x * r.x + b.m_heightAxis.y * u.x,
                     b.m_heightAxis.x * r.y + b.m_heightAxis.y * u.y,
                     b.m_heightAxis.x * r.z + b.m_heightAxis.y * u.z};
    // The pivot is a fraction of the quad measured from its top left corner, with y running down:
    // (0, 0) puts that corner on the position, (0.5, 0.5) the centre and (1, 1) the bottom right
    // corner.
    const TVector3 tl{b.m_position.x - b.m_pivot.x * x.x + b.m_pivot.y * y.x,
                      b.m_position.y - b.m_pivot.x * x.y + b.m_pivot.y * y.y,
                      b.m_position.z - b.m_pivot.x * x.z + b.m_pivot.y * y.z};
    const TVector3 tr{tl.x + x.x, tl.y + x.y, tl.z + x.z};
    const TVector3 br{tr.x - y.x, tr.y - y.y, tr.z - y.z};
    const TVector3 bl{br.x - x.x, br.y - x.y, br.z - x.z};
    const float* uv = b.m_aUV;
    // Corners run top left, top right, bottom right, bottom left, and the UV array holds left,
    // top, right, bottom.
    pOut[0] = {tl.x, tl.y, tl.z, b.m_uColour, uv[0], uv[1]};
    pOut[1] = {tr.x, tr.y, tr.z, b.m_uColour, uv[2], uv[1]};
    pOut[2] = {br.x, br.y, br.z, b.m_uColour, uv[2], uv[3]};
    pOut[3] = {bl.x, bl.y, bl.z, b.m_uColour, uv[0], uv[3]};
}

uint32_t SpriteTexture(CGrxScreenSprite* const& s)
{
    return s->GetTexture();
}
uint64_t SpriteBlend(CGrxScreenSprite* const& s)
{
    return static_cast<uint64_t>(s->m_uSrcBlend) << 32 | s->m_uDestBlend;
}
void WriteSprite(CGrxScreenSprite* const& s, SGrxSpriteVertex* pOut)
{
    // Video frames are decoded here, so a video advances only when its sprite is drawn, and before
    // the batch's texture is set and drawn.
    s->UpdateVideo();
    const SScreenScale scale = GetScreenScale(EScreenScaleUser::Sprites);
    for (int i = 0; i < 4; ++i)
    {
        // The scale goes on the copy in the buffer; the sprite's own vertices stay in virtual
        // screen units, so it does not build up from frame to frame.
        pOut[i] = s->GetVertices()[i];
        pOut[i].fX *= scale.fX;
        pOut[i].fY *= scale.fY;
    }
}

/// Blended sprites: the texture's alpha only when its first level has an alpha channel.
void SetSpriteAlphaStage(CGrxScreenSprite* const& s)
{
    IGrxDevice* device = GetGrxDevice();
    CGrxBaseTexture* pTexture = GetTextureCache().GetTexture(s->GetTexture());
    SGrxSurfaceDesc desc{};
    // A missing texture or a failed description query takes the other branch, where alpha comes
    // from the vertex colour alone.
    if (pTexture != nullptr && pTexture->GetLevelDesc(0, &desc) && FormatHasAlpha(desc.uFormat))
    {
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }
    else
    {
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    }
}

void DrawBillboardBins(const CGrxBillboardBins& bins, bool bBlended)
{
    IGrxDevice* device = GetGrxDevice();
    const std::vector<SBillboardEntry>& source = bBlended ? bins.vSecond : bins.vFirst;
    if (device == nullptr || source.empty() || GetWorldQuadVertices() == nullptr)
        return;
    // The bins are const, so a copy is sorted. Only the texture is compared: entries sharing one
    // may change places, and differing blends among them can split it into several runs.
    std::vector<SBillboardEntry> entries = source;
    std::sort(entries.begin(), entries.end(),
              [](const SBillboardEntry& a, const SBillboardEntry& b) { return a.uTextureId < b.uTextureId; });
    device->SetStreamSource(0, GetWorldQuadVertices(), 0);
    device->SetFVF(kWorldQuadFvf);
    device->SetIndices(GetWorldQuadIndices());
    // WriteBillboard already produces world positions, so the world transform must be identity or
    // they would be moved twice.
    TMatrix4 identity;
    MatrixIdentity(identity);
    device->SetTransform(D3DTS_WORLD, identity);
    // The state block is pushed before the blend states are set and popped after they are reset,
    // so that the two changes nest.
    if (bins.pStateBlock != nullptr)
        bins.pStateBlock->Push();
    if (bBlended)
    {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        // Blended quads still test depth as configured but do not write it, so one drawn early
        // does not hide another behind it that comes later.
        device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    }
    const SBatchPass<SBillboardEntry, SWorldVertex> pass{BillboardTexture, BillboardBlend, WriteBillboard};
    DrawBatches(entries, GetWorldQuadVertices(), bBlended, pass, nullptr);
    if (bBlended)
    {
        // These are fixed values, not the ones found on entry: after the pass blending is off and
        // depth writing is on.
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    }
    if (bins.pStateBlock != nullptr)
        bins.pStateBlock->Pop();
}

void DrawSpriteBins(const CGrxSpriteBins& bins, bool bSecondKind, uint8_t uLowest, uint8_t uHighest)
{
    IGrxDevice* device = GetGrxDevice();
    const std::vector<CGrxScreenSprite*>& source = bSecondKind ? bins.vSecond : bins.vFirst;
    if (device == nullptr || source.empty() || GetScreenQuadVertices() == nullptr)
        return;
    std::vector<CGrxScreenSprite*> entries;
    entries.reserve(source.size());
    for (CGrxScreenSprite* pSprite : source)
        if (pSprite->GetPriority() >= uLowest && pSprite->GetPriority() <= uHighest)
            entries.push_back(pSprite);
    if (entries.empty())
        return;
    // The key has the layer in its top byte, so lower layers are drawn first and higher ones over
    // them; within a layer, equal textures lie together for batching.
    std::sort(entries.begin(), entries.end(),
              [](const CGrxScreenSprite* a, const CGrxScreenSprite* b)
              { return a->GetSortKey() < b->GetSortKey(); });
    device->SetStreamSource(0, GetScreenQuadVertices(), 0);
    device->SetFVF(kScreenQuadFvf);
    device->SetIndices(GetScreenQuadIndices());
    if (bins.pStateBlock != nullptr)
        bins.pStateBlock->Push();
    const SBatchPass<CGrxScreenSprite*, SGrxSpriteVertex> pass{SpriteTexture, SpriteBlend, WriteSprite};
    if (!bSecondKind)
        DrawBatches(entries, GetScreenQuadVertices(), false, pass, nullptr);
    else
    {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
        // With a reference of 1, only pixels whose alpha is 0 are rejected.
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        device->SetRenderState(D3DRS_ALPHAREF, 1);
        // SetSpriteAlphaStage changes these three stage states for each batch, so they are read
        // first and put back after the last one.
        const uint32_t aSaved[3] = {device->GetTextureStageState(0, D3DTSS_ALPHAOP),
                                    device->GetTextureStageState(0, D3DTSS_ALPHAARG1),
                                    device->GetTextureStageState(0, D3DTSS_ALPHAARG2)};
        DrawBatches(entries, GetScreenQuadVertices(), true, pass, SetSpriteAlphaStage);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
        device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, aSaved[0]);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, aSaved[1]);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, aSaved[2]);
    }
    if (bins.pStateBlock != nullptr)
        bins.pStateBlock->Pop();
}
} // namespace

void CGrxBillboard::SetScale(float fX, float fY)
{
    m_scale = {fX, fY};
    RecomputeAxes();
}

// Turns size, scale and angle into the two edge vectors WriteBillboard uses. At angle 0, size (2,
// 1) and scale (1, 1) give a width axis of (2, 0) and a height axis of (0, 1); a quarter turn
// makes them about (0, 2) and (-1, 0).
void CGrxBillboard::RecomputeAxes()
{
    const float c = std::cos(m_fAngle);
    const float s = std::sin(m_fAngle);
    m_widthAxis = {c * m_size.x * m_scale.x, s * m_size.x * m_scale.x};
    m_heightAxis = {-s * m_size.y * m_scale.y, c * m_size.y * m_scale.y};
}

void CGrxBillboard::Submit()
{
    SubmitBillboard(this, m_bBlended, m_uTexture);
}

void CGrxBillboard::SetTexture(uint32_t uTexture)
{
    GetTextureCache().Swap(m_uTexture, uTexture);
}

CGrxBillboard::~CGrxBillboard()
{
    GetTextureCache().Swap(m_uTexture, 0);
}

CGrxBillboard* CreateBillboard(uint32_t uTexture)
{
    auto* pBillboard = new CGrxBillboard;
    pBillboard->SetTexture(uTexture);
    return pBillboard;
}

CGrxBillboard* CreateBillboardFromFile(const char* pszFile)
{
    const uint32_t uTexture = GetTextureCache().Load(pszFile);
    CGrxBillboard* pBillboard = CreateBillboard(uTexture);
    // Load's reference is given back because the billboard has taken its own. A failed load still
    // returns a billboard, with texture 0.
    if (uTexture != 0)
        GetTextureCache().Release(uTexture);
    return pBillboard;
}

CGrxScreenSprite::CGrxScreenSprite()
{
    // Depth and fRhw get their values only here; the setters rewrite just position, colour and
    // texture coordinates. The loop must come before SetUV, whose coordinates it would otherwise
    // zero.
    for (SGrxSpriteVertex& v : m_aVertices)
        v = {0.0f, 0.0f, 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
    SetUV(0.0f, 0.0f, 1.0f, 1.0f);
    RebuildVertices();
}

CGrxScreenSprite::~CGrxScreenSprite()
{
    GetTextureCache().Swap(m_uTexture, 0);
}

bool CGrxScreenSprite::AttachVideo(const char* pszFile, uint8_t uFlags, uint32_t uFrameRate)
{
    // The old video is destroyed before the new one is built, so the two never exist together. If
    // Open fails the new object stays, and GetVideo is still not null.
    m_pVideo.reset();
    m_pVideo = std::make_unique<CGrxVideo>();
    return m_pVideo->Open(pszFile, uFlags, uFrameRate);
}

void CGrxScreenSprite::PlayVideo(bool bOn)
{
    if (m_pVideo != nullptr && m_pVideo->GetHandle() != nullptr)
        m_pVideo->Play(bOn);
}

void CGrxScreenSprite::SkipVideo()
{
    if (m_pVideo != nullptr)
        m_pVideo->SetSkipToEnd();
}

void CGrxScreenSprite::UpdateVideo()
{
    if (!m_bVideoTexture || m_uTexture == 0 || m_pVideo == nullptr || !m_pVideo->IsPlaying())
        return;
    CGrxBaseTexture* pTexture = GetTextureCache().GetTexture(m_uTexture);
    if (pTexture == nullptr || pTexture->GetLevelCount() == 0)
        return;
    m_pVideo->Update(pTexture->GetLevelSurface(0));
}

void CGrxScreenSprite::SetTexture(uint32_t uTexture)
{
    GetTextureCache().Swap(m_uTexture, uTexture);
    // The layer fills the top byte and the low 24 bits of the texture id the rest: layer 2 with
    // texture 5 gives 0x02000005. SetLayer builds the same key, since a change to either part
    // makes it stale.
    m_uSortKey = (m_uTexture & 0x00FFFFFFu) | static_cast<uint32_t>(m_uLayer) << 24;
}

void CGrxScreenSprite::SetLayer(uint8_t uLayer)
{
    m_uLayer = uLayer;
    m_uSortKey = (m_uTexture & 0x00FFFFFFu) | static_cast<uint32_t>(m_uLayer) << 24;
}

void CGrxScreenSprite::SetPosition(float fX, float fY)
{
    m_position = {fX, fY};
    RebuildVertices();
}

void CGrxScreenSprite::SetSize(float fWidth, float fHeight)
{
    m_size = {fWidth, fHeight};
    RebuildVertices();
}

void CGrxScreenSprite::SetScale(float fX, float fY)
{
    m_scale = {fX, fY};
    RebuildVertices();
}

void CGrxScreenSprite::SetPivot(float fX, float fY)
{
    m_pivot = {fX, fY};
    RebuildVertices();
}

void CGrxScreenSprite::SetAngle(float fRadians)
{
    m_fAngle = fRadians;
    RebuildVertices();
}

void CGrxScreenSprite::SetColour(uint32_t uColour)
{
    m_uColour = uColour;
    // Colour does not affect the corners, so it goes straight into the vertices without a rebuild.
    for (SGrxSpriteVertex& v : m_aVertices)
        v.uColour = uColour;
}

void CGrxScreenSprite::SetUV(float fLeft, float fTop, float fRight, float fBottom)
{
    m_aUV[0] = fLeft;
    m_aUV[1] = fTop;
    m_aUV[2] = fRight;
    m_aUV[3] = fBottom;
    // Spread in the corner order of RebuildVertices: top left, top right, bottom right, bottom
    // left.
    const float aU[4] = {fLeft, fRight, fRight, fLeft};
    const float aV[4] = {fTop, fTop, fBottom, fBottom};
    for (int i = 0; i < 4; ++i)
    {
        m_aVertices[i].fU = aU[i];
        m_aVertices[i].fV = aV[i];
    }
}

// Places the pivot point on the position, then walks the edges from the top left corner. With
// position (100, 50), size (20, 10), pivot (0.5, 0.5) and angle 0, the corners run from (89.5,
// 44.5) to (109.5, 54.5). Since y grows downwards, a positive angle turns the sprite clockwise on
// the screen.
void CGrxScreenSprite::RebuildVertices()
{
    const float w = m_size.x * m_scale.x;
    const float h = m_size.y * m_scale.y;
    const float c = std::cos(m_fAngle);
    const float s = std::sin(m_fAngle);
    // The half-unit shift puts texel centres on pixel centres.
    const float x0 = m_position.x - c * w * m_pivot.x + s * h * m_pivot.y - 0.5f;
    const float y0 = m_position.y - s * w * m_pivot.x - c * h * m_pivot.y - 0.5f;
    const float x1 = x0 + c * w;
    const float y1 = y0 + s * w;
    const float x2 = x1 - s * h;
    const float y2 = y1 + c * h;
    const float aX[4] = {x0, x1, x2, x2 - c * w};
    const float aY[4] = {y0, y1, y2, y2 - s * w};
    for (int i = 0; i < 4; ++i)
    {
        m_aVertices[i].fX = aX[i];
        m_aVertices[i].fY = aY[i];
    }
}

void CGrxScreenSprite::Submit()
{
    SubmitSprite(this, m_bSecondKind);
}

CGrxScreenSprite* CreateSprite(uint32_t uTexture)
{
    auto* pSprite = new CGrxScreenSprite;
    pSprite->SetTexture(uTexture);
    return pSprite;
}

CGrxScreenSprite* CreateSpriteFromFile(const char* pszFile)
{
    const uint32_t uTexture = GetTextureCache().Load(pszFile, D3DX_DEFAULT, D3DX_DEFAULT, 1, D3DFMT_UNKNOWN,
                                                     D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, nullptr);
    CGrxScreenSprite* pSprite = CreateSprite(uTexture);
    if (uTexture != 0)
        GetTextureCache().Release(uTexture);
    return pSprite;
}

CGrxScreenSprite* CreateVideoSprite(const char* pszFile, uint8_t uFlags, uint32_t uFrameRate)
{
    auto* pSprite = new CGrxScreenSprite;
    pSprite->m_bVideoTexture = true;
    pSprite->AttachVideo(pszFile, uFlags, uFrameRate);
    // Rounds up to a power of two: 640 becomes 1024 and 512 stays 512. Zero or a negative size
    // gives 0.
    const auto nextPowerOfTwo = [](int32_t iSize)
    {
        uint32_t u = 1;
        if (iSize <= 0)
            return 0u;
        while (u < static_cast<uint32_t>(iSize))
            u <<= 1;
        return u;
    };
    const CGrxVideo* pVideo = pSprite->GetVideo();
    const uint32_t uTexture = GetTextureCache().Create(nextPowerOfTwo(pVideo->GetDimension(1)),
                                                       nextPowerOfTwo(pVideo->GetDimension(0)), 0,
                                                       D3DFMT_A8B8G8R8, D3DPOOL_MANAGED);
    pSprite->SetTexture(uTexture);
    if (uTexture != 0)
        GetTextureCache().Release(uTexture);
    return pSprite;
}

// The matrix is copied, so the caller's need not outlive the call; a moving camera has to set it
// again.
void SetBillboardCameraWorld(const TMatrix4& world)
{
    CameraWorld() = world;
}

const TMatrix4& GetBillboardCameraWorld()
{
    return CameraWorld();
}

void RegisterSpriteDrawing()
{
    // The pass functions are local to this source, so other code reaches them through these hooks.
    // The lambdas capture nothing, which lets them convert to plain function pointers.
    SGrxFrameHooks& hooks = FrameHooks();
    hooks.pfnBillboardBlended = [](const CGrxBillboard* p) { return p->m_bBlended; };
    hooks.pfnBillboardTexture = [](const CGrxBillboard* p) { return p->GetTexture(); };
    hooks.pfnSpriteSecondKind = [](const CGrxScreenSprite* p) { return p->m_bSecondKind; };
    hooks.pfnDrawBillboards = DrawBillboardBins;
    hooks.pfnDrawSprites = DrawSpriteBins;
}
