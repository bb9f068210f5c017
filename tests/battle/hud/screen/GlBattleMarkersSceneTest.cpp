// The battle screen's 3-D feedback drawn on the OpenGL backend over the battle-scale sample terrain: the
// waypoint icons of the selected troop, a move click's particle burst and a script circle laid on the
// ground. The screen runs over the fake world answering the terrain's heights; its scene objects are drawn
// by the scene manager and its circle by the debug pass. The frame is compared with a reference picture.
// It needs a display (CI runs it under xvfb-run); without one it skips.
//
// Regenerate the reference (after checking the new picture by eye):
//   CORVESSA_WRITE_SCREENSHOTS=1 xvfb-run -a -s "-screen 0 1024x768x24"
//   build/ci/tests/battle/corvessa_battle_tests --gtest_filter='GlBattleMarkersScene*'
//   (one command line).
#include "battle/hud/BattleHud.h"
#include "battle/hud/screen/UIGameBattleMain.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/sb/SBNode.h"
#include "graphics/scene/GrxParticles.h"
#include "render/debug/DebugDraw.h"
#include "support/BattleStage.h"
#include "support/BuildFolders.h"
#include "support/FakeBattleWorld.h"
#include "support/FakeHudMarkers.h"
#include "support/Screenshots.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
constexpr uint32_t kShotWidth = 384;
constexpr uint32_t kShotHeight = 288;

class GlBattleMarkersScene : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (ScreenshotDisplayMissing())
            GTEST_SKIP() << "no display";
        std::string why;
        ASSERT_TRUE(m_window.Start("GlBattleMarkersShotWindow", kShotWidth, kShotHeight, why)) << why;
        m_bStarted = true;
    }
    void TearDown() override
    {
        if (m_bStarted)
        {
            EXPECT_TRUE(m_window.Stop()) << "the scene kept a texture";
        }
    }

    CGlEngineWindow m_window;
    bool m_bStarted = false;
};

TEST_F(GlBattleMarkersScene, WaypointsAClickBurstAndAScriptCircleMatchTheirReferencePicture)
{
    TempDir dir;
    const std::string shot = (dir.Path() / "shot.bmp").string();
    ASSERT_TRUE(CreateMsgRegistry());
    ASSERT_TRUE(SystemRegistryInit());
    CProcTree* pTree = CProcTree::Init();
    ASSERT_NE(pTree, nullptr);
    CObjectFactory::ClearCreators();
    RegisterBattleHudCreators();
    {
        game::CBattleStage stage(kShotWidth, kShotHeight);
        ASSERT_TRUE(stage.Build()) << "build the sample-data target";
        game::RegisterEffectKind();
        CFakeBattleWorld world;
        CFakeHudMarkers markers;
        world.m_fnAltura = [&stage](float fX, float fZ) { return stage.Ground(fX, fZ); };
        // The local player's line, selected, with three queued waypoints across the view.
        SFakeTroop& line = world.AddTroop(7, 40);
        line.uIDJugador = 1;
        line.view.uBando = 1;
        for (const auto& [dx, dz] : {std::pair{-500.0f, 100.0f}, {0.0f, 500.0f}, {450.0f, 200.0f}})
        {
            const TVector3 at = stage.At(dx, dz);
            line.waypoints.push_back({at.x, at.z});
        }
        world.Select({7});
        auto* pHolder = new CFakeBattleWorldHolder(nullptr, &world);
        pHolder->Offer<IHudMarkers>(&markers);
        auto* pScreen =
            dynamic_cast<CUIGameBattleMain*>(CObjectFactory::Create("UI_GAME_BATTLE_MAIN", pHolder));
        ASSERT_NE(pScreen, nullptr);
        ASSERT_TRUE(pScreen->Open(StrHandle("UI_MODELO_BATALLA"), nullptr, 1, CSBNode()));
        pScreen->SetLocalPlayer(1);
        pScreen->RefreshSelection();
        ASSERT_EQ(pScreen->GetRallyPoints().size(), 3u);
        for (const CUIGameBattleMain::sRallyPointInfo& punto : pScreen->GetRallyPoints())
        {
            ASSERT_NE(punto.pObjeto, nullptr);
            stage.Dress(punto.pObjeto);
        }
        pScreen->PlayClickEffect(stage.At(-150.0f, -250.0f));
        const TVector3 centro = stage.At(350.0f, -350.0f);
        pScreen->AddCircle3D(1, centro.x, centro.z, 220.0f);
        ASSERT_TRUE(stage.Run(3, shot,
                              [pScreen]
                              {
                                  ClearDebug();
                                  SetDebugRecording(true);
                                  pScreen->Update();
                              }));
        ClearDebug();
        pTree->KillAll();
        pTree->UpdateAll();
    }
    pTree->Shutdown();
    delete pTree;
    CObjectFactory::ClearCreators();
    SystemRegistryShutdown();
    DestroyMsgRegistry();
    const SScreenshotCheck check =
        CheckScreenshot(shot, std::filesystem::path(CORVESSA_HUD_SCREENSHOTS) / "BattleMarkers.bmp", true);
    if (check.eResult == EScreenshotCheck::Written)
        GTEST_SKIP() << check.message;
    EXPECT_EQ(check.eResult, EScreenshotCheck::Matches) << check.message;
}
} // namespace
