// The sand renderer: a mesh over the terrain and a third of its size beyond each edge, drawn once per wind
// layer with the layer's scrolling texture matrix, the sheet tilted towards a camera that looks ahead.
#include "graphics/weather/GrxArena.h"

#include "graphics/environment/GroundSource.h"
#include "graphics/weather/WeatherDefs.h"
#include "platform/Log.h"
#include "platform/d3d9/D3D9Types.h"
#include "render/StateBlock.h"
#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"
#include "render/device/GrxResources.h"
#include "render/frame/QuadBuffers.h"
#include "render/scene/GrxCamera.h"
#include "render/terrain/GrxTerrain.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// The layout has to agree with kWorldQuadFvf, the format the mesh is created and drawn with:
// position, packed colour, one texture coordinate pair, 24 bytes in that order.
struct SSandVertex
{
    float x, y, z;
    uint32_t uColour;
    float u, v;
};
static_assert(sizeof(SSandVertex) == kWorldQuadVertexSize);

/// Two texture coordinates transformed by the stage's matrix.
constexpr uint32_t kTextureTransformCount2 = 2;
/// 16-bit indices reach 65536 vertices: 256 per side.
constexpr int32_t kMaxGridSize = 256;

/// Coordinates past the terrain are mirrored back into it.
float Mirror(float v, float fSize)
{
    // With a size of 100, -20 reads the terrain at 20 and 130 reads it at 70. The min and max keep
    // a coordinate more than one whole size outside on the edge instead of letting it cross to the
    // far side.
    if (v < 0.0f)
        return std::min(-v, fSize);
    if (v > fSize)
        return std::max(2.0f * fSize - v, 0.0f);
    return v;
}

/// One strip over the grid, rows joined by two degenerate triangles.
void FillStrip(uint16_t* pOut, uint32_t uColumns, uint32_t uRows)
{
    uint32_t n = 0;
    // Three columns by three rows give 0 3 1 4 2 5, then the joining 5 and 3, then 3 6 4 7 5 8: 14
    // indices. The two joining indices keep the start of each row on an even position, so the
    // triangles of every row wind the same way.
    for (uint32_t row = 0; row + 1 < uRows; ++row)
    {
        if (row > 0)
            pOut[n++] = static_cast<uint16_t>(row * uColumns);
        for (uint32_t col = 0; col < uColumns; ++col)
        {
            pOut[n++] = static_cast<uint16_t>(row * uColumns + col);
            pOut[n++] = static_cast<uint16_t>((row + 1) * uColumns + col);
        }
        if (row + 2 < uRows)
            pOut[n++] = static_cast<uint16_t>((row + 1) * uColumns + uColumns - 1);
    }
}

/// The horizontal forward axis of a camera world matrix; the up axis stands in when looking straight down.
TVector3 HorizontalForward(const TMatrix4& camera)
{
    // Element 8 starts the forward row and element 4 the up row; the height component between x
    // and z is left out before normalising. If neither row has a horizontal part, the world's z
    // axis is returned, so the caller gets a unit vector and no division by zero.
    for (const int row : {8, 4})
    {
        const float x = camera.m[row];
        const float z = camera.m[row + 2];
        const float fLength = std::sqrt(x * x + z * z);
        if (fLength > 1e-6f)
            return {x / fLength, 0.0f, z / fLength};
    }
    return {0.0f, 0.0f, 1.0f};
}
} // namespace

CGrxArena::CGrxArena(IGroundSource* pGround) : m_pGround(pGround) {}

CGrxArena::~CGrxArena()
{
    SetEnabled(false);
    ReleaseMesh();
    GetTextureCache().Swap(m_uTexture, 0);
    if (m_pStates != nullptr)
        m_pStates->Release();
}

// Layers start again with no scroll, while the opacity continues from its present value. m_fInterp
// must be stored before FadeTo, which reads it as the duration.
void CGrxArena::SetParams(const TDefArena& def)
{
    m_vLayerDefs.clear();
    // m_vLayers and m_vLayerDefs are parallel: index i is the same wind in both, and UpdateLayer
    // and Draw depend on that.
    m_vLayers.assign(def.m_Winds.size(), SLayer{});
    for (size_t i = 0; i < def.m_Winds.size(); ++i)
    {
        const TDefArenaViento& wind = def.m_Winds[i];
        SLayerDef layerDef;
        layerDef.fOffset = wind.m_fOffset;
        layerDef.fSpeed = wind.m_fSpeed;
        layerDef.fDir = wind.m_fDir;
        std::copy(std::begin(wind.m_vDirNoise), std::end(wind.m_vDirNoise), layerDef.afDirNoise);
        std::copy(std::begin(wind.m_vSpeedNoise), std::end(wind.m_vSpeedNoise), layerDef.afSpeedNoise);
        m_vLayerDefs.push_back(layerDef);
        SLayer& layer = m_vLayers[i];
        MatrixIdentity(layer.texture);
        layer.dirNoise.SetScale(layerDef.afDirNoise[0], layerDef.afDirNoise[1]);
        layer.speedNoise.SetScale(layerDef.afSpeedNoise[0], layerDef.afSpeedNoise[1]);
    }
    m_fDens = std::clamp(def.m_fDens, 0.0f, 1.0f);
    m_fInterp = def.m_fInterp;
    m_fRotMax = def.m_fRotMax;
    m_fInclCam = def.m_fInclCam;
    m_fOffCam = def.m_fOffCam;
    GetTextureCache().Swap(m_uTexture, def.m_uTexture);
    FadeTo(m_fDens);
    // The vertex count depends on the grid size, so a new size discards the mesh. With an
    // unchanged size the mesh already built is reused.
    if (def.m_iGridSize != m_iGridSize)
    {
        ReleaseMesh();
        m_bReady = false;
        m_iGridSize = def.m_iGridSize;
    }
    // A failed build leaves m_bReady false, and the next SetParams tries again; Update and Draw do
    // not retry.
    if (!m_bReady)
        m_bReady = m_bMeshBuilt || BuildMesh();
}

void CGrxArena::FadeTo(float fOpacity)
{
    // The fade begins at the current opacity, not at the last target, so a call in the middle of a
    // fade does not make the sand jump.
    m_fade.Start(m_fOpacity, fOpacity, m_fInterp);
}

void CGrxArena::SetEnabled(bool bEnabled)
{
    SetUpdateActive(this, m_bEnabled, bEnabled);
}

// Both buffers are filled once here. Each failure after their creation goes through ReleaseMesh,
// so a half-built mesh is never left behind, and m_bMeshBuilt is set only after both have been
// written.
bool CGrxArena::BuildMesh()
{
    CGrxTerrain* pTerrain = m_pGround != nullptr ? m_pGround->GetTerrain() : nullptr;
    IGrxDevice* pDevice = GetGrxDevice();
    if (pTerrain == nullptr || pDevice == nullptr)
        return false;
    const int32_t g = m_iGridSize;
    // Two vertices per side are the least that form a cell, and they also keep fLast from being
    // zero in the divisions below. At 256 the highest index is 65535, the last one 16 bits can
    // hold.
    if (g < 2 || g > kMaxGridSize)
    {
        platform::LogLine("sand: a grid of " + std::to_string(g) + " vertices per side makes no mesh");
        return false;
    }
    const float fSizeX = pTerrain->GetExtent().x;
    const float fSizeZ = pTerrain->GetExtent().y;
    // The negated comparison turns away NaN as well as zero and negative sizes, since the texture
    // scale divides by both.
    if (!(fSizeX > 0.0f) || !(fSizeZ > 0.0f))
        return false;
    const auto uSide = static_cast<uint32_t>(g);
    m_uVertexCount = uSide * uSide;
    // This is the number of indices FillStrip writes for a square grid: 3 per side gives 2 * 9 - 4
    // = 14. A strip has two triangles fewer than indices, here 12, with the joining ones counted.
    m_uIndexCount = 2 * uSide * uSide - 4;
    m_uTriangleCount = m_uIndexCount - 2;
    m_pVertices =
        pDevice->CreateVertexBuffer(m_uVertexCount, kWorldQuadVertexSize,
                                    D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kWorldQuadFvf, D3DPOOL_DEFAULT);
    m_pIndices =
        pDevice->CreateIndexBuffer(m_uIndexCount, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED);
    auto* pIndices = m_pIndices != nullptr ? static_cast<uint16_t*>(m_pIndices->Lock(0, 0, 0)) : nullptr;
    if (pIndices == nullptr)
    {
        ReleaseMesh();
        return false;
    }
    FillStrip(pIndices, uSide, uSide);
    m_pIndices->Unlock();
    auto* pVertex = m_pVertices != nullptr
                        ? static_cast<SSandVertex*>(m_pVertices->Lock(D3DLOCK_DISCARD, 0, 0))
                        : nullptr;
    if (pVertex == nullptr)
    {
        ReleaseMesh();
        return false;
    }
    // The texture spans the mesh once, and the mesh is 1.66 terrain sizes wide, so this converts a
    // scroll counted in hundreds of world units into texture units. For a terrain 1000 wide, a
    // scroll of 1 moves the texture by 100 / 1660, about 0.06.
    m_afTexScale[0] = 100.0f / (1.66f * fSizeX);
    m_afTexScale[1] = 100.0f / (1.66f * fSizeZ);
    const TVector3& origin = pTerrain->GetOrigin();
    const float fLast = static_cast<float>(g - 1);
    for (uint32_t i = 0; i < uSide; ++i)
    {
        for (uint32_t j = 0; j < uSide; ++j)
        {
            const float u = static_cast<float>(j) / fLast;
            const float v = static_cast<float>(i) / fLast;
            // As u runs from 0 to 1, x runs from -0.33 to 1.33 terrain sizes. The vertex keeps
            // this outside position; only its height is looked up at the mirrored one.
            const float x = 1.66f * fSizeX * u - 0.33f * fSizeX;
            const float z = 1.66f * fSizeZ * v - 0.33f * fSizeZ;
            const float y = pTerrain->GetHeight(origin.x + Mirror(x, fSizeX), origin.z + Mirror(z, fSizeZ));
            // The outer rows and columns are transparent, so the sheet fades out at its border.
            const bool bBorder = i == 0 || j == 0 || i + 1 == uSide || j + 1 == uSide;
            *pVertex++ = {origin.x + x, y, origin.z + z, bBorder ? 0x00FFFFFFu : 0xFFFFFFFFu, u, v};
        }
    }
    m_pVertices->Unlock();
    m_bMeshBuilt = true;
    return true;
}

// Works on a partly created mesh too, and clearing the pointers makes a second call harmless.
// m_bReady is left to the caller.
void CGrxArena::ReleaseMesh()
{
    if (m_pVertices != nullptr)
        m_pVertices->Release();
    if (m_pIndices != nullptr)
        m_pIndices->Release();
    m_pVertices = nullptr;
    m_pIndices = nullptr;
    m_bMeshBuilt = false;
    m_uVertexCount = 0;
    m_uIndexCount = 0;
    m_uTriangleCount = 0;
}

void CGrxArena::Update(float frameMs)
{
    // While the sand is disabled or has no mesh, the clock, the scroll and the fade all stand
    // still.
    if (!m_bEnabled || !m_bReady)
        return;
    m_fElapsed += frameMs * 0.001f;
    for (size_t i = 0; i < m_vLayers.size() && i < m_vLayerDefs.size(); ++i)
        UpdateLayer(m_vLayers[i], m_vLayerDefs[i], frameMs);
    m_fade.Step(m_fOpacity, frameMs);
}

void CGrxArena::UpdateLayer(SLayer& layer, const SLayerDef& def, float frameMs)
{
    const float fAngle = layer.dirNoise.Get(m_fElapsed) + def.fDir;
    const float fSpeed = layer.speedNoise.Get(m_fElapsed) + def.fSpeed;
    // Distance is accumulated rather than computed as speed times elapsed time, so a change in the
    // noisy speed alters only the movement from now on.
    layer.fScroll += frameMs * 0.001f * fSpeed;
    const float c = std::cos(fAngle);
    const float s = std::sin(fAngle);
    const float tx = -layer.fScroll * c * m_afTexScale[0];
    const float tz = -layer.fScroll * s * m_afTexScale[1];
    // Turned by -angle, then moved along the wind in the turned frame; two coordinates take their offset
    // from the third row.
    TMatrix4& m = layer.texture;
    MatrixIdentity(m);
    m.m[0] = c;
    m.m[1] = -s;
    m.m[4] = s;
    m.m[5] = c;
    // On a square terrain the two terms add up to a shift along the first texture axis alone: at
    // angle 0, m[8] is -fScroll times the scale and m[9] is 0, and a quarter turn gives the same.
    m.m[8] = tx * c + tz * s;
    m.m[9] = -tx * s + tz * c;
}

float CGrxArena::Tilt(float fPitch, float fRotMax, float fInclCam)
{
    if (fPitch <= 0.0f)
        return fRotMax;
    // With fRotMax 0.4 and fInclCam 0.8, a pitch of 0.2 gives 0.4 * 0.75 = 0.3. An fInclCam of
    // zero never reaches the division, because a positive pitch is not below it.
    if (fPitch < fInclCam)
        return fRotMax * (1.0f - fPitch / fInclCam);
    return 0.0f;
}

TMatrix4 CGrxArena::SheetTransform(const TMatrix4& camera) const
{
    const TVector3 forward = HorizontalForward(camera);
    const TVector3 pivot{camera.m[12] + forward.x * m_fOffCam, 0.0f, camera.m[14] + forward.z * m_fOffCam};
    // The forward row's y is negative when looking down, hence the sign. The clamp stops a
    // rounding excess past 1 from making asin return NaN.
    const float fPitch = std::asin(std::clamp(-camera.m[9], -1.0f, 1.0f));
    const float fTilt = Tilt(fPitch, m_fRotMax, m_fInclCam);
    // Rows right, up, forward: the camera's horizontal frame.
    TMatrix4 frame;
    MatrixIdentity(frame);
    MatrixSetRow(frame, 0, {forward.z, 0.0f, -forward.x});
    MatrixSetRow(frame, 1, {0.0f, 1.0f, 0.0f});
    MatrixSetRow(frame, 2, forward);
    TMatrix4 toFrame;
    // The frame's rows are perpendicular unit vectors, so its transpose is its inverse.
    MatrixTranspose(toFrame, frame);
    TMatrix4 world;
    // The order matters: move the pivot to the origin, turn into the camera's frame, tilt about
    // its right axis, turn back, move back. With no tilt the steps cancel out and the mesh lies as
    // it was built.
    MatrixTranslation(world, -pivot.x, -pivot.y, -pivot.z);
    MatrixMultiplyInPlace(world, toFrame);
    TMatrix4 tilt;
    MatrixRotationX(tilt, -fTilt);
    MatrixMultiplyInPlace(world, tilt);
    MatrixMultiplyInPlace(world, frame);
    TMatrix4 back;
    MatrixTranslation(back, pivot.x, pivot.y, pivot.z);
    MatrixMultiplyInPlace(world, back);
    return world;
}

void CGrxArena::Draw()
{
    // Cleared before the early returns, so a Draw that shows nothing also reports no transforms.
    m_vDrawn.clear();
    if (!m_bEnabled || !m_bReady || !m_bMeshBuilt)
        return;
    IGrxDevice* pDevice = GetGrxDevice();
    CGrxCameraNode* pCamera = GetCurrentCamera();
    if (pDevice == nullptr || pCamera == nullptr)
        return;
    if (m_pStates == nullptr)
    {
        m_pStates = new CGrxStateBlock(18);
        m_pStates->SetRender(D3DRS_ALPHABLENDENABLE, 1);
        m_pStates->SetRender(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_pStates->SetRender(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        m_pStates->SetRender(D3DRS_ZENABLE, 0);
        m_pStates->SetRender(D3DRS_LIGHTING, 0);
        m_pStates->SetTextureStage(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_pStates->SetTextureStage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_pStates->SetTextureStage(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        m_pStates->SetTextureStage(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        m_pStates->SetTextureStage(0, D3DTSS_ALPHAARG2, D3DTA_TFACTOR);
        m_pStates->SetTextureStage(0, D3DTSS_TEXTURETRANSFORMFLAGS, kTextureTransformCount2);
        // Stage 0 multiplies the texture's alpha by the texture factor, which carries the opacity;
        // this second stage is needed to multiply in the vertex alpha that hides the border.
        m_pStates->SetTextureStage(1, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        m_pStates->SetTextureStage(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
        m_pStates->SetTextureStage(1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        m_pStates->SetTextureStage(1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
        m_pStates->SetTextureStage(1, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    }
    // Opacity 0.5 becomes 127, a factor of 0x7F000000. The clamp keeps the value within the eight
    // bits that the shift moves to the top.
    const auto uAlpha = static_cast<uint32_t>(std::clamp(m_fOpacity, 0.0f, 1.0f) * 255.0f);
    m_pStates->SetRender(D3DRS_TEXTUREFACTOR, uAlpha << 24);
    TMatrix4 savedWorld;
    TMatrix4 savedTexture;
    // The loop below overwrites both transforms, so they are saved here and put back by hand, each
    // only if it could be read.
    const bool bWorldSaved = pDevice->GetTransform(D3DTS_WORLD, &savedWorld);
    const bool bTextureSaved = pDevice->GetTransform(D3DTS_TEXTURE0, &savedTexture);
    m_pStates->Push();
    pDevice->SetStreamSource(0, m_pVertices, 0);
    pDevice->SetFVF(kWorldQuadFvf);
    pDevice->SetIndices(m_pIndices);
    pDevice->SetTexture(m_uTexture, 0);
    const TMatrix4 sheet = SheetTransform(*pCamera->GetCameraMatrix());
    float fHeight = 0.0f;
    for (size_t i = 0; i < m_vLayers.size() && i < m_vLayerDefs.size(); ++i)
    {
        // Each layer stands its offset above the one before.
        fHeight += m_vLayerDefs[i].fOffset;
        TMatrix4 world = sheet;
        // Added after the tilt, so layers are separated straight up in the world. Offsets of 10
        // and 5 put the layers at 10 and 15.
        world.m[13] += fHeight;
        m_vDrawn.push_back(world);
        pDevice->SetTransform(D3DTS_WORLD, world);
        pDevice->SetTransform(D3DTS_TEXTURE0, m_vLayers[i].texture);
        pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLESTRIP, 0, 0, m_uVertexCount, 0, m_uTriangleCount);
    }
    m_pStates->Pop();
    if (bWorldSaved)
        pDevice->SetTransform(D3DTS_WORLD, savedWorld);
    if (bTextureSaved)
        pDevice->SetTransform(D3DTS_TEXTURE0, savedTexture);
}
} // namespace game
