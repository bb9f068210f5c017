// The main menu drawn in the game's window: its main page once the presentation has handed over, and the
// campaign's empire choice with the second empire selected. The other pages are checked without pictures.
// It needs a display (CI runs it under xvfb-run); without one it skips.
//
// Regenerate the references (after checking the new pictures by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/tools/battlerun/corvessa_battlerun_tests --gtest_filter='GlMenuWindow*'
//   (one command line).
#include "BattleWindowHarness.h"

#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "frontend/menu/UIMainMenu.h"
#include "support/WindowEvents.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/GameServices.h"

#include <gtest/gtest.h>

namespace
{
class GlMenuWindow : public BattleWindowTest
{
protected:
    static CUIMainMenu* Menu()
    {
        CControlInterfaces* pService = GetControlInterfaces();
        const auto* pTop = pService != nullptr ? pService->GetService().GetActive().GetLast() : nullptr;
        return pTop != nullptr ? dynamic_cast<CUIMainMenu*>(pTop->m_data.pUI) : nullptr;
    }
    void Click(int x, int y)
    {
        window_events::PushMove(x, y);
        Frames(1);
        window_events::PushButton(true, 1, x, y);
        Frames(1);
        window_events::PushButton(false, 1, x, y);
        Frames(1);
    }
};

TEST_F(GlMenuWindow, TheMainPageAndTheCampaignEmpireChoice)
{
    if (!StartWindow())
        return;
    for (int i = 0; i < 600 && Menu() == nullptr; ++i)
        Frames(1);
    ASSERT_NE(Menu(), nullptr);
    Frames(20);
    ExpectPicture("MainMenu.bmp");

    Click(500, 270); // Campaign
    ASSERT_EQ(Menu()->GetMenuActual(), FourCC("M_25"));
    window_events::PushMove(1000, 10); // the pointer away from the buttons
    Frames(20);
    ExpectPicture("CampaignEmpire.bmp");
    if (!m_Escritas.empty())
        GTEST_SKIP() << m_Escritas.size() << " reference pictures written";
}
} // namespace
