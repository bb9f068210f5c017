// The menu pages that menurun's window runs drew (the shots of the MenuShots* tests, taken before this one)
// against this folder's references: the army page with bought battalions, the fleet page, the battlefield
// map, the side page of a historical battle, the campaign set-up page, the options page and the load dialog
// listing three saves, and the list of land provinces. Without a display the runs took no shots and the test skips.
//
// Regenerate the references (after checking the new pictures by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" ctest --preset ci -R
//   MenuShot
#include "support/BuildFolders.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(MenuShots, PagesMatchTheirReferences)
{
    if (ScreenshotDisplayMissing())
        GTEST_SKIP() << "no display";
    const std::filesystem::path shots = BuildPath("tests/tools/menurun/shots");
    const std::filesystem::path references = CORVESSA_MENU_SCREENSHOTS;
    int iWritten = 0;
    for (const char* pszShot :
         {"rapida/ejercito_jugador", "rapida/campo_de_batalla", "naval/flota_jugador", "historica/bandos",
          "campana/configuracion_campana", "opciones/opciones", "cargar/carga_partida",
          "provincias/lista_provincias"})
    {
        const std::filesystem::path shot = shots / (std::string(pszShot) + ".png");
        const std::filesystem::path reference =
            references / (std::filesystem::path(pszShot).filename().string() + ".png");
        ASSERT_TRUE(std::filesystem::exists(shot)) << shot << " was not taken";
        const SScreenshotCheck check = CheckScreenshot(shot, reference, true);
        if (check.eResult == EScreenshotCheck::Written)
            ++iWritten;
        else
            EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << pszShot << ": " << check.message;
    }
    if (iWritten > 0)
        GTEST_SKIP() << iWritten << " reference pictures written";
}
