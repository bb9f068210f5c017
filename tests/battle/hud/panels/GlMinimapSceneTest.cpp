// The battle minimap, casualty counter, lag meter and result window drawn through the renderer on the
// OpenGL backend from the sample's interface files over a fake world: the minimap over the sample scenario's
// top view with troop icons in their three states, one selected, the objective zones and the turned camera
// marker; the counter with both sides' flags; the meter at half its length; the result of a victory. The
// back buffer is compared with a reference picture. It needs a display (CI runs it under xvfb-run); without
// one it skips.
//
// Regenerate the reference (after checking the new picture by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/battle/corvessa_battle_tests --gtest_filter='GlMinimapScene*'
//   (one command line).
#include "../HudFixture.h"
#include "battle/hud/panels/UIC_ContadorBajasBatalla.h"
#include "battle/hud/panels/UIC_MinBattleMap.h"
#include "battle/hud/windows/UIC_VentanasBatalla.h"
#include "campaign/defs/IdxDefsConverter.h"
#include "core/text/TextTables.h"
#include "defs/DefsTestSupport.h"
#include "net/NetLockstep.h"
#include "render/RendererService.h"
#include "render/device/GrxDevice.h"
#include "support/BuildFolders.h"
#include "support/FakeEstadoJuego.h"
#include "support/GlUiScene.h"
#include "support/NetGameFixture.h"
#include "support/TempDir.h"
#include "ui/framework/service/UICFactory.h"
#include "ui/framework/service/UIStyles.h"
#include "ui/widgets/panels/UIC_VisorLag.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
// Half the virtual screen, which the 2-D layer scales to the window.
constexpr uint32_t kMinimapShotWidth = 512;
constexpr uint32_t kMinimapShotHeight = 384;

class GlMinimapScene : public GlUiSceneTest
{
protected:
    void SetUp() override
    {
        StartScene("GlMinimapShotWindow", kMinimapShotWidth, kMinimapShotHeight);
        if (m_pTree != nullptr)
            RegisterBattleHudCreators();
    }
    void TearDown() override
    {
        ClearUIStyles();
        TextTableShutdown();
        DestroyNetLockstep();
        GlUiSceneTest::TearDown();
    }
};

TEST_F(GlMinimapScene, MinimapCounterMeterAndResultMatchTheirReferencePicture)
{
    TempDir dir;
    const std::string shot = (dir.Path() / "shot.bmp").string();
    {
        ASSERT_TRUE(TextTableInit(1, "texto/DefText.sb"));
        ASSERT_TRUE(LoadUIStyles(StrHandle("ui/batalla_estilos.sb"), true));
        // The sample scenario's 12 by 8 cells of 4000; a French and a British player.
        CFakeBattleWorld world;
        world.m_NavGrid = {12, 8, 4000.0f, 4000.0f};
        svcIdxDefsConverter converter;
        ASSERT_TRUE(LoadConverterEntries(
            converter, {{DEFCTX_JUGADORES, 1, "JUG_FRANCIA"}, {DEFCTX_JUGADORES, 2, "JUG_GRAN_BRETANYA"}}));
        CFakeEstadoJuego estado;
        for (const uint32_t uPlayer : {1u, 2u})
        {
            estado.m_Jugadores[uPlayer] = MakeJugador(uPlayer, StrHandle(), uPlayer, 0);
            SBatallon batallon;
            batallon.uIDBatallon = uPlayer * 1000;
            batallon.uIDJugador = uPlayer;
            estado.m_Batallones[batallon.uIDBatallon] = batallon;
        }
        estado.m_ClavesDef = {{1, "JUG_FRANCIA"}, {2, "JUG_GRAN_BRETANYA"}};
        const struct
        {
            uint32_t uID, uBatallon, uBando, uUnidades;
            float x, z, fAng;
        } kTroops[] = {{1, 2000, 1, 400, 38000.0f, 22000.0f, 1.0f},
                       {2, 2000, 1, 300, 30000.0f, 12000.0f, 0.0f},
                       {3, 1000, 0, 500, 12000.0f, 8000.0f, 2.0f},
                       {4, 1000, 0, 200, 20000.0f, 26000.0f, 0.5f}};
        for (const auto& t : kTroops)
        {
            SFakeTroop& troop = world.AddTroop(t.uID, t.uUnidades);
            troop.uIDBatallon = t.uBatallon;
            troop.view.uBando = t.uBando;
            troop.view.pos[0] = t.x;
            troop.view.pos[2] = t.z;
            troop.view.fAng = t.fAng;
        }
        world.m_AreasAtacante = {{StrHandle("Granja"), 2}, {StrHandle("Vado"), 2}};
        world.m_AreasVictoria = {{1, StrHandle("Granja"), 2000, {38000.0f, 10000.0f}},
                                 {3, StrHandle("Vado"), 0, {22000.0f, 22000.0f}}};
        auto* pHolder = new CFakeBattleWorldHolder(nullptr, &world);
        pHolder->Offer<svcEstadoJuego>(&estado);
        pHolder->Offer<svcIdxDefsConverter>(&converter);
        auto* pScreen = new CHudRecorder(pHolder);

        game::UICFactory controls;
        controls.Init(pScreen, pScreen);
        ASSERT_TRUE(controls.CreateFromFile(StrHandle("ui/batalla_mapa.sb")));
        ASSERT_EQ(controls.GetCount(), 6u);

        auto* pMap = dynamic_cast<CUIC_MinBattleMap*>(controls.GetControl(FourCC("MMAP")));
        ASSERT_NE(pMap, nullptr);
        const StrHandle hEscenario("Muestra");
        ASSERT_TRUE(pMap->Build(1, 2, 1, &hEscenario));
        pMap->SetActive(true);
        pMap->SetTroopActivity(2, 1);
        pMap->SetTroopActivity(3, 3);
        pMap->SelectEfectivo(1);
        pMap->UpdateObjectives();
        CUIC_MinMapCamera* pCamera = pMap->GetCtrls().pCamera;
        ASSERT_NE(pCamera, nullptr);
        pCamera->SetWorldPos(26000.0f, 16000.0f, 0.8f, pMap->GetMapRect(), pMap->GetXScale(),
                             pMap->GetYScale());
        pCamera->SetAngle(0.8f);

        auto* pCounter = dynamic_cast<CUIC_ContadorBajasCombate*>(controls.GetControl(FourCC("CBAJ")));
        ASSERT_NE(pCounter, nullptr);
        pCounter->SetBandos(2, 1);
        pCounter->SetActive(true);

        auto* pMeter = dynamic_cast<CUIC_VisorLag*>(controls.GetControl(FourCC("VLAG")));
        ASSERT_NE(pMeter, nullptr);
        CNetGameFixture game(1);
        ASSERT_TRUE(game.IsRunning());
        game.MakeCurrent(0);
        pMeter->Update();
        ASSERT_EQ(GetNetLockstep().GetLagObserver(), pMeter);
        pMeter->OnLagInfo(SNetLagInfo{0, 2500, 0, 2500});
        ASSERT_EQ(pMeter->GetBarra()->GetValue(), 50u);

        auto* pResult = dynamic_cast<CUIC_VentanaResultadoBatalla*>(controls.GetControl(FourCC("VRES")));
        ASSERT_NE(pResult, nullptr);
        pResult->SetPosition(560, 300);
        pResult->ShowResult(1, StrHandle("LTEXT_UI_BATALLA_RESULTVENT_TITLE"), false);

        m_grx.Update({0.0f, 16.0f, 16});
        ASSERT_TRUE(DrawEngineFrame(0xFF304030u, [] {}));
        ASSERT_TRUE(GetGrxDevice()->SaveScreenshot(shot.c_str()));
        GetRendererService()->Present();
        m_pTree->KillAll();
    }
    const SScreenshotCheck check =
        CheckScreenshot(shot, std::filesystem::path(CORVESSA_HUD_SCREENSHOTS) / "BattleMinimap.bmp", true);
    if (check.eResult == EScreenshotCheck::Written)
        GTEST_SKIP() << check.message;
    EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << check.message;
}
} // namespace
