// campaignrun in a window on the OpenGL backend, against the checked-in picture: the sample campaign played
// as Austria, at turn 2 while Prussia, its third player, acts: the turn viewer shows the players' flags with
// Prussia's marked and the turn text names Prussia. The run first plays the opening camera path down to
// Vienna.
//
// Regenerate the reference (after checking the new picture by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/tools/campaignrun/corvessa_campaignrun_tests (one command line).
#include "CampaignRunVentana.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace
{
TEST(CampaignRunWindowTest, TheTurnViewerShowsWhoHasPlayedAndNamesTheActingPlayer)
{
    if (ScreenshotDisplayMissing())
        GTEST_SKIP() << "no display";
    const TempDir dir;
    const std::string sFoto = (dir.Path() / "turnos.png").string();
    std::string s;
    const int iCodigo = CorrerCampaignRun(
        dir,
        "Game/GameModes/Gestion/Pruebas/campana_austria.sb --turns 2 --window --screenshot 2 \"" + sFoto +
            "\"",
        true, s);
    ASSERT_EQ(iCodigo, 0) << s;
    EXPECT_NE(s.find("screenshot turn 2\n"), std::string::npos) << s;
    const SScreenshotCheck check = CheckScreenshot(
        sFoto, std::filesystem::path(CORVESSA_CAMPAIGNRUN_SCREENSHOTS) / "visor_turnos.png", true);
    EXPECT_NE(check.eResult, EScreenshotCheck::Differs) << check.message;
}

// The Europe campaign played as France, whose turns end at once, the camera zoomed out as far as it goes: the
// whole map under France's fog of war (the provinces France sees in their owners' colours, with their
// buildings and forces, the rest grey), France's trade routes over it and the turn viewer's places, at the
// start and after ten turns of the computer players, both pictures from one run.
TEST(CampaignRunWindowTest, TheEuropeMapAtTheStartAndAfterTenComputerTurns)
{
    if (ScreenshotDisplayMissing())
        GTEST_SKIP() << "no display";
    const TempDir dir;
    const std::string sInicio = (dir.Path() / "inicio.png").string();
    const std::string sDiez = (dir.Path() / "diez.png").string();
    std::string s;
    const int iCodigo = CorrerCampaignRun(dir,
                                          "../europa/campana_francia.sb --data ../europa --turns 11 --window --far "
                                          "--routes JUG_FRANCIA --screenshot 1 \"" +
                                              sInicio + "\" --screenshot 11 \"" + sDiez + "\"",
                                          true, s);
    ASSERT_EQ(iCodigo, 0) << s;
    for (const char* pszLinea : {"campaign/europa.dat", "far\n", "routes turn 1 JUG_FRANCIA\n",
                                 "screenshot turn 1\n", "screenshot turn 11\n"})
        EXPECT_NE(s.find(pszLinea), std::string::npos) << pszLinea << s;
    for (const auto& [sFoto, pszReferencia] :
         {std::pair<std::string, const char*>{sInicio, "europa_inicio.png"}, {sDiez, "europa_turno_11.png"}})
    {
        const SScreenshotCheck check = CheckScreenshot(
            sFoto, std::filesystem::path(CORVESSA_CAMPAIGNRUN_SCREENSHOTS) / pszReferencia, true);
        EXPECT_NE(check.eResult, EScreenshotCheck::Differs) << pszReferencia << ": " << check.message;
    }
}

// The Europe campaign played as Holland with the camera brought close over it: the Low Countries, the
// Rhineland beside them and the North Sea, with their names and borders painted on the map legible.
TEST(CampaignRunWindowTest, TheLowCountriesAndTheRhineCloseUp)
{
    if (ScreenshotDisplayMissing())
        GTEST_SKIP() << "no display";
    const TempDir dir;
    const std::string sFoto = (dir.Path() / "paises_bajos.png").string();
    std::string s;
    const int iCodigo = CorrerCampaignRun(dir,
                                          "../europa/campana_holanda.sb --data ../europa --turns 1 --window "
                                          "--look PROV_PAISES_BAJOS --screenshot 1 \"" +
                                              sFoto + "\"",
                                          true, s);
    ASSERT_EQ(iCodigo, 0) << s;
    for (const char* pszLinea : {"look PROV_PAISES_BAJOS\n", "screenshot turn 1\n"})
        EXPECT_NE(s.find(pszLinea), std::string::npos) << pszLinea << s;
    const SScreenshotCheck check = CheckScreenshot(
        sFoto, std::filesystem::path(CORVESSA_CAMPAIGNRUN_SCREENSHOTS) / "europa_paises_bajos.png", true);
    EXPECT_NE(check.eResult, EScreenshotCheck::Differs) << check.message;
}

// France played at the map from the sample's events: the first research's box opens the technology tree,
// which refuses to close until a research is chosen; in turn 2 the research button opens it again, the
// science conversion opens and is cancelled, and the tree closes.
TEST(CampaignRunWindowTest, TheHumanOpensTheTechnologyTreeChoosesResearchAndClosesIt)
{
    if (ScreenshotDisplayMissing())
        GTEST_SKIP() << "no display";
    const TempDir dir;
    std::string s;
    const int iCodigo =
        CorrerCampaignRun(dir,
                          "Game/GameModes/Gestion/Pruebas/campana.sb --human JUG_FRANCIA --input "
                          "Game/GameModes/Gestion/Pruebas/humano.txt --turns 3 --window",
                          false, s);
    ASSERT_EQ(iCodigo, 0) << s;
    size_t uDesde = 0;
    for (const char* pszLinea :
         {"tree 1 open\n", "ui 1 48 V_AT 129", "ui 1 52 ", "ui 1 48 V_AT 129", "tree 1 closed\n",
          "ui 1 25 BPTU", "ui 2 25 PMGH", "tree 2 open\n", "ui 2 25 BCIE", "ui 2 48 DLCC 129",
          "ui 2 48 V_AT 129", "tree 2 closed\n", "end turn 4\n"})
    {
        const size_t uEn = s.find(pszLinea, uDesde);
        ASSERT_NE(uEn, std::string::npos) << pszLinea << " after offset " << uDesde << "\n" << s;
        if (std::string(pszLinea) == "ui 1 52 ")
            EXPECT_EQ(s.substr(0, uEn).find("tree 1 closed"), std::string::npos)
                << "closed before a research\n"
                << s;
        uDesde = uEn + 1;
    }
}

// France's trade routes drawn over the map Austria's player sees at turn 1 (the opening camera path has
// brought the camera down over the map): the active Paris-Dresden route and the one to Vienna blocked by war.
// From turn 2 on France's own war with Saxony blocks the first one too.
TEST(CampaignRunWindowTest, AnotherPlayersTradeRoutesAreDrawnOverTheMap)
{
    if (ScreenshotDisplayMissing())
        GTEST_SKIP() << "no display";
    const TempDir dir;
    const std::string sFoto = (dir.Path() / "rutas.png").string();
    std::string s;
    const int iCodigo =
        CorrerCampaignRun(dir,
                          "Game/GameModes/Gestion/Pruebas/campana_austria.sb --turns 2 --window "
                          "--routes JUG_FRANCIA --screenshot 1 \"" +
                              sFoto + "\"",
                          false, s);
    ASSERT_EQ(iCodigo, 0) << s;
    for (const char* pszLinea :
         {"route 1 JUG_FRANCIA land PARIS DRESDE active\n", "route 1 JUG_FRANCIA land DRESDE VIENA blocked\n",
          "routes turn 1 JUG_FRANCIA\n", "screenshot turn 1\n",
          "route 2 JUG_FRANCIA land PARIS DRESDE blocked\n"})
        EXPECT_NE(s.find(pszLinea), std::string::npos) << pszLinea << s;
    const SScreenshotCheck check = CheckScreenshot(
        sFoto, std::filesystem::path(CORVESSA_CAMPAIGNRUN_SCREENSHOTS) / "rutas_francia.png", true);
    EXPECT_NE(check.eResult, EScreenshotCheck::Differs) << check.message;
}

// Brandenburg's comparison chart with three bars (one at the chart's limit) seen from the closest the camera
// comes, at turn 3 of Austria's run while Prussia acts, labelled "57%" (a value without a label), "1580" and
// "max". A province that names no chart stops the run.
TEST(CampaignRunWindowTest, AProvincesComparisonChartShowsThreeBars)
{
    if (ScreenshotDisplayMissing())
        GTEST_SKIP() << "no display";
    const TempDir dir;
    const std::string sFoto = (dir.Path() / "barras.png").string();
    std::string s;
    int iCodigo = CorrerCampaignRun(dir,
                                    "Game/GameModes/Gestion/Pruebas/campana_austria.sb --turns 3 --window "
                                    "--bars PROV_BRANDEBURGO --screenshot 3 \"" +
                                        sFoto + "\"",
                                    false, s);
    ASSERT_EQ(iCodigo, 0) << s;
    for (const char* pszLinea : {"bars PROV_BRANDEBURGO\n", "screenshot turn 3\n"})
        EXPECT_NE(s.find(pszLinea), std::string::npos) << pszLinea << s;
    const SScreenshotCheck check = CheckScreenshot(
        sFoto, std::filesystem::path(CORVESSA_CAMPAIGNRUN_SCREENSHOTS) / "barras_brandeburgo.png", true);
    EXPECT_NE(check.eResult, EScreenshotCheck::Differs) << check.message;

    iCodigo = CorrerCampaignRun(
        dir, "Game/GameModes/Gestion/Pruebas/campana_austria.sb --turns 1 --window --bars PROV_NINGUNA", true,
        s);
    EXPECT_NE(iCodigo, 0);
    EXPECT_NE(s.find("--bars PROV_NINGUNA names no province with a comparison chart"), std::string::npos)
        << s;
}
} // namespace
