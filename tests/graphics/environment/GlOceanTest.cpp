// The sea on the OpenGL backend under the sample's sky and a sea haze: one picture per drawing path,
// compared with its reference. They need a display (CI runs them under xvfb-run); without one they skip.
//
// Regenerate the references (after checking the new pictures by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/graphics/corvessa_graphics_tests --gtest_filter='Sea/GlOceanScene*'
//   (one command line).
#include "app/builtins/DefaultEnvironment.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "graphics/environment/Environment.h"
#include "graphics/environment/OceanSurface.h"
#include "render/RendererService.h"
#include "render/device/GrxDevice.h"
#include "render/frame/GrxWorld.h"
#include "render/scene/GrxCamera.h"
#include "support/BuildFolders.h"
#include "support/CaseNames.h"
#include "support/SampleBattlefield.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "platform/Safeguards.h"

namespace game
{
namespace
{
// Draws the sample sea three times in a real GL window, saves the third frame and compares that
// file with the stored picture. SetUp opens the window; the test then builds the environment, the
// render world, the sea and the camera in that order, because each frame draws the sky from the
// first and the sea through the second. All of it is released before TearDown closes the window,
// which reports any texture still held.
constexpr uint32_t kSeaShotWidth = 256;
constexpr uint32_t kSeaShotHeight = 192;
constexpr const char* kSampleSea = "Game/GameModes/NavalBattleMode/Sceneries/MarAbierto/MarAbierto.sb";

struct SSeaShotCase
{
    // Also the reference picture's file name without its extension, so renaming a case means
    // renaming its picture.
    const char* name;
    bool bPixelShader;
};

std::ostream& operator<<(std::ostream& out, const SSeaShotCase& c)
{
    return out << c.name;
}

class GlOceanScene : public ::testing::TestWithParam<SSeaShotCase>
{
protected:
    // gtest still calls TearDown after a skip or a failed start, so Stop also runs on a window
    // that never started and has to return true there.
    void SetUp() override
    {
        if (ScreenshotDisplayMissing())
            GTEST_SKIP() << "no display";
        std::string why;
        ASSERT_TRUE(m_window.Start("GlOceanShotWindow", kSeaShotWidth, kSeaShotHeight, why)) << why;
    }
    void TearDown() override { EXPECT_TRUE(m_window.Stop()) << "the sea kept a texture"; }

    CGlEngineWindow m_window;
};

TEST_P(GlOceanScene, FrameMatchesItsReferencePicture)
{
    TempDir dir;
    const std::string shot = (dir.Path() / "shot.bmp").string();
    const TVector3 eye{50000.0f, 2500.0f, 30000.0f};
    {
        SEnvironmentRecord environment = GetDefaultEnvironment();
        environment.m_bSky = true;
        environment.m_vSkyOffset[0] = eye.x;
        environment.m_vSkyOffset[1] = eye.y;
        environment.m_vSkyOffset[2] = eye.z;
        environment.m_bFog = true;
        environment.m_uFogColor = 0xFFB4C3D2u;
        // The haze uses the same 10 and 150000 as the camera's near and far planes below; keep the
        // two pairs equal.
        environment.m_fNear = 10.0f;
        environment.m_fFar = 150000.0f;
        ASSERT_TRUE(InitEnvironment(environment));
        ASSERT_TRUE(GetCurrentEnvironment().m_bSky) << "build the sample-data target";
        ASSERT_TRUE(CreateGrxWorld());

        CSBNode file;
        ASSERT_TRUE(file.LoadFile(StrHandle(kSampleSea)));
        COceanSurface* pSea = COceanSurface::Create(ReadOceanParams(file.GetChild("OCEAN_PARAMS"), 12.0f),
                                                    GetParam().bPixelShader);
        ASSERT_NE(pSea, nullptr);
        // Without this check a sea that fell back to the other path would be compared with the
        // wrong picture.
        EXPECT_EQ(pSea->UsesPixelShader(), GetParam().bPixelShader);
        GetGrxWorld()->SetOcean(pSea);
        StartOceanRendering();

        auto* pCamera = new CGrxFreeCamera;
        pCamera->SetViewport({0, 0, kSeaShotWidth, kSeaShotHeight, 0.0f, 1.0f});
        pCamera->SetAspect(static_cast<float>(kSeaShotWidth) / static_cast<float>(kSeaShotHeight));
        pCamera->SetFov(1.0471976f);
        pCamera->SetNear(10.0f);
        pCamera->SetFar(150000.0f);
        pCamera->SetPosition(eye);
        // A positive first angle looks down: 0.2 radians is about 11 degrees, so with the 60
        // degree field the horizon stays in the picture.
        pCamera->SetAngles({0.2f, 0.4f, 0.0f});
        pCamera->Push();

        IRendererService& renderer = *GetRendererService();
        bool bSaved = false;
        for (int frame = 0; frame < 3; ++frame)
        {
            // A fixed step instead of the real clock gives the same waves in the saved frame on
            // every run.
            pSea->Update(100.0f);
            pCamera->Apply();
            ASSERT_TRUE(renderer.BeginScene());
            // Below the sky dome's rim the haze shows, as it does between the sea's far edge and the sky.
            const uint32_t background = environment.m_uFogColor;
            GetGrxDevice()->Clear(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, &background, 1.0f, 0);
            DrawSkyPass();
            pCamera->Apply();
            renderer.DrawWorldOpaque();
            renderer.EndScene();
            // The first two frames yield true without saving, so after the loop bSaved is the
            // third frame's result. The picture is taken before Present, after which the back
            // buffer's contents are not dependable.
            bSaved = frame < 2 || GetGrxDevice()->SaveScreenshot(shot.c_str());
            renderer.Present();
        }
        EXPECT_TRUE(bSaved);
        EXPECT_FALSE(pSea->GetVisibleTiles().empty());

        // The world drops its reference to the sea before the test drops its own, and the camera
        // leaves the stack before its release.
        StopOceanRendering();
        DestroyGrxWorld();
        pSea->Release();
        ClearCameraStack();
        pCamera->Release();
        ShutdownEnvironment();
    }
    const SScreenshotCheck check = CheckScreenshot(
        shot, std::filesystem::path(CORVESSA_GRAPHICS_SCREENSHOTS) / (std::string(GetParam().name) + ".bmp"),
        true);
    // A run that has just written the reference proves nothing, so it counts as skipped, not
    // passed.
    if (check.eResult == EScreenshotCheck::Written)
        GTEST_SKIP() << check.message;
    EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << check.message;
}

INSTANTIATE_TEST_SUITE_P(Sea, GlOceanScene,
                         ::testing::Values(SSeaShotCase{"SeaPixelShader", true},
                                           SSeaShotCase{"SeaFixedFunction", false}),
                         CaseName<SSeaShotCase>);
} // namespace
} // namespace game
