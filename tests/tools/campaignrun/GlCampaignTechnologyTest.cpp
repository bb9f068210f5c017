// The technology tree window in a campaignrun window on the OpenGL backend, against the checked-in picture:
// France's first turn played from the sample's events, the picture taken at a step of the human's turn once
// the tree is open on level I, diplomacy is being researched and the information panel describes it.
//
// Regenerate the reference (after checking the new picture by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/tools/campaignrun/corvessa_campaignrun_tests --gtest_filter='GlCampaignTechnology.*'
#include "CampaignRunVentana.h"
#include "support/Screenshots.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(GlCampaignTechnology, TheOpenTreeShowsLevelOneWithTheResearchUnderWayDescribed)
{
    if (ScreenshotDisplayMissing())
        GTEST_SKIP() << "no display";
    const TempDir dir;
    const std::string sFoto = (dir.Path() / "arbol.png").string();
    std::string s;
    const int iCodigo = CorrerCampaignRun(dir,
                                          "Game/GameModes/Gestion/Pruebas/campana.sb --human JUG_FRANCIA --input "
                                          "Game/GameModes/Gestion/Pruebas/arbol.txt --turns 1 --window --screenshot 1 \"" +
                                              sFoto + "\" --screenshot-step 12",
                                          false, s);
    ASSERT_EQ(iCodigo, 0) << s;
    // The picture comes between the events that open and close the tree.
    const size_t uAbierto = s.find("tree 1 open\n");
    const size_t uFoto = s.find("screenshot turn 1 step 12\n");
    const size_t uCerrado = s.find("tree 1 closed\n");
    ASSERT_NE(uAbierto, std::string::npos) << s;
    ASSERT_NE(uFoto, std::string::npos) << s;
    ASSERT_NE(uCerrado, std::string::npos) << s;
    EXPECT_LT(uAbierto, uFoto);
    EXPECT_LT(uFoto, uCerrado);
    const SScreenshotCheck check = CheckScreenshot(
        sFoto, std::filesystem::path(CORVESSA_CAMPAIGNRUN_SCREENSHOTS) / "arbol_tecnologias.png", true);
    EXPECT_NE(check.eResult, EScreenshotCheck::Differs) << check.message;
}
} // namespace
