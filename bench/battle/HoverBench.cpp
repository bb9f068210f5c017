// The battle screen's hover evaluation over 36 troops (each with four soldiers) and 20 buildings of two
// modules, three troops selected, at 64 mouse positions spread over the screen, beside the three picks the
// evaluation cannot do without at the same positions: the navigation-map or terrain ray, the scene picker's
// ray and the battle pick list. The ratio is what deciding the state, the cursor and the windows adds to
// the picks.
#include "GoalReport.h"
#include "app/MainWindow.h"
#include "battle/hud/BattleHud.h"
#include "battle/hud/screen/UIGameBattleMain.h"
#include "core/math/Ray.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "graphics/camera/Camera.h"
#include "graphics/camera/PickShapeManager.h"
#include "graphics/camera/RayPicker.h"
#include "graphics/environment/Environment.h"
#include "graphics/scene/GrxScene.h"
#include "render/files/ModelLoader.h"
#include "render/scene/GrxCamera.h"
#include "support/FakeBattleWorld.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
// The counts fit the grids below: 36 troops are 6 by 6, 20 buildings 5 by 4 and 64 positions 8 by
// 8. Changing a count means checking its grid, since the divisors are written out there.
constexpr uint32_t kTropas = 36;
constexpr uint32_t kEdificios = 20;
constexpr uint32_t kPosiciones = 64;

// One complete battle scene with its screen, built once and used by both benchmarks, so their
// times come from the same troops, buildings and camera.
struct SHoverWorld
{
    SHoverWorld()
    {
        // The string table, message registry and system registry are set up before the tree and
        // the rest; the destructor takes the world down with the two registries last.
        StrHandleTableInit();
        CreateMsgRegistry();
        SystemRegistryInit();
        tree = CProcTree::Init();
        RegisterBattleHudCreators();
        game::RegisterBaseKinds();
        game::GetSceneInstance().Init();
        game::InitEnvironment(GetDefaultEnvironment());
        // The same size as the viewport below, so a mouse position and the ray made from it refer
        // to one screen.
        SetWindowClientSize(1024, 768);
        D3DVIEWPORT9 viewport{};
        viewport.Width = 1024;
        viewport.Height = 768;
        // The viewport starts zeroed, so the far depth has to be set to give the full range of 0
        // to 1.
        viewport.MaxZ = 1.0f;
        game::GetMainCamera()->SetViewport(viewport);
        CreateModelLoader();
        camera.Init();
        // A copy is changed and handed back through SetState. The camera is 1500 up and 1500 back
        // with a tilt of 45 degrees (0.785 radians), so looking down it meets the ground at the
        // origin, among the troops.
        auto data = camera.GetGrxCamera()->GetData();
        data.pos = {0.0f, 1500.0f, -1500.0f};
        data.angle = {0.78539816f, 0.0f, 0.0f};
        camera.GetGrxCamera()->SetState(data);
        picker.Init(64);

        // Six rows of six troops across the view, half of them the local player's.
        for (uint32_t i = 0; i < kTropas; ++i)
        {
            SFakeTroop& troop = world.AddTroop(i + 1, 40, i % 7 == 0 ? 2u : 0u);
            // Even i belong to player 1 and odd i to player 2, 18 troops each.
            troop.uIDJugador = i % 2 == 0 ? 1u : 2u;
            troop.view.uBando = i % 2 == 0 ? 1u : 0u;
            // Six columns from -750 to 750 and six rows from -600 to 900: troop i = 8 is in column
            // 2, row 1, at x = -150 and z = -300.
            troop.view.pos[0] = static_cast<float>(i % 6) * 300.0f - 750.0f;
            troop.view.pos[2] = static_cast<float>(i / 6) * 300.0f - 600.0f;
            troop.uFlags = 0x206C0 | 0x400;
            troop.fRadioPick = 60.0f;
            // Four soldiers in a line around the troop's centre, at -30, -10, 10 and 30.
            for (int s = 0; s < 4; ++s)
                troop.soldados.push_back(
                    {troop.view.pos[0] + static_cast<float>(s) * 20.0f - 30.0f, 0.0f, troop.view.pos[2]});
        }
        // These are i = 0, 2 and 4, so the whole selection belongs to the local player.
        world.Select({1, 3, 5});
        // Buildings: boxes of two modules standing between the troops.
        CPickShapeManager shapes(&picker);
        for (uint32_t b = 0; b < kEdificios; ++b)
        {
            SFakeHudBuilding edificio;
            edificio.edificio = {2 + b % 5, 8, b % 3 == 0, b % 2, 0};
            edificio.modulos = {{0, 2, 0, true}, {0, 2, b % 4 == 0 ? 2u : 0u, b % 4 != 0}};
            world.m_Buildings.push_back(edificio);
            // Half a grid step off the troops in both directions: b = 7 stands at x = 0, z = -150,
            // between the troop columns at -150 and 150.
            const float fX = static_cast<float>(b % 5) * 300.0f - 600.0f;
            const float fZ = static_cast<float>(b / 5) * 300.0f - 450.0f;
            for (uint32_t m = 0; m < 2; ++m)
            {
                // The second module starts 40 further on, exactly where the first one ends.
                const float fX0 = fX + static_cast<float>(m) * 40.0f;
                SPickShape shape;
                // Corners 0 to 3 are the face at fZ and 4 to 7 the same corners at fZ + 40. The 36
                // indices refer to this order, two triangles to each of the six faces.
                shape.vertices = {
                    {fX0, 0, fZ},      {fX0 + 40, 0, fZ},      {fX0 + 40, 60, fZ},      {fX0, 60, fZ},
                    {fX0, 0, fZ + 40}, {fX0 + 40, 0, fZ + 40}, {fX0 + 40, 60, fZ + 40}, {fX0, 60, fZ + 40}};
                shape.indices = {0, 1, 2, 0, 2, 3, 4, 6, 5, 4, 7, 6, 0, 3, 7, 0, 7, 4,
                                 1, 5, 6, 1, 6, 2, 3, 2, 6, 3, 6, 7, 0, 4, 5, 0, 5, 1};
                // The sphere must hold the whole box: from its centre a corner is sqrt(20² + 30² +
                // 20²), about 41.2 away, within the radius of 45.
                shape.sphere = {fX0 + 20, 30, fZ + 20, 45};
                shape.box = {fX0, 0, fZ, fX0 + 40, 60, fZ + 40};
                // b is also the building's index in world.m_Buildings, because both are added in
                // the same pass.
                shapes.Register(shape, nullptr, {1, b, m});
            }
        }
        // The holder offers the camera and the picker before the screen is created under it.
        auto* pHolder = new CFakeBattleWorldHolder(nullptr, &world);
        pHolder->Offer<game::ICamera>(&camera);
        pHolder->Offer<CRayPicker>(&picker);
        screen = dynamic_cast<CUIGameBattleMain*>(CObjectFactory::Create("UI_GAME_BATTLE_MAIN", pHolder));
        screen->Open(StrHandle("UI_MODELO_BATALLA"), nullptr, 1, CSBNode());
        screen->SetLocalPlayer(1);
        sUIMsg move;
        move.uMsg = 1;
        move.uSender = FourCC("BXGA");
        screen->HandleUIEvent(move);
        // x runs from 64 to 904 and y from 96 to 656, all inside the window: p = 10 gives (304,
        // 176).
        for (uint32_t p = 0; p < kPosiciones; ++p)
            positions.push_back({64 + (p % 8) * 120, 96 + (p / 8) * 80});
    }
    // The body runs before the members are destroyed, so the camera, picker and fake world still
    // exist while the tree and the scene shut down.
    ~SHoverWorld()
    {
        camera.Shutdown();
        tree->Shutdown();
        delete tree;
        game::GetSceneInstance().Shutdown();
        game::ShutdownEnvironment();
        game::ResetKindCreators();
        ReleaseModelLoader();
        ClearCameraStack();
        SystemRegistryShutdown();
        DestroyMsgRegistry();
    }

    CProcTree* tree = nullptr;
    CFakeBattleWorld world;
    game::ICamera camera;
    CRayPicker picker;
    CUIGameBattleMain* screen = nullptr;
    std::vector<std::pair<uint32_t, uint32_t>> positions;
};

SHoverWorld& World()
{
    static SHoverWorld world;
    return world;
}

// Takes the positions in turn and wraps after 64, so the time is an average over the screen and
// not the cost of one spot.
void BM_EvaluateHover(benchmark::State& state)
{
    SHoverWorld& w = World();
    size_t i = 0;
    for (auto _ : state)
    {
        const auto& pos = w.positions[i++ % w.positions.size()];
        w.screen->EvaluateHover(pos.first, pos.second);
        benchmark::DoNotOptimize(w.screen->GetInteractState().state);
    }
}
BENCHMARK(BM_EvaluateHover);

void BM_ThreePicks(benchmark::State& state)
{
    SHoverWorld& w = World();
    // Kept outside the loop so that its storage can be reused from pick to pick.
    std::vector<IHudBattlefield::SEntradaPick> entries;
    size_t i = 0;
    for (auto _ : state)
    {
        const auto& pos = w.positions[i++ % w.positions.size()];
        const game::ICamera::SScreenRay screen =
            w.camera.UnprojectScreen(static_cast<float>(pos.first), static_cast<float>(pos.second));
        const CRay ray(screen.origin, screen.direction);
        TVector3 point{};
        // The terrain ray is cast only when the navigation map is missed, so a hit there costs one
        // ray.
        const bool bSuelo = w.world.NavIntersectRay(ray, point) || w.world.CastTerrainRay(ray, point);
        const bool bEscena = w.picker.PickRay(ray, CRayPicker::kStopPerNode);
        w.world.PickTroops(ray, entries);
        // The results are used nowhere else; this keeps the compiler from dropping the picks.
        benchmark::DoNotOptimize(bSuelo);
        benchmark::DoNotOptimize(bEscena);
        benchmark::DoNotOptimize(entries.size());
    }
}
BENCHMARK(BM_ThreePicks);

// The goal is registered as a side effect of initialising this constant, which nothing reads.
[[maybe_unused]] const bool kGoal = bench::AddRatioGoal("BM_EvaluateHover", "BM_ThreePicks", 2.0);
} // namespace
