// The battle screen's formation preview refreshed by a drag: 18 selected troops of 150 soldiers each laid
// out by the group mover and the formation generator into one preview marker, beside the formation
// generator's calls alone for the same troops. The ratio is what locating, the group layout and filling the
// marker's 2,700 slots add to the generator; the refresh is also shown as a share of the 100 ms logic step.
#include "GoalReport.h"
#include "battle/hud/BattleHud.h"
#include "battle/hud/screen/UIGameBattleMain.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "support/FakeBattleWorld.h"
#include "support/FakeHudMarkers.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr uint32_t kTropas = 18;
constexpr uint32_t kSoldados = 150;
/// One logic step, in seconds.
constexpr double kPasoLogico = 0.1;

struct SPreviewWorld
{
    SPreviewWorld()
    {
        StrHandleTableInit();
        CreateMsgRegistry();
        SystemRegistryInit();
        tree = CProcTree::Init();
        RegisterBattleHudCreators();
        std::vector<uint32_t> seleccion;
        // Three rows of six battalions, one in six cavalry and one in nine artillery.
        for (uint32_t i = 0; i < kTropas; ++i)
        {
            SFakeTroop& troop = world.AddTroop(i + 1, kSoldados, i % 9 == 8 ? 2u : (i % 6 == 5 ? 1u : 0u));
            troop.uIDJugador = 1;
            troop.view.uBando = 1;
            troop.view.pos[0] = static_cast<float>(i % 6) * 400.0f;
            troop.view.pos[2] = static_cast<float>(i / 6) * 300.0f;
            troop.uFormacion = i % 4 == 0 ? 16u : 1u;
            troop.fEspaciado = 12.0f;
            seleccion.push_back(i + 1);
        }
        world.Select(seleccion);
        auto* pHolder = new CFakeBattleWorldHolder(nullptr, &world);
        pHolder->Offer<IHudMarkers>(&markers);
        screen = dynamic_cast<CUIGameBattleMain*>(CObjectFactory::Create("UI_GAME_BATTLE_MAIN", pHolder));
        screen->Open(StrHandle("UI_MODELO_BATALLA"), nullptr, 1, CSBNode());
        screen->SetLocalPlayer(1);
        screen->ActivePreview();
        // The first refresh adds the slots; a drag's later refreshes move them.
        screen->PreviewFormation({1000.0f, 0.0f, 2000.0f}, 0.3f, false, false);
    }
    ~SPreviewWorld()
    {
        tree->Shutdown();
        delete tree;
        SystemRegistryShutdown();
        DestroyMsgRegistry();
    }

    CProcTree* tree = nullptr;
    CFakeBattleWorld world;
    CFakeHudMarkers markers;
    CUIGameBattleMain* screen = nullptr;
};

SPreviewWorld& World()
{
    static SPreviewWorld world;
    return world;
}

/// The refresh's time as a percentage of the logic step.
void ShareOfStep(benchmark::State& state)
{
    state.counters["pct_of_step"] = benchmark::Counter(
        kPasoLogico / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PreviewRefresh(benchmark::State& state)
{
    SPreviewWorld& w = World();
    float fAng = 0.0f;
    for (auto _ : state)
    {
        fAng += 0.01f;
        w.screen->PreviewFormation({1000.0f, 0.0f, 2000.0f}, fAng, false, false);
        benchmark::DoNotOptimize(w.markers.previews.back()->slots.data());
    }
    ShareOfStep(state);
}
BENCHMARK(BM_PreviewRefresh);

void BM_BuildFormationCalls(benchmark::State& state)
{
    SPreviewWorld& w = World();
    std::vector<SHudPunto> slots;
    float fAng = 0.0f;
    for (auto _ : state)
    {
        fAng += 0.01f;
        for (uint32_t i = 0; i < kTropas; ++i)
        {
            const SFakeTroop& troop = w.world.m_Troops[i];
            const SHudFormacion formacion{troop.uFormacion == 16 ? 8u : troop.uFormacion,
                                          1000.0f + static_cast<float>(i) * 40.0f,
                                          2000.0f,
                                          kSoldados,
                                          troop.fEspaciado,
                                          fAng};
            w.world.BuildFormation(formacion, slots);
            benchmark::DoNotOptimize(slots.data());
        }
    }
    ShareOfStep(state);
}
BENCHMARK(BM_BuildFormationCalls);

[[maybe_unused]] const bool kGoal = bench::AddRatioGoal("BM_PreviewRefresh", "BM_BuildFormationCalls", 2.0);
} // namespace
