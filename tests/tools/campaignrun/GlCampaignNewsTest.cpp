// The news and economy windows in a campaignrun window on the OpenGL backend, against the checked-in pictures:
// France plays the sample's twelve turns, then in the thirteenth opens the news window on the game news, shows
// the economy page's global graphs, closes the window and opens the economy tables (Pruebas/ventanas.txt); a
// picture is taken at a step of each.
//
// Regenerate the references (after checking the new pictures by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset"
//   build/ci/tests/tools/campaignrun/corvessa_campaignrun_tests --gtest_filter='GlCampaignNews.*'
#include "CampaignRunVentana.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
/// The picture at that step of turn 13 comes after the line that shows the window and before the one that
/// leaves it.
void FotoTurno13(int iPaso, const std::string& sAntes, const std::string& sDespues, const char* pszReferencia)
{
    if (ScreenshotDisplayMissing())
        GTEST_SKIP() << "no display";
    const TempDir dir;
    const std::string sFoto = (dir.Path() / "noticias.png").string();
    std::string s;
    const int iCodigo = CorrerCampaignRun(dir,
                                          "Game/GameModes/Gestion/Pruebas/campana.sb --human JUG_FRANCIA --input "
                                          "Game/GameModes/Gestion/Pruebas/ventanas.txt --turns 13 --window "
                                          "--screenshot 13 \"" +
                                              sFoto + "\" --screenshot-step " + std::to_string(iPaso),
                                          false, s);
    ASSERT_EQ(iCodigo, 0) << s;
    const size_t uAntes = s.find(sAntes);
    const size_t uFoto = s.find("screenshot turn 13 step " + std::to_string(iPaso) + "\n");
    const size_t uDespues = s.find(sDespues);
    ASSERT_NE(uAntes, std::string::npos) << s;
    ASSERT_NE(uFoto, std::string::npos) << s;
    ASSERT_NE(uDespues, std::string::npos) << s;
    EXPECT_LT(uAntes, uFoto);
    EXPECT_LT(uFoto, uDespues);
    const SScreenshotCheck check =
        CheckScreenshot(sFoto, std::filesystem::path(CORVESSA_CAMPAIGNRUN_SCREENSHOTS) / pszReferencia, true);
    EXPECT_NE(check.eResult, EScreenshotCheck::Differs) << check.message;
}

TEST(GlCampaignNews, TheGameNewsShowTheSampleCampaignsTurnBlocks)
{
    FotoTurno13(6, "news 13 open\n", "ui 13 95 G_CB", "noticias_juego.png");
}

TEST(GlCampaignNews, TheGlobalGraphsDrawTheKnownPowersOverTheYears)
{
    FotoTurno13(13, "ui 13 95 GCBE", "ui 13 95 G_CB 1128416329", "noticias_graficas.png");
}

TEST(GlCampaignNews, TheEconomyWindowShowsItsTables)
{
    FotoTurno13(23, "ui 13 25 BTEC", "ui 13 48 V_EC", "economia_tablas.png");
}
} // namespace
