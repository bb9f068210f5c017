// Screenshots of the OpenGL backend: known device-level scenes saved from the back buffer and compared with
// reference pictures. They need a display (CI runs them under xvfb-run); without one they skip.
//
// Regenerate the references (after checking the new pictures by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/platform/corvessa_platform_tests --gtest_filter='Scenes/GlScreenshot*'
//   (one command line).
#include "platform/d3d9/D3DX9.h"
#include "platform/d3d9/gl/GlD3D9.h"
#include "platform/window/Window.h"

#include "support/BuildFolders.h"
#include "support/CaseNames.h"
#include "support/D3D9Window.h"
#include "support/ImageWriter.h"
#include "support/LogCapture.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <thread>

#include "platform/Safeguards.h"

using namespace platform;

namespace
{
constexpr int kShotSize = 64;
constexpr char kShotClass[] = "GlShotWindow";

struct GlShotScreenVertex
{
    float x, y, z, rhw;
    D3DCOLOR color;
    float u, v;
};
constexpr DWORD kGlShotScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct GlShotWorldVertex
{
    float x, y, z;
    D3DCOLOR color;
};
constexpr DWORD kGlShotWorldFvf = D3DFVF_XYZ | D3DFVF_DIFFUSE;

template <typename Vertex, size_t N>
IDirect3DVertexBuffer9* GlShotBuffer(IDirect3DDevice9* pDevice, const Vertex (&aVertices)[N], DWORD fvf)
{
    IDirect3DVertexBuffer9* pBuffer = nullptr;
    if (pDevice->CreateVertexBuffer(sizeof(aVertices), D3DUSAGE_WRITEONLY, fvf, D3DPOOL_MANAGED, &pBuffer,
                                    nullptr) != D3D_OK)
        return nullptr;
    void* pData = nullptr;
    pBuffer->Lock(0, 0, &pData, 0);
    std::memcpy(pData, aVertices, sizeof(aVertices));
    pBuffer->Unlock();
    return pBuffer;
}

/// One triangle strip from a buffer of its own.
template <typename Vertex, size_t N>
void GlShotStrip(IDirect3DDevice9* pDevice, const Vertex (&aStrip)[N], DWORD fvf)
{
    IDirect3DVertexBuffer9* pBuffer = GlShotBuffer(pDevice, aStrip, fvf);
    ASSERT_NE(pBuffer, nullptr);
    pDevice->SetFVF(fvf);
    pDevice->SetStreamSource(0, pBuffer, 0, sizeof(Vertex));
    EXPECT_EQ(pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, N - 2), D3D_OK);
    pBuffer->Release();
}

/// Two quads of four strip vertices each, drawn from one buffer.
template <typename Vertex>
void GlShotTwoQuads(IDirect3DDevice9* pDevice, const Vertex (&aQuads)[8], DWORD fvf)
{
    IDirect3DVertexBuffer9* pBuffer = GlShotBuffer(pDevice, aQuads, fvf);
    ASSERT_NE(pBuffer, nullptr);
    pDevice->SetFVF(fvf);
    pDevice->SetStreamSource(0, pBuffer, 0, sizeof(Vertex));
    EXPECT_EQ(pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_EQ(pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
    pBuffer->Release();
}

/// A screen rectangle as a strip of two triangles, texture coordinates over the whole texture.
void GlShotQuad(IDirect3DDevice9* pDevice, float left, float top, float right, float bottom, D3DCOLOR color)
{
    const GlShotScreenVertex aQuad[] = {{left, top, 0.5f, 1.0f, color, 0.0f, 0.0f},
                                        {right, top, 0.5f, 1.0f, color, 1.0f, 0.0f},
                                        {left, bottom, 0.5f, 1.0f, color, 0.0f, 1.0f},
                                        {right, bottom, 0.5f, 1.0f, color, 1.0f, 1.0f}};
    GlShotStrip(pDevice, aQuad, kGlShotScreenFvf);
}

IDirect3DTexture9* GlShotTextureFromPng(IDirect3DDevice9* pDevice, const TestImage& image)
{
    const std::string png = EncodePng(image, true);
    IDirect3DTexture9* pTexture = nullptr;
    EXPECT_EQ(
        D3DXCreateTextureFromFileInMemory(pDevice, png.data(), static_cast<UINT>(png.size()), &pTexture),
        D3D_OK);
    return pTexture;
}

/// A 4x4 texture of sixteen different colours.
IDirect3DTexture9* GlShotSixteenColours(IDirect3DDevice9* pDevice)
{
    TestImage image = TestImage::Filled(4, 4, 0);
    for (uint32_t i = 0; i < 16; ++i)
        image.vPixels[i] = 0xFF000000u | ((i * 16u) << 16) | (((15u - i) * 16u) << 8) | ((i % 4u) * 80u);
    return GlShotTextureFromPng(pDevice, image);
}

void GlShotPointSampling(IDirect3DDevice9* pDevice)
{
    pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    pDevice->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_NONE);
}

void SceneClear(IDirect3DDevice9* pDevice)
{
    EXPECT_EQ(pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF336699, 1.0f, 0), D3D_OK);
}

/// Sixteen texels of different colours from a PNG, drawn from vertex and index buffers.
void SceneTexturedQuad(IDirect3DDevice9* pDevice)
{
    pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    IDirect3DTexture9* pTexture = GlShotSixteenColours(pDevice);
    ASSERT_NE(pTexture, nullptr);
    const float size = static_cast<float>(kShotSize);
    const GlShotScreenVertex aCorners[] = {{0.0f, 0.0f, 0.5f, 1.0f, 0xFFFFFFFF, 0.0f, 0.0f},
                                           {size, 0.0f, 0.5f, 1.0f, 0xFFFFFFFF, 1.0f, 0.0f},
                                           {size, size, 0.5f, 1.0f, 0xFFFFFFFF, 1.0f, 1.0f},
                                           {0.0f, size, 0.5f, 1.0f, 0xFFFFFFFF, 0.0f, 1.0f}};
    IDirect3DVertexBuffer9* pVertices = GlShotBuffer(pDevice, aCorners, kGlShotScreenFvf);
    IDirect3DIndexBuffer9* pIndices = nullptr;
    ASSERT_EQ(pDevice->CreateIndexBuffer(12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &pIndices,
                                         nullptr),
              D3D_OK);
    void* pData = nullptr;
    pIndices->Lock(0, 0, &pData, 0);
    const uint16_t aIndices[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(pData, aIndices, sizeof(aIndices));
    pIndices->Unlock();
    GlShotPointSampling(pDevice);
    pDevice->SetTexture(0, pTexture);
    pDevice->SetFVF(kGlShotScreenFvf);
    pDevice->SetStreamSource(0, pVertices, 0, sizeof(GlShotScreenVertex));
    pDevice->SetIndices(pIndices);
    EXPECT_EQ(pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    pDevice->SetTexture(0, nullptr);
    pDevice->SetIndices(nullptr);
    pIndices->Release();
    pVertices->Release();
    pTexture->Release();
}

/// Half-transparent red over blue on the left; green added to blue on the right.
void SceneAlphaBlend(IDirect3DDevice9* pDevice)
{
    pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF0000FF, 1.0f, 0);
    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    GlShotQuad(pDevice, 0.0f, 0.0f, 32.0f, 64.0f, 0x80FF0000);
    pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
    GlShotQuad(pDevice, 32.0f, 16.0f, 64.0f, 48.0f, 0xFF008000);
}

/// A texture whose left half is nearly transparent: the alpha test keeps only its right half.
void SceneAlphaTest(IDirect3DDevice9* pDevice)
{
    pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    TestImage image = TestImage::Filled(4, 4, 0);
    for (uint32_t i = 0; i < 16; ++i)
        image.vPixels[i] = (i % 4 < 2 ? 0x20000000u : 0xE0000000u) | 0x00FFFF00u;
    IDirect3DTexture9* pTexture = GlShotTextureFromPng(pDevice, image);
    ASSERT_NE(pTexture, nullptr);
    GlShotPointSampling(pDevice);
    pDevice->SetTexture(0, pTexture);
    pDevice->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
    pDevice->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    pDevice->SetRenderState(D3DRS_ALPHAREF, 0x80);
    GlShotQuad(pDevice, 0.0f, 0.0f, 64.0f, 64.0f, 0xFFFFFFFF);
    pDevice->SetTexture(0, nullptr);
    pTexture->Release();
}

/// Two red quads in perspective, near on the left and far on the right, in grey linear fog.
void GlShotFogQuads(IDirect3DDevice9* pDevice, float start, float end)
{
    pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    D3DMATRIX projection{};
    const float zn = 1.0f, zf = 100.0f;
    projection.m[0][0] = 1.0f; // a field of view of 90 degrees, square
    projection.m[1][1] = 1.0f;
    projection.m[2][2] = zf / (zf - zn);
    projection.m[2][3] = 1.0f;
    projection.m[3][2] = -zn * zf / (zf - zn);
    pDevice->SetTransform(D3DTS_PROJECTION, &projection);
    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    pDevice->SetRenderState(D3DRS_FOGENABLE, 1);
    pDevice->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
    pDevice->SetRenderState(D3DRS_FOGCOLOR, 0xFF808080);
    DWORD bits = 0;
    std::memcpy(&bits, &start, sizeof(bits));
    pDevice->SetRenderState(D3DRS_FOGSTART, bits);
    std::memcpy(&bits, &end, sizeof(bits));
    pDevice->SetRenderState(D3DRS_FOGEND, bits);
    const D3DCOLOR red = 0xFFFF0000;
    const GlShotWorldVertex aQuads[] = {{-2.0f, 2.0f, 2.0f, red},  {0.0f, 2.0f, 2.0f, red},
                                        {-2.0f, -2.0f, 2.0f, red}, {0.0f, -2.0f, 2.0f, red},
                                        {0.0f, 8.0f, 8.0f, red},   {8.0f, 8.0f, 8.0f, red},
                                        {0.0f, -8.0f, 8.0f, red},  {8.0f, -8.0f, 8.0f, red}};
    GlShotTwoQuads(pDevice, aQuads, kGlShotWorldFvf);
}

void SceneFog(IDirect3DDevice9* pDevice)
{
    GlShotFogQuads(pDevice, 1.0f, 10.0f);
}

/// Fog that starts where it ends is a step: the near quad stays red, the far one is all fog.
void SceneFogStep(IDirect3DDevice9* pDevice)
{
    GlShotFogQuads(pDevice, 5.0f, 5.0f);
}

/// An 8x8 DXT1 texture of four blocks: red, blue, green, and black and white rows.
void SceneDxt1(IDirect3DDevice9* pDevice)
{
    IDirect3DTexture9* pTexture = nullptr;
    ASSERT_EQ(pDevice->CreateTexture(8, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &pTexture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(pTexture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // Each block: two RGB565 colours (the first larger: four-colour mode), then 2-bit indices, a byte per
    // row.
    const uint8_t aBlocks[4][8] = {{0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0x00, 0x00},
                                   {0x00, 0xF8, 0x1F, 0x00, 0x55, 0x55, 0x55, 0x55},
                                   {0xE0, 0x07, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
                                   {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x55, 0x00, 0x55}};
    for (int row = 0; row < 2; ++row)
        std::memcpy(static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch, aBlocks[row * 2], 16);
    pTexture->UnlockRect(0);
    pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    GlShotPointSampling(pDevice);
    pDevice->SetTexture(0, pTexture);
    GlShotQuad(pDevice, 0.0f, 0.0f, 64.0f, 64.0f, 0xFFFFFFFF);
    pDevice->SetTexture(0, nullptr);
    pTexture->Release();
}

struct GlShotLitVertex
{
    float x, y, z;
    float nx, ny, nz;
};
constexpr DWORD kGlShotLitFvf = D3DFVF_XYZ | D3DFVF_NORMAL;

/// A perspective of 90 degrees, square, depth from 1 to 100.
void GlShotSquareProjection(IDirect3DDevice9* pDevice)
{
    D3DMATRIX projection{};
    projection.m[0][0] = 1.0f;
    projection.m[1][1] = 1.0f;
    projection.m[2][2] = 100.0f / 99.0f;
    projection.m[2][3] = 1.0f;
    projection.m[3][2] = -100.0f / 99.0f;
    pDevice->SetTransform(D3DTS_PROJECTION, &projection);
}

/// A red quad lit by a white directional light and a dim ambient, beside a quad wound the other way that the
/// default culling removes.
void SceneLitAndCulled(IDirect3DDevice9* pDevice)
{
    pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    GlShotSquareProjection(pDevice);
    pDevice->SetRenderState(D3DRS_LIGHTING, 1);
    pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    pDevice->SetRenderState(D3DRS_AMBIENT, 0xFF202020);
    D3DMATERIAL9 material{};
    material.Diffuse = {1.0f, 0.0f, 0.0f, 1.0f};
    material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    pDevice->SetMaterial(&material);
    D3DLIGHT9 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    light.Direction = {0.0f, 0.0f, 1.0f}; // away from the viewer, onto the quads' fronts
    pDevice->SetLight(0, &light);
    pDevice->LightEnable(0, 1);
    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    const GlShotLitVertex aQuads[] = {
        {-4.0f, 4.0f, 4.0f, 0.0f, 0.0f, -1.0f},  {0.0f, 4.0f, 4.0f, 0.0f, 0.0f, -1.0f},
        {-4.0f, -4.0f, 4.0f, 0.0f, 0.0f, -1.0f}, {0.0f, -4.0f, 4.0f, 0.0f, 0.0f, -1.0f},
        {4.0f, 4.0f, 4.0f, 0.0f, 0.0f, -1.0f},   {0.0f, 4.0f, 4.0f, 0.0f, 0.0f, -1.0f},
        {4.0f, -4.0f, 4.0f, 0.0f, 0.0f, -1.0f},  {0.0f, -4.0f, 4.0f, 0.0f, 0.0f, -1.0f}};
    GlShotTwoQuads(pDevice, aQuads, kGlShotLitFvf);
}

/// An 8x8 triangle cursor with its hot spot at (1, 1): black on the diagonal, white below it, clear above.
void GlShotCursorImage(IDirect3DDevice9* pDevice)
{
    IDirect3DSurface9* pCursor = nullptr;
    ASSERT_EQ(
        pDevice->CreateOffscreenPlainSurface(8, 8, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &pCursor, nullptr),
        D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(pCursor->LockRect(&locked, nullptr, 0), D3D_OK);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const uint32_t pixel = x <= y ? (x == y ? 0xFF000000u : 0xFFFFFFFFu) : 0x00FF00FFu;
            std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &pixel, 4);
        }
    pCursor->UnlockRect();
    EXPECT_EQ(pDevice->SetCursorProperties(1, 1, pCursor), D3D_OK);
    pDevice->ShowCursor(1);
    pCursor->Release();
}

/// The cursor placed at (20, 30).
void SceneCursor(IDirect3DDevice9* pDevice)
{
    pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202020, 1.0f, 0);
    GlShotCursorImage(pDevice);
    pDevice->SetCursorPosition(20, 30, 0);
}

/// A vertex shader of the sample's engine folder, assembled and created; null on failure.
IDirect3DVertexShader9* GlShotSampleShader(IDirect3DDevice9* pDevice, const char* pFile)
{
    std::ifstream in(std::filesystem::path(CORVESSA_SAMPLE_ENGINE) / pFile, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ID3DXBuffer* pCode = nullptr;
    if (text.empty() || D3DXAssembleShader(text.data(), static_cast<UINT>(text.size()), nullptr, nullptr, 0,
                                           &pCode, nullptr) != D3D_OK)
        return nullptr;
    IDirect3DVertexShader9* pShader = nullptr;
    pDevice->CreateVertexShader(static_cast<const DWORD*>(pCode->GetBufferPointer()), &pShader);
    pCode->Release();
    return pShader;
}

/// The tween shaders' vertex: a texture pair and two key-frame positions.
struct GlShotTweenVertex
{
    float u, v;
    float x0, y0, z0;
    float x1, y1, z1;
};

/// A quad whose two key frames lie 32 pixels apart, drawn through a tween shader half-way between them: it
/// lands between the two. With `bFog` the shader's fog factor (0.25) mixes in the fog colour, and the
/// second key frame comes from a second stream. A pixel shader, when given, draws the tween quad.
void GlShotTweenQuad(IDirect3DDevice9* pDevice, const char* pFile, bool bFog,
                     IDirect3DPixelShader9* pPixelShader = nullptr)
{
    pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000040, 1.0f, 0);
    IDirect3DVertexShader9* pShader = GlShotSampleShader(pDevice, pFile);
    ASSERT_NE(pShader, nullptr) << pFile;
    // Clip x -1 is pixel 0, +1 pixel 64: the key frames' left edges at pixels 8 and 40, the tween's at 24.
    const GlShotTweenVertex aQuad[] = {{0, 0, -0.75f, 0.5f, 0.5f, 0.25f, 0.5f, 0.5f},
                                       {1, 0, -0.25f, 0.5f, 0.5f, 0.75f, 0.5f, 0.5f},
                                       {0, 1, -0.75f, -0.5f, 0.5f, 0.25f, -0.5f, 0.5f},
                                       {1, 1, -0.25f, -0.5f, 0.5f, 0.75f, -0.5f, 0.5f}};
    IDirect3DVertexBuffer9* pBuffer = GlShotBuffer(pDevice, aQuad, 0);
    ASSERT_NE(pBuffer, nullptr);
    const D3DVERTEXELEMENT9 aOneStream[] = {{0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                            {0, 8, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                            {0, 20, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 1},
                                            D3DDECL_END()};
    const D3DVERTEXELEMENT9 aTwoStreams[] = {{0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                             {0, 8, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                             {1, 20, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 1},
                                             D3DDECL_END()};
    IDirect3DVertexDeclaration9* pDeclaration = nullptr;
    ASSERT_EQ(pDevice->CreateVertexDeclaration(bFog ? aTwoStreams : aOneStream, &pDeclaration), D3D_OK);
    // Identity matrices (c0-c3, and c8-c11 the fog shader's world), half-way (c5), a camera at the origin
    // (c6) and a fog ramp that ignores the distance: factor 0.25 (c7).
    const float aConstants[12][4] = {{1, 0, 0, 0}, {0, 1, 0, 0},       {0, 0, 1, 0}, {0, 0, 0, 1},
                                     {0, 0, 0, 0}, {0.5f, 0.5f, 1, 0}, {0, 0, 0, 1}, {0.25f, 0, 1, 0},
                                     {1, 0, 0, 0}, {0, 1, 0, 0},       {0, 0, 1, 0}, {0, 0, 0, 1}};
    pDevice->SetVertexShaderConstantF(0, &aConstants[0][0], 12);
    // The shader's colour is white; the texture factor tints it, as the engine's tint does.
    pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFFFF8000);
    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    if (bFog)
    {
        pDevice->SetRenderState(D3DRS_FOGENABLE, 1);
        pDevice->SetRenderState(D3DRS_FOGCOLOR, 0xFF00FFFF);
    }
    pDevice->SetVertexDeclaration(pDeclaration);
    pDevice->SetVertexShader(pShader);
    pDevice->SetStreamSource(0, pBuffer, 0, sizeof(GlShotTweenVertex));
    pDevice->SetStreamSource(1, pBuffer, 0, sizeof(GlShotTweenVertex));
    pDevice->SetPixelShader(pPixelShader);
    pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2);
    pDevice->SetPixelShader(nullptr);
    pDevice->SetVertexShader(nullptr);
    pDevice->SetStreamSource(0, nullptr, 0, 0);
    pDevice->SetStreamSource(1, nullptr, 0, 0);
    pDevice->SetVertexDeclaration(nullptr);
    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    pDeclaration->Release();
    pBuffer->Release();
    pShader->Release();
    // A fixed-function draw after the shader's is not affected by it.
    GlShotQuad(pDevice, 4.0f, 52.0f, 12.0f, 60.0f, 0xFF00FF00);
}

void SceneVertexShaderTween(IDirect3DDevice9* pDevice)
{
    GlShotTweenQuad(pDevice, "LinearTween.vsh", false);
}

void SceneVertexShaderTweenFog(IDirect3DDevice9* pDevice)
{
    GlShotTweenQuad(pDevice, "LinearTweenFog.vsh", true);
}

struct GlShotInstanceVertex
{
    float x, y, z;
    float copy;
    float u, v;
};

/// Two squares from one buffer through the instancing shader: each vertex's copy number picks its three
/// placement rows among the constants through a0, moving the first square up-left and the second down-right.
void SceneVertexShaderInstances(IDirect3DDevice9* pDevice)
{
    pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    IDirect3DVertexShader9* pShader = GlShotSampleShader(pDevice, "ShaderInstancing.vsh");
    ASSERT_NE(pShader, nullptr);
    GlShotInstanceVertex aQuads[8];
    const float aCorners[4][2] = {{-0.25f, 0.25f}, {0.25f, 0.25f}, {-0.25f, -0.25f}, {0.25f, -0.25f}};
    for (int i = 0; i < 8; ++i)
        aQuads[i] = {aCorners[i % 4][0], aCorners[i % 4][1], 0.5f, static_cast<float>(i / 4), 0, 0};
    IDirect3DVertexBuffer9* pBuffer = GlShotBuffer(pDevice, aQuads, 0);
    ASSERT_NE(pBuffer, nullptr);
    const D3DVERTEXELEMENT9 aElements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                           {0, 12, D3DDECLTYPE_FLOAT1, 0, D3DDECLUSAGE_BLENDINDICES, 0},
                                           {0, 16, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                           D3DDECL_END()};
    IDirect3DVertexDeclaration9* pDeclaration = nullptr;
    ASSERT_EQ(pDevice->CreateVertexDeclaration(aElements, &pDeclaration), D3D_OK);
    // c0, the identity as view-projection (c1-c4), then each copy's three rows.
    const float aConstants[11][4] = {{0, 0, 3, 1},    {1, 0, 0, 0},     {0, 1, 0, 0},    {0, 0, 1, 0},
                                     {0, 0, 0, 1},    {1, 0, 0, -0.5f}, {0, 1, 0, 0.5f}, {0, 0, 1, 0},
                                     {1, 0, 0, 0.5f}, {0, 1, 0, -0.5f}, {0, 0, 1, 0}};
    pDevice->SetVertexShaderConstantF(0, &aConstants[0][0], 11);
    pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF00FF80);
    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    pDevice->SetVertexDeclaration(pDeclaration);
    pDevice->SetVertexShader(pShader);
    pDevice->SetStreamSource(0, pBuffer, 0, sizeof(GlShotInstanceVertex));
    EXPECT_EQ(pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    EXPECT_EQ(pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
    pDevice->SetVertexShader(nullptr);
    pDevice->SetStreamSource(0, nullptr, 0, 0);
    pDevice->SetVertexDeclaration(nullptr);
    pDeclaration->Release();
    pBuffer->Release();
    pShader->Release();
}

/// A pixel shader assembled from text and created; null on failure.
IDirect3DPixelShader9* GlShotPixelShader(IDirect3DDevice9* pDevice, const std::string& text)
{
    ID3DXBuffer* pCode = nullptr;
    ID3DXBuffer* pErrors = nullptr;
    if (D3DXAssembleShader(text.data(), static_cast<UINT>(text.size()), nullptr, nullptr, 0, &pCode,
                           &pErrors) != D3D_OK)
    {
        ADD_FAILURE() << (pErrors != nullptr ? static_cast<const char*>(pErrors->GetBufferPointer()) : text);
        if (pErrors != nullptr)
            pErrors->Release();
        return nullptr;
    }
    IDirect3DPixelShader9* pShader = nullptr;
    pDevice->CreatePixelShader(static_cast<const DWORD*>(pCode->GetBufferPointer()), &pShader);
    pCode->Release();
    return pShader;
}

/// A 4x4 texture of sixteen colours on two stages: through a ps_1_1 shader on the left (the texture mixed
/// half and half with the vertex colour by c0.a), through a ps_2_0 shader on the right (stage 1's texture on
/// the right half of the quad, the constant c0 on its left half, chosen by cmp).
void ScenePixelShaders(IDirect3DDevice9* pDevice)
{
    pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    IDirect3DTexture9* pTexture = GlShotSixteenColours(pDevice);
    ASSERT_NE(pTexture, nullptr);
    IDirect3DPixelShader9* pMix = GlShotPixelShader(pDevice, "ps_1_1\ntex t0\nlrp r0, c0.a, t0, v0\n");
    IDirect3DPixelShader9* pChoose =
        GlShotPixelShader(pDevice, "ps_2_0\ndef c1, 0.5, 0.5, 0.5, 0\ndcl t0.xy\ndcl_2d s1\n"
                                   "texld r0, t0, s1\nsub r1, t0.x, c1.x\ncmp r0.rgb, r1.x, r0, c0\n"
                                   "mov oC0, r0\n");
    ASSERT_NE(pMix, nullptr);
    ASSERT_NE(pChoose, nullptr);
    GlShotPointSampling(pDevice);
    pDevice->SetSamplerState(1, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    pDevice->SetSamplerState(1, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    pDevice->SetTexture(0, pTexture);
    pDevice->SetTexture(1, pTexture);
    const float aHalf[4] = {0.0f, 0.0f, 1.0f, 0.5f};
    pDevice->SetPixelShaderConstantF(0, aHalf, 1);
    EXPECT_EQ(pDevice->SetPixelShader(pMix), D3D_OK);
    GlShotQuad(pDevice, 0.0f, 0.0f, 32.0f, 64.0f, 0xFFFF0000);
    const float aYellow[4] = {1.0f, 1.0f, 0.0f, 1.0f};
    pDevice->SetPixelShaderConstantF(0, aYellow, 1);
    EXPECT_EQ(pDevice->SetPixelShader(pChoose), D3D_OK);
    GlShotQuad(pDevice, 32.0f, 0.0f, 64.0f, 64.0f, 0xFFFFFFFF);
    // Without a shader the stages draw again: stage 0's texture, and stage 1 is off by default.
    pDevice->SetPixelShader(nullptr);
    GlShotQuad(pDevice, 28.0f, 28.0f, 36.0f, 36.0f, 0xFFFFFFFF);
    pDevice->SetTexture(0, nullptr);
    pDevice->SetTexture(1, nullptr);
    pMix->Release();
    pChoose->Release();
    pTexture->Release();
}

struct GlShotCoordinateVertex
{
    float x, y, z, rhw;
    float u, v;
};

/// Top: a ps_1_1 shader kills the pixels whose coordinate u is below zero (the left half). Bottom: a ps_1_4
/// shader shows its texture coordinates as red and green, through a second phase.
void ScenePixelShaderKillAndCoordinates(IDirect3DDevice9* pDevice)
{
    pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000040, 1.0f, 0);
    IDirect3DPixelShader9* pKill = GlShotPixelShader(pDevice, "ps_1_1\ntexkill t0\nmov r0, c0\n");
    IDirect3DPixelShader9* pCoordinates =
        GlShotPixelShader(pDevice, "ps_1_4\ntexcrd r1.rgb, t0\nphase\nmov r0.rgb, r1\n+mov r0.a, c0\n");
    ASSERT_NE(pKill, nullptr);
    ASSERT_NE(pCoordinates, nullptr);
    const GlShotCoordinateVertex aQuads[] = {
        {0.0f, 0.0f, 0.5f, 1.0f, -1.0f, 0.0f},  {64.0f, 0.0f, 0.5f, 1.0f, 1.0f, 0.0f},
        {0.0f, 32.0f, 0.5f, 1.0f, -1.0f, 1.0f}, {64.0f, 32.0f, 0.5f, 1.0f, 1.0f, 1.0f},
        {0.0f, 32.0f, 0.5f, 1.0f, 0.0f, 0.0f},  {64.0f, 32.0f, 0.5f, 1.0f, 1.0f, 0.0f},
        {0.0f, 64.0f, 0.5f, 1.0f, 0.0f, 1.0f},  {64.0f, 64.0f, 0.5f, 1.0f, 1.0f, 1.0f}};
    IDirect3DVertexBuffer9* pBuffer = GlShotBuffer(pDevice, aQuads, 0);
    ASSERT_NE(pBuffer, nullptr);
    const float aWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    pDevice->SetPixelShaderConstantF(0, aWhite, 1);
    pDevice->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    pDevice->SetStreamSource(0, pBuffer, 0, sizeof(GlShotCoordinateVertex));
    pDevice->SetPixelShader(pKill);
    EXPECT_EQ(pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    pDevice->SetPixelShader(pCoordinates);
    EXPECT_EQ(pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
    pDevice->SetPixelShader(nullptr);
    pDevice->SetStreamSource(0, nullptr, 0, 0);
    pBuffer->Release();
    pKill->Release();
    pCoordinates->Release();
}

/// The fog scene drawn through a pixel shader that returns the vertex colour: fogged as the stages are.
void ScenePixelShaderFog(IDirect3DDevice9* pDevice)
{
    IDirect3DPixelShader9* pShader = GlShotPixelShader(pDevice, "ps_2_0\ndcl v0\nmov oC0, v0\n");
    ASSERT_NE(pShader, nullptr);
    pDevice->SetPixelShader(pShader);
    SceneFog(pDevice);
    pDevice->SetPixelShader(nullptr);
    pShader->Release();
}

/// The vertex shader's fog scene with a pixel shader tinting the vertex colour as the stages do: the shader's
/// fog factor still mixes in the fog colour.
void ScenePixelShaderVertexShaderFog(IDirect3DDevice9* pDevice)
{
    IDirect3DPixelShader9* pShader = GlShotPixelShader(pDevice, "ps_1_1\nmul r0, v0, c0\n");
    ASSERT_NE(pShader, nullptr);
    const float afTint[4] = {1.0f, 0.5f, 0.0f, 1.0f}; // the stages' texture factor
    pDevice->SetPixelShaderConstantF(0, afTint, 1);
    GlShotTweenQuad(pDevice, "LinearTweenFog.vsh", true, pShader);
    pShader->Release();
}

struct GlShotCubeVertex
{
    float x, y, z, rhw;
    float u, v, w;
};
constexpr DWORD kGlShotCubeFvf = D3DFVF_XYZRHW | D3DFVF_TEX1 | (1u << 16); // three coordinates in set 0

/// A screen rectangle whose four corners all sample the cube map in one direction.
void GlShotCubeQuad(IDirect3DDevice9* pDevice, float left, float top, float size, float u, float v, float w)
{
    const GlShotCubeVertex aQuad[] = {{left, top, 0.5f, 1.0f, u, v, w},
                                      {left + size, top, 0.5f, 1.0f, u, v, w},
                                      {left, top + size, 0.5f, 1.0f, u, v, w},
                                      {left + size, top + size, 0.5f, 1.0f, u, v, w}};
    GlShotStrip(pDevice, aQuad, kGlShotCubeFvf);
}

/// A cube map of six colours (+x red, -x green, +y blue, -y yellow, +z magenta, -z cyan). Top row: the
/// faces +x, -x, +y, -y by explicit coordinates. Middle: +z and -z through a ps_2_0 shader. Bottom: three
/// quads in perspective with generated coordinates: camera-space normals (1, 0, 0) give +x, the reflection of
/// the view off a quad facing the camera gives -z, camera-space positions in front of the camera give +z.
void SceneCubeTextureWith(IDirect3DDevice9* pDevice, const char* pszShader)
{
    pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202020, 1.0f, 0);
    IDirect3DCubeTexture9* pCube = nullptr;
    ASSERT_EQ(pDevice->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &pCube, nullptr), D3D_OK);
    const uint32_t aFaces[6] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u, 0xFFFF00FFu, 0xFF00FFFFu};
    for (uint32_t face = 0; face < 6; ++face)
    {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(pCube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0), D3D_OK);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                std::memcpy(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, &aFaces[face], 4);
        pCube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
    }
    GlShotPointSampling(pDevice);
    pDevice->SetTexture(0, pCube);
    const float aDirections[4][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}};
    for (int i = 0; i < 4; ++i)
        GlShotCubeQuad(pDevice, 16.0f * static_cast<float>(i), 0.0f, 16.0f, aDirections[i][0],
                       aDirections[i][1], aDirections[i][2]);
    IDirect3DPixelShader9* pShader = GlShotPixelShader(pDevice, pszShader);
    ASSERT_NE(pShader, nullptr);
    pDevice->SetPixelShader(pShader);
    GlShotCubeQuad(pDevice, 8.0f, 16.0f, 16.0f, 0.0f, 0.0f, 1.0f);
    GlShotCubeQuad(pDevice, 40.0f, 16.0f, 16.0f, 0.0f, 0.0f, -1.0f);
    pDevice->SetPixelShader(nullptr);
    pShader->Release();

    GlShotSquareProjection(pDevice);
    struct SCase
    {
        DWORD generation;
        float left, right;
        float nx, nz;
    };
    const SCase aCases[] = {{D3DTSS_TCI_CAMERASPACENORMAL, -3.8f, -1.4f, 1.0f, 0.0f},
                            {D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR, -1.1f, 1.1f, 0.0f, -1.0f},
                            {D3DTSS_TCI_CAMERASPACEPOSITION, 1.4f, 3.6f, 0.0f, -1.0f}};
    for (const SCase& c : aCases)
    {
        const GlShotLitVertex aQuad[] = {{c.left, 0.0f, 4.0f, c.nx, 0.0f, c.nz},
                                         {c.right, 0.0f, 4.0f, c.nx, 0.0f, c.nz},
                                         {c.left, -2.0f, 4.0f, c.nx, 0.0f, c.nz},
                                         {c.right, -2.0f, 4.0f, c.nx, 0.0f, c.nz}};
        pDevice->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, c.generation);
        GlShotStrip(pDevice, aQuad, kGlShotLitFvf);
    }
    pDevice->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    pDevice->SetTexture(0, nullptr);
    pCube->Release();
}

void SceneCubeTexture(IDirect3DDevice9* pDevice)
{
    SceneCubeTextureWith(pDevice, "ps_2_0\ndcl t0.xyz\ndcl_cube s0\ntexld r0, t0, s0\nmov oC0, r0\n");
}

/// Shader model 1 declares no sampler: tex samples the cube map because one is bound.
void SceneCubeTextureShaderModel1(IDirect3DDevice9* pDevice)
{
    SceneCubeTextureWith(pDevice, "ps_1_1\ntex t0\nmov r0, t0\n");
}

struct GlShotTwoColourVertex
{
    float x, y, z, rhw;
    D3DCOLOR diffuse, specular;
};

/// A screen square with a diffuse and a specular colour.
void GlShotTwoColourQuad(IDirect3DDevice9* pDevice, float left, float top, D3DCOLOR diffuse,
                         D3DCOLOR specular)
{
    const GlShotTwoColourVertex aQuad[] = {{left, top, 0.5f, 1.0f, diffuse, specular},
                                           {left + 32.0f, top, 0.5f, 1.0f, diffuse, specular},
                                           {left, top + 32.0f, 0.5f, 1.0f, diffuse, specular},
                                           {left + 32.0f, top + 32.0f, 0.5f, 1.0f, diffuse, specular}};
    GlShotStrip(pDevice, aQuad, D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR);
}

/// Stage setups texture_env_combine has no form for, drawn through a stage program. Top left: ADDSMOOTH of
/// the diffuse colour (0.5, 0, 0) and the factor (0.5, 0.5, 0) gives (0.75, 0.5, 0). Top right: MULTIPLYADD,
/// specular (0, 0, 0.5) + diffuse (1, 0.5, 0) x factor gives (0.5, 0.25, 0.5). Bottom left: the factor into
/// the temporary register, then diffuse (0, 0, 1) + temporary, and the specular (0, 0.25, 0) added after the
/// stages: (0.5, 0.75, 1). Bottom right: white with the specular colour's alpha (0.25) blended over the
/// background.
void SceneStageProgram(IDirect3DDevice9* pDevice)
{
    pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    pDevice->SetRenderState(D3DRS_TEXTUREFACTOR, 0x80808000u);
    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_ADDSMOOTH);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TFACTOR);
    GlShotTwoColourQuad(pDevice, 0.0f, 0.0f, 0xFF800000u, 0);

    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MULTIPLYADD);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG0, D3DTA_SPECULAR);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    GlShotTwoColourQuad(pDevice, 32.0f, 0.0f, 0xFFFF8000u, 0x00000080u);

    pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TFACTOR);
    pDevice->SetTextureStageState(0, D3DTSS_RESULTARG, D3DTA_TEMP);
    pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_ADD);
    pDevice->SetTextureStageState(1, D3DTSS_COLORARG1, D3DTA_CURRENT);
    pDevice->SetTextureStageState(1, D3DTSS_COLORARG2, D3DTA_TEMP);
    pDevice->SetRenderState(D3DRS_SPECULARENABLE, 1);
    GlShotTwoColourQuad(pDevice, 0.0f, 32.0f, 0xFF0000FFu, 0x00004000u);
    pDevice->SetRenderState(D3DRS_SPECULARENABLE, 0);
    pDevice->SetTextureStageState(0, D3DTSS_RESULTARG, D3DTA_CURRENT);
    pDevice->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);

    pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_SPECULAR);
    pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    GlShotTwoColourQuad(pDevice, 32.0f, 32.0f, 0xFFFFFFFFu, 0x40000000u);
}

using GlShotScene = void (*)(IDirect3DDevice9* pDevice);

struct GlShotCase
{
    const char* name;
    GlShotScene scene;
    const char* reference = nullptr; ///< another case's picture this one must match; its own when null
};

void PrintTo(const GlShotCase& c, std::ostream* pOut)
{
    *pOut << c.name;
}

/// A 64x64 OpenGL device in its window, unlit and without culling.
class GlDeviceFixture : public ::testing::Test
{
protected:
    /// The window's style: 0 for the game's full screen.
    virtual uint32_t WindowStyle() const { return 0; }

    void SetUp() override
    {
        if (ScreenshotDisplayMissing())
            GTEST_SKIP() << "no display";
        ASSERT_TRUE(d3d9::SelectBackend("opengl"));
        ASSERT_TRUE(StartWindowBackendPatiently("sdl"));
        m_hWnd = MakeDrawingWindow(kShotClass, kShotSize, kShotSize, WindowStyle());
        ASSERT_NE(m_hWnd, nullptr);
        m_pD3D = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(m_pD3D, nullptr);
        D3DPRESENT_PARAMETERS params = WindowedPresentParameters(m_hWnd, kShotSize, kShotSize);
        ASSERT_EQ(m_pD3D->CreateDevice(0, D3DDEVTYPE_HAL, m_hWnd, D3DCREATE_HARDWARE_VERTEXPROCESSING,
                                       &params, &m_pDevice),
                  D3D_OK)
            << d3d9::GlLastError();
        PinDriverLibraries();
        m_pDevice->SetRenderState(D3DRS_LIGHTING, 0);
        m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    }
    void TearDown() override
    {
        if (m_pDevice != nullptr)
            m_pDevice->Release();
        if (m_pD3D != nullptr)
            m_pD3D->Release();
        WindowBackendShutdown();
        d3d9::ResetBackend();
    }

    HWND m_hWnd = nullptr;
    IDirect3D9* m_pD3D = nullptr;
    IDirect3DDevice9* m_pDevice = nullptr;
};

class GlScreenshot : public GlDeviceFixture, public ::testing::WithParamInterface<GlShotCase>
{
};

TEST_P(GlScreenshot, BackBufferMatchesItsReferencePicture)
{
    const GlShotCase& c = GetParam();
    ASSERT_EQ(m_pDevice->BeginScene(), D3D_OK);
    c.scene(m_pDevice);
    ASSERT_EQ(m_pDevice->EndScene(), D3D_OK);
    TempDir dir;
    const std::string shot = (dir.Path() / "shot.bmp").string();
    IDirect3DSurface9* pBack = nullptr;
    ASSERT_EQ(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBack), D3D_OK);
    ASSERT_EQ(D3DXSaveSurfaceToFileA(shot.c_str(), D3DXIFF_BMP, pBack, nullptr, nullptr), D3D_OK);
    pBack->Release();
    EXPECT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

    const std::filesystem::path reference =
        std::filesystem::path(CORVESSA_SCREENSHOT_REFERENCES) /
        (std::string(c.reference != nullptr ? c.reference : c.name) + ".bmp");
    const SScreenshotCheck check = CheckScreenshot(shot, reference, c.reference == nullptr);
    if (check.eResult == EScreenshotCheck::Written)
        GTEST_SKIP() << check.message;
    EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << check.message;
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, GlScreenshot,
    ::testing::Values(
        GlShotCase{"ClearColour", SceneClear}, GlShotCase{"TexturedQuadFromPng", SceneTexturedQuad},
        GlShotCase{"AlphaBlendedQuads", SceneAlphaBlend}, GlShotCase{"AlphaTestedQuad", SceneAlphaTest},
        GlShotCase{"LinearFog", SceneFog}, GlShotCase{"LinearFogStep", SceneFogStep},
        GlShotCase{"Dxt1Texture", SceneDxt1}, GlShotCase{"LitAndCulled", SceneLitAndCulled},
        GlShotCase{"Cursor", SceneCursor}, GlShotCase{"VertexShaderTween", SceneVertexShaderTween},
        GlShotCase{"VertexShaderTweenFog", SceneVertexShaderTweenFog},
        GlShotCase{"VertexShaderInstances", SceneVertexShaderInstances},
        GlShotCase{"PixelShaders", ScenePixelShaders},
        GlShotCase{"PixelShaderKillAndCoordinates", ScenePixelShaderKillAndCoordinates},
        GlShotCase{"PixelShaderFog", ScenePixelShaderFog, "LinearFog"},
        GlShotCase{"CubeTexture", SceneCubeTexture},
        GlShotCase{"CubeTextureShaderModel1", SceneCubeTextureShaderModel1, "CubeTexture"},
        GlShotCase{"StageProgram", SceneStageProgram},
        GlShotCase{"PixelShaderVertexShaderFog", ScenePixelShaderVertexShaderFog, "VertexShaderTweenFog"}),
    CaseName<GlShotCase>);

/// The device's window framed or full screen.
struct GlPointerCase
{
    const char* name;
    uint32_t uStyle;
};

void PrintTo(const GlPointerCase& c, std::ostream* pOut)
{
    *pOut << c.name;
}

class GlPointer : public GlDeviceFixture, public ::testing::WithParamInterface<GlPointerCase>
{
protected:
    uint32_t WindowStyle() const override { return GetParam().uStyle; }

    /// Moves the mouse to a point of the window (in its own pixels) through the window stand-in; the point
    /// the stand-in reports, in client pixels.
    POINT MovePointer(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        SDL_PushEvent(&event);
        MSG msg{};
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessage(&msg);
        POINT pointer{-1, -1};
        EXPECT_TRUE(GetCursorPos(&pointer));
        EXPECT_TRUE(ScreenToClient(m_hWnd, &pointer));
        return pointer;
    }
    /// The window's size once the X server has settled it: going full screen reaches SDL as a train of
    /// configure events, and a mouse position scaled while they arrive lands elsewhere than the test meant.
    void SettledWindowSize(int& width, int& height)
    {
        SDL_Window* pWindow = SDL_GL_GetCurrentWindow();
        SDL_Rect display{};
        const bool bFull =
            GetParam().uStyle == 0 && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(pWindow), &display) == 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int steady = 0;
        while (steady < 3 && std::chrono::steady_clock::now() < deadline)
        {
            MSG msg{};
            while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
            SDL_GetWindowSize(pWindow, &width, &height);
            steady = !bFull || (width == display.w && height == display.h) ? steady + 1 : 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    /// A pixel of the back buffer as read back, the cursor drawn over it.
    uint32_t Pixel(int x, int y)
    {
        IDirect3DSurface9* pBack = nullptr;
        uint32_t pixel = 0;
        D3DLOCKED_RECT locked{};
        if (m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBack) != D3D_OK)
            return 0;
        if (x >= 0 && y >= 0 && x < kShotSize && y < kShotSize &&
            pBack->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK)
        {
            std::memcpy(&pixel, static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4, 4);
            pBack->UnlockRect();
        }
        pBack->Release();
        return pixel & 0xFFFFFF;
    }
    /// The cursor's corner pixel (black), the one below it (white) and the clear one right of it.
    void ExpectCursorAt(POINT corner)
    {
        EXPECT_EQ(Pixel(corner.x, corner.y), 0x000000u) << corner.x << ", " << corner.y;
        EXPECT_EQ(Pixel(corner.x, corner.y + 1), 0xFFFFFFu) << corner.x << ", " << corner.y;
        EXPECT_EQ(Pixel(corner.x + 2, corner.y), 0x202020u) << corner.x << ", " << corner.y;
    }
};

TEST_P(GlPointer, TheCursorFollowsTheMouseLessItsHotSpot)
{
    ASSERT_EQ(m_pDevice->BeginScene(), D3D_OK);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202020, 1.0f, 0);
    m_pDevice->EndScene();
    GlShotCursorImage(m_pDevice);
    // Points well inside the window whatever size the full screen has.
    int width = 0;
    int height = 0;
    SettledWindowSize(width, height);
    const POINT first = MovePointer(width * 3 / 8, height / 2);
    ASSERT_GT(first.x, 4);
    ASSERT_GT(first.y, 4);
    ExpectCursorAt({first.x - 1, first.y - 1});
    // Present draws the cursor into the picture it shows; the next frame starts clear.
    EXPECT_EQ(m_pDevice->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    ASSERT_EQ(m_pDevice->BeginScene(), D3D_OK);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF202020, 1.0f, 0);
    m_pDevice->EndScene();

    const POINT second = MovePointer(width * 3 / 4, height / 4);
    ASSERT_NE(second.x, first.x);
    ExpectCursorAt({second.x - 1, second.y - 1});
    EXPECT_EQ(Pixel(first.x - 1, first.y), 0x202020u) << "the cursor left its first place";

    // A position the program sets holds until the mouse moves again.
    POINT screen{20, 30};
    ASSERT_TRUE(ClientToScreen(m_hWnd, &screen));
    m_pDevice->SetCursorPosition(screen.x, screen.y, 0);
    ExpectCursorAt({19, 29});
}

INSTANTIATE_TEST_SUITE_P(Windows, GlPointer,
                         ::testing::Values(GlPointerCase{"Windowed", WS_CAPTION | WS_SYSMENU},
                                           GlPointerCase{"FullScreen", 0}),
                         CaseName<GlPointerCase>);

using GlOcclusionQuery = GlDeviceFixture;

DWORD GlShotQueryAnswer(IDirect3DQuery9* pQuery)
{
    DWORD samples = 0xFFFFFFFF;
    HRESULT hr = S_FALSE;
    // The software renderer finishes on its own threads: a busy machine may need a while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((hr = pQuery->GetData(&samples, sizeof(samples), D3DGETDATA_FLUSH)) == S_FALSE &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(hr, D3D_OK);
    return samples;
}

TEST_F(GlOcclusionQuery, CountsTheSamplesThatPassTheDepthTest)
{
    IDirect3DQuery9* pQuery = nullptr;
    ASSERT_EQ(m_pDevice->CreateQuery(D3DQUERYTYPE_OCCLUSION, &pQuery), D3D_OK);
    EXPECT_EQ(pQuery->GetData(nullptr, 0, 0), D3DERR_INVALIDCALL) << "never issued";
    ASSERT_EQ(m_pDevice->BeginScene(), D3D_OK);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    pQuery->Issue(D3DISSUE_BEGIN);
    GlShotQuad(m_pDevice, 8.0f, 8.0f, 40.0f, 40.0f, 0xFFFF0000); // 32 x 32 pixels at depth 0.5
    pQuery->Issue(D3DISSUE_END);
    EXPECT_EQ(GlShotQueryAnswer(pQuery), 32u * 32u);

    // Under LESS a square at the same depth passes only where the first one is not.
    m_pDevice->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    pQuery->Issue(D3DISSUE_BEGIN);
    GlShotQuad(m_pDevice, 24.0f, 8.0f, 56.0f, 40.0f, 0xFF00FF00);
    pQuery->Issue(D3DISSUE_END);
    EXPECT_EQ(GlShotQueryAnswer(pQuery), 16u * 32u) << "only the half right of the first square";
    m_pDevice->EndScene();
    pQuery->Release();
}

using GlDynamicBuffer = GlDeviceFixture;

// The sprite batches' pattern: a range appended with "no overwrite" while the draws of the range before it
// are still to run, then the buffer discarded and filled again from its start. Each draw shows what was
// written for it, whatever the driver does about the draws that still read the buffer.
TEST_F(GlDynamicBuffer, AppendedAndDiscardedRangesDrawWhatWasWrittenForThem)
{
    constexpr UINT kQuadBytes = 4 * sizeof(GlShotScreenVertex);
    IDirect3DVertexBuffer9* pBuffer = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexBuffer(2 * kQuadBytes, D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                            kGlShotScreenFvf, D3DPOOL_DEFAULT, &pBuffer, nullptr),
              D3D_OK);
    const auto fill = [&](UINT offset, DWORD flags, float left, D3DCOLOR color)
    {
        void* pData = nullptr;
        ASSERT_EQ(pBuffer->Lock(offset, kQuadBytes, &pData, flags), D3D_OK);
        const float right = left + 16.0f;
        const GlShotScreenVertex aQuad[] = {{left, 8.0f, 0.5f, 1.0f, color, 0.0f, 0.0f},
                                            {right, 8.0f, 0.5f, 1.0f, color, 1.0f, 0.0f},
                                            {left, 56.0f, 0.5f, 1.0f, color, 0.0f, 1.0f},
                                            {right, 56.0f, 0.5f, 1.0f, color, 1.0f, 1.0f}};
        std::memcpy(pData, aQuad, sizeof(aQuad));
        pBuffer->Unlock();
    };
    ASSERT_EQ(m_pDevice->BeginScene(), D3D_OK);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_pDevice->SetFVF(kGlShotScreenFvf);
    m_pDevice->SetStreamSource(0, pBuffer, 0, sizeof(GlShotScreenVertex));
    fill(0, D3DLOCK_DISCARD, 0.0f, 0xFFFF0000);
    EXPECT_EQ(m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    fill(kQuadBytes, D3DLOCK_NOOVERWRITE, 24.0f, 0xFF00FF00);
    EXPECT_EQ(m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 4, 2), D3D_OK);
    fill(0, D3DLOCK_DISCARD, 48.0f, 0xFF0000FF);
    EXPECT_EQ(m_pDevice->DrawPrimitive(D3DPT_TRIANGLESTRIP, 0, 2), D3D_OK);
    m_pDevice->EndScene();
    pBuffer->Release();

    IDirect3DSurface9* pBack = nullptr;
    ASSERT_EQ(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBack), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(pBack->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const auto pixel = [&](int x)
    {
        uint32_t value = 0;
        std::memcpy(&value, static_cast<const uint8_t*>(locked.pBits) + 32 * locked.Pitch + x * 4, 4);
        return value & 0xFFFFFFu;
    };
    EXPECT_EQ(pixel(8), 0xFF0000u) << "the first range, drawn before the buffer was discarded";
    EXPECT_EQ(pixel(32), 0x00FF00u) << "the appended range";
    EXPECT_EQ(pixel(56), 0x0000FFu) << "the range written after the discard";
    EXPECT_EQ(pixel(20), 0x000000u);
    pBack->UnlockRect();
    pBack->Release();
}

using GlVertexShaderDraw = GlDeviceFixture;

TEST_F(GlVertexShaderDraw, AShaderThatCannotBeTranslatedIsLoggedOnceAndItsDrawsSkipped)
{
    LogCapture log;
    const std::string text = "vs_1_1\ndcl_tangent0 v0\nmov oPos, v0\n";
    ID3DXBuffer* pCode = nullptr;
    ASSERT_EQ(
        D3DXAssembleShader(text.data(), static_cast<UINT>(text.size()), nullptr, nullptr, 0, &pCode, nullptr),
        D3D_OK);
    IDirect3DVertexShader9* pShader = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexShader(static_cast<const DWORD*>(pCode->GetBufferPointer()), &pShader),
              D3D_OK);
    pCode->Release();
    const float aTriangle[3][3] = {{-1, -1, 0.5f}, {-1, 3, 0.5f}, {3, -1, 0.5f}}; // covers the whole target
    IDirect3DVertexBuffer9* pBuffer = GlShotBuffer(m_pDevice, aTriangle, 0);
    ASSERT_NE(pBuffer, nullptr);
    // A position as well, so that only the shader stops the draw.
    const D3DVERTEXELEMENT9 aElements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                           {0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0},
                                           D3DDECL_END()};
    IDirect3DVertexDeclaration9* pDeclaration = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexDeclaration(aElements, &pDeclaration), D3D_OK);

    ASSERT_EQ(m_pDevice->BeginScene(), D3D_OK);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
    m_pDevice->SetVertexDeclaration(pDeclaration);
    m_pDevice->SetStreamSource(0, pBuffer, 0, sizeof(aTriangle[0]));
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(m_pDevice->SetVertexShader(pShader), D3D_OK);
        EXPECT_EQ(m_pDevice->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1), D3D_OK) << "the call itself is valid";
    }
    m_pDevice->EndScene();
    size_t lines = 0;
    for (const std::string& line : log.Lines())
        lines +=
            line.find("opengl: a vertex shader cannot be translated: input usage 6") != std::string::npos;
    EXPECT_EQ(lines, 1u);

    IDirect3DSurface9* pBack = nullptr;
    ASSERT_EQ(m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBack), D3D_OK);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(pBack->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    uint32_t centre = 0;
    std::memcpy(&centre, static_cast<const uint8_t*>(locked.pBits) + 32 * locked.Pitch + 32 * 4, 4);
    pBack->UnlockRect();
    pBack->Release();
    EXPECT_EQ(centre & 0xFFFFFF, 0x102030u) << "nothing drawn over the clear colour";
    m_pDevice->SetVertexShader(nullptr);
    m_pDevice->SetStreamSource(0, nullptr, 0, 0);
    m_pDevice->SetVertexDeclaration(nullptr);
    pDeclaration->Release();
    pBuffer->Release();
    pShader->Release();
}

TEST_F(GlVertexShaderDraw, TheDriverAcceptsEverySampleShader)
{
    LogCapture log;
    for (const char* pFile : {"IceSurface.vsh", "LinearTween.vsh", "LinearTweenFog.vsh",
                              "LinearTweenLightmap.vsh", "OceanSurface.vsh", "OceanSurface_simple.vsh",
                              "ShaderInstancing.vsh", "WaterSurface.vsh", "WaterSurfaceSimple.vsh"})
    {
        IDirect3DVertexShader9* pShader = GlShotSampleShader(m_pDevice, pFile);
        ASSERT_NE(pShader, nullptr) << pFile;
        EXPECT_EQ(m_pDevice->SetVertexShader(pShader), D3D_OK);
        EXPECT_FALSE(log.Contains("opengl:"))
            << pFile << ": " << (log.Lines().empty() ? "" : log.Lines().back());
        log.Clear();
        m_pDevice->SetVertexShader(nullptr);
        pShader->Release();
    }
}

using GlPixelShaderDraw = GlDeviceFixture;

/// The centre pixel of the back buffer, as read back.
uint32_t GlShotCentrePixel(IDirect3DDevice9* pDevice)
{
    IDirect3DSurface9* pBack = nullptr;
    uint32_t centre = 0;
    D3DLOCKED_RECT locked{};
    if (pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBack) != D3D_OK)
        return 0;
    if (pBack->LockRect(&locked, nullptr, D3DLOCK_READONLY) == D3D_OK)
    {
        std::memcpy(&centre, static_cast<const uint8_t*>(locked.pBits) + 32 * locked.Pitch + 32 * 4, 4);
        pBack->UnlockRect();
    }
    pBack->Release();
    return centre & 0xFFFFFF;
}

TEST_F(GlPixelShaderDraw, AShaderThatCannotBeTranslatedIsLoggedOnceAndItsDrawsSkipped)
{
    LogCapture log;
    IDirect3DPixelShader9* pShader =
        GlShotPixelShader(m_pDevice, "ps_1_1\ntex t0\ntexbem t1, t0\nmov r0, t1\n");
    ASSERT_NE(pShader, nullptr);
    ASSERT_EQ(m_pDevice->BeginScene(), D3D_OK);
    m_pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF102030, 1.0f, 0);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(m_pDevice->SetPixelShader(pShader), D3D_OK);
        GlShotQuad(m_pDevice, 0.0f, 0.0f, 64.0f, 64.0f, 0xFFFFFFFF);
    }
    m_pDevice->EndScene();
    size_t lines = 0;
    for (const std::string& line : log.Lines())
        lines += line.find("opengl: a pixel shader cannot be translated: opcode 67") != std::string::npos;
    EXPECT_EQ(lines, 1u);
    EXPECT_EQ(GlShotCentrePixel(m_pDevice), 0x102030u) << "nothing drawn over the clear colour";
    m_pDevice->SetPixelShader(nullptr);
    pShader->Release();
}

TEST_F(GlPixelShaderDraw, TheDriverAcceptsEveryTranslatedForm)
{
    LogCapture log;
    const char* const apShaders[] = {
        "ps_1_1\ntex t0\ntexcoord t1\ntexkill t2\nmul_x2 r0.rgb, t0_bx2, 1-v0\n+add_d2 r0.a, t1_bias, "
        "-v1_bias\n"
        "cnd_sat r0, r0.a, t0, v0\nlrp r1, v0.a, r0, c1\nmad_x4 r0, r1, c0, -t1\n",
        "ps_1_3\ntex t0\ndp3_sat r1, t0_bx2, v0_bx2\ndp4 r0, r1, c2\ncmp r0, r1, r0, t0\nsub_x2 r0, r0, c7\n",
        "ps_1_4\ndef c5, 0.5, 0.25, 0, 1\ntexld r1, t0\ntexcrd r2.rgb, t1\nphase\ntexld r3, r2\n"
        "add_x2 r0, r1, r3_x2\nmul r0.rgb, r0, c5\n+mov r0.a, c5.b\n",
        "ps_2_0\ndef c3, 0.5, 2, 0.25, 1\ndcl t0.xy\ndcl t1\ndcl v0\ndcl_2d s0\ntexld r0, t0, s0\n"
        "rcp r1.x, v0.x\nrsq r1.y, v0.y\nexp r1.z, c3.z\nlog r1.w, c3.y\npow r2.x, r1.x, c3.y\n"
        "nrm r3.xyz, t1\ndp2add r4, t0, c3, c3.w\nsincos r5.xy, c3.z, c0, c1\nmin r6, r0, -r1_abs\n"
        "max r6, r6, r2.x\nfrc r6, r6\ncrs r7.xyz, r3, t1\nslt r8, r0, r1\nsge r9, r0, r1\n"
        "add r0, r0, r4\nmad r0, r5.x, r6, r0\nadd r0, r0, r7.x\nadd r0, r0, r8\nadd_sat r0, r0, r9\n"
        "abs r0, r0\ntexkill t1\nmov oC0, r0\n",
    };
    ASSERT_EQ(m_pDevice->BeginScene(), D3D_OK);
    for (const char* pText : apShaders)
        for (DWORD fog : {D3DFOG_NONE, D3DFOG_LINEAR, D3DFOG_EXP, D3DFOG_EXP2})
        {
            IDirect3DPixelShader9* pShader = GlShotPixelShader(m_pDevice, pText);
            ASSERT_NE(pShader, nullptr) << pText;
            m_pDevice->SetRenderState(D3DRS_FOGENABLE, fog != D3DFOG_NONE);
            m_pDevice->SetRenderState(D3DRS_FOGTABLEMODE, fog);
            EXPECT_EQ(m_pDevice->SetPixelShader(pShader), D3D_OK);
            GlShotQuad(m_pDevice, 0.0f, 0.0f, 64.0f, 64.0f, 0xFFFFFFFF);
            EXPECT_FALSE(log.Contains("opengl:"))
                << pText << "\nfog " << fog << ": " << (log.Lines().empty() ? "" : log.Lines().back());
            log.Clear();
            m_pDevice->SetPixelShader(nullptr);
            pShader->Release();
        }
    m_pDevice->EndScene();
}

using GlStageProgramDraw = GlDeviceFixture;

TEST_F(GlStageProgramDraw, TheDriverAcceptsEveryTranslatedOperation)
{
    LogCapture log;
    ASSERT_EQ(m_pDevice->BeginScene(), D3D_OK);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG0, D3DTA_SPECULAR);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_ALPHAREPLICATE);
    m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_TEMP | D3DTA_COMPLEMENT);
    m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_SPECULAR);
    for (DWORD op = D3DTOP_SELECTARG1; op <= D3DTOP_LERP; ++op)
    {
        if (op == D3DTOP_PREMODULATE || op == D3DTOP_BUMPENVMAP || op == D3DTOP_BUMPENVMAPLUMINANCE)
            continue;
        m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, op);
        GlShotQuad(m_pDevice, 0.0f, 0.0f, 16.0f, 16.0f, 0xFFFFFFFF);
        EXPECT_FALSE(log.Contains("opengl:")) << "operation " << op << ": " << log.Lines().back();
        log.Clear();
    }
    m_pDevice->EndScene();
}

using GlLockRules = GlDeviceFixture;

TEST_F(GlLockRules, AreTheNullDevicesRules)
{
    IDirect3DVertexBuffer9* pStatic = nullptr;
    ASSERT_EQ(m_pDevice->CreateVertexBuffer(64, 0, 0, D3DPOOL_MANAGED, &pStatic, nullptr), D3D_OK);
    void* pData = nullptr;
    EXPECT_EQ(pStatic->Lock(0, 0, &pData, D3DLOCK_DISCARD), D3DERR_INVALIDCALL)
        << "discard needs dynamic usage";
    EXPECT_EQ(pStatic->Lock(60, 8, &pData, 0), D3DERR_INVALIDCALL) << "past the end";
    ASSERT_EQ(pStatic->Lock(0, 0, &pData, 0), D3D_OK);
    EXPECT_EQ(pStatic->Lock(0, 0, &pData, 0), D3DERR_INVALIDCALL) << "locked twice";
    EXPECT_EQ(pStatic->Unlock(), D3D_OK);
    EXPECT_EQ(pStatic->Unlock(), D3DERR_INVALIDCALL) << "not locked";
    pStatic->Release();

    IDirect3DTexture9* pDxt = nullptr;
    ASSERT_EQ(m_pDevice->CreateTexture(8, 8, 1, 0, D3DFMT_DXT1, D3DPOOL_MANAGED, &pDxt, nullptr), D3D_OK);
    D3DLOCKED_RECT locked{};
    const RECT unaligned{2, 0, 8, 8};
    EXPECT_EQ(pDxt->LockRect(0, &locked, &unaligned, 0), D3DERR_INVALIDCALL) << "inside a 4x4 block";
    EXPECT_EQ(pDxt->LockRect(1, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "no such level";
    pDxt->Release();

    IDirect3DTexture9* pPalette = nullptr;
    EXPECT_EQ(m_pDevice->CreateTexture(8, 8, 1, 0, D3DFMT_P8, D3DPOOL_MANAGED, &pPalette, nullptr),
              D3DERR_INVALIDCALL)
        << "a format OpenGL cannot show";
}

TEST(GlBackendStart, WithoutAWindowItSaysWhyAndCreatesNothing)
{
    ASSERT_TRUE(d3d9::SelectBackend("opengl"));
    IDirect3D9* pD3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(pD3D, nullptr);
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.Windowed = 1;
    IDirect3DDevice9* pDevice = nullptr;
    LogCapture log;
    EXPECT_EQ(pD3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                                 &pDevice),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(pDevice, nullptr);
    EXPECT_NE(std::string(d3d9::GlLastError()).find("no window"), std::string::npos);
    EXPECT_TRUE(log.Contains("opengl: the device has no window"));
    pD3D->Release();
    d3d9::ResetBackend();
}
} // namespace

namespace
{
struct GlLibraryCase
{
    const char* name;
    const char* file; ///< loaded instead of the installed libepoxy
    const char* why;  ///< what the failure says
};

void PrintTo(const GlLibraryCase& c, std::ostream* pOut)
{
    *pOut << c.name;
}

class GlLibraryMissing : public ::testing::TestWithParam<GlLibraryCase>
{
protected:
    void TearDown() override
    {
        d3d9::SetGlLibraryFile(nullptr);
        WindowBackendShutdown();
        d3d9::ResetBackend();
    }
};

// OpenGL's calls are loaded with the first device: without them the device fails with one line saying what is
// missing, creates nothing, and a later device loads the installed library.
TEST_P(GlLibraryMissing, TheDeviceFailsNamingItAndTheInstalledOneLoadsAfterwards)
{
    if (ScreenshotDisplayMissing())
        GTEST_SKIP() << "no display";
    const GlLibraryCase& c = GetParam();
    ASSERT_TRUE(d3d9::SelectBackend("opengl"));
    ASSERT_TRUE(StartWindowBackendPatiently("sdl"));
    HWND hWnd = MakeDrawingWindow(kShotClass, kShotSize, kShotSize, 0);
    ASSERT_NE(hWnd, nullptr);
    IDirect3D9* pD3D = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(pD3D, nullptr);
    D3DPRESENT_PARAMETERS params = WindowedPresentParameters(hWnd, kShotSize, kShotSize);

    d3d9::SetGlLibraryFile(c.file);
    IDirect3DDevice9* pDevice = nullptr;
    {
        LogCapture log;
        EXPECT_EQ(pD3D->CreateDevice(0, D3DDEVTYPE_HAL, hWnd, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params,
                                     &pDevice),
                  D3DERR_NOTAVAILABLE);
        EXPECT_EQ(pDevice, nullptr);
        EXPECT_NE(std::string(d3d9::GlLastError()).find(c.why), std::string::npos) << d3d9::GlLastError();
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_TRUE(log.Contains(std::string("opengl: ") + c.why)) << log.Lines()[0];
    }

    d3d9::SetGlLibraryFile(nullptr);
    ASSERT_EQ(
        pD3D->CreateDevice(0, D3DDEVTYPE_HAL, hWnd, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &pDevice),
        D3D_OK)
        << d3d9::GlLastError();
    PinDriverLibraries();
    EXPECT_EQ(pDevice->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060u, 1.0f, 0), D3D_OK);
    pDevice->Release();
    pD3D->Release();
}

INSTANTIATE_TEST_SUITE_P(GlBackendStart, GlLibraryMissing,
                         ::testing::Values(GlLibraryCase{"NoSuchFile", "libcorvessa-no-such-gl.so.0",
                                                         "cannot load libcorvessa-no-such-gl.so.0"},
                                           GlLibraryCase{"NotEpoxy", "libz.so.1",
                                                         "libz.so.1 has no epoxy_gl_version"}),
                         [](const auto& testInfo) { return testInfo.param.name; });
} // namespace
