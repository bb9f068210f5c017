// The scenario on the engine's stage: the terrain handed to the world and taken back, scenery animations as
// effect objects of the scene, endless when they loop; the game camera's range, ground and side preset; the
// animals' models made from their species' model keys, placed and animated.
#include "battle/mode/scenario/EngineStage.h"

#include "../../../graphics/objects/BattlefieldFixture.h"
#include "../../../render/RendererFixture.h"
#include "WholeScenarioWriter.h"
#include "battle/mode/scenario/Escenario.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/sb/SBNode.h"
#include "graphics/camera/Camera.h"
#include "graphics/objects/GrxBattlefieldObjects.h"
#include "graphics/scene/GrxParticles.h"
#include "graphics/scene/ModelCache.h"
#include "render/frame/DrawLists.h"
#include "render/frame/GrxWorld.h"
#include "support/GameCameraStage.h"
#include "support/SbText.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>

namespace game
{
namespace
{
/// A 1000-unit terrain (5 x 5 points at 250) with a battle map section of the given entities.
SWholeScenarioDesc Scenario(std::vector<SEntityDesc> entities)
{
    // Checks the real stage and the animals' environment, which connect the scenario service to
    // the scene, the render world and the game camera. Scenarios are described in memory, turned
    // into file bytes and loaded through svcEscenario, which calls the stage; the tests then look
    // at what arrived in the world, the scene or the camera, and at what is left after unloading.
    // One fixture has a scene and a world, the other a renderer and a camera. In both the scenario
    // is destroyed first, while the objects it hands its parts back to still exist.
    SWholeScenarioDesc desc;
    SScenarioTerrainDesc terrain;
    terrain.heights.assign(25, 0.0f);
    desc.terrain = terrain;
    SBattleMapDesc map;
    map.cellsX = 4;
    map.cellsZ = 4;
    map.entities = std::move(entities);
    desc.battleMap = map;
    return desc;
}

SEntityDesc Animation(const char* pszModel, uint8_t looping)
{
    SEntityDesc entity;
    // Kind 2 is a scenery animation.
    entity.kind = 2;
    entity.effect = pszModel;
    entity.looping = looping;
    entity.pos = {300.0f, 0.0f, 600.0f};
    // The angle field is a raw 32-bit word, so it takes the float's bits.
    entity.angleB = std::bit_cast<uint32_t>(0.5f);
    return entity;
}

// Gives the stage a scene but no camera. The render world and the message registry are created
// before any scenario loads and are destroyed only after the scenario has been released.
class EngineStageSceneTest : public BattlefieldTest
{
protected:
    void SetUp() override
    {
        BattlefieldTest::SetUp();
        RegisterEffectKind();
        ASSERT_TRUE(CreateGrxWorld());
        // Map objects register under their names.
        ASSERT_TRUE(CreateMsgRegistry());
    }
    void TearDown() override
    {
        m_pEscenario.reset();
        DestroyMsgRegistry();
        DestroyGrxWorld();
        BattlefieldTest::TearDown();
    }
    // Counts the scene's drawables of one type, which shows objects arriving and leaving without
    // holding pointers that unloading would leave dangling.
    size_t CountOf(int32_t kind) const
    {
        size_t count = 0;
        for (const CGrxObject* pObject : m_scene.GetDrawables())
            count += pObject->GetType() == kind ? 1 : 0;
        return count;
    }

    CEngineEscenarioStage m_stage{nullptr, &m_scene, nullptr, nullptr};
    std::unique_ptr<svcEscenario> m_pEscenario;
};

// Loads three animations: one that loops, one that plays once and one whose model file does not
// exist. The last is dropped without failing the load, and the other two keep their order in the
// file, so placed[0] is the looping one.
TEST_F(EngineStageSceneTest, TheTerrainGoesToTheWorldAndSceneryAnimationsBecomeEffectObjectsUntilUnloaded)
{
    WriteParts("Molino.V3D", {"Aspas"});
    m_pEscenario = std::make_unique<svcEscenario>(nullptr, &m_stage, &GetModelCache(), nullptr, nullptr,
                                                  nullptr, nullptr);
    const SWholeScenarioDesc desc =
        Scenario({Animation("Molino.V3D", 1), Animation("Molino.V3D", 0), Animation("NoExiste.V3D", 1)});
    ASSERT_TRUE(m_pEscenario->LoadScenarioBytes(WriteWholeScenario(desc), "MUESTRA.ESC", false));
    EXPECT_EQ(GetGrxWorld()->GetTerrain(), m_pEscenario->GetTerrain());

    const std::vector<CGrxObject*>& placed = m_pEscenario->GetSceneryAnimations();
    ASSERT_EQ(placed.size(), 2u) << "a model that does not load places nothing";
    EXPECT_EQ(CountOf(kGrxParticles), 2u);
    const auto* pLooping = dynamic_cast<const CGrxParticles*>(placed[0]);
    const auto* pOnce = dynamic_cast<const CGrxParticles*>(placed[1]);
    ASSERT_NE(pLooping, nullptr);
    ASSERT_NE(pOnce, nullptr);
    EXPECT_EQ(pLooping->GetModelCount(), 1u);
    EXPECT_EQ(pLooping->GetDuration(), kEffectDurationEndless);
    EXPECT_NE(pOnce->GetDuration(), kEffectDurationEndless) << "it lasts its own length";

    m_pEscenario->Unload();
    // The terrain pointer has to leave the world with the scenario, or the world would go on using
    // freed terrain.
    EXPECT_EQ(GetGrxWorld()->GetTerrain(), nullptr);
    EXPECT_EQ(CountOf(kGrxParticles), 0u);
}

// Counted in a global because the render hook is a plain function pointer, and a lambda converts
// to one only if it captures nothing.
int g_RenderedNodes = 0;

TEST_F(EngineStageSceneTest, TheWorldDrawsTheMapObjectsUntilTheScenarioTakesThemBackBeforeTheyGo)
{
    WriteParts("models/Roca.V3D", {"Roca"});
    SWholeScenarioDesc desc = Scenario({});
    SMapObjectsDesc objects;
    // One model shared by three objects left at their default values, so the scene should hold
    // three instances.
    objects.models = {{0, "Roca.V3D", {}}};
    objects.objects.resize(3);
    desc.objects = objects;
    m_pEscenario = std::make_unique<svcEscenario>(nullptr, &m_stage, &GetModelCache(), nullptr, nullptr,
                                                  nullptr, nullptr);
    // Set before loading, since the objects are given their models in the scene while the file is
    // read.
    m_pEscenario->GetObjetosMapa().SetScene(&m_scene);
    ASSERT_TRUE(m_pEscenario->LoadScenarioBytes(WriteWholeScenario(desc), "MUESTRA.ESC", false));
    ASSERT_EQ(m_scene.GetInstancedModels().size(), 3u);

    // The hooks are shared by the whole program, so the former one is put back at the end;
    // otherwise later tests would count nodes here instead of drawing them.
    const auto previous = FrameHooks().pfnRenderNode;
    FrameHooks().pfnRenderNode = [](CGrxNode*) { ++g_RenderedNodes; };
    g_RenderedNodes = 0;
    GetGrxWorld()->Prepare();
    EXPECT_EQ(g_RenderedNodes, 3);
    m_pEscenario->Unload();
    // Reset, so that only the second Prepare is counted.
    g_RenderedNodes = 0;
    GetGrxWorld()->Prepare();
    EXPECT_EQ(g_RenderedNodes, 0) << "no freed node is left in the world";
    FrameHooks().pfnRenderNode = previous;
}

// The model's file comes from the .GRX key of the species. Without that key the result is null,
// and the half-made model must not stay in the scene.
TEST_F(EngineStageSceneTest, AnAnimalsModelComesFromItsSpeciesKeysAndIsPlacedAndAnimated)
{
    WriteParts("Models/Ciervo.V3D", {"Cuerpo"});
    const CSBNode species = ParseSbText(R"(.GRX "Models/Ciervo.V3D" .ESPECIE "HERB")");
    const CSBNode without = ParseSbText(R"(.ESPECIE "HERB")");
    CEngineCriaturaEntorno entorno(&m_scene, nullptr);

    EXPECT_EQ(entorno.CreateModel(without), nullptr);
    EXPECT_EQ(CountOf(kGrxCreatureModel), 0u) << "a model that does not load is given back";
    CGrxObject* pModel = entorno.CreateModel(species);
    ASSERT_NE(pModel, nullptr);
    EXPECT_EQ(pModel->GetType(), kGrxCreatureModel);
    entorno.PlaceModel(pModel, {100.0f, 20.0f, 300.0f}, 1.25f);
    const auto* pCreature = static_cast<const CGrxCreatureModel*>(pModel);
    EXPECT_EQ(pCreature->GetPosition().x, 100.0f);
    EXPECT_EQ(pCreature->GetPosition().z, 300.0f);
    EXPECT_FLOAT_EQ(pCreature->GetYaw(), 1.25f);
    entorno.PlayAnimation(pModel, 85, 0.5f, 225);
    // Filled with one entry beforehand: an empty list afterwards shows that GetTroops clears it
    // even when there is no manager to ask.
    std::vector<STropaVista> troops{{7, {}, 0}};
    entorno.GetTroops(troops);
    EXPECT_TRUE(troops.empty()) << "no troop manager, no battalions";
    entorno.ReleaseModel(pModel);
    EXPECT_EQ(CountOf(kGrxCreatureModel), 0u);
}

// Gives the stage a camera but no scene. The camera is shut down after the scenario has let go of
// it and before its own stage and the renderer go.
class EngineStageCameraTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        ASSERT_TRUE(StartRenderer());
        m_pCameraStage = std::make_unique<CGameCameraStage>();
        ASSERT_TRUE(m_camera.Init());
    }
    void TearDown() override
    {
        m_pEscenario.reset();
        m_camera.Shutdown();
        m_pCameraStage.reset();
        RendererTest::TearDown();
    }

    std::unique_ptr<CGameCameraStage> m_pCameraStage;
    ICamera m_camera;
    // Holds a pointer to m_camera, which is declared above it and so outlives it.
    CEngineEscenarioStage m_stage{&m_camera, nullptr, nullptr, nullptr};
    std::unique_ptr<svcEscenario> m_pEscenario;
};

TEST_F(EngineStageCameraTest, TheGameCameraTakesTheRangeTheGroundAndTheLocalSidesPreset)
{
    // The presets are read from the scenario's own folder, so the file is written next to the path
    // given to the load below.
    m_dir.Write("battlefields/Camara.sb", R"(.ATACANTE [ .VELMOV 400.0 ] .DEFENSOR [ .VELMOV 200.0 ])");
    // Not a historical battle, with side 0 as the local one, which is the defender.
    m_stage.SetGameState(false, 0);
    m_pEscenario =
        std::make_unique<svcEscenario>(nullptr, &m_stage, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(m_pEscenario->LoadScenarioBytes(WriteWholeScenario(Scenario({})), "battlefields\\MUESTRA.ESC",
                                                false));
    const IGrxCamera::SData& data = m_camera.GetGrxCamera()->GetData();
    EXPECT_TRUE(data.bUseLimits);
    // Minimum x, y, z and then maximum x, y, z: the 1000-unit terrain less 100 at each edge.
    EXPECT_EQ(data.limits, (std::array<float, 6>{100.0f, 0.0f, 100.0f, 900.0f, 0.0f, 900.0f}));
    EXPECT_EQ(m_camera.GetGrxCamera()->GetGroundSource(), m_pEscenario.get());
    // The preset's 200.0 is kept divided by 1000; the attacker's 400.0 would have given 0.4.
    EXPECT_FLOAT_EQ(data.fSpeedMov, 0.2f) << "the defender's preset";

    m_pEscenario->Unload();
    // The scenario itself is the camera's ground source, so the camera must forget it on unloading
    // or be left with a dangling pointer.
    EXPECT_EQ(m_camera.GetGrxCamera()->GetGroundSource(), nullptr);
}
} // namespace
} // namespace game
