// A full battle on the march: 2 sides x 20 battalions x 200 soldiers going to points far ahead, one logic
// step of the process tree (each battalion's centre, troop engine step and going state; each soldier's engine
// step, go-to state, ground height and model push) on the real troop and soldier engines, beside a plain
// struct-of-arrays loop doing the same arithmetic: the reference point moved along its heading, each soldier
// a straight step towards his slot with a capped turn, and one terrain height.
#include "BattalionBattle.h"
#include "GoalReport.h"
#include "battle/troops/states/TropaState.h"
#include "core/procs/LogicStepCounter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr uint32_t kBatallonesPorBando = bench::SBattalionBattle::kBatallonesPorBando;
/// Far enough that nobody arrives while the step is measured.
constexpr float kMarcha = 30000.0f;
constexpr int kPasosPrevios = 60;

bench::SBattalionBattleOptions MarchOptions()
{
    bench::SBattalionBattleOptions options;
    options.folder = "corvessa_bench_march";
    options.realEngines = true;
    options.troopAI = true;
    options.firstRowZ = 10000.0f;
    options.secondRowZ = 90000.0f;
    options.rowsFaceEachOther = true;
    options.marchingFigures = true;
    return options;
}

/// Each side marches straight on, past the other's lines: a long route in one sector.
struct SMarch : bench::SBattalionBattle
{
    SMarch() : SBattalionBattle(MarchOptions())
    {
        for (CTropaBase* tropa : batallones)
        {
            const game::svcDatosTropa& datos = tropa->m_svcDatosTropa;
            const float sentido = datos.m_Pos.pos.y < 50000.0f ? 1.0f : -1.0f;
            if (CTropaAI* ai = datos.m_pTropaAI)
                ai->StartMove({datos.m_Pos.pos.x, datos.m_Pos.pos.y + sentido * kMarcha}, kTropaIrADestino,
                              false, 0.0f, false, 0.0f, 0, 0.0f, false, nullptr, 0);
        }
        for (int i = 0; i < kPasosPrevios; ++i)
            Step();
    }

    void Step()
    {
        SetLogicStepCounter(GetLogicStepCounter() + 1);
        tree->UpdateAll();
    }
};

SMarch& March()
{
    static SMarch march;
    return march;
}

void BM_MarchingStep_Tree(benchmark::State& state)
{
    SMarch& m = March();
    for (auto _ : state)
        m.Step();
    state.counters["soldiers"] = static_cast<double>(m.soldiers);
    uint32_t marching = 0;
    for (const CTropaBase* tropa : m.batallones)
        marching += tropa->m_svcDatosTropa.m_pTropaAI != nullptr &&
                    tropa->m_svcDatosTropa.m_pTropaAI->GetCurrentAction() == kTropaIrADestino;
    state.counters["marching"] = static_cast<double>(marching);
    state.counters["z"] = static_cast<double>(m.batallones.front()->m_svcDatosTropa.m_Pos.pos.y);
}

/// The same step on plain arrays: each battalion's reference point moved along its heading, each soldier's
/// slot laid from it, a straight step towards the slot at most the soldier's speed, a turn capped at his
/// turning speed, the ground height and the model's position and heading.
void BM_MarchingStep_Plain(benchmark::State& state)
{
    SMarch& m = March();
    const size_t n = m.soldiers;
    const size_t batallones = 2 * kBatallonesPorBando;
    const size_t porBatallon = n / batallones;
    std::vector<float> x(n), z(n), ang(n), offX(n), offZ(n), height(n), modelX(n), modelY(n), modelZ(n),
        modelYaw(n);
    std::vector<float> refX(batallones), refZ(batallones), refAng(batallones);
    for (size_t t = 0; t < batallones; ++t)
    {
        refX[t] = 2000.0f + 2000.0f * static_cast<float>(t % kBatallonesPorBando);
        refZ[t] = t < kBatallonesPorBando ? 10000.0f : 90000.0f;
        refAng[t] = t < kBatallonesPorBando ? 0.0f : 3.1415927f;
        for (size_t i = t * porBatallon; i < (t + 1) * porBatallon; ++i)
        {
            const size_t k = i - t * porBatallon;
            offX[i] = 40.0f * static_cast<float>(k % 50) - 1000.0f;
            offZ[i] = -60.0f * static_cast<float>(k / 50);
            x[i] = refX[t] + offX[i];
            z[i] = refZ[t] + offZ[i];
        }
    }
    const game::IGroundSource& ground = m.ground;
    constexpr float kVel = 12.0f;
    constexpr float kGiro = 0.5585f;
    for (auto _ : state)
    {
        for (size_t t = 0; t < batallones; ++t)
        {
            const float s = std::sin(refAng[t]);
            const float c = std::cos(refAng[t]);
            refX[t] += s * kVel;
            refZ[t] += c * kVel;
            for (size_t i = t * porBatallon; i < (t + 1) * porBatallon; ++i)
            {
                const float slotX = refX[t] + c * offX[i] + s * offZ[i];
                const float slotZ = refZ[t] - s * offX[i] + c * offZ[i];
                const float dx = slotX - x[i];
                const float dz = slotZ - z[i];
                const float d = std::sqrt(dx * dx + dz * dz);
                if (d > 0.0f)
                {
                    const float paso = std::min(d, kVel * 1.2f) / d;
                    x[i] += dx * paso;
                    z[i] += dz * paso;
                    float giro = std::remainder(std::atan2(dx, dz) - ang[i], 6.2831853f);
                    giro = std::clamp(giro, -kGiro, kGiro);
                    ang[i] += giro;
                }
                height[i] = ground.GetGroundHeightAt(x[i], z[i]);
                modelX[i] = x[i];
                modelY[i] = height[i];
                modelZ[i] = z[i];
                modelYaw[i] = ang[i];
            }
        }
        benchmark::DoNotOptimize(modelYaw.data());
        benchmark::DoNotOptimize(modelX.data());
    }
}

BENCHMARK(BM_MarchingStep_Tree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarchingStep_Plain)->Unit(benchmark::kMicrosecond);

// Tracked, not judged: a soldier's step through his proc, engine, state and model against a plain loop.
const bool g_bGoals = bench::AddRatioReport("BM_MarchingStep_Tree", "BM_MarchingStep_Plain");
} // namespace
