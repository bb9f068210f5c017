// Every active player's provinces in scope for scope kinds 0 and 1, and whether it is eliminated, over a
// generated campaign of 16 players and 500 provinces with generated forces of about 2,000 battalions, the
// players asking the rules evaluator for their espionage and naval reconnaissance levels; beside a plain
// peer that asks the same levels and makes the same record walks into a flag vector indexed by province.
#include "campaign/defs/MapDefs.h"
#include "campaign/rules/EvaluadorReglas.h"
#include "campaign/world/players/Jugador.h"
#include "campaign/world/map/MapaGestion.h"
#include "core/containers/KeyedPoolList.h"
#include "core/files/FileSystem.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "support/CampaignGenerator.h"
#include "support/GeneratedCampaignDefs.h"
#include "support/RecordingProc.h"

#include "GoalReport.h"
#include "ReglasBench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// Builds one campaign world and the live players that both benchmarks here measure. Definitions
// are generated first, then the world over them, its forces and the rules evaluator; the process
// tree comes last, because each CJugador is created under its root after the services have been
// added there. BM_JugadorAmbito asks the players themselves, while BM_PeerAmbito walks the same
// records and writes into vectors laid out by indices. Both share this one object, and the peer
// ends by checking its province counts against the players' answers.
struct SJugadores
{
    SJugadores()
    {
        StrHandleTableInit();
        CreateMsgRegistry();
        pGenerada = std::make_unique<CGeneratedCampaignDefs>("corvessa-playersbench", SGeneratedCampaignSizes(),
                                                             CORVESSA_CAMPAIGN_SOURCES, CORVESSA_SAMPLE_DATA);
        // A failed generation is printed and construction goes on; what stops BM_JugadorAmbito is
        // bReglas, which CrearReglas sets from the result of the evaluator's Init.
        if (!pGenerada->IsOk())
            std::fprintf(stderr, "%s\n", pGenerada->Error().c_str());
        const CCampaignDefs& defs = pGenerada->Defs();
        pWorld = std::make_unique<CFakeCampaignWorld>(defs);
        CCampaignGenerator(*pWorld, SCampaignGeneratorSizes()).Generate();
        pReglas = bench::CrearReglas(defs, *pWorld, bReglas);
        // The players take their services from the process tree as they are built; the ports' definitions
        // through the map service.
        SystemRegistryInit();
        pTree = CProcTree::Init();
        CProc* pRaiz = new CRecordingProc(nullptr, "logica");
        svcMapaGestion& mapa = *pWorld;
        // The service set is taken out, given the port definitions and put back whole, so the
        // services the world had already set stay as they were.
        svcMapaGestion::SServicios servicios = mapa.GetServicios();
        servicios.pDefPuertos = &defs.GetDefPuertos();
        mapa.SetServicios(servicios);
        pTree->AddServiceTo<CEstadoJuego>(pRaiz, &pWorld->GetEstado());
        // The definitions hand out const references while the tree takes plain pointers, hence the
        // casts here and on the next two services.
        pTree->AddServiceTo<svcIdxDefsConverter>(
            pRaiz, const_cast<svcIdxDefsConverter*>(&defs.GetIdxDefsConverter()));
        pTree->AddServiceTo<svcDefProvincias>(pRaiz, const_cast<svcDefProvincias*>(&defs.GetDefProvincias()));
        pTree->AddServiceTo<svcDefPaises>(pRaiz, const_cast<svcDefPaises*>(&defs.GetDefPaises()));
        pTree->AddServiceTo<svcMapaGestion>(pRaiz, &mapa);
        if (bReglas)
            pTree->AddServiceTo<CEvaluadorReglas>(pRaiz, pReglas.get());
        const CEstadoJuego& estado = pWorld->GetEstado();
        for (const SJugador* p = estado.FirstJugador(); p != nullptr; p = estado.NextJugador(p))
        {
            // The tree frees the players with itself.
            auto* pJugador = new CJugador(pRaiz);
            // Init ties the new object to its record by player id. A player whose starting-country
            // check fails stays in the tree but is left out of the measured list, so both
            // benchmarks loop over the same players.
            pJugador->Init(p->uIDJugador);
            if (pJugador->CheckPaisInicial())
                jugadores.push_back(pJugador);
        }
        // Provinces are numbered 0, 1, 2 and so on in the order of the record walk. The peer's
        // vectors take their size from this map, so each stored number is a valid position in
        // them.
        uint32_t uIndice = 0;
        for (const sProvincia* p = estado.GetDatosMapa().FirstProvincia(); p != nullptr;
             p = estado.GetDatosMapa().NextProvincia(p))
            indices.emplace(p->uIDThis, uIndice++);
    }

    std::unique_ptr<CGeneratedCampaignDefs> pGenerada;
    std::unique_ptr<CFakeCampaignWorld> pWorld;
    ~SJugadores()
    {
        // The tree goes first, while the world, the definitions and the evaluator its services
        // point to are still alive. The members then die in reverse order of declaration: the
        // evaluator before the world it questions, and the world before the definitions it was
        // built on. Keep that order when adding members.
        pTree->Shutdown();
        delete pTree;
        SystemRegistryShutdown();
    }

    std::unique_ptr<CEvaluadorReglas> pReglas;
    bool bReglas = false;
    CProcTree* pTree = nullptr;
    std::vector<CJugador*> jugadores;               ///< owned by the tree
    std::unordered_map<uint32_t, uint32_t> indices; ///< province to its place in the flag vector
};

// Builds the shared object on the first call and returns the same one afterwards. The static is a
// bare pointer, so leaving the program does not destroy the object by itself; its deletion is
// handed to TearDownAtEnd.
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

// One iteration asks each player for its provinces under both scope kinds and then whether it is
// eliminated. The list is made anew for each kind, so filling and freeing it are part of the
// measured time.
void BM_JugadorAmbito(benchmark::State& state)
{
    SJugadores& j = Jugadores();
    if (!j.bReglas)
    {
        state.SkipWithError("the rules evaluator did not start");
        return;
    }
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

/// The peer: the same levels asked and the same walks over the records, marking provinces in a vector.
void BM_PeerAmbito(benchmark::State& state)
{
    SJugadores& j = Jugadores();
    const CEstadoJuego& estado = j.pWorld->GetEstado();
    const CDatosMapaGestion& mapa = estado.GetDatosMapa();
    const CCampaignDefs& defs = j.pGenerada->Defs();
    const CEvaluadorReglas& reglas = *j.pReglas;
    std::vector<uint8_t> marcas(j.indices.size());
    std::vector<uint8_t> propias(j.indices.size());
    std::vector<uint32_t> paises;
    // Turns a province id into its place in the vectors. UINT32_MAX stands for an id without a
    // province record, and callers must test for it before indexing.
    const auto Indice = [&](uint32_t uIDProvincia)
    {
        const auto found = j.indices.find(uIDProvincia);
        return found != j.indices.end() ? found->second : UINT32_MAX;
    };
    // Writes a flag and ignores unknown ids, so the walks below can pass on any id a record holds.
    // Marking a province twice changes nothing, which is how overlapping sources count once.
    const auto Marca = [&](std::vector<uint8_t>& flags, uint32_t uIDProvincia, uint8_t uValor)
    {
        if (const uint32_t i = Indice(uIDProvincia); i != UINT32_MAX)
            flags[i] = uValor;
    };
    // Keeps the country list free of duplicates by a linear search, since the rings of
    // neighbouring countries can overlap.
    const auto AddPais = [&](uint32_t uIDPais)
    {
        if (std::find(paises.begin(), paises.end(), uIDPais) == paises.end())
            paises.push_back(uIDPais);
    };
    // Adds a country and those its definition names in setInfluencia1. That set holds definition
    // indices, so each is resolved to a country of this campaign and dropped if there is none.
    // Without a record or a definition nothing is added, not even the country itself.
    const auto AddAnillo = [&](uint32_t uIDPais)
    {
        const sPais* pPais = mapa.GetPais(uIDPais);
        const sDefPais* pDef = pPais != nullptr ? defs.GetDefPaises().GetDef(pPais->uIdxIDDefThis) : nullptr;
        if (pDef == nullptr)
            return;
        for (const CKeyedPoolList::SNode* p = pDef->setInfluencia1.GetFirst(); p != nullptr; p = p->m_pNext)
            if (const sPais* pOtro = mapa.GetPaisPorIdxDef(p->m_data))
                AddPais(pOtro->uIDThis);
        AddPais(uIDPais);
    };
    const auto Propias = [&](const SJugador* pRecord)
    {
        // The provinces held: those of the controlled countries, without the lost ones.
        std::fill(propias.begin(), propias.end(), uint8_t{0});
        // Only countries in state 0 or 4 contribute. Within a country the lost provinces are
        // cleared last: one that is both initial and lost must end at 0, and clearing it earlier
        // would let the initial set mark it again.
        for (const uint32_t uIDPais : pRecord->setPaises)
        {
            const sPais* pPais = mapa.GetPais(uIDPais);
            if (pPais == nullptr || (pPais->state.state != 0 && pPais->state.state != 4))
                continue;
            for (const uint32_t uID : pPais->setProvIniciales)
                Marca(propias, uID, 1);
            for (const uint32_t uID : pPais->setProvAmpliadas)
                Marca(propias, uID, 1);
            for (const uint32_t uID : pPais->setProvPerdidas)
                Marca(propias, uID, 0);
        }
    };
    // Fills marcas with the provinces in scope for one kind. It reads propias, so Propias must
    // have run for the same player first. When the espionage level is not 0 the country list stays
    // empty, and only armies and fleets mark anything.
    const auto Ambito = [&](const SJugador* pRecord, bool bEliminado, uint32_t uTipo)
    {
        std::fill(marcas.begin(), marcas.end(), uint8_t{0});
        // The countries of the espionage level's ring (the benchmark's players reach ring 0).
        paises.clear();
        if (reglas.GetNivelEspionaje(pRecord->uIDJugador, uTipo) == 0)
        {
            AddAnillo(pRecord->uIDPaisInicial);
            for (const uint32_t uIDPais : pRecord->setPaises)
                if (const sPais* pPais = mapa.GetPais(uIDPais); pPais != nullptr && pPais->state.state == 4)
                    AddAnillo(uIDPais);
        }
        // The answer is not used for the marks; asking it keeps this evaluator query in the peer's
        // measured work.
        benchmark::DoNotOptimize(reglas.TienePaisLibre(pRecord->uIDJugador));
        for (const uint32_t uIDPais : paises)
            if (const sPais* pPais = mapa.GetPais(uIDPais))
                for (const uint32_t uID : pPais->setProvIniciales)
                    Marca(marcas, uID, 1);
        // The sea its held ports reach.
        for (const uint32_t uIDPais : paises)
            if (const sPais* pPais = mapa.GetPais(uIDPais))
                for (const uint32_t uID : pPais->setProvIniciales)
                {
                    // A port counts when its province is held and the player is not eliminated.
                    // These cheap tests come before the naval level is asked, so the evaluator is
                    // questioned only for ports that could still add sea provinces.
                    const sProvincia* pProvincia = mapa.GetProvincia(uID);
                    if (pProvincia == nullptr || pProvincia->uIDPuerto == 0 || bEliminado ||
                        Indice(uID) == UINT32_MAX || propias[Indice(uID)] == 0)
                        continue;
                    const sPuerto* pPuerto = mapa.GetPuerto(pProvincia->uIDPuerto);
                    const sDefPuerto* pDef =
                        pPuerto != nullptr ? defs.GetDefPuertos().GetDef(pPuerto->uIdxIDDefThis) : nullptr;
                    if (pDef == nullptr || reglas.GetNivelReconocimientoNaval(pRecord->uIDJugador, uID) != 0)
                        continue;
                    for (const CKeyedPoolList::SNode* p = pDef->setNivelInfluencia1.GetFirst(); p != nullptr;
                         p = p->m_pNext)
                        if (const sProvincia* pMar = mapa.GetProvinciaPorIdxDef(p->m_data))
                            Marca(marcas, pMar->uIDThis, 1);
                }
        // Armies and fleets put the province they stand in into scope whatever the espionage
        // level. Ids without a record are passed over.
        for (const uint32_t uID : pRecord->setEjercitos)
            if (const SEjercito* pEjercito = estado.GetEjercito(uID))
                Marca(marcas, pEjercito->actProv.uIDProvincia, 1);
        for (const uint32_t uID : pRecord->setFlotas)
            if (const TFlota* pFlota = estado.GetFlota(uID))
                Marca(marcas, pFlota->actProv.uIDProvincia, 1);
    };
    // A player is eliminated when it no longer has its initial country and no army on the map is
    // its own. One remaining army is enough to keep it in play: with the country lost and a single
    // army left the result is false.
    const auto Eliminado = [&](const SJugador* pRecord)
    {
        bool bEliminado = !pRecord->setPaises.Contains(pRecord->uIDPaisInicial);
        if (bEliminado)
            for (const SEjercito* p = estado.FirstEjercito(); p != nullptr; p = estado.NextEjercito(p))
                bEliminado = bEliminado && p->uIDJugador != pRecord->uIDJugador;
        return bEliminado;
    };
    for (auto _ : state)
        for (const auto& pJugador : j.jugadores)
        {
            const SJugador* pRecord = estado.GetJugador(pJugador->GetIDJugador());
            const bool bEliminado = Eliminado(pRecord);
            // The held provinces do not depend on the scope kind, so they are worked out once per
            // player and serve both calls of Ambito.
            Propias(pRecord);
            for (uint32_t uTipo : {0u, 1u})
            {
                Ambito(pRecord, bEliminado, uTipo);
                benchmark::DoNotOptimize(marcas.data());
            }
            benchmark::DoNotOptimize(bEliminado);
        }
    // The peer must reach what the players reach, or it measures another walk.
    for (const auto& pJugador : j.jugadores)
    {
        const SJugador* pRecord = estado.GetJugador(pJugador->GetIDJugador());
        Propias(pRecord);
        for (uint32_t uTipo : {0u, 1u})
        {
            Ambito(pRecord, Eliminado(pRecord), uTipo);
            CKeyedPoolList provincias(true);
            pJugador->GetProvinciasEnAmbito(uTipo, provincias);
            // The flags in marcas are 0 or 1, so counting the ones gives the number of distinct
            // provinces, which is the value compared. This runs after the timed loop and adds
            // nothing to the measured time.
            const auto uMarcadas = static_cast<uint32_t>(std::count(marcas.begin(), marcas.end(), uint8_t{1}));
            if (uMarcadas != provincias.GetCount())
            {
                state.SkipWithError(("the peer marks " + std::to_string(uMarcadas) + " provinces where player " +
                                     std::to_string(pRecord->uIDJugador) + " reaches " +
                                     std::to_string(provincias.GetCount()))
                                        .c_str());
                return;
            }
        }
    }
}
BENCHMARK(BM_PeerAmbito);

// The names must match the registered benchmark functions. The goal is added by the initialiser of
// this constant, so no other code has to call for it.
const bool g_bGoals = bench::AddRatioGoal("BM_JugadorAmbito", "BM_PeerAmbito", 4.0);
} // namespace
