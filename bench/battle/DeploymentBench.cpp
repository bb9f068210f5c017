// The deployment's hover with 18 troops picked up: the group follows the mouse over 64 positions, each troop
// tested against the navigation map, two zones of its side and the other troops, decals made and removed and
// the troops placed, beside the seams' calls it cannot do without for the same troops (the navigation map's
// Locate and the overlap test). The ratio is what the corners, zones, decals and placement add; the hover is
// also shown as a share of the 100 ms logic step. The second pair runs the same over the battle's own
// battlefield seam (a navigation map, the scenario's zones and a ground) with the troops still the fakes'.
#include "GoalReport.h"
#include "app/MainWindow.h"
#include "battle/hud/BattleHud.h"
#include "battle/hud/adapters/HudBattlefieldAdapter.h"
#include "battle/hud/screen/UIGameBattleMain.h"
#include "battle/map/BattleMapData.h"
#include "battle/movement/navigation/CNavMap.h"
#include "core/math/Ray.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "graphics/camera/Camera.h"
#include "graphics/camera/RayPicker.h"
#include "graphics/environment/Environment.h"
#include "graphics/environment/GroundSource.h"
#include "graphics/scene/GrxScene.h"
#include "render/files/ModelLoader.h"
#include "render/scene/GrxCamera.h"
#include "support/FakeBattleWorld.h"
#include "support/FakeHudMarkers.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
constexpr uint32_t kTropas = 18;
constexpr uint32_t kPosiciones = 64;
/// One logic step, in seconds.
constexpr double kPasoLogico = 0.1;
/// The real navigation map starts at (0, 0): its world is moved this far along x and z to hold the troops.
constexpr float kOrigenReal = 5000.0f;

class CFlatGround final : public game::IGroundSource
{
public:
    CGrxTerrain* GetTerrain() const override { return nullptr; }
    float GetGroundHeightAt(float, float) const override { return 0.0f; }
};

/// Offers the real battlefield seam to the screen built under it, in front of the fake world's.
class CCampoHolder final : public CProc
{
public:
    CCampoHolder(CProc* pParent, CHudBattlefieldAdapter* pCampo) : CProc(pParent)
    {
        GetTree()->AddService<IHudBattlefield>(pCampo);
    }
    bool Start(const CSBNode&) override { return true; }
};

struct SDeploymentWorld
{
    explicit SDeploymentWorld(bool bCampoReal)
    {
        const float fO = bCampoReal ? kOrigenReal : 0.0f;
        StrHandleTableInit();
        CreateMsgRegistry();
        SystemRegistryInit();
        tree = CProcTree::Init();
        RegisterBattleHudCreators();
        game::RegisterBaseKinds();
        game::GetSceneInstance().Init();
        game::InitEnvironment(GetDefaultEnvironment());
        SetWindowClientSize(1024, 768);
        D3DVIEWPORT9 viewport{};
        viewport.Width = 1024;
        viewport.Height = 768;
        viewport.MaxZ = 1.0f;
        game::GetMainCamera()->SetViewport(viewport);
        CreateModelLoader();
        camera.Init();
        auto data = camera.GetGrxCamera()->GetData();
        data.pos = {fO, 1500.0f, fO - 1500.0f};
        data.angle = {0.78539816f, 0.0f, 0.0f};
        camera.GetGrxCamera()->SetState(data);
        picker.Init(16);

        // Three rows of six own troops around the centre of the view, one in nine artillery; three enemy
        // troops farther off.
        std::vector<uint32_t> seleccion;
        for (uint32_t i = 0; i < kTropas; ++i)
        {
            SFakeTroop& troop = world.AddTroop(i + 1, 100, i % 9 == 8 ? 2u : 0u);
            troop.uIDJugador = 1;
            troop.view.uBando = 1;
            troop.view.pos[0] = fO + static_cast<float>(i % 6) * 120.0f - 300.0f;
            troop.view.pos[2] = fO + static_cast<float>(i / 6) * 60.0f - 60.0f;
            troop.fRadioPick = 40.0f;
            troop.fAncho = 90.0f;
            troop.fFondo = 30.0f;
            seleccion.push_back(i + 1);
        }
        for (uint32_t i = 0; i < 3; ++i)
        {
            SFakeTroop& troop = world.AddTroop(100 + i, 100);
            troop.uIDJugador = 2;
            troop.view.pos[0] = fO;
            troop.view.pos[2] = fO + 3000.0f;
        }
        world.Select(seleccion);
        world.m_bRecordPlaces = false;
        // The side's two zones: the mouse's sweep leaves them on the right, so some troops are refused.
        const std::vector<std::vector<SHudPunto>> zonas = {
            {{-900.0f, -400.0f}, {0.0f, -400.0f}, {0.0f, 400.0f}, {-900.0f, 400.0f}},
            {{0.0f, -400.0f}, {500.0f, -400.0f}, {600.0f, 0.0f}, {500.0f, 400.0f}, {0.0f, 400.0f}}};
        for (const std::vector<SHudPunto>& zona : zonas)
        {
            std::vector<SHudPunto> movida;
            game::SZone registro;
            registro.kind = 2;
            registro.second = 1;
            for (const SHudPunto& p : zona)
            {
                movida.push_back({p.x + fO, p.z + fO});
                registro.polygon.push_back({p.x + fO, p.z + fO});
            }
            world.m_Zonas.push_back({1, movida});
            mapa.m_Zones.push_back(registro);
        }
        CProc* pPadre = new CFakeBattleWorldHolder(nullptr, &world);
        auto* pHolder = static_cast<CFakeBattleWorldHolder*>(pPadre);
        if (bCampoReal)
        {
            navMap.BuildRectangle(2.0f * kOrigenReal, 2.0f * kOrigenReal);
            CHudBattlefieldAdapter::SServicios servicios;
            servicios.pMapa = &mapa;
            servicios.pNavMap = &navMap;
            servicios.pSuelo = &suelo;
            servicios.pTropas = &world;
            campo = std::make_unique<CHudBattlefieldAdapter>(servicios);
            pPadre = new CCampoHolder(pHolder, campo.get());
        }
        pHolder->Offer<game::ICamera>(&camera);
        pHolder->Offer<CRayPicker>(&picker);
        pHolder->Offer<IHudMarkers>(&markers);
        screen = dynamic_cast<CUIGameBattleMain*>(CObjectFactory::Create("UI_GAME_BATTLE_MAIN", pPadre));
        screen->Open(StrHandle("UI_MODELO_BATALLA"), nullptr, 1, CSBNode());
        screen->SetLocalPlayer(1);
        screen->StartDeployment();
        sUIMsg move;
        move.uMsg = 1;
        move.uSender = FourCC("BXGA");
        move.Param(1) = 512;
        move.Param(2) = 384;
        screen->HandleUIEvent(move);
        // A drag from the middle of the group picks it up.
        const uint32_t uX0 = Centro().first;
        const uint32_t uY0 = Centro().second;
        sUIMsg drag;
        drag.uMsg = 7;
        drag.uSender = FourCC("BXGA");
        drag.Param(1) = uX0;
        drag.Param(2) = uY0;
        drag.Param(3) = uX0 + 30;
        drag.Param(4) = uY0 + 30;
        screen->HandleUIEvent(drag);
        screen->HandleUIEvent(drag);
        for (uint32_t p = 0; p < kPosiciones; ++p)
            positions.push_back({uX0 - 160 + (p % 16) * 24, uY0 - 30 + (p / 16) * 20});
    }
    ~SDeploymentWorld()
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
    /// The pixel over troop 9, in the middle of the group.
    std::pair<uint32_t, uint32_t> Centro()
    {
        const SFakeTroop& troop = *world.Find(9);
        for (uint32_t y = 200; y < 600; ++y)
            for (uint32_t x = 300; x < 700; ++x)
            {
                const game::ICamera::SScreenRay ray =
                    camera.UnprojectScreen(static_cast<float>(x), static_cast<float>(y));
                TVector3 point{};
                if (world.CastTerrainRay(CRay(ray.origin, ray.direction), point) &&
                    std::fabs(point.x - troop.view.pos[0]) < 5.0f &&
                    std::fabs(point.z - troop.view.pos[2]) < 5.0f)
                    return {x, y};
            }
        return {512, 384};
    }

    CProcTree* tree = nullptr;
    game::CNavMap navMap;
    game::CBattleMapData mapa{nullptr, nullptr, nullptr};
    CFlatGround suelo;
    std::unique_ptr<CHudBattlefieldAdapter> campo;
    CFakeBattleWorld world;
    CFakeHudMarkers markers;
    game::ICamera camera;
    CRayPicker picker;
    CUIGameBattleMain* screen = nullptr;
    std::vector<std::pair<uint32_t, uint32_t>> positions;
};

/// One world at a time: each owns the process-wide registries while it lives.
SDeploymentWorld& Obtain(bool bCampoReal)
{
    static std::unique_ptr<SDeploymentWorld> s_pWorld;
    if (s_pWorld == nullptr || (s_pWorld->campo != nullptr) != bCampoReal)
    {
        s_pWorld.reset();
        s_pWorld = std::make_unique<SDeploymentWorld>(bCampoReal);
        // The world's scene and camera use services made while it was built: it must go before they do.
        static const bool s_bTearDown = []
        {
            bench::TearDownAtEnd([] { s_pWorld.reset(); });
            return true;
        }();
        (void)s_bTearDown;
    }
    return *s_pWorld;
}

SDeploymentWorld& World()
{
    return Obtain(false);
}

SDeploymentWorld& WorldRealField()
{
    return Obtain(true);
}

void ShareOfStep(benchmark::State& state)
{
    state.counters["pct_of_step"] = benchmark::Counter(
        kPasoLogico / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Hover(benchmark::State& state, SDeploymentWorld& w)
{
    if (!w.screen->IsGroupPickedUp())
    {
        state.SkipWithError("the group was not picked up");
        return;
    }
    size_t i = 0;
    for (auto _ : state)
    {
        const auto& pos = w.positions[i++ % w.positions.size()];
        w.screen->DeploymentHover(pos.first, pos.second);
        benchmark::DoNotOptimize(w.screen->GetInteractState().state);
    }
    state.counters["decals"] = static_cast<double>(w.markers.decals.size());
    ShareOfStep(state);
}

void BM_DeploymentHover(benchmark::State& state)
{
    Hover(state, World());
}
BENCHMARK(BM_DeploymentHover);

void LocateAndOverlap(benchmark::State& state, SDeploymentWorld& w)
{
    const IHudBattlefield& campo = w.campo != nullptr ? static_cast<const IHudBattlefield&>(*w.campo)
                                                      : static_cast<const IHudBattlefield&>(w.world);
    std::vector<uint32_t> seleccion(w.world.m_Groups[ISelectionGroups::kGrupoSeleccion]);
    size_t i = 0;
    for (auto _ : state)
    {
        const float fDx = static_cast<float>(i++ % kPosiciones) * 10.0f;
        for (uint32_t uID : seleccion)
        {
            const SFakeTroop& troop = *w.world.Find(uID);
            const float fX = troop.view.pos[0] + fDx;
            const float fZ = troop.view.pos[2];
            TVector3 point{};
            benchmark::DoNotOptimize(campo.Locate(fX, fZ, 0xDE7FF, point));
            benchmark::DoNotOptimize(w.world.TroopPlacementOverlaps(fX, fZ, troop.view.fAng, uID, seleccion));
        }
    }
    ShareOfStep(state);
}

void BM_LocateAndOverlap(benchmark::State& state)
{
    LocateAndOverlap(state, World());
}
BENCHMARK(BM_LocateAndOverlap);

void BM_DeploymentHoverRealField(benchmark::State& state)
{
    Hover(state, WorldRealField());
}
BENCHMARK(BM_DeploymentHoverRealField);

void BM_LocateAndOverlapRealField(benchmark::State& state)
{
    LocateAndOverlap(state, WorldRealField());
}
BENCHMARK(BM_LocateAndOverlapRealField);

[[maybe_unused]] const bool kGoal = bench::AddRatioGoal("BM_DeploymentHover", "BM_LocateAndOverlap", 2.0);
[[maybe_unused]] const bool kGoalReal =
    bench::AddRatioGoal("BM_DeploymentHoverRealField", "BM_LocateAndOverlapRealField", 2.0);
} // namespace
