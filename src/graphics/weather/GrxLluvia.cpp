// The rain renderer: drops and splashes in a box that follows the camera, spawned on fixed frames, wrapped
// around the box as the camera moves and turns, and drawn in quad batches through the shared dynamic buffer.
#include "graphics/weather/GrxLluvia.h"

#include "graphics/environment/Environment.h"
#include "graphics/environment/GroundSource.h"
#include "graphics/scene/GrxModelObjects.h"
#include "graphics/weather/WeatherDefs.h"
#include "platform/CrtRand.h"
#include "platform/d3d9/D3D9Types.h"
#include "render/StateBlock.h"
#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"
#include "render/frame/QuadBuffers.h"
#include "render/scene/GrxCamera.h"
#include "render/terrain/GrxTerrain.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Must match kWorldQuadFvf field for field, because Draw sets that format for the shared quad
// buffer: position, packed colour, texture coordinates.
struct SRainVertex
{
    float x, y, z;
    uint32_t uColour;
    float u, v;
};
static_assert(sizeof(SRainVertex) == kWorldQuadVertexSize);

// Drops are bright at their head and fade towards their tail.
constexpr uint32_t kColours[4] = {0xB0707090u, 0xB0C0C0C0u, 0x30707090u, 0x30707090u};
// One pair per corner, in the order WriteQuad receives them. For a drop, corners 0 and 1 lie at
// its position and take v = 1, and corners 2 and 3 lie one length away and take v = 0.
constexpr float kTexCoords[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};

/// A fresh draw in [0, 1] from the C runtime's sequence, never from the game's generator.
float Random()
{
    return static_cast<float>(platform::CrtRand()) / static_cast<float>(platform::kCrtRandMax);
}

// Corners must go round the quad's edge, as both callers list them, for the colours and texture
// coordinates to land on the right ones.
void WriteQuad(SRainVertex* pOut, const TVector3 (&corners)[4])
{
    for (int i = 0; i < 4; ++i)
        pOut[i] = {corners[i].x, corners[i].y, corners[i].z, kColours[i], kTexCoords[i][0], kTexCoords[i][1]};
}

/// Count of new particles, truncated; none for a rate that is not positive or not finite.
uint32_t Truncated(float fCount, uint32_t uLimit)
{
    // Written as a negation so that NaN also gives zero. A count of 0.9 gives none, and the
    // fraction is not carried to the next call.
    if (!(fCount >= 1.0f))
        return 0;
    // The limit is compared as a float before the cast, since converting a float too large for the
    // integer is undefined. A count of 7.8 gives 7 with 20 places free and 5 with 5 free.
    return fCount >= static_cast<float>(uLimit) ? uLimit : static_cast<uint32_t>(fCount);
}

// A point is outside as soon as it is behind one plane; a point exactly on a plane counts as
// inside. Starting at a later plane skips the tests before it.
bool Inside(const Frustum& frustum, const TVector3& p, int iFirstPlane)
{
    for (int k = iFirstPlane; k < 6; ++k)
        if (frustum.planes[k].Evaluate(p) < 0.0f)
            return false;
    return true;
}

} // namespace

// Particles live in fixed pools and are named by index. Each index is either alive or in its free
// list, never both, and every spawn and death has to keep that so. The lists are filled backwards
// so that taking from the end hands out index 0 first.
CGrxLluvia::CGrxLluvia(IGroundSource* pGround, IOceanSurface* pOcean)
    : m_vDrops(kMaxDrops), m_vSplashes(kMaxSplashes), m_pGround(pGround), m_pOcean(pOcean)
{
    m_vFreeDrops.reserve(kMaxDrops);
    m_vVisibleDrops.reserve(kMaxDrops);
    for (uint32_t i = 0; i < kMaxDrops; ++i)
        m_vFreeDrops.push_back(kMaxDrops - 1 - i);
    m_vFreeSplashes.reserve(kMaxSplashes);
    m_vVisibleSplashes.reserve(kMaxSplashes);
    for (uint32_t i = 0; i < kMaxSplashes; ++i)
        m_vFreeSplashes.push_back(kMaxSplashes - 1 - i);
}

CGrxLluvia::~CGrxLluvia()
{
    GetTextureCache().Swap(m_uDropTexture, 0);
    GetTextureCache().Swap(m_uSplashTexture, 0);
    if (m_pStates != nullptr)
        m_pStates->Release();
}

// Density is counted in drops per unit of volume, so the box must be measured before the fade can
// be started. Living drops are kept and are brought into the new box by MoveDrops.
void CGrxLluvia::SetParams(const TDefLluvia& def)
{
    m_fDown = def.m_fDown;
    m_fUp = def.m_fUp;
    m_fNear = def.m_fNear;
    m_fFar = def.m_fFar;
    std::copy(std::begin(def.m_vSize), std::end(def.m_vSize), m_afSize);
    std::copy(std::begin(def.m_vSizeVar), std::end(def.m_vSizeVar), m_afSizeVar);
    GetTextureCache().Swap(m_uDropTexture, def.m_uTexture);
    GetTextureCache().Swap(m_uSplashTexture, def.m_uSplashTexture);
    m_fFallSpeed = def.m_fFallSpeed;
    m_fFallSpeedVar = def.m_fFallSpeedVar;
    // Stored as a tangent so that SpawnDrops gets the largest sideways speed by multiplying the
    // fall speed with it.
    m_fTanAngMax = std::tan(def.m_fAngMax);
    m_fWindSpeed = def.m_fWindSpeed;
    m_fWindDir = def.m_fWindDir;
    m_bIncl = def.m_bIncl;
    m_bSplash = def.m_bSplash;
    std::copy(std::begin(def.m_vSplashSize), std::end(def.m_vSplashSize), m_afSplashSize);
    m_fSplashLife = def.m_fSplashLife;
    m_fFadeTime = def.m_fInterp;

    // The current camera node may not exist yet when the weather starts; the main camera always does.
    CGrxCameraNode* pCamera = GetMainCamera();
    if (pCamera == nullptr)
        pCamera = GetCurrentCamera();
    const float fFov = pCamera != nullptr ? pCamera->GetFov() : std::numbers::pi_v<float> / 4.0f;
    // The box is as wide as the view at the far distance: a field of view of 90 degrees and a far
    // distance of 1000 give 2000. The field of view is read here, not each frame in UpdateBox.
    m_fBoxWidth = 2.0f * std::tan(fFov / 2.0f) * m_fFar;
    m_fBoxDepth = m_fFar - m_fNear;
    m_fFallHeight = m_fUp - m_fDown;
    m_fVolume = m_fBoxWidth * m_fBoxDepth * m_fFallHeight;
    // A box without volume ("NEAR" equal to "FAR", "UP" to "DOWN") or turned inside out holds no drops.
    const bool bHasVolume = m_fBoxWidth > 0.0f && m_fBoxDepth > 0.0f && m_fFallHeight > 0.0f &&
                            std::isfinite(m_fVolume) && m_fVolume > 0.0f;
    // At this density a full box holds exactly the whole pool, so the entry's density is a share
    // of it between 0 and 1.
    m_fMaxDensity = bHasVolume ? static_cast<float>(kMaxDrops) / m_fVolume : 0.0f;
    // Dividing by a very small volume can overflow to infinity, which would spoil the density and
    // the fade.
    if (!std::isfinite(m_fMaxDensity))
        m_fMaxDensity = 0.0f;
    // A larger box has a lower maximum; without this the fade could start from a density the pool
    // cannot supply.
    m_fDensity = std::min(m_fDensity, m_fMaxDensity);
    m_fade.Start(m_fDensity, std::clamp(def.m_fDens, 0.0f, 1.0f) * m_fMaxDensity, m_fFadeTime);
    m_windSpeedNoise.SetScale(def.m_vWindSpeedNoise[0], def.m_vWindSpeedNoise[1]);
    m_windDirNoise.SetScale(def.m_vWindDirNoise[0], def.m_vWindDirNoise[1]);
    m_fElapsed = 0.0f;
}

void CGrxLluvia::FadeTo(float fraction)
{
    // A fraction outside 0 to 1, or NaN, is ignored and a running fade goes on unchanged.
    if (fraction >= 0.0f && fraction <= 1.0f)
        m_fade.Start(m_fDensity, fraction * m_fMaxDensity, m_fFadeTime);
}

void CGrxLluvia::SetEnabled(bool bEnabled)
{
    SetUpdateActive(this, m_bEnabled, bEnabled);
}

// The order matters: the density and the box are brought up to date first, then drops are moved
// and wrapped against that box, which frees the indices of landed ones, and only then are new
// drops placed.
void CGrxLluvia::Update(float frameMs)
{
    if (!m_bEnabled)
        return;
    m_fElapsed += frameMs;
    m_fSpawnAccum += frameMs;
    m_bSpawnFrame = m_fSpawnAccum >= kSpawnPeriodMs;
    // The remainder is kept so that the average rhythm holds. A frame lasting two and a half
    // periods spawns one batch and leaves half a period.
    if (m_bSpawnFrame)
        m_fSpawnAccum = std::fmod(m_fSpawnAccum, kSpawnPeriodMs);
    const float fSeconds = frameMs * 0.001f;

    m_fade.Step(m_fDensity, frameMs);
    // Without a current camera the box stays where it was last put.
    if (CGrxCameraNode* pCamera = GetCurrentCamera())
        UpdateBox(*pCamera);
    MoveDrops(fSeconds);
    if (m_bSpawnFrame)
        SpawnDrops();
    if (m_bSplash)
        UpdateSplashes(frameMs, fSeconds);
}

void CGrxLluvia::UpdateBox(CGrxCameraNode& camera)
{
    const TMatrix4& world = *camera.GetCameraMatrix();
    TVector3 f{world.m[8], 0.0f, world.m[10]};
    float fLength = std::sqrt(f.x * f.x + f.z * f.z);
    if (!(fLength > 1e-6f))
    {
        // Looking straight down the forward axis has no horizontal part; the up axis points ahead instead.
        f = {world.m[4], 0.0f, world.m[6]};
        fLength = std::sqrt(f.x * f.x + f.z * f.z);
    }
    // If neither axis has a horizontal part, the previous heading is kept rather than dividing by
    // almost zero.
    if (fLength > 1e-6f)
        m_vForward = f * (1.0f / fLength);
    const TVector3& fw = m_vForward;
    const TVector3 side{fw.z, 0.0f, -fw.x};
    m_vDepth = fw * m_fBoxDepth;
    m_vWidthVec = side * m_fBoxWidth;
    const TVector3 position{world.m[12], world.m[13], world.m[14]};
    // This is the near left corner at the top, from which width and depth are measured. A camera
    // at the origin looking along z, with width 200 and near distance 10, gives x = -100 and z =
    // 10. The height is m_fUp itself, independent of the camera's height.
    m_vCorner = position - m_vWidthVec * 0.5f + fw * m_fNear;
    m_vCorner.y = m_fUp;
}

// Velocity is set at birth and not changed here, so a shift in the wind shows only in drops
// spawned after it.
void CGrxLluvia::MoveDrops(float seconds)
{
    const TVector3 side{m_vForward.z, 0.0f, -m_vForward.x};
    for (uint32_t i = 0; i < kMaxDrops; ++i)
    {
        SDrop& drop = m_vDrops[i];
        if (!drop.bAlive)
            continue;
        drop.vPos = drop.vPos + drop.vVel * seconds;
        if (drop.vPos.y < m_fDown)
        {
            drop.bAlive = false;
            m_vFreeDrops.push_back(i);
            continue;
        }
        // Drops that leave the box on one side come back on the other, so the rain stays in front of the
        // camera however it moves and turns.
        const float a = Dot(drop.vPos - m_vCorner, side);
        // A drop is moved by one box width per frame at most. In a box 200 wide, 230 becomes 30 at
        // once, while 450 becomes 250 and reaches 50 on the next frame. The depth test below works
        // alike, and since the two axes are perpendicular neither correction disturbs the other.
        if (a > m_fBoxWidth)
            drop.vPos = drop.vPos - m_vWidthVec;
        else if (a < 0.0f)
            drop.vPos = drop.vPos + m_vWidthVec;
        const float b = Dot(drop.vPos - m_vCorner, m_vForward);
        if (b > m_fBoxDepth)
            drop.vPos = drop.vPos - m_vDepth;
        else if (b < 0.0f)
            drop.vPos = drop.vPos + m_vDepth;
    }
}

void CGrxLluvia::SpawnDrops()
{
    // The drops that enter the top of the box in one spawn period.
    const uint32_t n = Truncated(m_fDensity * m_fFallSpeed * m_fBoxDepth * 0.25f * m_fBoxWidth,
                                 static_cast<uint32_t>(m_vFreeDrops.size()));
    // The count is density times a slab of the box as deep as a quarter second's fall. Density
    // 0.000001, fall speed 1000, depth 2000 and width 3000 give 1500 drops, or fewer if fewer
    // indices are free.
    if (n == 0)
        return;
    // The wind is sampled once, so a whole batch shares it. The noise clock runs in milliseconds
    // here.
    const float w = m_windDirNoise.Get(m_fElapsed) + m_fWindDir;
    const float fWind = m_windSpeedNoise.Get(m_fElapsed) + m_fWindSpeed;
    const float fWindX = fWind * std::cos(w);
    const float fWindZ = fWind * std::sin(w);
    for (uint32_t k = 0; k < n; ++k)
    {
        const uint32_t i = m_vFreeDrops.back();
        m_vFreeDrops.pop_back();
        SDrop& drop = m_vDrops[i];
        drop.vPos = m_vCorner + m_vWidthVec * Random();
        drop.vPos = drop.vPos + m_vDepth * Random();
        // Heights are spread over that same quarter second of fall, so a batch does not come down
        // as one flat sheet.
        drop.vPos.y = m_fUp - Random() * m_fFallSpeed * 0.25f;
        // 2 * Random() - 1 lies between -1 and 1, so the width varies by up to m_afSizeVar[0]
        // either way; length and fall speed are drawn in the same manner.
        drop.fWidth = (2.0f * Random() - 1.0f) * m_afSizeVar[0] + m_afSize[0];
        drop.fLength = (2.0f * Random() - 1.0f) * m_afSizeVar[1] + m_afSize[1];
        const float v = (2.0f * Random() - 1.0f) * m_fFallSpeedVar + m_fFallSpeed;
        // Bounds the drop's own slant from the vertical by the entry's largest angle: falling at
        // 1000 with a tangent of 0.1, it moves sideways at 100 at most. The wind is added on top
        // of that.
        const float fSlant = Random() * v * m_fTanAngMax;
        const float fHeading = Random() * 2.0f * std::numbers::pi_v<float>;
        drop.vVel = {fSlant * std::cos(fHeading) + fWindX, -v, fSlant * std::sin(fHeading) + fWindZ};
        drop.bAlive = true;
    }
}

// Splashes are not tied to individual drops: they appear at random places in the box, as many as
// the drops expected to land in this frame. Expired ones are freed first so that their indices can
// be used again at once.
void CGrxLluvia::UpdateSplashes(float frameMs, float seconds)
{
    for (uint32_t i = 0; i < kMaxSplashes; ++i)
    {
        SSplash& splash = m_vSplashes[i];
        if (!splash.bAlive)
            continue;
        splash.fLife -= frameMs;
        if (splash.fLife < 0.0f)
        {
            splash.bAlive = false;
            m_vFreeSplashes.push_back(i);
        }
    }
    // A splash without life would never be seen.
    if (!(m_fSplashLife > 0.0f))
        return;
    const uint32_t m = Truncated(m_fDensity * m_fFallSpeed * m_fBoxDepth * seconds * m_fBoxWidth,
                                 static_cast<uint32_t>(m_vFreeSplashes.size()));
    for (uint32_t k = 0; k < m; ++k)
    {
        const uint32_t i = m_vFreeSplashes.back();
        m_vFreeSplashes.pop_back();
        SSplash& splash = m_vSplashes[i];
        splash.vPos = m_vCorner + m_vWidthVec * Random();
        splash.vPos = splash.vPos + m_vDepth * Random();
        // Only a starting value; DrawSplashes sets the height each time it draws.
        splash.vPos.y = 0.0f;
        splash.fLife = m_fSplashLife;
        splash.bAlive = true;
    }
}

// The callback fills four vertices for item k and returns whether it did; a refused item leaves no
// gap, because the next one is written in its place. uNext counts items offered, not quads
// written, so it always advances by the whole batch.
template <typename FWrite> void CGrxLluvia::DrawQuads(uint32_t uCount, FWrite&& pfnWrite)
{
    CGrxDynamicCursor cursor;
    cursor.Init(GetWorldQuadVertices());
    uint32_t uNext = 0;
    while (uNext < uCount)
    {
        const uint32_t uBatch = std::min(uCount - uNext, kBatchQuads);
        // The shared index buffer addresses vertices in groups of four, so a batch has to start on
        // a multiple of four.
        cursor.Align4();
        auto* pOut = static_cast<SRainVertex*>(cursor.Reserve(uBatch * 4));
        if (pOut == nullptr)
            return;
        uint32_t uWritten = 0;
        for (uint32_t k = 0; k < uBatch; ++k)
            if (pfnWrite(uNext + k, pOut + uWritten * 4))
                ++uWritten;
        // Direct3D needs the buffer unlocked before it is drawn from, so this comes ahead of
        // DrawQuads.
        cursor.Unlock();
        cursor.Written(uWritten * 4);
        cursor.DrawQuads();
        uNext += uBatch;
    }
}

void CGrxLluvia::Draw()
{
    // Reset before the early returns, so the counts never describe an earlier frame.
    m_uVisibleDrops = 0;
    m_uVisibleSplashes = 0;
    if (!m_bEnabled)
        return;
    IGrxDevice* pDevice = GetGrxDevice();
    CGrxCameraNode* pCamera = GetCurrentCamera();
    if (pDevice == nullptr || pCamera == nullptr || GetWorldQuadVertices() == nullptr)
        return;
    if (m_pStates == nullptr)
    {
        m_pStates = new CGrxStateBlock(9);
        m_pStates->SetRender(D3DRS_ALPHABLENDENABLE, 1);
        m_pStates->SetRender(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_pStates->SetRender(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_pStates->SetRender(D3DRS_LIGHTING, 0);
        // A drop's quad may face either way depending on its velocity and its place around the
        // eye, so back faces must be drawn too.
        m_pStates->SetRender(D3DRS_CULLMODE, D3DCULL_NONE);
        m_pStates->SetTextureStage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_pStates->SetTextureStage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_pStates->SetTextureStage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        m_pStates->SetTextureStage(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    }
    TMatrix4 savedWorld;
    const bool bWorldSaved = pDevice->GetTransform(D3DTS_WORLD, &savedWorld);
    m_pStates->Push();
    TMatrix4 identity;
    MatrixIdentity(identity);
    // Particle positions are already in world space. The former transform is saved above and
    // restored after the drawing.
    pDevice->SetTransform(D3DTS_WORLD, identity);
    pDevice->SetStreamSource(0, GetWorldQuadVertices(), 0);
    pDevice->SetFVF(kWorldQuadFvf);
    pDevice->SetIndices(GetWorldQuadIndices());

    DrawDrops(*pCamera);
    // The test on the life also protects DrawSplashes, which divides by it.
    if (m_bSplash && m_fSplashLife > 0.0f)
        DrawSplashes(*pCamera);

    m_pStates->Pop();
    if (bWorldSaved)
        pDevice->SetTransform(D3DTS_WORLD, savedWorld);
}

void CGrxLluvia::DrawDrops(CGrxCameraNode& camera)
{
    const Frustum& frustum = *camera.GetFrustum();
    m_vVisibleDrops.clear();
    // A drop is judged by its position alone, not by its whole length. Collecting indices first
    // gives DrawQuads the exact count for its batches.
    for (uint32_t i = 0; i < kMaxDrops; ++i)
        if (m_vDrops[i].bAlive && Inside(frustum, m_vDrops[i].vPos, 0))
            m_vVisibleDrops.push_back(i);
    m_uVisibleDrops = static_cast<uint32_t>(m_vVisibleDrops.size());
    if (m_uVisibleDrops == 0)
        return;
    GetGrxDevice()->SetTexture(m_uDropTexture, 0);

    const TMatrix4& world = *camera.GetCameraMatrix();
    const TVector3 up{world.m[4], world.m[5], world.m[6]};
    const TVector3 forward{world.m[8], world.m[9], world.m[10]};
    const TVector3 eye{world.m[12], world.m[13], world.m[14]};
    const TVector3 cameraSide = Cross(up, forward);
    DrawQuads(m_uVisibleDrops,
              [&](uint32_t k, SRainVertex* pOut)
              {
                  const SDrop& drop = m_vDrops[m_vVisibleDrops[k]];
                  const TVector3& p = drop.vPos;
                  TVector3 axis = up;
                  TVector3 side = cameraSide;
                  if (m_bIncl)
                  {
                      // A drop without speed or right under the eye keeps the upright axes.
                      const float fSpeed = Length(drop.vVel);
                      if (fSpeed > 0.0f)
                          axis = drop.vVel * (1.0f / fSpeed);
                      const TVector3 d = p - eye;
                      const float fAcross = std::sqrt(d.x * d.x + d.z * d.z);
                      // The side is perpendicular to the horizontal line from the eye, which turns
                      // the quad towards the viewer. For d.x = 3 and d.z = 4 the distance is 5 and
                      // the side is (-0.8, 0, 0.6).
                      if (fAcross > 0.0f)
                          side = TVector3{-d.z, 0.0f, d.x} * (1.0f / fAcross);
                  }
                  const TVector3 across = side * drop.fWidth;
                  const TVector3 along = axis * drop.fLength;
                  // The position is one end of the quad, which extends backwards along the axis;
                  // for an inclined drop, that is back along the path it has come.
                  const TVector3 corners[4] = {p, p - across, p - across - along, p - along};
                  WriteQuad(pOut, corners);
                  return true;
              });
}

void CGrxLluvia::DrawSplashes(CGrxCameraNode& camera)
{
    const Frustum& frustum = *camera.GetFrustum();
    CGrxTerrain* pTerrain = m_pGround != nullptr ? m_pGround->GetTerrain() : nullptr;
    m_vVisibleSplashes.clear();
    for (uint32_t i = 0; i < kMaxSplashes; ++i)
    {
        SSplash& splash = m_vSplashes[i];
        if (!splash.bAlive)
            continue;
        // Heights are looked up for every living splash before the visibility test, which needs
        // them. The ocean is consulted only when there is no ground source at all; a ground source
        // without terrain puts splashes at height zero.
        if (pTerrain != nullptr)
            splash.vPos.y = pTerrain->GetHeight(splash.vPos.x, splash.vPos.z) + 100.0f;
        else if (m_pGround == nullptr && m_pOcean != nullptr)
            splash.vPos.y = m_pOcean->GetHeight(splash.vPos.x, splash.vPos.z) + 100.0f;
        else
            splash.vPos.y = 0.0f;
        // The near and far planes are not tested: splashes lie close to the ground in front of the eye.
        if (Inside(frustum, splash.vPos, 2))
            m_vVisibleSplashes.push_back(i);
    }
    m_uVisibleSplashes = static_cast<uint32_t>(m_vVisibleSplashes.size());
    if (m_uVisibleSplashes == 0)
        return;
    GetGrxDevice()->SetTexture(m_uSplashTexture, 0);
    DrawQuads(m_uVisibleSplashes,
              [&](uint32_t k, SRainVertex* pOut)
              {
                  const SSplash& splash = m_vSplashes[m_vVisibleSplashes[k]];
                  // Growth runs from 0 at birth to 0.5 at the end, and the corners lie that far on
                  // both sides, so a splash ends at its full size. With 100 of 400 ms left it is
                  // 0.375, and a size of 80 gives r = 30, a quad 60 wide.
                  const float fGrowth = (1.0f - splash.fLife / m_fSplashLife) * 0.5f;
                  const float r = m_afSplashSize[0] * fGrowth;
                  const float t = m_afSplashSize[1] * fGrowth;
                  const TVector3& p = splash.vPos;
                  const TVector3 corners[4] = {{p.x - r, p.y, p.z - t},
                                               {p.x + r, p.y, p.z - t},
                                               {p.x + r, p.y, p.z + t},
                                               {p.x - r, p.y, p.z + t}};
                  WriteQuad(pOut, corners);
                  return true;
              });
}
} // namespace game
