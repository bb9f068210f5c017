// Saving and loading a large campaign: the sample's map with about 5,000 generated battalions in some 500
// armies and 480 turns of history (20 events, 16 balances and 2 battles a turn); each beside a plain peer
// that writes and fsyncs, or reads, the same bytes.
#include "campaign/state/PartidaGuardada.h"
#include "core/files/FileSystem.h"
#include "core/messaging/ReceptorMsg.h"
#include "platform/fs/AtomicFile.h"
#include "support/CampaignGenerator.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <unistd.h>

namespace
{
struct SPartida
{
    SPartida()
    {
        StrHandleTableInit();
        CreateMsgRegistry();
        AddSearchPath(CORVESSA_SAMPLE_DATA);
        defs.LoadSvcDefs(StrHandle("campaign/definitions.dat"));
        pWorld = std::make_unique<CFakeCampaignWorld>(defs);
        SCampaignGeneratorSizes sizes;
        sizes.uBatallones = 5000;
        sizes.uPorEjercito = 9;
        CCampaignGenerator(*pWorld, sizes).Generate();
        CEstadoJuego& estado = pWorld->GetEstado();
        CDatosMapaGestion& mapa = estado.GetDatosMapa();
        const uint32_t uJugador = estado.FirstJugador() != nullptr ? estado.FirstJugador()->uIDJugador : 1;
        for (uint32_t uTurno = 1; uTurno <= 480; ++uTurno)
        {
            mapa.m_uActTurn = uTurno;
            mapa.AddHistorialTurn();
            THistEventos evento;
            evento.uIDJugador = uJugador;
            evento.tipo = THistEventos::EJERCITO_MOVIDO;
            for (uint32_t i = 0; i < 20; ++i)
                mapa.AddEventoHistorialTurnoActual(evento);
            THistBalance balance;
            balance.uIDJugador = uJugador;
            balance.uTurno = uTurno;
            for (uint32_t i = 0; i < 16; ++i)
                mapa.AddBalanceHistorialTurnoActual(balance);
            THistBatalla batalla;
            batalla.setAliadosAtacante = {uJugador};
            for (uint32_t i = 0; i < 2; ++i)
                mapa.AddBatallaHistorialTurnoActual(batalla);
        }
        EscribirPartida(estado, TFileSaveHeader{}, bytes);
        ruta = (std::filesystem::temp_directory_path() / ("corvessa-savebench-" + std::to_string(getpid()))).string();
    }
    ~SPartida()
    {
        std::remove(ruta.c_str());
        std::remove((ruta + ".peer").c_str());
    }

    CCampaignDefs defs;
    std::unique_ptr<CFakeCampaignWorld> pWorld;
    std::vector<uint8_t> bytes;
    std::string ruta;
};

SPartida& Partida()
{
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
    for (auto _ : state)
        benchmark::DoNotOptimize(GuardarPartida(p.pWorld->GetEstado(), StrHandle(p.ruta.c_str())));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.bytes.size()));
}
BENCHMARK(BM_GuardarPartida)->UseRealTime();

void BM_PeerFwriteFsync(benchmark::State& state)
{
    SPartida& p = Partida();
    const std::string peer = p.ruta + ".peer";
    for (auto _ : state)
    {
        std::FILE* pFile = std::fopen(peer.c_str(), "wb");
        std::fwrite(p.bytes.data(), 1, p.bytes.size(), pFile);
        std::fflush(pFile);
        fsync(fileno(pFile));
        std::fclose(pFile);
    }
}
BENCHMARK(BM_PeerFwriteFsync)->UseRealTime();

void BM_CargarPartida(benchmark::State& state)
{
    SPartida& p = Partida();
    platform::ReemplazarFichero(p.ruta, p.bytes.data(), p.bytes.size());
    CEstadoJuego destino(p.pWorld->GetEstado().GetServicios());
    for (auto _ : state)
        benchmark::DoNotOptimize(CargarPartida(destino, StrHandle(p.ruta.c_str())));
}
BENCHMARK(BM_CargarPartida)->UseRealTime();

void BM_PeerFread(benchmark::State& state)
{
    SPartida& p = Partida();
    platform::ReemplazarFichero(p.ruta, p.bytes.data(), p.bytes.size());
    std::vector<uint8_t> leido(p.bytes.size());
    for (auto _ : state)
    {
        std::FILE* pFile = std::fopen(p.ruta.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(leido.data(), 1, leido.size(), pFile));
        std::fclose(pFile);
    }
}
BENCHMARK(BM_PeerFread)->UseRealTime();

const bool g_bGoals = bench::AddWallRatioGoal("BM_GuardarPartida", "BM_PeerFwriteFsync", 2.0) &&
                      bench::AddWallRatioGoal("BM_CargarPartida", "BM_PeerFread", 8.0);
} // namespace
