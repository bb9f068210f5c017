// navalrun in a window on the OpenGL backend, against the checked-in pictures at half the size: a frame of
// the sample's open sea under its sky and haze with both fleets at their slots (a sky once left the loading
// screen showing: the world lost to the last frame's depths), the fleets later on, pitching and rolling on the
// swell, and one ship close up with its port firing lines shown and a boarding fight on its deck, and one
// under sail firing its port broadside while its neighbour sails on; the broadside duel of timed orders, seen
// from the east: the ship of the line and the frigates with their firing lines after a broadside; and two
// frames of a battle of unequal fleets: the watched camera on the lines trading broadsides, and a corvette
// sinking.
#include "BattleWindowHarness.h"
#include "support/BuildFolders.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace
{
constexpr const char* kGolfo = "Game/GameModes/NavalBattleMode/Pruebas/golfo.sb";

/// Runs a sample battle in a window with the options and compares the picture it saves, halved in each
/// direction (2 x 2 means), with the reference, kept small as a PNG.
void CompareNavalRun(const std::string& sOpciones, const char* pszReferencia, const char* pszBatalla = kGolfo)
{
    if (ScreenshotDisplayMissing())
        GTEST_SKIP() << "no display";
    const TempDir dir;
    const std::filesystem::path foto = dir.Path() / "mar.bmp";
    const std::filesystem::path mitad = dir.Path() / "mitad.png";
    // The OpenGL driver's libraries leave blocks behind that the leak check cannot name: it is off for the
    // tool's run.
    const std::string sOrden = "cd \"" + std::string(CORVESSA_NAVALRUN_DATA) +
                               "\" && ASAN_OPTIONS=detect_leaks=0 \"" + std::string(CORVESSA_NAVALRUN) +
                               "\" " + pszBatalla + " --window " + sOpciones + " \"" + foto.string() + "\" > \"" +
                               (dir.Path() / "salida.txt").string() + "\" 2>&1";
    ASSERT_EQ(std::system(sOrden.c_str()), 0) << sOrden;
    ASSERT_TRUE(HalveBmp(foto, mitad));
    const SScreenshotCheck check =
        CheckScreenshot(mitad, std::filesystem::path(CORVESSA_NAVALRUN_SCREENSHOTS) / pszReferencia, true);
    EXPECT_NE(check.eResult, EScreenshotCheck::Differs) << check.message;
}

TEST(NavalRunWindowTest, TheOpenSeaOfTheSampleBattleLooksAsItsPicture)
{
    CompareNavalRun("--steps 5 --screenshot 5", "mar_abierto.png");
}

TEST(NavalRunWindowTest, TheFleetsRideTheSwellAsInTheirPicture)
{
    CompareNavalRun("--steps 60 --screenshot 60", "flotas_oleaje.png");
}

TEST(NavalRunWindowTest, AShipShowsItsFiringLinesAndABoardingFightOnDeck)
{
    CompareNavalRun("--fight --steps 40 --screenshot 40", "abordaje.png");
}

TEST(NavalRunWindowTest, ABroadsideUnderSailShowsItsConeMuzzleSmokeSplashesAndTheWakes)
{
    CompareNavalRun("--broadside --steps 80 --screenshot 80", "andanada.png");
}

// Three corvettes attack three ships of the line, both fleets the computer's: the camera, left to itself,
// has followed the closest enemies to where the lines meet and trade broadsides.
constexpr const char* kCorbetas = "Game/GameModes/NavalBattleMode/Pruebas/corbetas_contra_navios.sb";

TEST(NavalRunWindowTest, FleetsThatMeetTradeBroadsidesInTheFollowingCamerasView)
{
    CompareNavalRun("--seed 5 --steps 350 --screenshot 350", "andanadas_vistas.png", kCorbetas);
}

/// The step lines (count and hash of every ship's place, heading, heave, damage, state and flags) and the outcome of a
/// sample battle run with the options, headless or in a window.
std::string PasosDeBatalla(const std::string& sOpciones, bool bVentana)
{
    const TempDir dir;
    const std::filesystem::path salida = dir.Path() / "salida.txt";
    const std::string sOrden = "cd \"" + std::string(CORVESSA_NAVALRUN_DATA) + "\" && " +
                               (bVentana ? "" : "CORVESSA_HEADLESS=1 ") + "ASAN_OPTIONS=detect_leaks=0 \"" +
                               std::string(CORVESSA_NAVALRUN) + "\" " + kCorbetas + (bVentana ? " --window " : " ") +
                               sOpciones + " > \"" + salida.string() + "\" 2>/dev/null";
    EXPECT_EQ(std::system(sOrden.c_str()), 0) << sOrden;
    std::ifstream in(salida);
    std::string sPasos;
    for (std::string sLinea; std::getline(in, sLinea);)
        if (sLinea.starts_with("step ") || sLinea.starts_with("outcome"))
            sPasos += sLinea + "\n";
    return sPasos;
}

// What the players watch must not reach the battle: the camera that follows the fighting on its own clock,
// and one held far off, leave every step as the headless run has it, through the sinking of a corvette.
TEST(NavalRunWindowTest, TheWatchedCameraLeavesTheBattleAsItIsHeadless)
{
    if (ScreenshotDisplayMissing())
        GTEST_SKIP() << "no display";
    const std::string sSinVentana = PasosDeBatalla("--seed 5 --steps 450", false);
    ASSERT_NE(sSinVentana.find("step 400 ships 3/3"), std::string::npos) << sSinVentana;
    EXPECT_EQ(PasosDeBatalla("--seed 5 --steps 450", true), sSinVentana);
    EXPECT_EQ(PasosDeBatalla("--seed 5 --look 5000 125000 --steps 450", true), sSinVentana);
}

// Machines that draw at different rates step the same battle: two frames a step, each with its own share of
// the sea's swell, leave every ship's place and heave on the swell as the headless run has them.
TEST(NavalRunWindowTest, FramesDrawnBetweenStepsLeaveTheBattleAsItIs)
{
    if (ScreenshotDisplayMissing())
        GTEST_SKIP() << "no display";
    const std::string sSinVentana = PasosDeBatalla("--seed 5 --steps 200", false);
    ASSERT_NE(sSinVentana.find("step 200 ships 3/3"), std::string::npos) << sSinVentana;
    EXPECT_EQ(PasosDeBatalla("--seed 5 --frames 2 --steps 200", true), sSinVentana);
}

// The same battle a little later: a corvette caught between the ships of the line goes down.
TEST(NavalRunWindowTest, ACorvetteCaughtBetweenShipsOfTheLineGoesDown)
{
    CompareNavalRun("--seed 5 --look 59000 79000 --steps 395 --screenshot 395", "hundimiento.png", kCorbetas);
}
} // namespace

// The fleet director commands both fleets beside the orders, and the battle is decided at step 1989.
TEST(GlNavalDuelShot, TheShipOfTheLineAndTheFrigateShowTheirFiringLinesAfterABroadside)
{
    CompareNavalRun("--orders Game/GameModes/NavalBattleMode/Pruebas/duelo_naval_ordenes.sb --look 64400 63200 "
                    "--heading -1.5708 --steps 420 --screenshot 420",
                    "duelo.png", "Game/GameModes/NavalBattleMode/Pruebas/duelo_naval.sb");
}
