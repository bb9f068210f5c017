// The menu pages that menurun's window runs drew (the shots of the MenuShots* tests, taken before this one)
// against this folder's references: the army page with bought battalions, the fleet page, the battlefield
// map, the side page of a historical battle, the campaign set-up page, the options page and the load dialog
// listing three saves, the list of land provinces, and the host's network configuration, side and army pages
// (the army page with the host's ready marker). Without a display the runs took no shots and the test skips.
//
// Regenerate the references (after checking the new pictures by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24 -noreset" ctest --preset ci -R
//   MenuShot
#include "support/BuildFolders.h"
#include "support/ImageWriter.h"
#include "support/ScreenshotRegions.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
/// The host's own address (the 'L_IP' text of the network pages, drawn from 562, 185 on the screen), which
/// differs between machines: room for the longest dotted address.
constexpr SScreenshotRect kHostAddress{556, 180, 200, 26};
} // namespace

// One pixel differs: a rectangle over it hides it, a rectangle beside it does not.
TEST(MenuShots, IgnoredRectangleHidesOnlyItsPixels)
{
    TempDir dir;
    const TestImage reference = TestImage::Filled(4, 3, 0xFF404040u);
    TestImage shot = reference;
    shot.vPixels[1 * 4 + 2] = 0xFFA04040u; // (2, 1)
    const std::filesystem::path referencePath = dir.Write("reference.png", EncodePng(reference, false));
    const std::filesystem::path shotPath = dir.Write("shot.png", EncodePng(shot, false));
    const struct
    {
        std::vector<SScreenshotRect> ignored;
        EScreenshotCheck eExpected;
    } aCases[] = {
        {{}, EScreenshotCheck::Differs},
        {{{2, 1, 1, 1}}, EScreenshotCheck::Matches},
        {{{0, 0, 2, 3}, {3, 0, 1, 3}, {2, 0, 1, 1}, {2, 2, 1, 1}}, EScreenshotCheck::Differs},
        {{{0, 0, 4, 3}}, EScreenshotCheck::Matches},
    };
    for (const auto& c : aCases)
    {
        const SScreenshotCheck check = CheckScreenshotIgnoring(shotPath, referencePath, false, c.ignored);
        EXPECT_EQ(check.eResult, c.eExpected) << c.ignored.size() << " rectangles: " << check.message;
        if (c.eExpected == EScreenshotCheck::Differs)
            EXPECT_NE(check.message.find("pixel (2, 1)"), std::string::npos) << check.message;
    }
}

TEST(MenuShots, PagesMatchTheirReferences)
{
    if (ScreenshotDisplayMissing())
        GTEST_SKIP() << "no display";
    const std::filesystem::path shots = BuildPath("tests/tools/menurun/shots");
    const std::filesystem::path references = CORVESSA_MENU_SCREENSHOTS;
    int iWritten = 0;
    const auto checkShot = [&](const char* pszShot, std::span<const SScreenshotRect> ignored)
    {
        const std::filesystem::path shot = shots / (std::string(pszShot) + ".png");
        const std::filesystem::path reference =
            references / (std::filesystem::path(pszShot).filename().string() + ".png");
        ASSERT_TRUE(std::filesystem::exists(shot)) << shot << " was not taken";
        const SScreenshotCheck check = CheckScreenshotIgnoring(shot, reference, true, ignored);
        if (check.eResult == EScreenshotCheck::Written)
            ++iWritten;
        else
            EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << pszShot << ": " << check.message;
    };
    for (const char* pszShot :
         {"rapida/ejercito_jugador", "rapida/campo_de_batalla", "naval/flota_jugador", "historica/bandos",
          "campana/configuracion_campana", "opciones/opciones", "cargar/carga_partida",
          "provincias/lista_provincias", "compra/compra_ejercito"})
        checkShot(pszShot, {});
    // The network pages of the host's run, without its own address.
    for (const char* pszShot : {"red/red_configuracion", "red/red_bandos"})
        checkShot(pszShot, std::span<const SScreenshotRect>(&kHostAddress, 1));
    checkShot("red/red_ejercito", {});
    if (iWritten > 0)
        GTEST_SKIP() << iWritten << " reference pictures written";
}
