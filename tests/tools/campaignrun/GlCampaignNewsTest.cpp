// The news and economy windows in a campaignrun window on the OpenGL backend, against the checked-in pictures:
// France plays the sample's twelve turns, then in the thirteenth opens the news window on the game news, shows
// the economy page's global graphs, closes the window and opens the economy tables (Pruebas/ventanas.txt); a
// picture is taken at a step of each, all three in one run.
//
// Regenerate the references (after checking the new pictures by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset"
//   build/ci/tests/tools/campaignrun/corvessa_campaignrun_tests --gtest_filter='GlCampaignNews.*'
#include "CampaignRunVentana.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
/// The steps of turn 13 pictured.
constexpr int kPasos[] = {6, 13, 23};

/// One run of the twelve turns takes the three pictures: each case checks its own.
class GlCampaignNews : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (ScreenshotDisplayMissing())
            return;
        s_dir = std::make_unique<TempDir>();
        std::string sFotos;
        for (const int iPaso : kPasos)
            sFotos += " --screenshot 13 \"" + Foto(iPaso) + "\" --screenshot-step " + std::to_string(iPaso);
        s_iCodigo = CorrerCampaignRun(*s_dir,
                                      "Game/GameModes/Gestion/Pruebas/campana.sb --human JUG_FRANCIA --input "
                                      "Game/GameModes/Gestion/Pruebas/ventanas.txt --turns 13 --window" +
                                          sFotos,
                                      false, s_sSalida);
    }
    static void TearDownTestSuite() { s_dir.reset(); }

    static std::string Foto(int iPaso)
    {
        return (s_dir->Path() / ("noticias" + std::to_string(iPaso) + ".png")).string();
    }

    /// The picture at that step of turn 13 comes after the line that shows the window and before the one
    /// that leaves it.
    static void FotoTurno13(int iPaso, const std::string& sAntes, const std::string& sDespues,
                            const char* pszReferencia)
    {
        if (!s_dir)
            GTEST_SKIP() << "no display";
        const std::string& s = s_sSalida;
        ASSERT_EQ(s_iCodigo, 0) << s;
        const size_t uAntes = s.find(sAntes);
        const size_t uFoto = s.find("screenshot turn 13 step " + std::to_string(iPaso) + "\n");
        const size_t uDespues = s.find(sDespues);
        ASSERT_NE(uAntes, std::string::npos) << s;
        ASSERT_NE(uFoto, std::string::npos) << s;
        ASSERT_NE(uDespues, std::string::npos) << s;
        EXPECT_LT(uAntes, uFoto);
        EXPECT_LT(uFoto, uDespues);
        const SScreenshotCheck check = CheckScreenshot(
            Foto(iPaso), std::filesystem::path(CORVESSA_CAMPAIGNRUN_SCREENSHOTS) / pszReferencia, true);
        EXPECT_NE(check.eResult, EScreenshotCheck::Differs) << check.message;
    }

    static inline std::unique_ptr<TempDir> s_dir;
    static inline int s_iCodigo = -1;
    static inline std::string s_sSalida;
};

TEST_F(GlCampaignNews, TheGameNewsShowTheSampleCampaignsTurnBlocks)
{
    FotoTurno13(6, "news 13 open\n", "ui 13 95 G_CB", "noticias_juego.png");
}

TEST_F(GlCampaignNews, TheGlobalGraphsDrawTheKnownPowersOverTheYears)
{
    FotoTurno13(13, "ui 13 95 GCBE", "ui 13 95 G_CB 1128416329", "noticias_graficas.png");
}

TEST_F(GlCampaignNews, TheEconomyWindowShowsItsTables)
{
    FotoTurno13(23, "ui 13 25 BTEC", "ui 13 48 V_EC", "economia_tablas.png");
}
} // namespace
