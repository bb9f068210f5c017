// campaignstate map in a window on the OpenGL backend, against the checked-in picture: the sample map after
// France's army moves from Ile-de-France into Brittany. With no local human the map takes France's view: the
// moved army stands selected in Brittany and the British fleet in the Channel next to it (the French fleet that
// started there is sunk in the Channel battle of the computer players' first turn).
//
// Regenerate the reference (after checking the new picture by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/tools/campaignstate/corvessa_campaignstate_tests (one command line).
#include "support/BuildFolders.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
TEST(CampaignStateWindowTest, TheMovedArmyIsSelectedWithAFleetInView)
{
    if (ScreenshotDisplayMissing())
        GTEST_SKIP() << "no display";
    const TempDir dir;
    const std::string sFoto = (dir.Path() / "movido.png").string();
    const std::string sSalida = (dir.Path() / "salida.txt").string();
    // The OpenGL driver's libraries leave blocks behind that the leak check cannot name: it is off for the
    // tool's run.
    const std::string sDatos = CORVESSA_CAMPAIGNSTATE_DATA;
    const std::string sOrden = "cd \"" + sDatos + "\" && ASAN_OPTIONS=detect_leaks=0 \"" +
                               std::string(CORVESSA_CAMPAIGNSTATE) + "\" map \"" + sDatos +
                               "\" --move JUG_FRANCIA ILE_DE_FRANCE BRETANYA --window --screenshot \"" +
                               sFoto + "\" > \"" + sSalida + "\" 2>&1";
    const int iCodigo = std::system(sOrden.c_str());
    std::ifstream salida(sSalida);
    std::stringstream texto;
    texto << salida.rdbuf();
    ASSERT_EQ(iCodigo, 0) << sOrden << "\n" << texto.str();
    EXPECT_NE(texto.str().find("ILE_DE_FRANCE -> BRETANYA: allowed\n"), std::string::npos) << texto.str();
    EXPECT_NE(texto.str().find("\nmap shown, army "), std::string::npos) << texto.str();
    const SScreenshotCheck check = CheckScreenshot(
        sFoto, std::filesystem::path(CORVESSA_CAMPAIGNSTATE_SCREENSHOTS) / "ejercito_movido.png", true);
    EXPECT_NE(check.eResult, EScreenshotCheck::Differs) << check.message;
}
} // namespace
