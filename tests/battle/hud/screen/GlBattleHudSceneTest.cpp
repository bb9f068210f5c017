// The battle HUD drawn through the renderer on the OpenGL backend over the fake world and the sample's
// battle interface: a troop button with its bars, rank, group and activity; the order bar refreshed for a
// selection of two troops; the troop window with figures and modifiers; the building window over a
// garrisoned module; and the battle screen opened from the sample's definition over the sample battlefield
// with the fake troops: order bar, minimap, counters, countdown bar, troop window and a floating text. The
// back buffers are compared with reference pictures. It needs a display (CI runs it
// under xvfb-run); without one it skips.
//
// Regenerate the reference (after checking the new picture by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/battle/corvessa_battle_tests --gtest_filter='GlBattleHudScene*'
//   (one command line).
#include "../HudWorld.h"
#include "battle/hud/panels/UIC_BarraControlTropa.h"
#include "battle/hud/panels/UIC_PanelOrdenesCombate.h"
#include "battle/hud/screen/UIGameBattleMain.h"
#include "battle/hud/windows/UIC_VentanaInfoCursorBatallaEdificio.h"
#include "battle/hud/windows/UIC_VentanaInfoCursorBatallaTropa.h"
#include "core/messaging/ReceptorMsg.h"
#include "render/RendererService.h"
#include "render/device/GrxDevice.h"
#include "support/BuildFolders.h"
#include "support/GlUiScene.h"
#include "support/TempDir.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/UICFactory.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/widgets/UIWidgets.h"
#include "ui/widgets/units/UIC_BotonInfoTropa.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// Half the virtual screen, which the 2-D layer scales to the window.
constexpr uint32_t kHudShotWidth = 512;
constexpr uint32_t kHudShotHeight = 384;

class GlBattleHudScene : public GlUiSceneTest
{
protected:
    void SetUp() override
    {
        StartScene("GlBattleHudShotWindow", kHudShotWidth, kHudShotHeight);
        if (m_pTree != nullptr)
            RegisterBattleHudCreators();
    }
    void TearDown() override
    {
        ClearUIStyles();
        GlUiSceneTest::TearDown();
    }
};

TEST_F(GlBattleHudScene, ButtonBarAndWindowsMatchTheirReferencePicture)
{
    TempDir dir;
    const std::string shot = (dir.Path() / "shot.bmp").string();
    {
        SHudWorld scene;
        ASSERT_TRUE(scene.LoadDefs());
        ASSERT_TRUE(LoadUIStyles(StrHandle("ui/batalla_estilos.sb"), true));
        auto* pHolder = new CFakeBattleWorldHolder(nullptr, &scene.world);
        scene.Offer(*pHolder);
        auto* pScreen = new CHudRecorder(pHolder);
        CFakeHudController controller;

        // A troop button of the default style, bound, in group 2, firing while holding a position.
        CUIC_BotonInfoTropa::sUICBotonInfoTropaInitParams record;
        ASSERT_TRUE(CopyUIStyle(UI_STYLE_BTNTROPA, StrHandle("DEFAULT_BTN_INFO_TROPA"), record));
        auto* pButton =
            dynamic_cast<CUIC_BotonInfoTropa*>(CObjectFactory::Create("UIC_BOTONINFOTROPA", pScreen));
        ASSERT_NE(pButton, nullptr);
        pButton->m_uFliID = 7;
        ASSERT_TRUE(pButton->Init(record));
        pButton->SetActive(true);
        pButton->SetTropa(7, &scene.world);
        pButton->SetActividad(8);
        pButton->SetPosition(40, 40);

        game::UICFactory controls;
        controls.Init(pScreen, pScreen);
        ASSERT_TRUE(controls.CreateFromFile(StrHandle("ui/batalla.sb")));
        // The bar, its panel, the three cursor windows, and the chat and five network dialogs, all six hidden
        // outside a network battle.
        ASSERT_EQ(controls.GetCount(), 11u);
        for (const uint32_t uId : {FourCC("CHAT"), FourCC("EJRE"), FourCC("ECRE"), FourCC("SEED"), FourCC("PDRP"),
                                   FourCC("DISC")})
        {
            ASSERT_NE(controls.GetControl(uId), nullptr);
            EXPECT_FALSE(controls.GetControl(uId)->IsActive());
        }
        controls.SetControlActive(FourCC("BAFO"), true);
        auto* pBar = dynamic_cast<CUIC_BarraControlTropa*>(controls.GetControl(FourCC("BARC")));
        ASSERT_NE(pBar, nullptr);
        pBar->SetUIGameBattleMain(&controller);
        pBar->SetActive(true);
        pBar->Resume();
        pBar->RefreshOrders(&scene.world, false);

        auto* pTropa = dynamic_cast<CUIC_VentanaInfoCursorBatallaTropa*>(controls.GetControl(FourCC("VICT")));
        ASSERT_NE(pTropa, nullptr);
        pTropa->ShowForTroop(pTropa->GetFinalPosX(), pTropa->GetFinalPosY(), 7);
        auto* pEdificio =
            dynamic_cast<CUIC_VentanaInfoCursorBatallaEdificio*>(controls.GetControl(FourCC("VICE")));
        ASSERT_NE(pEdificio, nullptr);
        pEdificio->ShowForModule(pEdificio->GetFinalPosX(), pEdificio->GetFinalPosY(), 0, 1,
                                 scene.granja.list);

        m_grx.Update({0.0f, 16.0f, 16});
        ASSERT_TRUE(DrawEngineFrame(0xFF304030u, [] {}));
        ASSERT_TRUE(GetGrxDevice()->SaveScreenshot(shot.c_str()));
        GetRendererService()->Present();
        m_pTree->KillAll();
    }
    const SScreenshotCheck check =
        CheckScreenshot(shot, std::filesystem::path(CORVESSA_HUD_SCREENSHOTS) / "BattleHud.bmp", true);
    if (check.eResult == EScreenshotCheck::Written)
        GTEST_SKIP() << check.message;
    EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << check.message;
}

TEST_F(GlBattleHudScene, TheBattleScreenOverTheSampleBattlefieldMatchesItsReferencePicture)
{
    TempDir dir;
    const std::string shot = (dir.Path() / "shot.bmp").string();
    ASSERT_TRUE(CreateMsgRegistry());
    RegisterUIWidgetCreators();
    {
        CSampleBattlefield field;
        std::string why;
        ASSERT_TRUE(field.Build(kHudShotWidth, kHudShotHeight, why)) << why;
        SHudWorld scene;
        ASSERT_TRUE(scene.LoadDefs());
        ASSERT_TRUE(LoadUIStyles(StrHandle("ui/batalla_estilos.sb"), true));
        // The local player 1 attacks with the line and the guard; troop 9 defends.
        for (const uint32_t uID : {7u, 8u})
        {
            scene.world.Find(uID)->uIDJugador = 1;
            scene.world.Find(uID)->view.uBando = 1;
        }
        SFakeTroop& enemigo = scene.Troop(9, 24, 2400, 2);
        enemigo.uIDJugador = 2;
        enemigo.view.uRango = 1;
        enemigo.figures = {{80, 50, 6, 8}, {0, 0, 0, 0}};
        scene.world.m_bCuentaAtras = true;
        scene.world.m_CuentaAtras = {true, 300, 120};
        scene.world.m_Naciones = {{1, "JUG_FRANCIA"}, {2, "JUG_AUSTRIA"}};
        auto* pHolder = new CFakeBattleWorldHolder(nullptr, &scene.world);
        scene.Offer(*pHolder);

        ResetControlInterfacesForTests();
        CControlInterfaces* pService = CreateControlInterfaces(nullptr);
        ASSERT_NE(pService, nullptr);
        ASSERT_TRUE(LoadInterfaceDefs(StrHandle("ui/pantalla_batalla.sb")));
        auto* pScreen = dynamic_cast<CUIGameBattleMain*>(pService->FindInterface(
            pService->CreateInterface(StrHandle("UI_MODELO_BATALLA"), nullptr, pHolder)));
        ASSERT_NE(pScreen, nullptr);
        pScreen->SetLocalPlayer(1);
        pScreen->ShowBattleControls(true);
        pScreen->ShowTroopWindow(9);
        sMsg texto;
        texto.m_uMsg = 32;
        texto.m_P1 = StrHandle("The guard advances").Id();
        texto.m_P3 = 0xFFFAE6AAu;
        texto.m_P5 = 5u << 16;
        SendMsg(StrHandle("UIGameBattleMain"), &texto);
        pScreen->Update();

        m_grx.Update({0.0f, 16.0f, 16});
        ASSERT_TRUE(DrawEngineFrame(CSampleBattlefield::kSky, [&field] { field.Submit(); }));
        ASSERT_TRUE(GetGrxDevice()->SaveScreenshot(shot.c_str()));
        GetRendererService()->Present();
        m_pTree->KillAll();
        m_pTree->UpdateAll();
        ResetControlInterfacesForTests();
    }
    DestroyMsgRegistry();
    const SScreenshotCheck check =
        CheckScreenshot(shot, std::filesystem::path(CORVESSA_HUD_SCREENSHOTS) / "BattleScreen.bmp", true);
    if (check.eResult == EScreenshotCheck::Written)
        GTEST_SKIP() << check.message;
    EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << check.message;
}
} // namespace
