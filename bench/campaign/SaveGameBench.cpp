// Saving and loading a large campaign: 16 players over 500 provinces (the sample's map with generated
// countries), 5,000 generated battalions in 500 armies, 300 fleets of 1,500 warships, 1,000 buildings and
// 480 turns of history (20 events, 16 balances and 2 battles a turn); each beside a plain peer that writes
// and fsyncs, or reads, the same bytes.
#include "campaign/state/PartidaGuardada.h"
#include "core/files/FileSystem.h"
#include "core/messaging/ReceptorMsg.h"
#include "platform/fs/AtomicFile.h"
#include "support/CampaignGenerator.h"
#include "support/GeneratedCampaignDefs.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace
{
// One fixture feeds all four benchmarks: the constructor generates the campaign, serialises it to
// memory and tries loading it back, so that the save and load runs and their plain peers work from
// the same bytes and a shared temporary path.
struct SPartida
{
    SPartida()
    {
        StrHandleTableInit();
        CreateMsgRegistry();
        pDefs = std::make_unique<CGeneratedCampaignDefs>("corvessa-savebench", SGeneratedCampaignSizes(),
                                                         CORVESSA_CAMPAIGN_SOURCES, CORVESSA_SAMPLE_DATA);
        error = pDefs->Error();
        pWorld = std::make_unique<CFakeCampaignWorld>(pDefs->Defs());
        SCampaignGeneratorSizes sizes;
        sizes.uBatallones = 5000;
        sizes.uPorEjercito = 9;
        sizes.uGuarnicionesPorCien = 0;
        sizes.uFlotas = 300;
        // Five ships in each of 300 fleets give the 1,500 warships.
        sizes.uBarcosPorFlota = 5;
        sizes.uConstrucciones = 1000;
        sizes.uTurnosHistorial = 480;
        CCampaignGenerator(*pWorld, sizes).Generate();
        CEstadoJuego& estado = pWorld->GetEstado();
        EscribirPartida(estado, TFileSaveHeader{}, bytes);
        // A load that failed early would time nothing: the file must load, checks included.
        CEstadoJuego prueba(estado.GetServicios());
        // The trial load goes into a separate state, leaving the generated world as it was. If the
        // definitions failed, && skips the load and error keeps their message.
        bCarga = pDefs->IsOk() && LeerPartida(prueba, bytes.data(), bytes.size(), error);
        // The process id keeps two concurrent runs from overwriting each other's file.
        ruta = (std::filesystem::temp_directory_path() / ("corvessa-savebench-" + std::to_string(getpid()))).string();
    }
    ~SPartida()
    {
        std::remove(ruta.c_str());
        std::remove((ruta + ".peer").c_str());
    }

    // Declared before pWorld, which is built from these definitions: members are destroyed in
    // reverse order, so the world goes first.
    std::unique_ptr<CGeneratedCampaignDefs> pDefs;
    std::unique_ptr<CFakeCampaignWorld> pWorld;
    std::vector<uint8_t> bytes;
    std::string ruta;
    bool bCarga = false;
    std::string error;
};

SPartida& Partida()
{
    // The lambda runs on the first call only, so the costly set-up is paid once and outside the
    // timed loops. Deletion is handed to the teardown hook, since a static raw pointer would never
    // run the destructor that removes the files.
    static SPartida* s_pPartida = []
    {
        auto* p = new SPartida();
        bench::TearDownAtEnd([p] { delete p; });
        return p;
    }();
    return *s_pPartida;
}

void BM_GuardarPartida(benchmark::State& state)
{
    SPartida& p = Partida();
    if (!p.bCarga)
    {
        state.SkipWithError(("the generated campaign does not load: " + p.error).c_str());
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(GuardarPartida(p.pWorld->GetEstado(), StrHandle(p.ruta.c_str())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.bytes.size()));
}
// Wall time is used because waiting on the disk barely shows in CPU time.
BENCHMARK(BM_GuardarPartida)->UseRealTime();

void BM_PeerFwriteFsync(benchmark::State& state)
{
    SPartida& p = Partida();
    const std::string peer = p.ruta + ".peer";
    for (auto _ : state)
    {
        std::FILE* pFile = std::fopen(peer.c_str(), "wb");
        std::fwrite(p.bytes.data(), 1, p.bytes.size(), pFile);
        // fsync sees only what the kernel holds, so the stdio buffer must be flushed first or the
        // tail of the data could miss the sync.
        std::fflush(pFile);
        fsync(fileno(pFile));
        std::fclose(pFile);
    }
}
BENCHMARK(BM_PeerFwriteFsync)->UseRealTime();

void BM_CargarPartida(benchmark::State& state)
{
    SPartida& p = Partida();
    // Written here, untimed, so the load works even when a filter leaves out the save benchmark.
    platform::ReemplazarFichero(p.ruta, p.bytes.data(), p.bytes.size());
    if (!p.bCarga)
    {
        state.SkipWithError(("the generated campaign does not load: " + p.error).c_str());
        return;
    }
    // Every iteration loads into this same state, so from the second on it already holds a
    // campaign.
    CEstadoJuego destino(p.pWorld->GetEstado().GetServicios());
    for (auto _ : state)
        benchmark::DoNotOptimize(CargarPartida(destino, StrHandle(p.ruta.c_str())));
}
BENCHMARK(BM_CargarPartida)->UseRealTime();

void BM_PeerFread(benchmark::State& state)
{
    SPartida& p = Partida();
    platform::ReemplazarFichero(p.ruta, p.bytes.data(), p.bytes.size());
    // Allocated once outside the loop, leaving only open, read and close to be timed.
    std::vector<uint8_t> leido(p.bytes.size());
    for (auto _ : state)
    {
        std::FILE* pFile = std::fopen(p.ruta.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(leido.data(), 1, leido.size(), pFile));
        std::fclose(pFile);
    }
}
BENCHMARK(BM_PeerFread)->UseRealTime();

// Initialising this constant is what registers the goals; the second is added only if the first
// call returns true.
const bool g_bGoals = bench::AddWallRatioGoal("BM_GuardarPartida", "BM_PeerFwriteFsync", 2.0) &&
                      bench::AddWallRatioGoal("BM_CargarPartida", "BM_PeerFread", 8.0);
} // namespace
