// The main menu drawn in the game's window: its main page once the presentation has handed over, the
// campaign's empire choice with the second empire selected, and the multiplayer page listing a game this
// process hosts, found at a typed address. The other pages are checked without pictures.
// It needs a display (CI runs it under xvfb-run); without one it skips.
//
// Regenerate the references (after checking the new pictures by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/tools/battlerun/corvessa_battlerun_tests --gtest_filter='GlMenuWindow*'
//   (one command line).
#include "BattleWindowHarness.h"

#include "core/procs/ProcTree.h"
#include "core/runtime/FourCC.h"
#include "app/StartupConfig.h"
#include "app/SubsystemServices.h"
#include "frontend/menu/UIMainMenu.h"
#include "net/NetPeer.h"
#include "platform/ComTypes.h"
#include "support/WindowEvents.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/GameServices.h"

#include <gtest/gtest.h>

#include <cstring>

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
    bool WaitForMenu()
    {
        for (int i = 0; i < 600 && Menu() == nullptr; ++i)
            Frames(1);
        return Menu() != nullptr;
    }
};

TEST_F(GlMenuWindow, TheMainPageAndTheCampaignEmpireChoice)
{
    if (!StartWindow())
        return;
    ASSERT_TRUE(WaitForMenu());
    Frames(20);
    ExpectPicture("MainMenu.bmp");

    Click(500, 270); // Campaign
    ASSERT_EQ(Menu()->GetMenuActual(), FourCC("M_25"));
    window_events::PushMove(1000, 10); // the pointer away from the buttons
    Frames(20);
    ExpectPicture("CampaignEmpire.png");
    if (!m_Escritas.empty())
        GTEST_SKIP() << m_Escritas.size() << " reference pictures written";
}

TEST_F(GlMenuWindow, TheMultiplayerPageListsAGameFoundAtAnAddress)
{
    if (!StartWindow())
        return;
    ASSERT_TRUE(WaitForMenu());
    // Another player hosts on this machine, on the port the game looks for games on.
    platform::GUID juego{};
    juego.Data1 = kGameAppGuid.uData1;
    juego.Data2 = kGameAppGuid.uData2;
    juego.Data3 = kGameAppGuid.uData3;
    std::memcpy(juego.Data4, kGameAppGuid.aData4, sizeof(juego.Data4));
    CNetPeer otro;
    otro.SetDeviceHostName("127.0.0.1");
    const auto uPuerto = static_cast<uint32_t>(GetStartupConfig().GetServerPort());
    if (!otro.Init(juego, uPuerto) || !otro.Host(StrHandle("Duelo"), StrHandle(), 2))
        GTEST_SKIP() << "cannot host on 127.0.0.1:" << uPuerto;

    Click(512, 674); // Multiplayer
    ASSERT_EQ(Menu()->GetMenuActual(), FourCC("M_MP"));
    Click(154, 332); // the host address option
    Click(407, 332); // its box
    window_events::PushText("127.0.0.1");
    Frames(1);
    Click(270, 380); // Search: the searching line, then the search
    Frames(2);
    window_events::PushMove(1000, 10);
    Frames(20);
    ExpectPicture("MultiplayerGames.png");
    otro.Close();
    if (!m_Escritas.empty())
        GTEST_SKIP() << m_Escritas.size() << " reference pictures written";
}
} // namespace
