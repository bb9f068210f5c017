// Particle frames and systems: the frame clock, chains, the draw list and the particle pass.
#include "render/particles/ParticleSystem.h"

#include "platform/d3d9/D3D9Types.h"
#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"
#include "render/frame/QuadBuffers.h"
#include "render/sprites/Sprites.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/Safeguards.h"

// Plays back recorded particle frames and draws them as camera-facing quads. Advance moves a
// system's clock, Submit puts the system and its chain on a shared list, and DrawParticles sorts
// that list and blends between two neighbouring frames for each system. The vertices stream
// through the shared world quad buffers, so the vertex size has to match theirs. The list holds
// plain pointers without references: a submitted system must stay alive until ClearParticleList,
// which the draw does not call.
static_assert(sizeof(SGrxParticleVertex) == kWorldQuadVertexSize);

namespace
{
std::vector<CGrxParticleSystem*>& ParticleList()
{
    static std::vector<CGrxParticleSystem*> s_list;
    return s_list;
}

struct SParticleBlend
{
    uint32_t uSrc;
    uint32_t uDest;
};
// Entry 0 is not a blend mode.
constexpr SParticleBlend kParticleBlends[] = {
    {0xFFFFFFFFu, 0xFFFFFFFFu},
    {D3DBLEND_ONE, D3DBLEND_ONE},
    {D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
    {D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR},
};
constexpr uint32_t kParticleBlendCount = sizeof(kParticleBlends) / sizeof(kParticleBlends[0]);

// Clamps before scaling so that a channel cannot spill into its neighbours when packed; the added
// half rounds, so 0.5 becomes 128.
uint32_t PackChannel(float f)
{
    const float c = std::clamp(f, 0.0f, 1.0f);
    return static_cast<uint32_t>(c * 255.0f + 0.5f);
}

// Serves twice in DrawParticles: uValue first holds the wanted setting, then the device's previous
// one for restoring.
struct SSavedStage
{
    uint32_t uStage;
    uint32_t uState;
    uint32_t uValue;
};

/// Draws frame i toward frame j; false when the buffer is out of room.
bool DrawFrame(CGrxDynamicCursor& cursor, const CGrxParticleFrames& frames, uint32_t i, uint32_t j, float t,
               const TVector3& r, const TVector3& u)
{
    if (i >= frames.m_vFrames.size())
        return true;
    const CGrxParticleFrame& a = *frames.m_vFrames[i];
    const CGrxParticleFrame* pB = j < frames.m_vFrames.size() ? frames.m_vFrames[j].get() : nullptr;
    const auto uPresent = static_cast<uint32_t>(std::count_if(
        a.m_vSlots.begin(), a.m_vSlots.end(), [](const SGrxParticle* p) { return p != nullptr; }));
    // A frame without particles must stop here, because Reserve takes a count of 0 as a request
    // for all free room.
    if (uPresent == 0)
        return true;
    // Moves the start past the previous batch and onto a quad boundary, which both the appending
    // lock and DrawQuads rely on.
    cursor.Align4();
    auto* pOut = static_cast<SGrxParticleVertex*>(cursor.Reserve(uPresent * 4));
    if (pOut == nullptr)
        return false;
    const uint32_t uWritten = WriteParticleQuads(a, pB, t, r, u, pOut);
    cursor.Unlock();
    cursor.Written(uWritten);
    cursor.DrawQuads();
    return true;
}
} // namespace

CGrxParticleFrames* CGrxParticleFrames::Create(uint32_t uExpectedFrames)
{
    auto* pFrames = new (std::nothrow) CGrxParticleFrames;
    if (pFrames != nullptr)
        pFrames->m_vFrames.reserve(uExpectedFrames);
    return pFrames;
}

// Takes ownership of the frame. The slot count comes from the first frame alone, while the
// particle maximum follows every frame added.
void CGrxParticleFrames::AddFrame(CGrxParticleFrame* pFrame)
{
    if (pFrame == nullptr)
        return;
    if (m_vFrames.empty())
        m_uSlotCount = static_cast<uint32_t>(pFrame->m_vSlots.size());
    m_uMaxParticles = std::max(m_uMaxParticles, pFrame->m_uCount);
    m_vFrames.emplace_back(pFrame);
}

CGrxParticleSystem::CGrxParticleSystem()
{
    MatrixIdentity(m_world);
}

CGrxParticleSystem::~CGrxParticleSystem()
{
    // The chain's successor already had its release passed on by Release.
    if (m_pFrames != nullptr)
        m_pFrames->Release();
    if (m_uTexture != 0)
        GetTextureCache().Release(m_uTexture);
}

CGrxParticleSystem* CGrxParticleSystem::Create()
{
    return new (std::nothrow) CGrxParticleSystem;
}

// Each system holds its successor's reference, so one release of the head runs down the whole
// chain. The successor goes first because the system's own release may destroy it, and m_pNext
// with it.
int32_t CGrxParticleSystem::Release()
{
    if (m_pNext != nullptr)
        m_pNext->Release();
    return CRefCounted::Release();
}

void CGrxParticleSystem::SetFrames(CGrxParticleFrames* pFrames)
{
    if (pFrames == nullptr)
        return;
    // Adding the reference before releasing the old one keeps the recording alive when the same
    // one is set again.
    pFrames->AddRef();
    if (m_pFrames != nullptr)
        m_pFrames->Release();
    m_pFrames = pFrames;
    const auto uCount = static_cast<uint32_t>(pFrames->m_vFrames.size());
    // The last index is also the initial overlap start: 30 frames give 29 for both.
    // SetOverlapStart therefore has to come after SetFrames.
    m_clock.uLastFrame = uCount > 0 ? uCount - 1 : 0;
    m_clock.fOverlapStart = static_cast<float>(m_clock.uLastFrame);
}

void CGrxParticleSystem::SetTexture(uint32_t uTexture)
{
    if (uTexture == m_uTexture)
        return;
    if (m_uTexture != 0)
        GetTextureCache().Release(m_uTexture);
    m_uTexture = uTexture;
    if (uTexture != 0)
        GetTextureCache().AddRef(uTexture);
}

// Splices the whole chain in behind this system: A, B with C, D inserted after A becomes A, C, D,
// B. The caller's reference passes to the link. The chain must not already contain this system or
// its successors, or the links would form a ring.
void CGrxParticleSystem::InsertAfter(CGrxParticleSystem* pChain)
{
    if (pChain == nullptr)
        return;
    CGrxParticleSystem* pLast = pChain;
    while (pLast->m_pNext != nullptr)
        pLast = pLast->m_pNext;
    pLast->m_pNext = m_pNext;
    m_pNext = pChain;
}

void CGrxParticleSystem::CopyParameters(CGrxParticleSystem* pTarget) const
{
    pTarget->m_world = m_world;
    pTarget->m_clock = m_clock;
    pTarget->m_uBlendMode = m_uBlendMode;
    pTarget->m_uPlayValue = m_uPlayValue;
    // The setters take the copy's own references; the texture and the recording are shared, not
    // duplicated.
    pTarget->SetTexture(m_uTexture);
    pTarget->SetFrames(m_pFrames);
    m_uCopies += 1;
}

CGrxParticleSystem* CGrxParticleSystem::Clone(bool bDeep) const
{
    CGrxParticleSystem* pClone = Create();
    if (pClone == nullptr)
        return nullptr;
    CopyParameters(pClone);
    if (bDeep && m_pNext != nullptr)
    {
        CGrxParticleSystem* pRest = m_pNext->Clone(true);
        if (pRest == nullptr)
        {
            // The partial clone has no successor yet, so this releases it alone; the null then
            // travels up through each caller, which drops its own clone.
            pClone->Release();
            return nullptr;
        }
        pClone->m_pNext = pRest;
    }
    return pClone;
}

void CGrxParticleSystem::Advance(float fMilliseconds)
{
    SGrxParticleClock& c = m_clock;
    if (c.uFinished != 0)
        return;
    c.fFrame += fMilliseconds * c.fStep;
    const auto n = static_cast<float>(c.uLastFrame);
    switch (c.uLoopMode)
    {
    case kParticleOnce:
        if (c.fFrame >= n)
        {
            c.uFinished = 1;
            // Stops just short of the last frame: with n = 10 the clock rests at 9.9999. For a
            // single-frame recording this is slightly negative, which DrawParticles raises to 0.
            c.fFrame = n - 0.0001f;
        }
        break;
    case kParticleLoop:
        // A recording of one frame has nothing to loop over (N = 0 would never leave the loop).
        if (n <= 0.0f)
            c.fFrame = 0.0f;
        // Subtracts repeatedly because one long step can cover several rounds: with n = 10, 23.5
        // ends at 3.5.
        while (n > 0.0f && c.fFrame >= n)
            c.fFrame -= n;
        break;
    default:
        c.uOverlap = 0;
        if (n <= 0.0f)
        {
            c.fFrame = 0.0f;
            break;
        }
        if (c.fFrame >= n)
        {
            // During the overlap the recording's beginning is already playing as a second draw, so
            // the wrap continues from there. With n = 10 and an overlap start of 8, 9.5 also shows
            // 1.5, and 10.5 wraps to 12.5 and then 2.5.
            c.fFrame = c.fFrame + n - c.fOverlapStart;
            while (c.fFrame >= n)
                c.fFrame -= n;
        }
        if (c.fFrame > c.fOverlapStart)
            c.uOverlap = 1;
        break;
    }
}

void CGrxParticleSystem::SetOverlapStart(float fStart)
{
    if (fStart < 0.0f)
        return;
    m_clock.fOverlapStart = std::min(fStart, static_cast<float>(m_clock.uLastFrame));
}

void CGrxParticleSystem::SetSpeed(float fSpeed)
{
    m_clock.fSpeed = fSpeed;
    // fStep is in frames per millisecond: speed 1 at rate 30 gives 0.03, so 16 ms advance 0.48
    // frames. A change of fRate takes effect only when the speed is set again.
    m_clock.fStep = fSpeed * m_clock.fRate * 0.001f;
}

bool CGrxParticleSystem::SetBlendMode(uint32_t uMode)
{
    if (uMode == 0 || uMode >= kParticleBlendCount)
        return false;
    m_uBlendMode = uMode;
    return true;
}

void CGrxParticleSystem::SetColour(float fRed, float fGreen, float fBlue, float fAlpha)
{
    m_aColour[0] = fRed;
    m_aColour[1] = fGreen;
    m_aColour[2] = fBlue;
    m_aColour[3] = fAlpha;
    // Packed as ARGB for the texture factor: red 1, green 0.5, blue 0, alpha 1 gives 0xFFFF8000.
    m_uPackedColour =
        PackChannel(fAlpha) << 24 | PackChannel(fRed) << 16 | PackChannel(fGreen) << 8 | PackChannel(fBlue);
}

// Call it on the head of a chain only; submitting a later member as well would list and draw it
// twice.
void CGrxParticleSystem::Submit()
{
    for (CGrxParticleSystem* p = this; p != nullptr; p = p->m_pNext)
        ParticleList().push_back(p);
}

void ClearParticleList()
{
    ParticleList().clear();
}

const std::vector<CGrxParticleSystem*>& GetParticleList()
{
    return ParticleList();
}

// A slot index identifies the same particle in both frames. Only the position is blended; size,
// angle and colour come from frame a, and a particle absent from pB stays where it is. pOut needs
// room for four vertices per occupied slot.
uint32_t WriteParticleQuads(const CGrxParticleFrame& a, const CGrxParticleFrame* pB, float t,
                            const TVector3& r, const TVector3& u, SGrxParticleVertex* pOut)
{
    uint32_t uWritten = 0;
    for (size_t i = 0; i < a.m_vSlots.size(); ++i)
    {
        const SGrxParticle* p = a.m_vSlots[i];
        if (p == nullptr)
            continue;
        const SGrxParticle* q = pB != nullptr && i < pB->m_vSlots.size() ? pB->m_vSlots[i] : nullptr;
        TVector3 pos{p->fX, p->fY, p->fZ};
        if (q != nullptr)
            pos = {p->fX + t * (q->fX - p->fX), p->fY + t * (q->fY - p->fY), p->fZ + t * (q->fZ - p->fZ)};
        const float c = std::cos(p->fAngle);
        const float s = std::sin(p->fAngle);
        // Turns the two camera axes by the particle's angle. fSize is half an edge: at angle 0 and
        // size 2, with unit axes, the corners lie 2 either way, so the quad is 4 wide.
        const TVector3 x{p->fSize * (c * r.x + s * u.x), p->fSize * (c * r.y + s * u.y),
                         p->fSize * (c * r.z + s * u.z)};
        const TVector3 y{p->fSize * (c * u.x - s * r.x), p->fSize * (c * u.y - s * r.y),
                         p->fSize * (c * u.z - s * r.z)};
        SGrxParticleVertex* v = pOut + uWritten;
        v[0] = {pos.x - x.x + y.x, pos.y - x.y + y.y, pos.z - x.z + y.z, p->uColour, 0.0f, 0.0f};
        v[1] = {pos.x + x.x + y.x, pos.y + x.y + y.y, pos.z + x.z + y.z, p->uColour, 1.0f, 0.0f};
        v[2] = {pos.x + x.x - y.x, pos.y + x.y - y.y, pos.z + x.z - y.z, p->uColour, 1.0f, 1.0f};
        v[3] = {pos.x - x.x - y.x, pos.y - x.y - y.y, pos.z - x.z - y.z, p->uColour, 0.0f, 1.0f};
        uWritten += 4;
    }
    return uWritten;
}

void DrawParticles()
{
    std::vector<CGrxParticleSystem*>& list = ParticleList();
    IGrxDevice* device = GetGrxDevice();
    if (list.empty() || device == nullptr || GetWorldQuadVertices() == nullptr)
        return;
    // Groups systems by texture; the stable sort keeps submission order within a texture. It
    // reorders the shared list itself.
    std::stable_sort(list.begin(), list.end(),
                     [](const CGrxParticleSystem* a, const CGrxParticleSystem* b)
                     { return a->GetTexture() < b->GetTexture(); });
    device->SetStreamSource(0, GetWorldQuadVertices(), 0);
    device->SetFVF(kWorldQuadFvf);
    device->SetIndices(GetWorldQuadIndices());
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    // Without depth writes, particles do not hide those drawn after them.
    device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    device->SetRenderState(D3DRS_LIGHTING, 0);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    // Stage 0 multiplies texture alpha by vertex alpha; stage 1 multiplies colour and alpha by the
    // texture factor, which carries each system's own colour.
    SSavedStage aStages[] = {
        {0, D3DTSS_ALPHAOP, D3DTOP_MODULATE}, {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE},
        {0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE}, {1, D3DTSS_COLOROP, D3DTOP_MODULATE},
        {1, D3DTSS_COLORARG1, D3DTA_CURRENT}, {1, D3DTSS_COLORARG2, D3DTA_TFACTOR},
        {1, D3DTSS_ALPHAOP, D3DTOP_MODULATE}, {1, D3DTSS_ALPHAARG1, D3DTA_CURRENT},
        {1, D3DTSS_ALPHAARG2, D3DTA_TFACTOR}, {2, D3DTSS_ALPHAARG1, D3DTA_CURRENT},
        {2, D3DTSS_ALPHAARG2, D3DTA_CURRENT},
    };
    for (SSavedStage& stage : aStages)
    {
        const uint32_t uWanted = stage.uValue;
        stage.uValue = device->GetTextureStageState(stage.uStage, stage.uState);
        device->SetTextureStageState(stage.uStage, stage.uState, uWanted);
    }
    CGrxDynamicCursor cursor;
    cursor.Init(GetWorldQuadVertices());
    const TMatrix4& camera = GetBillboardCameraWorld();
    // Mode 0 has no blend factors, so the first system with a valid mode always sets them.
    uint32_t uLastBlend = 0;
    for (CGrxParticleSystem* pSystem : list)
    {
        device->SetRenderState(D3DRS_TEXTUREFACTOR, pSystem->GetPackedColour());
        device->SetTexture(pSystem->GetTexture(), 0);
        device->SetTransform(D3DTS_WORLD, pSystem->m_world);
        const uint32_t uBlend = pSystem->m_uBlendMode;
        if (uBlend != uLastBlend && uBlend > 0 && uBlend < kParticleBlendCount)
        {
            device->SetRenderState(D3DRS_SRCBLEND, kParticleBlends[uBlend].uSrc);
            device->SetRenderState(D3DRS_DESTBLEND, kParticleBlends[uBlend].uDest);
            uLastBlend = uBlend;
        }
        const CGrxParticleFrames* pFrames = pSystem->GetFrames();
        if (pFrames == nullptr)
            continue;
        TMatrix4 toLocal;
        // For a world matrix without scale the transpose undoes its rotation. This brings the
        // camera's axes into the system's local space, so the quads face the camera once the world
        // transform is applied.
        MatrixTranspose(toLocal, pSystem->m_world);
        TMatrix4 local;
        MatrixMultiply(local, camera, toLocal);
        const TVector3 r{local.m[0], local.m[1], local.m[2]};
        const TVector3 u{local.m[4], local.m[5], local.m[6]};
        const SGrxParticleClock& c = pSystem->m_clock;
        const float fFrame = std::max(c.fFrame, 0.0f);
        const auto i = static_cast<uint32_t>(fFrame);
        float t = fFrame - static_cast<float>(i);
        uint32_t j = i + 1;
        // At the last frame there is nothing to blend toward, so it is drawn unblended. Before it,
        // 3.25 draws frame 3 a quarter of the way to frame 4.
        if (i >= c.uLastFrame)
        {
            j = i;
            t = 0.0f;
        }
        // Ends the loop but not the function, so the render and stage states below are still put
        // back.
        if (!DrawFrame(cursor, *pFrames, i, j, t, r, u))
            break;
        if (c.uLoopMode == kParticleLoopOverlap && c.uOverlap != 0)
        {
            // With a start of 8, frame 9.5 also draws frame 1 halfway to frame 2, the point from
            // which Advance continues after the wrap.
            const auto i2 = static_cast<uint32_t>(std::max(fFrame - c.fOverlapStart, 0.0f));
            if (!DrawFrame(cursor, *pFrames, i2, i2 + 1, t, r, u))
                break;
        }
    }
    // These four states go to fixed values, not to those found on entry; only the texture stages
    // were saved.
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    device->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    device->SetRenderState(D3DRS_LIGHTING, 1);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    for (const SSavedStage& stage : aStages)
        device->SetTextureStageState(stage.uStage, stage.uState, stage.uValue);
}
