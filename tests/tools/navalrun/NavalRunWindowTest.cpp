// navalrun in a window on the OpenGL backend: a frame of the sample's open sea under its sky and haze (a sky once
// left the loading screen showing: the world lost to the last frame's depths), from the naval
// battle the sample set-up enters, against the checked-in picture.
#include "support/BuildFolders.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
TEST(NavalRunWindowTest, TheOpenSeaOfTheSampleBattleLooksAsItsPicture)
{
    if (ScreenshotDisplayMissing())
        GTEST_SKIP() << "no display";
    const TempDir dir;
    const std::string sFoto = (dir.Path() / "mar.png").string();
    // The OpenGL driver's libraries leave blocks behind that the leak check cannot name: it is off for the
    // tool's run.
    const std::string sOrden = "cd \"" + std::string(CORVESSA_NAVALRUN_DATA) +
                               "\" && ASAN_OPTIONS=detect_leaks=0 \"" + std::string(CORVESSA_NAVALRUN) +
                               "\" Game/GameModes/NavalBattleMode/Pruebas/golfo.sb --window --steps 5 "
                               "--screenshot 5 \"" +
                               sFoto + "\" > \"" + (dir.Path() / "salida.txt").string() + "\" 2>&1";
    ASSERT_EQ(std::system(sOrden.c_str()), 0) << sOrden;
    const SScreenshotCheck check = CheckScreenshot(
        sFoto, std::filesystem::path(CORVESSA_NAVALRUN_SCREENSHOTS) / "mar_abierto.png", true);
    EXPECT_NE(check.eResult, EScreenshotCheck::Differs) << check.message;
}
} // namespace
