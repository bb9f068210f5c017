// campaignrun in a window on the OpenGL backend, against the checked-in picture: the sample campaign played
// as Austria, at turn 2 while Prussia, its third player, acts: the turn viewer shows the players' flags with
// Prussia's marked and the turn text names Prussia. The run first plays the opening camera path down to
// Vienna.
//
// Regenerate the reference (after checking the new picture by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/tools/campaignrun/corvessa_campaignrun_tests (one command line).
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
TEST(CampaignRunWindowTest, TheTurnViewerShowsWhoHasPlayedAndNamesTheActingPlayer)
{
    if (ScreenshotDisplayMissing())
        GTEST_SKIP() << "no display";
    const TempDir dir;
    const std::string sFoto = (dir.Path() / "turnos.png").string();
    const std::string sSalida = (dir.Path() / "salida.txt").string();
    // The human's automatic saves go to the temporary folder. The OpenGL driver's libraries leave blocks
    // behind that the leak check cannot name: it is off for the tool's run.
    const std::string sOrden = "cd \"" + std::string(CORVESSA_CAMPAIGNRUN_DATA) + "\" && XDG_DOCUMENTS_DIR=\"" +
                               dir.Path().string() + "\" ASAN_OPTIONS=detect_leaks=0 \"" +
                               std::string(CORVESSA_CAMPAIGNRUN) +
                               "\" Game/GameModes/Gestion/Pruebas/campana_austria.sb --turns 2 --window "
                               "--screenshot 2 \"" +
                               sFoto + "\" > \"" + sSalida + "\" 2>&1";
    const int iCodigo = std::system(sOrden.c_str());
    std::ifstream salida(sSalida);
    std::stringstream texto;
    texto << salida.rdbuf();
    ASSERT_EQ(iCodigo, 0) << sOrden << "\n" << texto.str();
    EXPECT_NE(texto.str().find("screenshot turn 2\n"), std::string::npos) << texto.str();
    const SScreenshotCheck check = CheckScreenshot(
        sFoto, std::filesystem::path(CORVESSA_CAMPAIGNRUN_SCREENSHOTS) / "visor_turnos.png", true);
    EXPECT_NE(check.eResult, EScreenshotCheck::Differs) << check.message;
}
} // namespace
