// Engine scenes on the OpenGL backend: the renderer started in a window, each scene drawn through the frame
// passes in the frame loop's order, the back buffer saved and compared with a reference picture. They need a
// display (CI runs them under xvfb-run); without one they skip.
//
// Regenerate the references (after checking the new pictures by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/render/corvessa_render_tests --gtest_filter='Engine/GlEngineScene*'
//   (one command line).
#include "SampleDataFolder.h"
#include "core/files/FileSystem.h"
#include "core/math/Matrix4.h"
#include "core/strings/StrHandle.h"
#include "platform/d3d9/D3D9.h"
#include "platform/d3d9/D3DX9.h"
#include "platform/window/Window.h"
#include "render/Renderer.h"
#include "render/RendererService.h"
#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"
#include "render/device/GrxResources.h"
#include "render/particles/ParticleSystem.h"
#include "render/particles/PtcFile.h"
#include "render/scene/GrxCamera.h"
#include "render/scene/GrxGeometry.h"
#include "render/sprites/Sprites.h"
#include "render/text/Font.h"
#include "support/BuildFolders.h"
#include "support/CaseNames.h"
#include "support/D3D9Window.h"
#include "support/ImageWriter.h"
#include "support/SampleBattlefield.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "platform/Safeguards.h"

namespace
{
constexpr uint32_t kEngineShotWidth = 256;
constexpr uint32_t kEngineShotHeight = 192;

/// A texture of the cache from a picture made here; 0 on failure.
uint32_t EngineShotTexture(const TestImage& image)
{
    const std::string png = EncodePng(image, true);
    return GetTextureCache().LoadFromMemory(png.data(), static_cast<uint32_t>(png.size()), D3DX_DEFAULT,
                                            D3DX_DEFAULT, 1, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                            D3DX_DEFAULT, nullptr);
}

/// 8x8 texels of two colours in 2x2 squares.
TestImage EngineShotChecker(uint32_t a, uint32_t b)
{
    TestImage image = TestImage::Filled(8, 8, a);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            if (((x / 2) + (y / 2)) % 2 != 0)
                image.vPixels[y * 8 + x] = b;
    return image;
}

/// What a scene puts in the frame: called after the frame's lists are current, before the passes.
class IEngineShotScene
{
public:
    virtual ~IEngineShotScene() = default;
    virtual bool Build() = 0;
    virtual void Submit() = 0;
    virtual D3DCOLOR Background() const = 0;
};

/// Runs one frame through the renderer service and saves the back buffer before presenting.
bool EngineShotFrame(IEngineShotScene& scene, const std::string& shot)
{
    if (!DrawEngineFrame(scene.Background(), [&scene]() { scene.Submit(); }))
        return false;
    const bool bSaved = GetGrxDevice()->SaveScreenshot(shot.c_str());
    GetRendererService()->Present();
    return bSaved;
}

/// Two lines of text in the sample's default font (the first with its shadow) over two sprites: a checker,
/// and a half-transparent red square turned by 30 degrees blended over the background.
class CTextAndSprites final : public IEngineShotScene
{
public:
    ~CTextAndSprites() override
    {
        for (CGrxScreenSprite* pSprite : {m_pChecker, m_pRed})
            if (pSprite != nullptr)
                pSprite->Release();
        if (m_pFont != nullptr)
            m_pFont->Release();
        for (uint32_t uTexture : {m_uChecker, m_uRed})
            if (uTexture != 0)
                GetTextureCache().Release(uTexture);
    }
    bool Build() override
    {
        m_pFont = CFont::Load("FONTS/DEFAULT.FNT");
        m_uChecker = EngineShotTexture(EngineShotChecker(0xFFFFFFFFu, 0xFF2060C0u));
        m_uRed = EngineShotTexture(TestImage::Filled(4, 4, 0x80FF0000u));
        if (m_pFont == nullptr || m_uChecker == 0 || m_uRed == 0)
            return false;
        // Positions and sizes are on the virtual 1024 x 768 screen.
        m_pChecker = CreateSprite(m_uChecker);
        m_pRed = CreateSprite(m_uRed);
        if (m_pChecker == nullptr || m_pRed == nullptr)
            return false;
        m_pChecker->SetPosition(64.0f, 320.0f);
        m_pChecker->SetSize(384.0f, 384.0f);
        m_pRed->SetPosition(768.0f, 448.0f);
        m_pRed->SetSize(256.0f, 256.0f);
        m_pRed->SetPivot(0.5f, 0.5f); // turned about its centre
        m_pRed->SetAngle(0.5235988f);
        m_pRed->m_bSecondKind = true; // blended by the texture's alpha
        return true;
    }
    void Submit() override
    {
        m_pChecker->Submit();
        m_pRed->Submit();
        m_pFont->DrawText(32, 64, "Corvessa 1642: 250 gold", 0xFFFFE080u, 3.0f, true);
        m_pFont->DrawText(32, 200, "Ready.", 0xFF80FF80u, 4.0f, false);
    }
    D3DCOLOR Background() const override { return 0xFF203040u; }

private:
    CFont* m_pFont = nullptr;
    uint32_t m_uChecker = 0;
    uint32_t m_uRed = 0;
    CGrxScreenSprite* m_pChecker = nullptr;
    CGrxScreenSprite* m_pRed = nullptr;
};

/// The camera every 3-D scene looks through: at the origin, looking along +z, 60 degrees wide.
class CEngineShotCamera
{
public:
    CEngineShotCamera()
    {
        m_pCamera = new CGrxFreeCamera;
        m_pCamera->SetViewport({0, 0, kEngineShotWidth, kEngineShotHeight, 0.0f, 1.0f});
        m_pCamera->SetAspect(static_cast<float>(kEngineShotWidth) / static_cast<float>(kEngineShotHeight));
        m_pCamera->SetFov(1.0471976f);
        m_pCamera->SetNear(0.5f);
        m_pCamera->SetFar(100.0f);
        m_pCamera->Push();
    }
    ~CEngineShotCamera()
    {
        ClearCameraStack();
        m_pCamera->Release();
    }
    CEngineShotCamera(const CEngineShotCamera&) = delete;
    CEngineShotCamera& operator=(const CEngineShotCamera&) = delete;

private:
    CGrxFreeCamera* m_pCamera = nullptr;
};

/// The sample's smoke, half a second in, textured with a soft round puff and blended by its alpha.
class CSmoke final : public IEngineShotScene
{
public:
    ~CSmoke() override
    {
        if (m_pSmoke != nullptr)
            m_pSmoke->Release();
        if (m_uPuff != 0)
            GetTextureCache().Release(m_uPuff);
    }
    bool Build() override
    {
        TestImage puff = TestImage::Filled(16, 16, 0);
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x)
            {
                const float dx = (static_cast<float>(x) - 7.5f) / 8.0f;
                const float dy = (static_cast<float>(y) - 7.5f) / 8.0f;
                const float alpha = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
                puff.vPixels[y * 16 + x] = (static_cast<uint32_t>(alpha * 255.0f) << 24) | 0x00FFFFFFu;
            }
        m_uPuff = EngineShotTexture(puff);
        m_pSmoke = LoadParticles("FX/SMOKE.PTC", 0);
        if (m_uPuff == 0 || m_pSmoke == nullptr)
            return false;
        for (CGrxParticleSystem* p = m_pSmoke; p != nullptr; p = p->GetNext())
        {
            p->SetTexture(m_uPuff);
            p->SetColour(0.85f, 0.85f, 0.8f, 1.0f);
            p->m_uBlendMode = 2;
            MatrixTranslation(p->m_world, 0.0f, -1.0f, 6.0f);
            p->Advance(500.0f);
        }
        return true;
    }
    void Submit() override { m_pSmoke->Submit(); }
    D3DCOLOR Background() const override { return 0xFF4070A0u; }

private:
    CEngineShotCamera m_camera;
    uint32_t m_uPuff = 0;
    CGrxParticleSystem* m_pSmoke = nullptr;
};

struct SEngineShotVertex
{
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};
constexpr uint32_t kEngineShotFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
/// The texture preset that modulates the texture by the lit diffuse colour.
constexpr uint32_t kEngineShotLitPreset = 7;

/// Two checker-textured cubes lit by the main light, in linear fog: the near one clear, the far one greyed.
class CLitFoggedCubes final : public IEngineShotScene
{
public:
    ~CLitFoggedCubes() override
    {
        for (CGrxGeometry* pNode : m_apCubes)
            if (pNode != nullptr)
                pNode->Release();
        if (m_uTexture != 0)
            GetTextureCache().Release(m_uTexture);
        IGrxDevice* device = GetGrxDevice();
        device->SetRenderState(D3DRS_FOGENABLE, 0);
    }
    bool Build() override
    {
        IGrxDevice* device = GetGrxDevice();
        m_uTexture = EngineShotTexture(EngineShotChecker(0xFFFFFFFFu, 0xFFC04020u));
        CGrxVertexBuffer* pVertices = device->CreateVertexBuffer(
            24, sizeof(SEngineShotVertex), D3DUSAGE_WRITEONLY, kEngineShotFvf, D3DPOOL_MANAGED);
        CGrxIndexBuffer* pIndices =
            device->CreateIndexBuffer(36, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED);
        if (m_uTexture == 0 || pVertices == nullptr || pIndices == nullptr)
            return false;
        FillCube(pVertices, pIndices);
        auto* pMaterial = new CGrxMaterial;
        pMaterial->SetTexture(m_uTexture, 0);
        pMaterial->SetPreset(kEngineShotLitPreset);
        D3DMATERIAL9 record{};
        record.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
        record.Ambient = {0.4f, 0.4f, 0.4f, 1.0f};
        pMaterial->SetMaterialRecord(record);
        auto* pMaterials = new CGrxMaterialSet;
        pMaterials->Add(pMaterial);
        pMaterial->Release();
        auto* pMesh = new CGrxMesh;
        pMesh->GetData()->SetVertexBuffer(pVertices);
        pMesh->GetData()->SetIndexBuffer(pIndices);
        pMesh->GetData()->vSubsets = {{0, 24, 0, 12, 0, -1}};
        pMesh->SetMaterialSet(pMaterials);
        pMaterials->Release();
        pVertices->Release();
        pIndices->Release();
        const float aPlaces[2][3] = {{-1.3f, 0.0f, 4.0f}, {2.5f, 0.6f, 10.0f}};
        for (int i = 0; i < 2; ++i)
        {
            m_apCubes[i] = new CGrxGeometry;
            m_apCubes[i]->SetMesh(pMesh);
            m_apCubes[i]->SetLocalSphere({{0.0f, 0.0f, 0.0f}, 1.8f});
            TMatrix4 turn, place;
            MatrixRotationYawPitchRoll(turn, {0.6f, 0.5f, 0.0f}, true);
            MatrixTranslation(place, aPlaces[i][0], aPlaces[i][1], aPlaces[i][2]);
            MatrixMultiplyInPlace(turn, place);
            m_apCubes[i]->SetLocalMatrix(turn);
            m_apCubes[i]->BuildStates();
        }
        pMesh->Release();
        const float afDirection[3] = {1.0f, -0.3f,
                                      0.2f}; // from the left: the left faces bright, the others not
        const float afColour[4] = {1.0f, 1.0f, 0.9f, 1.0f};
        SetMainLight(afDirection, afColour);
        device->SetRenderState(D3DRS_FOGENABLE, 1);
        device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_LINEAR);
        device->SetRenderState(D3DRS_FOGCOLOR, 0xFF9090A0u);
        device->SetRenderState(D3DRS_FOGSTART, std::bit_cast<uint32_t>(3.0f));
        device->SetRenderState(D3DRS_FOGEND, std::bit_cast<uint32_t>(16.0f));
        return true;
    }
    void Submit() override
    {
        for (CGrxGeometry* pNode : m_apCubes)
            pNode->Render(true, true);
    }
    D3DCOLOR Background() const override { return 0xFF9090A0u; }

private:
    static void FillCube(CGrxVertexBuffer* pVertices, CGrxIndexBuffer* pIndices)
    {
        auto* pVertex = static_cast<SEngineShotVertex*>(pVertices->Lock(0, 0, 24));
        auto* pIndex = static_cast<uint16_t*>(pIndices->Lock(0, 0, 36));
        // Each face: its normal n and two axes a, b with a x b = n; corners n +/- a +/- b, wound clockwise
        // seen from outside (Direct3D's front).
        const float aFaces[6][3][3] = {
            {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
            {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
            {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},   {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}}};
        const float aCorners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
        for (uint32_t f = 0; f < 6; ++f)
        {
            const auto& face = aFaces[f];
            for (uint32_t c = 0; c < 4; ++c)
            {
                const float s = aCorners[c][0], t = aCorners[c][1];
                SEngineShotVertex& v = pVertex[f * 4 + c];
                v = {face[0][0] + s * face[1][0] + t * face[2][0],
                     face[0][1] + s * face[1][1] + t * face[2][1],
                     face[0][2] + s * face[1][2] + t * face[2][2],
                     face[0][0],
                     face[0][1],
                     face[0][2],
                     (s + 1.0f) * 0.5f,
                     (1.0f - t) * 0.5f};
            }
            const uint16_t base = static_cast<uint16_t>(f * 4);
            const uint16_t aQuad[6] = {
                base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2),
                base, static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 3)};
            std::memcpy(pIndex + f * 6, aQuad, sizeof(aQuad));
        }
        pVertices->Unlock();
        pIndices->Unlock();
    }

    CEngineShotCamera m_camera;
    uint32_t m_uTexture = 0;
    CGrxGeometry* m_apCubes[2] = {};
};

/// The sample's terrain-and-models scene: soldiers and trees (leaf-textured crowns) standing on the sample
/// battlefield, lit by the main light; the terrain is drawn through the world's hooks, the models through the
/// render queue.
class CTerrainAndModels final : public IEngineShotScene
{
public:
    bool Build() override
    {
        std::string why;
        const bool bBuilt = m_battlefield.Build(kEngineShotWidth, kEngineShotHeight, why);
        EXPECT_TRUE(bBuilt) << why;
        return bBuilt;
    }
    void Submit() override { m_battlefield.Submit(); }
    D3DCOLOR Background() const override { return CSampleBattlefield::kSky; }

private:
    CSampleBattlefield m_battlefield;
};

struct SEngineShotCase
{
    const char* name;
    IEngineShotScene* (*make)();
};

void PrintTo(const SEngineShotCase& c, std::ostream* pOut)
{
    *pOut << c.name;
}

/// The renderer started on the OpenGL backend in a 256 x 192 window, the sample data as the file system.
class GlEngineScene : public ::testing::TestWithParam<SEngineShotCase>
{
protected:
    void SetUp() override
    {
        if (ScreenshotDisplayMissing())
            GTEST_SKIP() << "no display";
        std::string why;
        ASSERT_TRUE(m_window.Start("GlEngineShotWindow", kEngineShotWidth, kEngineShotHeight, why)) << why;
    }
    void TearDown() override { EXPECT_TRUE(m_window.Stop()) << "a scene kept a texture"; }

    CGlEngineWindow m_window;
};

TEST_P(GlEngineScene, FrameMatchesItsReferencePicture)
{
    const SEngineShotCase& c = GetParam();
    TempDir dir;
    const std::string shot = (dir.Path() / "shot.bmp").string();
    {
        std::unique_ptr<IEngineShotScene> pScene(c.make());
        ASSERT_TRUE(pScene->Build());
        ASSERT_TRUE(EngineShotFrame(*pScene, shot));
    }
    const SScreenshotCheck check = CheckScreenshot(
        shot, std::filesystem::path(CORVESSA_RENDER_SCREENSHOTS) / (std::string(c.name) + ".bmp"), true);
    if (check.eResult == EScreenshotCheck::Written)
        GTEST_SKIP() << check.message;
    EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << check.message;
}

INSTANTIATE_TEST_SUITE_P(
    Engine, GlEngineScene,
    ::testing::Values(
        SEngineShotCase{"TextAndSprites", []() -> IEngineShotScene* { return new CTextAndSprites; }},
        SEngineShotCase{"Smoke", []() -> IEngineShotScene* { return new CSmoke; }},
        SEngineShotCase{"LitFoggedCubes", []() -> IEngineShotScene* { return new CLitFoggedCubes; }},
        SEngineShotCase{"TerrainAndModels", []() -> IEngineShotScene* { return new CTerrainAndModels; }}),
    CaseName<SEngineShotCase>);
} // namespace
