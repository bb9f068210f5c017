// The campaign map played with the pointer in a campaignrun window on the OpenGL backend, against the
// checked-in pictures: in France's second turn the statistics mode raises the stocks' bars over the capitals
// France sees, then Davout is dragged from Paris towards Brittany and held there, enlarged at the mouse, the
// provinces he may go to lit and the one under the mouse more so.
//
// Regenerate the references (after checking the new pictures by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/tools/campaignrun/corvessa_campaignrun_tests --gtest_filter='GlCampaignMapInteraction.*'
#include "CampaignRunVentana.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(GlCampaignMapInteraction, TheStocksBarsAndADragInProgressMatchTheirReferencePictures)
{
    if (ScreenshotDisplayMissing())
        GTEST_SKIP() << "no display";
    const TempDir dir;
    const std::string sBarras = (dir.Path() / "barras.png").string();
    const std::string sArrastre = (dir.Path() / "arrastre.png").string();
    std::string s;
    const int iCodigo = CorrerCampaignRun(
        dir,
        "Game/GameModes/Gestion/Pruebas/campana.sb --human JUG_FRANCIA --input "
        "Game/GameModes/Gestion/Pruebas/mapa_interaccion.txt --turns 2 --window --screenshot 2 \"" +
            sBarras + "\" --screenshot-step 15 --screenshot 2 \"" + sArrastre + "\" --screenshot-step 35",
        false, s);
    ASSERT_EQ(iCodigo, 0) << s;
    // Each picture comes after what it shows and before what ends it.
    for (const auto& [pszAntes, pszFoto, pszDespues] :
         {std::tuple{"stats 2 BEAR bars 2 ", "screenshot turn 2 step 15\n", "ui 2 95 GBMO"},
          {"map 2 mapdrag Davout PROV_ILE_DE_FRANCE\n", "screenshot turn 2 step 35\n", "ui 2 25 BPTU"}})
    {
        const size_t uAntes = s.find(pszAntes), uFoto = s.find(pszFoto), uDespues = s.rfind(pszDespues);
        ASSERT_NE(uAntes, std::string::npos) << s;
        ASSERT_NE(uFoto, std::string::npos) << s;
        EXPECT_LT(uAntes, uFoto) << s;
        EXPECT_LT(uFoto, uDespues) << s;
    }
    for (const auto& [sFoto, pszReferencia] :
         {std::pair{sBarras, "mapa_estadisticas.png"}, std::pair{sArrastre, "mapa_arrastre.png"}})
    {
        const SScreenshotCheck check = CheckScreenshot(
            sFoto, std::filesystem::path(CORVESSA_CAMPAIGNRUN_SCREENSHOTS) / pszReferencia, true);
        EXPECT_NE(check.eResult, EScreenshotCheck::Differs) << pszReferencia << ": " << check.message;
    }
}
} // namespace
