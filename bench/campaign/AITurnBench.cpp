// One computer player's whole campaign turn, from BeginTurn to the UpdateTurn that answers false: the
// sample's AI definitions and script over a generated campaign (the sample's map and players with seeded
// armies, fleets, buildings and two wars), the president of a great power with money to spend; and the same
// over the Europe campaign's 52 provinces and 13 players with their starting forces. Reported as
// a share of one second, with counters: the script calls of a turn, the orders accepted and refused, and the
// action steps the decision log records. Beside it, the ministers' planning frame of the turn alone (its
// state 13), with the military minister's passes, tests, evaluations, odds, attacks and derived-table
// computations, on that campaign (argument 0) and with the player at war with every other (argument 1).
#include "CampanaIABench.h"
#include "GoalReport.h"
#include "campaign_ai/AIPresident.h"
#include "campaign_ai/ministers/militar/Militar.h"
#include "campaign_ai/script/CallbacksAIBase.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/script/ScriptHost.h"
#include "platform/Log.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstdio>
#include <string_view>

namespace
{
uint32_t g_uPasosAccion = 0;
uint32_t g_uLlamadasScript = 0;

void ContarLlamada(lua_State* /*state*/, lua_Debug* /*ar*/)
{
    ++g_uLlamadasScript;
}

void TurnoCompleto(benchmark::State& state, ECampanaIA eCampana)
{
    platform::LogSink anterior = platform::LogSetSink(
        [](std::string_view linea)
        {
            if (linea.rfind("ai T", 0) == 0 && linea.find(" end executed ") == std::string_view::npos)
                ++g_uPasosAccion;
            else if (linea.find("ERROR") != std::string_view::npos)
                std::fprintf(stderr, "%.*s\n", static_cast<int>(linea.size()), linea.data());
        });
    StrHandleTableInit();
    CreateMsgRegistry();
    {
        SCampanaIA c(eCampana);
        if (!c.bCargadas || !c.bReglas || !c.bDefs || !c.bServicio || !c.bPresidente)
            state.SkipWithError(
                "the campaign definitions, the sample's rules, AI definitions, script or president "
                "did not start");
        else
        {
            // One turn counted with a call hook, outside the timing.
            lua_State* pLua = CScriptHost::Get()->GetLuaState();
            g_uLlamadasScript = 0;
            lua_sethook(pLua, ContarLlamada, LUA_MASKCALL, 0);
            c.Turno();
            lua_sethook(pLua, nullptr, 0, 0);
            const uint32_t uLlamadasScript = g_uLlamadasScript;
            g_uPasosAccion = 0;
            const auto* pMilitar =
                dynamic_cast<const CAIGestion_Militar*>(c.pPresidente->GetMinister(MINISTER_MILITAR));
            const CAIGestion_Militar::SContadores antes =
                pMilitar != nullptr ? pMilitar->GetContadores() : CAIGestion_Militar::SContadores();
            uint64_t uTurnos = 0;
            // Each a new campaign turn, so that every minister plans it (a repeated turn plans nothing), with
            // the research of the turn before finished, so that a research order may pass again.
            uint32_t& uTurno = c.pMundo->GetEstado().GetDatosMapa().m_uActTurn;
            SJugador* pJugador = c.pMundo->GetEstado().GetJugador(c.potencias.front());
            for (auto _ : state)
            {
                ++uTurno;
                if (pJugador != nullptr)
                    pJugador->tecnologiasInvestigandose.clear();
                uint32_t uLlamadas = c.Turno();
                benchmark::DoNotOptimize(uLlamadas);
                ++uTurnos;
            }
            const double dTurnos = uTurnos > 0 ? static_cast<double>(uTurnos) : 1.0;
            // Seconds of CPU per turn: the turn's share of one second.
            state.counters["share_of_1s"] = benchmark::Counter(
                1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
            state.counters["script_calls"] = uLlamadasScript;
            // Each turn starts its counts afresh: those of the last turn.
            state.counters["accepted"] = c.pPresidente->GetOrdenesEjecutadas();
            state.counters["refused"] = c.pPresidente->GetOrdenesRechazadas();
            state.counters["actions"] = g_uPasosAccion / dTurnos;
            // The campaign's size: its armies, battalions and fleets.
            const CEstadoJuego& estado = c.pMundo->GetEstado();
            uint32_t uEjercitos = 0, uBatallones = 0, uFlotas = 0;
            for (const SEjercito* p = estado.FirstEjercito(); p != nullptr; p = estado.NextEjercito(p))
                ++uEjercitos;
            for (const SBatallon* p = estado.FirstBatallon(); p != nullptr; p = estado.NextBatallon(p))
                ++uBatallones;
            for (const TFlota* p = estado.FirstFlota(); p != nullptr; p = estado.NextFlota(p))
                ++uFlotas;
            state.counters["armies"] = uEjercitos;
            state.counters["battalions"] = uBatallones;
            state.counters["fleets"] = uFlotas;
            // The military minister's planning per turn: passes, accepted candidates, situation evaluations.
            if (pMilitar != nullptr)
            {
                const CAIGestion_Militar::SContadores& k = pMilitar->GetContadores();
                state.counters["passes"] = static_cast<double>(k.uPases - antes.uPases) / dTurnos;
                state.counters["accepted_moves"] =
                    static_cast<double>(k.uAceptados - antes.uAceptados) / dTurnos;
                state.counters["evaluations"] =
                    static_cast<double>(k.uEvaluaciones - antes.uEvaluaciones) / dTurnos;
            }
        }
    }
    DestroyMsgRegistry();
    StrHandleTableShutdown();
    platform::LogSetSink(anterior);
}

void BM_AITurnoCompleto(benchmark::State& state)
{
    TurnoCompleto(state, ECampanaIA::Generada);
}

void BM_AITurnoCompletoEuropa(benchmark::State& state)
{
    TurnoCompleto(state, ECampanaIA::Europa);
}

/// What the military minister counts, its evaluator's odds and its graph's derived tables, at one moment.
struct SCuentaMilitar
{
    explicit SCuentaMilitar(CAIGestion_Militar& m)
        : k(m.GetContadores()),
          uOdds(m.GetEvaluador().GetMemo().uLlamadas + uint64_t{m.GetEvaluador().GetLlamadasOddsNaval()}),
          uDerivadas(m.GetGrafo().GetRecalculosDerivadas())
    {
    }
    CAIGestion_Militar::SContadores k;
    uint64_t uOdds;
    uint64_t uDerivadas;
};

/// Argument 1: the president's player at war with every other player, so that attacks are tried.
void BM_AIPlanificacionTurno(benchmark::State& state)
{
    platform::LogSink anterior = platform::LogSetSink([](std::string_view) {});
    StrHandleTableInit();
    CreateMsgRegistry();
    {
        SCampanaIA c(ECampanaIA::Generada, state.range(0) != 0);
        auto* pMilitar = c.bPresidente
                             ? dynamic_cast<CAIGestion_Militar*>(c.pPresidente->GetMinister(MINISTER_MILITAR))
                             : nullptr;
        if (!c.bReglas || !c.bDefs || !c.bServicio || pMilitar == nullptr)
            state.SkipWithError(
                "the sample's rules, AI definitions, script or military minister did not start");
        else
        {
            c.Turno(); // the reports and the first picture, outside the timing
            const SCuentaMilitar antes(*pMilitar);
            uint32_t& uTurno = c.pMundo->GetEstado().GetDatosMapa().m_uActTurn;
            const uint32_t uPrimero = uTurno;
            for (auto _ : state)
            {
                // A new campaign turn, then the frame that lets every minister plan it.
                ++uTurno;
                for (int32_t i = 0; i < MINISTER_COUNT; ++i)
                    if (CAIGestion_Minister* pMinistro = c.pPresidente->GetMinister(i))
                        pMinistro->Update();
            }
            const double dTurnos = uTurno > uPrimero ? static_cast<double>(uTurno - uPrimero) : 1.0;
            const SCuentaMilitar despues(*pMilitar);
            state.counters["share_of_1s"] = benchmark::Counter(
                1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
            state.counters["passes"] = static_cast<double>(despues.k.uPases - antes.k.uPases) / dTurnos;
            state.counters["tests"] = static_cast<double>(despues.k.uPruebas - antes.k.uPruebas) / dTurnos;
            state.counters["evaluations"] =
                static_cast<double>(despues.k.uEvaluaciones - antes.k.uEvaluaciones) / dTurnos;
            state.counters["odds_calls"] = static_cast<double>(despues.uOdds - antes.uOdds) / dTurnos;
            state.counters["attacks"] = static_cast<double>(despues.k.uAtaques - antes.k.uAtaques) / dTurnos;
            state.counters["attack_odds"] =
                static_cast<double>(despues.k.uOddsAtaque - antes.k.uOddsAtaque) / dTurnos;
            state.counters["derived_tables"] =
                static_cast<double>(despues.uDerivadas - antes.uDerivadas) / dTurnos;
            state.counters["graph_nodes"] = static_cast<double>(pMilitar->GetGrafo().GetNodes().size());
        }
    }
    DestroyMsgRegistry();
    StrHandleTableShutdown();
    platform::LogSetSink(anterior);
}
} // namespace

BENCHMARK(BM_AITurnoCompleto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AITurnoCompletoEuropa)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AIPlanificacionTurno)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

namespace
{
// One computer player's whole turn at most one second.
// The Europe campaign's turn beside it, as a tracked ratio with no goal.
const bool g_bGoals = bench::AddTimeGoal("BM_AITurnoCompleto", 1e6) &&
                      bench::AddRatioReport("BM_AITurnoCompletoEuropa", "BM_AITurnoCompleto");
} // namespace
