// The chat and the player list drawn through the renderer on the OpenGL backend: a chat holding a line to
// everyone and a side line, in its list and floating, beside the list of a two-player session. The back
// buffer is compared with a reference picture. It needs a display (CI runs it under xvfb-run); without one
// it skips.
//
// Regenerate the reference (after checking the new picture by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/ui/widgets/corvessa_ui_widgets_tests --gtest_filter='GlChatScene*'
//   (one command line).
#include "core/procs/ObjectFactory.h"
#include "core/strings/StrHandle.h"
#include "render/RendererService.h"
#include "support/BuildFolders.h"
#include "render/device/GrxDevice.h"
#include "support/GlUiScene.h"
#include "support/NetGameFixture.h"
#include "support/SbText.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"
#include "ui/widgets/network/UIC_Chat.h"
#include "ui/widgets/network/UIC_ListaJugRed.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
const char* const kGlChat = R"(.FORMAT "%s: %s" .PRIORITY 60 .LIFE_TIME 8000 .FADE_TIME 2000
    .INPUT [ .X 20 .Y 330 .SX 240 .SY 22 .SIMPLE TRUE .MAX 120 .PRIORITY 60 .COLOR [ .R 240 .G 232 .B 215 ]
        .FONDO [ .FILE "ui/art/campo.png" .ALPHA TRUE ] ]
    .INPUT_BANDO [ .X 20 .Y 356 .SX 240 .SY 22 .SIMPLE TRUE .MAX 120 .PRIORITY 60 .COLOR [ .R 128 .G 255 .B 128 ]
        .FONDO [ .FILE "ui/art/campo.png" .ALPHA TRUE ] ]
    .OUTPUT [ .X 20 .Y 200 .SX 240 .SY 120 .COLOR [ .R 240 .G 232 .B 215 ] ]
    .OUTPUT_EMERGENTE [ .X 20 .Y 20 .MAX_LINES 4 .MAX_WIDTH 300 .DEFAULT_FONT "Fonts/Default.fnt" ])";

const char* const kGlList = R"(.FONDO [ .FILE "ui/art/ventana_info.png" .X 300 .Y 40 .SX 200 .SY 200 .ALPHA TRUE ] .ACTIVO FALSE
    .CONTROLES [ [ .TIPO "UIC_LISTBOXTEXT" .ID 'USER' .PARAMS [ .X 12 .Y 12 .SX 180 .SY 160 .PRIORITY 60
                     .COLOR [ .R 250 .G 230 .B 170 ] ] ] ])";

class GlChatScene : public GlUiSceneTest
{
protected:
    void SetUp() override { StartScene("GlChatShotWindow", 512, 384); }
};

TEST_F(GlChatScene, ChatLinesBesideThePlayerListMatchTheirReferencePicture)
{
    TempDir dir;
    const std::string shot = (dir.Path() / "shot.bmp").string();
    {
        CNetGameFixture game(2, 0, false);
        ASSERT_TRUE(game.IsReady());
        game.MakeCurrent(1);
        GetNetPeer()->SetPlayerName(StrHandle("Bea"));
        game.MakeCurrent(0);
        GetNetPeer()->SetPlayerName(StrHandle("Ana"));

        auto* pChat = dynamic_cast<CUIC_Chat*>(CObjectFactory::Create("UIC_CHAT", nullptr));
        ASSERT_NE(pChat, nullptr);
        ASSERT_TRUE(pChat->Start(ParseSbText(kGlChat)));
        pChat->SetActive(true);
        const uint32_t uAna = game.GetPeer(0).GetLocalPlayerId();
        const uint32_t uBea = game.GetPeer(1).GetLocalPlayerId();
        pChat->ShowLine(uBea, u"Good luck to all", true);
        pChat->ShowLine(uAna, u"Hold the left flank", false);

        auto* pList = dynamic_cast<CUIC_ListaJugRed*>(CObjectFactory::Create("UIC_LISTAJUGRED", nullptr));
        ASSERT_NE(pList, nullptr);
        ASSERT_TRUE(pList->Start(ParseSbText(kGlList)));
        pList->SetActive(true);
        ASSERT_EQ(pList->GetPlayerCount(), 2u);
        for (int i = 0; i < 40; ++i)
        {
            m_Clock.Advance(25);
            m_pTree->UpdateAll();
        }

        m_grx.Update({0.0f, 16.0f, 16});
        ASSERT_TRUE(DrawEngineFrame(0xFF302418u, [] {}));
        ASSERT_TRUE(GetGrxDevice()->SaveScreenshot(shot.c_str()));
        GetRendererService()->Present();
        pList->SetActive(false);
        m_pTree->KillAll();
        game.ClearCurrent();
    }
    const SScreenshotCheck check =
        CheckScreenshot(shot, std::filesystem::path(CORVESSA_UI_SCREENSHOTS) / "Chat.bmp", true);
    if (check.eResult == EScreenshotCheck::Written)
        GTEST_SKIP() << check.message;
    EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << check.message;
}
} // namespace
