// The menu pages that menurun's window runs drew (the shots of the MenuShots* tests, taken before this one)
// against this folder's references: the army page with bought battalions, the fleet page, the battlefield
// map, the side page of a historical battle, the campaign set-up page, the options page and the load dialog
// listing three saves, the list of land provinces, the campaign tutorial's map with its welcome box, the land
// tutorial's battle screen with the tutorial's window, a historical battle's screen after its deployment, a
// naval quick battle's screen with its opening box and its result window after Retreat, the naval tutorial's
// screen with both fleets, and the host's network readiness, configuration, side and army pages (the
// readiness page with both players, their ready markers and a chat line each way, the army page with the
// host's ready marker). Without a display the runs took no shots and the test skips.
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

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace
{
/// The host's own address (the 'L_IP' text of the network pages, drawn from 562, 185 on the screen), which
/// differs between machines: room for the longest dotted address.
constexpr SScreenshotRect kHostAddress{556, 180, 200, 26};

/// The land battle screen's panels: the casualty counters, the Flee and Menu buttons, the troop's information
/// window, the minimap with its buttons, the order bar and the troop buttons; in the tutorial also the
/// tutorial's window. The field between them is the 3-D view, left out.
constexpr SScreenshotRect kBattlePanels[] = {{380, 8, 260, 56},  {930, 6, 90, 44},    {800, 80, 220, 160},
                                             {6, 538, 90, 44},   {8, 584, 258, 178}, {276, 664, 480, 104},
                                             {755, 633, 262, 66}};
constexpr SScreenshotRect kTutorialWindow{8, 70, 400, 200};
/// The naval battle screen's panels, without the sea seen through them: the ship panel's lines, the
/// counters, the Menu button, the minimap with its button, the compass, the ship buttons, the order buttons
/// and the battle's opening box (last, left out where none is open).
constexpr SScreenshotRect kNavalPanels[] = {{16, 40, 130, 52},   {380, 8, 260, 56},   {974, 6, 44, 44},
                                            {8, 372, 178, 178},  {6, 550, 44, 44},    {900, 470, 110, 110},
                                            {6, 604, 202, 68},   {598, 610, 272, 92}, {312, 284, 400, 200}};

/// The campaign map's view between the top bar and the bottom panels, left of the minimap: what the map
/// shows of a hovered army (its tooltip included), a carried army and each map mode.
constexpr SScreenshotRect kCampaignMapView{0, 34, 810, 550};

/// The rectangles of a picture outside every kept one: bands between the kept rectangles' top and bottom
/// edges, cut at their left and right edges.
std::vector<SScreenshotRect> Outside(std::span<const SScreenshotRect> kept, int iWidth, int iHeight)
{
    std::vector<int> cutsY = {0, iHeight};
    for (const SScreenshotRect& r : kept)
        cutsY.insert(cutsY.end(), {r.y, r.y + r.height});
    std::sort(cutsY.begin(), cutsY.end());
    std::vector<SScreenshotRect> outside;
    for (size_t i = 0; i + 1 < cutsY.size(); ++i)
    {
        const int y0 = cutsY[i];
        const int y1 = cutsY[i + 1];
        if (y0 == y1)
            continue;
        std::vector<std::pair<int, int>> covered;
        for (const SScreenshotRect& r : kept)
            if (r.y <= y0 && r.y + r.height >= y1)
                covered.emplace_back(r.x, r.x + r.width);
        std::sort(covered.begin(), covered.end());
        int x = 0;
        for (const auto& [x0, x1] : covered)
        {
            if (x0 > x)
                outside.push_back({x, y0, x0 - x, y1 - y0});
            x = std::max(x, x1);
        }
        if (x < iWidth)
            outside.push_back({x, y0, iWidth - x, y1 - y0});
    }
    return outside;
}
} // namespace

TEST(MenuShots, OutsideCoversWhatNoKeptRectangleCovers)
{
    const SScreenshotRect kept[] = {{1, 1, 2, 1}, {2, 0, 2, 3}};
    const std::vector<SScreenshotRect> outside = Outside(kept, 5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
        {
            const auto inside = [x, y](const SScreenshotRect& r)
            { return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height; };
            const bool bKept = std::any_of(std::begin(kept), std::end(kept), inside);
            const auto uOut = std::count_if(outside.begin(), outside.end(), inside);
            EXPECT_EQ(uOut, bKept ? 0 : 1) << "pixel (" << x << ", " << y << ")";
        }
}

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
          "provincias/lista_provincias", "compra/compra_ejercito", "campana_tutorial/tutorial_campana"})
        checkShot(pszShot, {});
    // The network pages of the host's run, without its own address.
    for (const char* pszShot : {"red/red_configuracion", "red/red_bandos"})
        checkShot(pszShot, std::span<const SScreenshotRect>(&kHostAddress, 1));
    checkShot("red/red_ejercito", {});
    checkShot("red/red_preparados", {});
    checkShot("historica_fin/historica_campo", Outside(kBattlePanels, 1024, 768));
    checkShot("naval/batalla_naval", Outside(kNavalPanels, 1024, 768));
    // After Retreat: the fleet's result window alone, no menu left drawn through it.
    checkShot("naval/resultado_naval", Outside(std::span(kNavalPanels).last(1), 1024, 768));
    // The naval tutorial has no opening box: the sea shows where it would stand.
    checkShot("tutorial_naval/tutorial_naval", Outside(std::span(kNavalPanels).first(8), 1024, 768));
    std::vector<SScreenshotRect> tutorial(std::begin(kBattlePanels), std::end(kBattlePanels));
    tutorial.push_back(kTutorialWindow);
    checkShot("tutorial/tutorial_batalla", Outside(tutorial, 1024, 768));
    // The campaign played with the pointer: the army hovered, carried over Bohemia (its destinations lit),
    // and the trade and statistics modes.
    for (const char* pszShot : {"raton/hover", "raton/dragging", "raton/comercio", "raton/estadisticas"})
        checkShot(pszShot, Outside(std::span<const SScreenshotRect>(&kCampaignMapView, 1), 1024, 768));
    if (iWritten > 0)
        GTEST_SKIP() << iWritten << " reference pictures written";
}
