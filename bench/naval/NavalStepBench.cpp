// Whole logic steps of a naval battle as a player's computer runs it, headless: 24 ships a side, each side
// three fleets of the sample's ships (a fleet holds at most 10 ships, so a side of 24 comes to the battle as
// several fleets, as a campaign conflict at sea brings them: the quick-battle launcher makes the first fleet of
// each side and the others join the battle's conflict record before the mode starts). On the open sea each
// fleet forms a row, a side's rows one behind the other with their ships staggered, the two sides' front rows
// 5000 apart (every row within every class's long gun range of every enemy row, so that few ships sink before
// the end), broadside to broadside at anchor with automatic fire on both batteries, for 3,000 timed steps. A
// second case lets the fleet director command both sides of the same battle from there. Reported as a share
// of the 100 ms logic step, with the parts' shares beside it (motors, the collision pass, cone analysis, shots
// and impacts, ship controllers, the director), each its share of the wall time
// applied to the CPU time. Two smaller battles of one fleet a side, 3 against 3 and 10 against 10, formed
// the same way in contact, are played with the director. The case fails unless guns fired and hulls were hit.
#include "BattleLaunch.h"
#include "BattleSetup.h"
#include "GamePlugins.h"
#include "GoalReport.h"
#include "ProcSearch.h"
#include "RunApart.h"

#include "app/FrameLoop.h"
#include "app/GameMain.h"
#include "app/plugins/Plugins.h"
#include "app/procs/GameModeBaseProc.h"
#include "campaign/state/EstadoJuego.h"
#include "core/messaging/Msg.h"
#include "core/procs/ProcTree.h"
#include "naval/ai/DirectorFlota.h"
#include "naval/mode/LogicaNavalBaseProc.h"
#include "naval/physics/CronoNaval.h"
#include "naval/physics/MotorBarco.h"
#include "naval/ships/BarcoAI.h"
#include "naval/ships/BarcoBase.h"
#include "naval/ships/GestorBarcos.h"
#include "platform/system/Headless.h"

#include <benchmark/benchmark.h>

#include <time.h>

#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace
{
constexpr double kStepMicroseconds = 100000.0;
constexpr uint32_t kSteps = 3000;
constexpr uint32_t kStepsToEnter = 300;
/// A side's fleets and the ships of each.
struct SFlotas
{
    uint32_t uPorFlota = 8;
    uint32_t uPorBando = 3;
};
/// Between the sides' front rows, between a side's rows, and between ships of a row (a ship of the line is
/// 6000 long), world units.
constexpr float kEntreBandos = 5000.0f;
constexpr float kEntreFilas = 1200.0f;
constexpr float kEntreBarcos = 7500.0f;
constexpr size_t kPartes = static_cast<size_t>(naval::EParteNaval::Count);
constexpr const char* kNombresPartes[kPartes] = {"motors", "collisions", "cones", "shots", "controllers",
                                                      "director"};

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double WallSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

/// The outcome as it crosses the pipe from the child that played the battle.
struct SOutcome
{
    char szError[256];
    uint32_t uBarcos;
    uint32_t uSteps;
    double fCpuSeconds;
    double afPartes[kPartes]; ///< seconds
    float fCascoPerdido;      ///< hull points lost over the steps, all ships
    uint32_t uPlanes;         ///< the director's plans
    uint32_t uHundidos;       ///< ships sunk by the end
};

/// The sample's ships of each nation repeated to a fleet a side; the launcher makes it.
SBatallaPrueba MakeSetUp(const SFlotas& flotas)
{
    SBatallaPrueba batalla;
    batalla.sFichero = "the naval benchmark";
    batalla.sEscenario = "MAR_ABIERTO";
    batalla.uSemilla = 1807;
    batalla.bNaval = true;
    const char* const jugadores[2] = {"JUG_RUSIA", "JUG_GRAN_BRETANYA"};
    const std::vector<std::vector<std::string>> barcos = {{"FRAGATA", "NAVIO", "CORBETA"}, {"NAVIO_LINEA", "FRAGATA"}};
    for (uint32_t uBando : {kBandoDefensor, kBandoAtacante})
    {
        SBandoPrueba& bando = batalla.bandos[uBando];
        bando.sJugador = jugadores[uBando];
        bando.eTipo = SBandoPrueba::kOrdenador;
        for (uint32_t i = 0; i < flotas.uPorFlota; ++i)
            bando.batallones.push_back(barcos[uBando][i % barcos[uBando].size()]);
        bando.lineasBatallones.assign(flotas.uPorFlota, 0);
    }
    return batalla;
}

/// Each side's launched fleet copied into flotas.uPorBando - 1 more fleets of its player in the battle's
/// province, all of them named in the battle's conflict record, which then lists each side's ships again.
bool AnadirFlotas(CGameModeBaseProc& modos, const SFlotas& flotas, std::string& sError)
{
    auto* pEstado = static_cast<CEstadoJuego*>(modos.GetModeService(EModeService::GameState));
    const svcEstadoJuego::sEscenarioBatalla* pEscenario = pEstado != nullptr ? pEstado->GetEscenarioBatalla() : nullptr;
    if (pEscenario == nullptr)
    {
        sError = "no battle scenario";
        return false;
    }
    TInfoConflicto conflicto = pEscenario->infoEscenarioBatalla;
    for (CIdSet* pFlotas : {&conflicto.setAgrupAtacantes, &conflicto.setAgrupDefensoras})
    {
        const TFlota* pModelo = pFlotas->GetCount() == 1 ? pEstado->GetFlota(*pFlotas->begin()) : nullptr;
        if (pModelo == nullptr)
        {
            sError = "a side was not launched as one fleet";
            return false;
        }
        std::vector<const TBarco*> modelos;
        for (uint32_t uBarco : pModelo->setBarcos)
            modelos.push_back(pEstado->GetBarco(uBarco));
        const uint32_t uJugador = pModelo->uIDJugador;
        for (uint32_t f = 1; f < flotas.uPorBando; ++f)
        {
            uint32_t uFlota = 0;
            for (const TBarco* pOriginal : modelos)
            {
                const uint32_t uBarco =
                    uFlota == 0 ? pEstado->AddBarco(uJugador, pOriginal->uIdxIDDef, conflicto.uIDProvincia)
                                : pEstado->AddBarcoEnFlota(uFlota, pOriginal->uIdxIDDef);
                TBarco* pBarco = pEstado->GetBarco(uBarco);
                if (pBarco == nullptr)
                {
                    sError = "a ship of a further fleet could not be made";
                    return false;
                }
                pBarco->tipoTripulacion = pOriginal->tipoTripulacion;
                if (uFlota == 0)
                    uFlota = pEstado->AddFlota(uJugador, uBarco, StrHandle("FLOTA"), conflicto.uIDProvincia);
            }
            pFlotas->Insert(uFlota);
        }
    }
    pEstado->SetEscenarioBatalla(conflicto);
    return true;
}

void Ordenar(CBarcoAI& ai, uint32_t uOrden, MsgParam p1 = 0)
{
    const sMsg msg = sMsg::Make(uOrden, p1);
    ai.OnMessage(&msg);
}

/// Each fleet in a row along x, heading along it, the defenders south of the attackers and each side's later
/// fleets behind its first, their ships staggered so that the rows behind fire through the gaps: every ship's
/// starboard or port battery faces the other side. All drop anchor and fire at will.
uint32_t Formar(svcGestorBarcos& barcos, const TVector2& centro, const SFlotas& flotas)
{
    std::array<uint32_t, 2> enBando{};
    uint32_t uBarcos = 0;
    for (uint32_t uID = barcos.GetFirstBarcoID(); uID != 0; uID = barcos.GetNextBarcoID(uID))
    {
        CBarcoBase* pBarco = barcos.GetBarco(uID);
        CBarcoAI* pAI = pBarco != nullptr ? pBarco->GetAI() : nullptr;
        CMotorBarco* pMotor = pBarco != nullptr ? pBarco->GetMovimiento().GetMotor() : nullptr;
        if (pAI == nullptr || pMotor == nullptr)
            continue;
        const uint32_t uBando = pBarco->GetDatos().m_TipoBando == 1 ? 1u : 0u;
        const uint32_t uFila = enBando[uBando] / flotas.uPorFlota;
        const uint32_t uEnFila = enBando[uBando]++ % flotas.uPorFlota;
        const float fEscalon = static_cast<float>(uFila) / static_cast<float>(flotas.uPorBando);
        const float x = centro.x + (static_cast<float>(uEnFila) + fEscalon -
                                    static_cast<float>(flotas.uPorFlota) / 2.0f) * kEntreBarcos;
        const float z = centro.y + (uBando == 1 ? 1.0f : -1.0f) * (kEntreBandos / 2.0f + static_cast<float>(uFila) * kEntreFilas);
        pMotor->SetPosicion({x, z}, std::numbers::pi_v<float> / 2.0f);
        if (!pMotor->IsAnclado())
            Ordenar(*pAI, CBarcoAI::kOrdenAncla);
        Ordenar(*pAI, CBarcoAI::kOrdenAutofireBabor, 1);
        Ordenar(*pAI, CBarcoAI::kOrdenAutofireEstribor, 1);
        Ordenar(*pAI, CBarcoAI::kOrdenApertura, MsgParamFromFloat(1.0f));
        ++uBarcos;
    }
    return uBarcos;
}

float CascoTotal(svcGestorBarcos& barcos)
{
    float f = 0.0f;
    for (uint32_t uID = barcos.GetFirstBarcoID(); uID != 0; uID = barcos.GetNextBarcoID(uID))
        if (const CBarcoBase* pBarco = barcos.GetBarco(uID))
            f += pBarco->GetDatos().m_tBarcoCombate.m_fCasco;
    return f;
}

SOutcome PlayBattle(bool bDirector, const SFlotas& flotas)
{
    SOutcome outcome{};
    std::string sError;
    platform::SetHeadless(true);
    RegisterGamePlugins(Plugins());
    {
        SGameRunOptions options;
        options.sDataFolder = CORVESSA_SAMPLE_DATA;
        CGameRun game(options);
        const char* const argv[] = {"bench_naval_step"};
        CProcTree* pTree = game.Start(1, argv) ? GetGameRoot() : nullptr;
        CGameModeBaseProc* pModos = pTree != nullptr ? FindGameModeBase(*pTree) : nullptr;
        SBatallaLanzada lanzada;
        if (pModos == nullptr)
            sError = "the game did not start";
        else
            LanzarBatalla(*pModos, MakeSetUp(flotas), lanzada, sError) && AnadirFlotas(*pModos, flotas, sError);
        CLogicaNavalBaseProc* pLogica = nullptr;
        for (uint32_t i = 0; sError.empty() && i < kStepsToEnter && pLogica == nullptr; ++i)
        {
            GameRootTick();
            pLogica = FindLiveProc<CLogicaNavalBaseProc>(&pTree->GetRoot());
            if (pLogica != nullptr && !pLogica->IsStarted())
                pLogica = nullptr;
        }
        if (sError.empty() && pLogica == nullptr)
            sError = "the naval battle did not start";
        CDirectorFlota* pDirector = pLogica != nullptr ? pLogica->GetMapaNaval().GetDirector() : nullptr;
        if (sError.empty() && bDirector && pDirector == nullptr)
            sError = "the naval battle has no fleet director";
        if (sError.empty())
        {
            svcGestorBarcos& barcos = pLogica->GetGestorBarcos();
            const TVector2& trabajo = pLogica->GetMapaNaval().GetWorkSize();
            outcome.uBarcos = Formar(barcos, {trabajo.x / 2.0f, trabajo.y / 2.0f}, flotas);
            if (bDirector)
            {
                pDirector->SetActive(0, true);
                pDirector->SetActive(1, true);
            }
            const float fCasco = CascoTotal(barcos);
            naval::SCronoNaval crono;
            naval::SetCronoNaval(&crono);
            const double fStart = ThreadCpuSeconds();
            const double fStartWall = WallSeconds();
            while (outcome.uSteps < kSteps && FindLiveProc<CLogicaNavalBaseProc>(&pTree->GetRoot()) == pLogica)
            {
                GameRootTick();
                ++outcome.uSteps;
            }
            outcome.fCpuSeconds = ThreadCpuSeconds() - fStart;
            const double fWall = WallSeconds() - fStartWall;
            naval::SetCronoNaval(nullptr);
            // The parts run on the steady clock, which a loaded machine stretches with the time others had the
            // core: each part gets its share of the wall time applied to the CPU time.
            for (size_t i = 0; i < kPartes; ++i)
                outcome.afPartes[i] =
                    fWall > 0.0 ? static_cast<double>(crono.m_uNs[i]) * 1e-9 / fWall * outcome.fCpuSeconds : 0.0;
            if (outcome.uSteps < kSteps)
                sError = "the battle ended after " + std::to_string(outcome.uSteps) + " steps";
            else
            {
                outcome.fCascoPerdido = fCasco - CascoTotal(barcos);
                outcome.uPlanes = pDirector != nullptr ? pDirector->GetNumPlanes() : 0u;
                for (uint32_t uID = barcos.GetFirstBarcoID(); uID != 0; uID = barcos.GetNextBarcoID(uID))
                    if (const CBarcoBase* pBarco = barcos.GetBarco(uID))
                        outcome.uHundidos += pBarco->GetDatos().m_bHundido ? 1u : 0u;
            }
        }
        game.End();
    }
    ResetPlugins();
    platform::ResetHeadless();
    std::snprintf(outcome.szError, sizeof(outcome.szError), "%s", sError.c_str());
    return outcome;
}

/// The iteration's time is the CPU time of the battle's steps in the child.
void Jugar(benchmark::State& state, bool bDirector, const SFlotas& flotas)
{
    SOutcome outcome{};
    if (!bench::RunApart([bDirector, flotas] { return PlayBattle(bDirector, flotas); }, outcome))
    {
        state.SkipWithError("the child process playing the battle died");
        return;
    }
    outcome.szError[sizeof(outcome.szError) - 1] = '\0';
    if (outcome.szError[0] != '\0' || outcome.uSteps == 0)
    {
        state.SkipWithError(outcome.szError[0] != '\0' ? outcome.szError : "no step was played");
        return;
    }
    for (auto _ : state)
        state.SetIterationTime(outcome.fCpuSeconds);
    const double fPaso = static_cast<double>(outcome.uSteps) * kStepMicroseconds * 1e-6;
    state.counters["share of 100 ms"] = outcome.fCpuSeconds / fPaso;
    for (size_t i = 0; i < kPartes; ++i)
        state.counters[kNombresPartes[i]] = outcome.afPartes[i] / fPaso;
    state.counters["ships"] = outcome.uBarcos;
    state.counters["hull lost"] = static_cast<double>(outcome.fCascoPerdido);
    state.counters["plans"] = outcome.uPlanes;
    state.counters["sunk"] = outcome.uHundidos;
    if (outcome.uBarcos != 2 * flotas.uPorFlota * flotas.uPorBando || !(outcome.fCascoPerdido > 0.0f))
        state.SkipWithError(("not a battle: " + std::to_string(outcome.uBarcos) + " ships, " +
                             std::to_string(outcome.fCascoPerdido) + " hull points lost")
                                .c_str());
}

/// 24 ships a side in three fleets, with and without the director.
void BM_NavalStep(benchmark::State& state)
{
    Jugar(state, state.range(0) != 0, SFlotas{});
}
BENCHMARK(BM_NavalStep)->ArgName("director")->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

/// One fleet a side of that many ships, commanded by the director.
void BM_NavalFleets(benchmark::State& state)
{
    Jugar(state, true, SFlotas{static_cast<uint32_t>(state.range(0)), 1});
}
BENCHMARK(BM_NavalFleets)->ArgName("ships")->Arg(3)->Arg(10)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// A run is kSteps steps: at most 5% of the logic step for 24 a side, with and without the director, and 2%
// for 10 against 10.
constexpr double kRunMicroseconds = kStepMicroseconds * kSteps;
const bool kGoals = bench::AddWallTimeGoal("BM_NavalStep/director:0", 0.05 * kRunMicroseconds) &&
                    bench::AddWallTimeGoal("BM_NavalStep/director:1", 0.05 * kRunMicroseconds) &&
                    bench::AddWallTimeGoal("BM_NavalFleets/ships:10", 0.02 * kRunMicroseconds);
} // namespace
