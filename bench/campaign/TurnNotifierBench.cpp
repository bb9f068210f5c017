// The turn notifier's turn-start pass over 2,000 armed notices of one player, none of which falls due,
// beside a plain loop that counts the same counters in a vector.
#include "campaign/state/EstadoJuego.h"
#include "campaign/state/records/TurnRecords.h"
#include "campaign/turn/driver/NotificadorTurnos.h"
#include "core/messaging/ReceptorMsg.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <climits>
#include <memory>
#include <vector>

namespace
{
// Both cases use this count, so their times compare the same number of counters.
constexpr uint32_t kNoticias = 2000;
constexpr uint32_t kJugador = 7;

struct SNotificador
{
    SNotificador()
    {
        StrHandleTableInit();
        CreateMsgRegistry();
        pEstado = std::make_unique<CEstadoJuego>(CEstadoJuego::SServicios{});
        pNotificador = std::make_unique<svcNotificadorTurnos>(pEstado.get());
        pNotificador->Init();
        for (uint32_t i = 0; i < kNoticias; ++i)
        {
            auto pNoticia = std::make_unique<TNoticiaTurnos>();
            pNoticia->uIDJugador = kJugador;
            // The largest int keeps the notice's turn limit out of reach of the passes a run
            // makes.
            pNoticia->iTurnos = INT_MAX;
            pNoticia->uParam1 = i;
            pNotificador->AddObservador(StrHandle("svcNadie"), std::move(pNoticia), false);
        }
    }
    // Declared before the notifier, which is built on its raw pointer: members are destroyed in
    // reverse order, so the state outlives it.
    std::unique_ptr<CEstadoJuego> pEstado;
    std::unique_ptr<svcNotificadorTurnos> pNotificador;
};

SNotificador& Notificador()
{
    // Built on the first call and kept across the library's repeated calls of the case, so the
    // setup stays outside the timed loop.
    static SNotificador* s_p = []
    {
        auto* p = new SNotificador();
        bench::TearDownAtEnd([p] { delete p; });
        return p;
    }();
    return *s_p;
}

void BM_NotificadorInicioTurno(benchmark::State& state)
{
    SNotificador& n = Notificador();
    for (auto _ : state)
    {
        n.pNotificador->OnInicioTurnoJugador(kJugador);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kNoticias));
}
BENCHMARK(BM_NotificadorInicioTurno);

struct SContador
{
    uint32_t uIDJugador;
    int32_t iTurnos;
    int32_t iTurnosActuales;
};

void BM_PeerContadores(benchmark::State& state)
{
    // Rebuilt on every call, so the counters start at 0 and the limit would take 2,147,483,647
    // passes to reach.
    std::vector<SContador> contadores(kNoticias, SContador{kJugador, INT_MAX, 0});
    for (auto _ : state)
    {
        // The player test short-circuits the increment, so only that player's counters advance;
        // here all 2,000 match.
        for (SContador& c : contadores)
            if (c.uIDJugador == kJugador && ++c.iTurnosActuales >= c.iTurnos)
                benchmark::DoNotOptimize(c);
        // Makes the compiler treat the increments as observed, so it cannot fold passes together.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kNoticias));
}
BENCHMARK(BM_PeerContadores);

// The names must match the registered cases.
const bool g_bGoals = bench::AddRatioGoal("BM_NotificadorInicioTurno", "BM_PeerContadores", 3.0);
} // namespace
