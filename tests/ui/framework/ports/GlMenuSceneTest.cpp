// A menu drawn by the interface's 2-D scene through the renderer on the OpenGL backend: the sample's menu
// background, two framed buttons and their labels in the default font, in three 2-D layers; and the other
// parts of the scene: plain quads, a priority over the texture order, the sample video's first frame and a
// text with its shadow. The back buffers are compared with reference pictures. It needs a display (CI runs it
// under xvfb-run); without one it skips.
//
// Regenerate the reference (after checking the new picture by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/ui/corvessa_ui_tests --gtest_filter='GlMenuScene*'
//   (one command line).
#include "SampleDataFolder.h"
#include "core/files/FileSystem.h"
#include "core/strings/StrHandle.h"
#include "graphics/scene/GrxFonts.h"
#include "graphics/scene/GrxScene.h"
#include "graphics/scene/GrxSprites.h"
#include "platform/Clock.h"
#include "platform/d3d9/D3D9.h"
#include "platform/window/Window.h"
#include "render/RendererService.h"
#include "render/TextureCache.h"
#include "render/device/GrxDevice.h"
#include "render/frame/GrxWorld.h"
#include "render/video/GrxVideo.h"
#include "support/BuildFolders.h"
#include "support/D3D9Window.h"
#include "support/SampleBattlefield.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"
#include "ui/framework/ports/GrxScene2D.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/Safeguards.h"

namespace
{
constexpr uint32_t kMenuShotWidth = 256;
constexpr uint32_t kMenuShotHeight = 192;

class GlMenuScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (ScreenshotDisplayMissing())
            GTEST_SKIP() << "no display";
        std::string why;
        ASSERT_TRUE(m_window.Start("GlMenuShotWindow", kMenuShotWidth, kMenuShotHeight, why)) << why;
        m_bWorld = true;
        ASSERT_TRUE(CreateGrxWorld());
        ASSERT_TRUE(game::InitFonts());
        game::ResetKindCreators();
        game::RegisterSpriteKinds();
        ASSERT_TRUE(m_grx.Init());
    }
    void TearDown() override
    {
        if (m_bWorld)
        {
            m_grx.Shutdown();
            game::ResetKindCreators();
            game::ShutdownFonts();
            DestroyGrxWorld();
        }
        EXPECT_TRUE(m_window.Stop()) << "the menu kept a texture";
    }

    CGlEngineWindow m_window;
    bool m_bWorld = false;
    game::CGrxScene m_grx;
};

TEST_F(GlMenuScene, MenuMatchesItsReferencePicture)
{
    TempDir dir;
    const std::string shot = (dir.Path() / "shot.bmp").string();
    {
        CGrxScene2D scene;
        IGrxSprite2D* pBackground = scene.CreateSprite();
        ASSERT_NE(pBackground, nullptr);
        ASSERT_TRUE(pBackground->InitFromFile(StrHandle("ui/art/fondo_menu.png"), 0, 0, 1024, 768, 0));
        const char* apszLabels[2] = {"Campaign", "Quit"};
        for (int i = 0; i < 2; ++i)
        {
            IGrxSprite2D* pButton = scene.CreateSprite();
            ASSERT_NE(pButton, nullptr);
            ASSERT_TRUE(
                pButton->InitFromFile(StrHandle("ui/art/boton_gris.png"), 384, 300 + 160 * i, 256, 96, 1));
            IGrxText2D* pLabel = scene.CreateText();
            ASSERT_NE(pLabel, nullptr);
            SGrxTextParams params;
            params.iFont = 0;
            params.iX = 400;
            params.iY = 320 + 160 * i;
            params.hText = StrHandle(apszLabels[i]);
            params.uColour = 0xFFFFE080u;
            params.fScale = 2.0f;
            ASSERT_TRUE(pLabel->Init(params, 2));
        }
        m_grx.Update({0.0f, 16.0f, 16});
        ASSERT_TRUE(DrawEngineFrame(0xFF000000u, [] {}));
        ASSERT_TRUE(GetGrxDevice()->SaveScreenshot(shot.c_str()));
        GetRendererService()->Present();
    }
    const SScreenshotCheck check =
        CheckScreenshot(shot, std::filesystem::path(CORVESSA_UI_SCREENSHOTS) / "MainMenu.bmp", true);
    if (check.eResult == EScreenshotCheck::Written)
        GTEST_SKIP() << check.message;
    EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << check.message;
}

TEST_F(GlMenuScene, PlainQuadsPrioritiesVideoAndTextShadowMatchTheirReferencePicture)
{
    TempDir dir;
    const std::string shot = (dir.Path() / "shot.bmp").string();
    platform::FakeClock clock(1000);
    platform::ScopedClock scopedClock(clock);
    ResetGrxVideoSystem();
    {
        CGrxScene2D scene;
        IGrxSprite2D* pBackground = scene.CreateSprite();
        ASSERT_NE(pBackground, nullptr);
        ASSERT_TRUE(pBackground->InitPlain(0, 0, 1024, 768, 0));
        pBackground->SetColour(0xFF203040u);
        // The plain texture is older than the button's, so only the priority puts the green quad on top.
        IGrxSprite2D* pButton = scene.CreateSprite();
        ASSERT_NE(pButton, nullptr);
        ASSERT_TRUE(pButton->InitFromFile(StrHandle("ui/art/boton_gris.png"), 600, 260, 320, 200, 2));
        pButton->SetPriority(1);
        IGrxSprite2D* pGreen = scene.CreateSprite();
        ASSERT_NE(pGreen, nullptr);
        ASSERT_TRUE(pGreen->InitPlain(480, 120, 240, 240, 2));
        pGreen->SetColour(0xFF40C040u);
        pGreen->SetPriority(5);
        pGreen->SetPosition(520, 100);

        IGrxVideo2D* pVideo = scene.CreateVideo();
        ASSERT_NE(pVideo, nullptr);
        ASSERT_TRUE(
            pVideo->OpenVideo(StrHandle("video/INTRO.avi"), 64, 64, 320, 240, UI_VIDEO_NO_SOUND, 0, 1));
        pVideo->SetUVRect(0, 0, 160, 120);
        pVideo->SetActive(true);
        pVideo->SetPlaying(true);

        IGrxText2D* pLabel = scene.CreateText();
        ASSERT_NE(pLabel, nullptr);
        const SGrxTextParams params{.iFont = 0,
                                    .iX = 80,
                                    .iY = 520,
                                    .hText = StrHandle("Shadow"),
                                    .uColour = 0xFFFFE080u,
                                    .fScale = 4.0f,
                                    .bShadow = true,
                                    .uShadowColour = 0xFF000000u,
                                    .iShadowDist = 12};
        ASSERT_TRUE(pLabel->Init(params, 3));

        m_grx.Update({0.0f, 16.0f, 16});
        ASSERT_TRUE(DrawEngineFrame(0xFF000000u, [] {}));
        ASSERT_TRUE(GetGrxDevice()->SaveScreenshot(shot.c_str()));
        GetRendererService()->Present();
    }
    ResetGrxVideoSystem();
    const SScreenshotCheck check =
        CheckScreenshot(shot, std::filesystem::path(CORVESSA_UI_SCREENSHOTS) / "Scene2DParts.bmp", true);
    if (check.eResult == EScreenshotCheck::Written)
        GTEST_SKIP() << check.message;
    EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << check.message;
}
} // namespace
