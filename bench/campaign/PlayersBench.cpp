// Every active player's provinces in scope for scope kinds 0 and 1, and whether it is eliminated, over a
// generated campaign of 16 players and 500 provinces with generated forces of about 2,000 battalions;
// beside a plain peer that makes the same record walks into a flag vector indexed by province.
#include "campaign/defs/MapDefs.h"
#include "campaign/world/Jugador.h"
#include "core/containers/KeyedPoolList.h"
#include "core/files/FileSystem.h"
#include "core/messaging/ReceptorMsg.h"
#include "support/CampaignGenerator.h"
#include "support/GeneratedCampaignDefs.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <unordered_map>
#include <vector>

namespace
{
struct SJugadores
{
    SJugadores()
    {
        StrHandleTableInit();
        CreateMsgRegistry();
        pGenerada = std::make_unique<CGeneratedCampaignDefs>("corvessa-playersbench", SGeneratedCampaignSizes(),
                                                             CORVESSA_CAMPAIGN_SOURCES, CORVESSA_SAMPLE_DATA);
        if (!pGenerada->IsOk())
            std::fprintf(stderr, "%s\n", pGenerada->Error().c_str());
        const CCampaignDefs& defs = pGenerada->Defs();
        pWorld = std::make_unique<CFakeCampaignWorld>(defs);
        CCampaignGenerator(*pWorld, SCampaignGeneratorSizes()).Generate();
        CJugador::SServicios servicios;
        servicios.pEstado = &pWorld->GetEstado();
        servicios.pConverter = &defs.GetIdxDefsConverter();
        servicios.pDefProvincias = &defs.GetDefProvincias();
        servicios.pDefPaises = &defs.GetDefPaises();
        servicios.pDefPuertos = &defs.GetDefPuertos();
        const CEstadoJuego& estado = pWorld->GetEstado();
        for (const SJugador* p = estado.FirstJugador(); p != nullptr; p = estado.NextJugador(p))
        {
            auto pJugador = std::make_unique<CJugador>(nullptr, servicios);
            pJugador->Init(p->uIDJugador);
            if (pJugador->CheckPaisInicial())
                jugadores.push_back(std::move(pJugador));
        }
        uint32_t uIndice = 0;
        for (const sProvincia* p = estado.GetDatosMapa().FirstProvincia(); p != nullptr;
             p = estado.GetDatosMapa().NextProvincia(p))
            indices.emplace(p->uIDThis, uIndice++);
    }

    std::unique_ptr<CGeneratedCampaignDefs> pGenerada;
    std::unique_ptr<CFakeCampaignWorld> pWorld;
    std::vector<std::unique_ptr<CJugador>> jugadores;
    std::unordered_map<uint32_t, uint32_t> indices; ///< province to its place in the flag vector
};

SJugadores& Jugadores()
{
    static SJugadores* s_pJugadores = []
    {
        auto* p = new SJugadores();
        bench::TearDownAtEnd([p] { delete p; });
        return p;
    }();
    return *s_pJugadores;
}

void BM_JugadorAmbito(benchmark::State& state)
{
    SJugadores& j = Jugadores();
    for (auto _ : state)
        for (const auto& pJugador : j.jugadores)
        {
            for (uint32_t uTipo : {0u, 1u})
            {
                CKeyedPoolList provincias(true);
                pJugador->GetProvinciasEnAmbito(uTipo, provincias);
                benchmark::DoNotOptimize(provincias.GetCount());
            }
            benchmark::DoNotOptimize(pJugador->IsEliminado());
        }
}
BENCHMARK(BM_JugadorAmbito);

/// The peer: the same walks over the records, marking provinces in a vector.
void BM_PeerAmbito(benchmark::State& state)
{
    SJugadores& j = Jugadores();
    const CEstadoJuego& estado = j.pWorld->GetEstado();
    const CDatosMapaGestion& mapa = estado.GetDatosMapa();
    std::vector<uint8_t> marcas(j.indices.size());
    const auto Marca = [&](uint32_t uIDProvincia)
    {
        const auto found = j.indices.find(uIDProvincia);
        if (found != j.indices.end())
            marcas[found->second] = 1;
    };
    for (auto _ : state)
        for (const auto& pJugador : j.jugadores)
        {
            const SJugador* pRecord = estado.GetJugador(pJugador->GetIDJugador());
            for (uint32_t uTipo : {0u, 1u})
            {
                (void)uTipo;
                std::fill(marcas.begin(), marcas.end(), uint8_t{0});
                for (const uint32_t uIDPais : pRecord->setPaises)
                {
                    const sPais* pPais = mapa.GetPais(uIDPais);
                    if (pPais == nullptr || (pPais->state.state != 0 && pPais->state.state != 4))
                        continue;
                    for (const uint32_t uID : pPais->setProvIniciales)
                    {
                        Marca(uID);
                        if (const sProvincia* pProvincia = mapa.GetProvincia(uID))
                            if (pProvincia->uIDPuerto != 0)
                                benchmark::DoNotOptimize(mapa.GetPuerto(pProvincia->uIDPuerto));
                    }
                    for (const uint32_t uID : pPais->setProvAmpliadas)
                        Marca(uID);
                    for (const uint32_t uID : pPais->setProvPerdidas)
                        if (const auto found = j.indices.find(uID); found != j.indices.end())
                            marcas[found->second] = 0;
                }
                for (const uint32_t uID : pRecord->setEjercitos)
                    if (const SEjercito* pEjercito = estado.GetEjercito(uID))
                        Marca(pEjercito->actProv.uIDProvincia);
                for (const uint32_t uID : pRecord->setFlotas)
                    if (const TFlota* pFlota = estado.GetFlota(uID))
                        Marca(pFlota->actProv.uIDProvincia);
                benchmark::DoNotOptimize(marcas.data());
            }
            bool bEliminado = !pRecord->setPaises.Contains(pRecord->uIDPaisInicial);
            if (bEliminado)
                for (const SEjercito* p = estado.FirstEjercito(); p != nullptr; p = estado.NextEjercito(p))
                    bEliminado = bEliminado && p->uIDJugador != pRecord->uIDJugador;
            benchmark::DoNotOptimize(bEliminado);
        }
}
BENCHMARK(BM_PeerAmbito);

const bool g_bGoals = bench::AddRatioGoal("BM_JugadorAmbito", "BM_PeerAmbito", 4.0);
} // namespace
