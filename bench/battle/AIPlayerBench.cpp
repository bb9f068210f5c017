// One computer player's whole AI on a synthetic battle of 18 battalions a side: every logic step of its AI
// cycle (the six stages, the agents' slices, the group manager, fight power and character), timed one by one;
// each iteration is one cycle and counts its worst step, as a share of the 0.1 s logic step. The script is a
// small one whose hooks give each enemy army up to six free battalions and take the first candidate.
#include "BattalionBattle.h"
#include "GoalReport.h"

#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/manager/AIBattleManager.h"
#include "battle/ai/objectives/AIObjectiveManager.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/troops/aiqueries/BattleZones.h"
#include "core/files/ByteCursor.h"
#include "core/files/ByteStream.h"
#include "core/script/ScriptHost.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>

namespace
{
constexpr uint32_t kPerSide = 18;
constexpr double kLogicStepMicroseconds = 100000.0;

constexpr const char* kScript = R"(
EVALUATE_NECESSARY_RESOURCES = "evaluate"
SELECT_WINNER_INTEREST = "select"
function evaluate(interest, free, extra, busy, all)
  local i = 1
  while free[i] ~= nil and i <= 6 do take(interest, free[i]) i = i + 1 end
  return i > 1
end
function select(list) return list[1] end
)";

int Take(const VariantList& args)
{
    if (args.size() == 2 && args[0].GetType() == VARIANT_POINTER && args[1].GetType() == VARIANT_POINTER)
        static_cast<game::CAI_Interes*>(args[0].GetPointer())
            ->m_interestingResources.list.push_back(static_cast<game::SAI_Resource*>(args[1].GetPointer()));
    return 0;
}

/// Four AI sectors of 50000 a side over the battlefield, each linked to its neighbours.
void WriteSectors()
{
    CByteWriter out;
    out.U32(0);
    out.U32(4);
    for (uint32_t id = 1; id <= 4; ++id)
    {
        const float x0 = (id - 1) % 2 == 0 ? 0.0f : 50000.0f;
        const float z0 = id <= 2 ? 0.0f : 50000.0f;
        out.U32(id);
        out.U32(1);
        out.U32(4);
        for (const auto& [x, z] : {std::pair{x0, z0}, std::pair{x0 + 50000.0f, z0},
                                   std::pair{x0 + 50000.0f, z0 + 50000.0f}, std::pair{x0, z0 + 50000.0f}})
        {
            out.Float(x);
            out.Float(z);
        }
        out.U32(3);
        for (uint32_t other = 1; other <= 4; ++other)
            if (other != id)
                out.U32(other);
    }
    auto* stream = new CByteStream(out.m_v.data(), out.m_v.size());
    game::ReadZones(stream);
    stream->Release();
}

struct SPlayerBattle
{
    SPlayerBattle()
        : battle(
              [this]
              {
                  bench::SBattalionBattleOptions options;
                  options.folder = "corvessa_bench_ai_player";
                  options.porBando = kPerSide;
                  options.batallones = 2 * kPerSide;
                  options.secondSideAttacks = true;
                  options.beforeTroops = [this](bench::SBattalionBattle&, CProc* pLogic)
                  {
                      logic = pLogic;
                      return nullptr;
                  };
                  return options;
              }())
    {
        for (uint32_t i = 0; i < battle.batallones.size(); ++i)
        {
            game::svcDatosTropa& datos = battle.batallones[i]->m_svcDatosTropa;
            datos.m_TipoBando = i < kPerSide ? 1 : 0;
            datos.m_fRngDet = 50000.0f;
        }
        std::filesystem::create_directories(battle.folder / "Game/LuaScripts/IA_Batalla");
        std::ofstream(battle.folder / "Game/LuaScripts/IA_Batalla/start.lua") << kScript;
        CScriptHost::Create();
        CScriptHost::Get()->RegisterFunction(std::make_unique<CScriptFunctionCallback>(&Take), 2, "take");
        WriteSectors();
        player = new game::CAI_Player(logic);
        ok = player->Init(1, 1, -1);
        player->ResumeAI();
    }

    CProc* logic = nullptr; ///< before the battle, which sets it while it is built
    bench::SBattalionBattle battle;
    game::CAI_Player* player = nullptr;
    bool ok = false;
};

SPlayerBattle& Battle()
{
    static SPlayerBattle battle;
    return battle;
}

void BM_WorstAIStep(benchmark::State& state)
{
    SPlayerBattle& b = Battle();
    if (!b.ok)
    {
        state.SkipWithError("the computer player did not start");
        return;
    }
    const game::CAI_BattleManager& manager = *b.player->m_battleManager;
    uint32_t steps = 0;
    double worstShare = 0.0;
    for (auto _ : state)
    {
        double worst = 0.0;
        do
        {
            const auto start = std::chrono::steady_clock::now();
            b.player->Tick();
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            worst = std::max(worst, took.count());
            ++steps;
        } while (manager.SCT_state.GetCurrentState() != 0);
        state.SetIterationTime(worst);
        worstShare = std::max(worstShare, worst / (kLogicStepMicroseconds * 1e-6));
    }
    state.counters["steps_per_cycle"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
    state.counters["objectives"] = static_cast<double>(manager.m_objectiveManager->m_objectives.size());
    state.counters["worst_share_seen"] = worstShare;
}
BENCHMARK(BM_WorstAIStep)->UseManualTime()->Unit(benchmark::kMicrosecond);

const bool kGoals = bench::AddWallTimeGoal("BM_WorstAIStep", 0.05 * kLogicStepMicroseconds);
} // namespace
