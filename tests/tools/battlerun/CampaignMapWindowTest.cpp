// The campaign's map drawn in the game's window: the sample campaign started from the main menu with the
// fourth empire, its map in mode 0 (provinces, decoration, fog, buildings and capitals) with one province
// selected. The chosen empire is the local human's: the map screen opens over the map with its panels and
// the welcome box, and a province takes its holder's colours only where the human sees it. It needs a
// display (CI runs it under xvfb-run); without one it skips.
//
// Regenerate the reference (after checking the new picture by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/tools/battlerun/corvessa_battlerun_tests --gtest_filter='GlCampaignMapWindow*'
//   (one command line).
#include "BattleWindowHarness.h"
#include "MapaCampanaVista.h"

#include "app/FrameLoop.h"
#include "app/plugins/Plugins.h"
#include "campaign/world/provinces/Capital.h"
#include "campaign/world/provinces/ProvinciaTerrestre.h"
#include "campaign_screens/engine/CampaignEngine.h"
#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "frontend/menu/UIMainMenu.h"
#include "support/WindowEvents.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/GameServices.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class GlCampaignMapWindow : public BattleWindowTest
{
protected:
    void Click(int x, int y)
    {
        window_events::PushMove(x, y);
        Frames(1);
        window_events::PushButton(true, 1, x, y);
        Frames(1);
        window_events::PushButton(false, 1, x, y);
        Frames(1);
    }
    static CUIMainMenu* Menu()
    {
        CControlInterfaces* pService = GetControlInterfaces();
        const auto* pTop = pService != nullptr ? pService->GetService().GetActive().GetLast() : nullptr;
        return pTop != nullptr ? dynamic_cast<CUIMainMenu*>(pTop->m_data.pUI) : nullptr;
    }
};

TEST_F(GlCampaignMapWindow, TheSampleMapInModeZeroWithOneProvinceSelected)
{
    if (!StartWindow())
        return;
    for (int i = 0; i < 600 && Menu() == nullptr; ++i)
        Frames(1);
    ASSERT_NE(Menu(), nullptr);
    Frames(20);
    Click(500, 270); // Campaign
    ASSERT_EQ(Menu()->GetMenuActual(), FourCC("M_25"));
    Frames(2);
    Click(142 + 10, 220 + 20 + 66 * 3); // the fourth flag
    Click(650, 610);                    // Continue
    ASSERT_EQ(Menu()->GetMenuActual(), FourCC("MCFG"));
    Frames(2);
    Click(700, 520); // Start
    std::vector<CProvincia*> provincias;
    for (int i = 0; i < 300 && provincias.empty(); ++i)
    {
        Frames(1);
        provincias = ProvinciasDelMapa(*GetGameRoot());
    }
    ASSERT_FALSE(provincias.empty()) << "the campaign's map was not built";
    const auto* pEngine = dynamic_cast<const CCampaignEngine*>(Plugins().pCampaignEngine);
    // The map's figures stand in the scene once the map service has built the provinces.
    ASSERT_NE(pEngine, nullptr);
    // Every province, capital and building shows a figure of the scene.
    EXPECT_GE(pEngine->GetNumObjetosMapa(), provincias.size());
    size_t uCapitales = 0;
    for (CProvincia* pProvincia : provincias)
    {
        EXPECT_TRUE(pProvincia->GetFigura().Existe());
        const CCapital* pCapital = pProvincia->GetCapitalObjeto();
        if (pCapital != nullptr && pCapital->GetFigura().Existe())
            ++uCapitales;
    }
    EXPECT_GE(uCapitales, 5u);
    // What the map screen shows once the turn starts: the local player's view, mode 0, a capital selected.
    ASSERT_NE(PrepararVistaMapa(*GetGameRoot()), nullptr);
    window_events::PushMove(1000, 10);
    Frames(20);
    ExpectPicture("CampaignMap.png");
    if (!m_Escritas.empty())
        GTEST_SKIP() << m_Escritas.size() << " reference pictures written";
}
} // namespace
