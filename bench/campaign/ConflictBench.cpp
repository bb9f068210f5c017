// The automatic land resolution of two sides of ten armies of ten battalions of 600 soldiers: the spread
// of about 6,000 losses beside a plain peer drawing the same numbers over a cumulative-weight array, and
// the whole resolution of such a conflict over a campaign state.
#include "campaign/conflicts/MundoConflictos.h"
#include "campaign/conflicts/RepartoBajas.h"
#include "campaign/defs/CampaignDefs.h"
#include "campaign/state/EstadoJuego.h"
#include "campaign/conflicts/EvaluadorConflictos.h"
#include "core/files/FileSystem.h"
#include "core/runtime/Random.h"
#include "support/FakeCombatModelTables.h"
#include "support/FakeDescTropaSource.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
// Sizes of one side: 10 armies of 10 battalions of 600 soldiers make 60,000 soldiers, so 6,000
// losses are a tenth of them. That many losses can wipe out at most ten battalions (6,000 / 600).
constexpr uint32_t kEjercitos = 10;
constexpr uint32_t kBatallones = 10;
constexpr uint32_t kSoldados = 600;
constexpr uint32_t kPerdidas = 6000;

// Builds the same side on every call, with no random draws, so both spread benchmarks start from
// equal groups. Army IDs run from 1 to 10 and battalion IDs from 1000 to 1099, so the two ranges
// don't overlap.
std::vector<TGrupoBajas> Lado()
{
    std::vector<TGrupoBajas> grupos;
    for (uint32_t e = 0; e < kEjercitos; ++e)
    {
        TGrupoBajas& grupo = grupos.emplace_back();
        grupo.uID = e + 1;
        // The weights cycle through 2.0, 2.2, 2.4, 2.6 and 2.8 twice, 24 in total, so the first
        // army's share of the losses starts at 2.0 / 24, about 0.083.
        grupo.fPeso = 2.0f * (1.0f + 0.1f * static_cast<float>(e % 5));
        for (uint32_t b = 0; b < kBatallones; ++b)
            grupo.unidades.push_back({1000 + e * kBatallones + b, kSoldados, 0.1f * static_cast<float>(b % 4)});
    }
    return grupos;
}

void BM_RepartoBajas(benchmark::State& state)
{
    const std::vector<TGrupoBajas> grupos = Lado();
    for (auto _ : state)
    {
        // Reseeding inside the loop gives each pass the same draws, so timings don't vary with the
        // luck of the spread.
        RandomSetSeed(17);
        TResultadoBajas r;
        RepartirBajasTerrestres(grupos, kPerdidas, r);
        benchmark::DoNotOptimize(r.mapDanados.size());
    }
}
BENCHMARK(BM_RepartoBajas);

/// The peer: the same weights and draws, one flat array of cumulative starts searched with upper_bound and
/// built anew after each battalion lost, the losses kept by index.
void BM_RepartoBajasPlano(benchmark::State& state)
{
    const std::vector<TGrupoBajas> grupos = Lado();
    for (auto _ : state)
    {
        RandomSetSeed(17);
        std::vector<uint32_t> perdidas(kEjercitos * kBatallones, 0);
        // Battalions still standing in each army; an army at zero drops out of the rebuild.
        std::vector<uint32_t> vivas(kEjercitos, kBatallones);
        std::vector<float> inicios;
        std::vector<uint32_t> indices;
        // Lays the standing battalions end to end in ascending order, each army taking its share
        // of the total weight and each battalion its share of the army's. inicios holds where each
        // stretch starts and indices, in step with it, the battalion it belongs to. Both are left
        // empty when nobody stands.
        auto reconstruir = [&]
        {
            inicios.clear();
            indices.clear();
            float fSuma = 0.0f;
            for (uint32_t e = 0; e < kEjercitos; ++e)
                if (vivas[e] > 0)
                    fSuma += grupos[e].fPeso;
            float fInicioGrupo = 0.0f;
            float pesos[kBatallones];
            for (uint32_t e = 0; e < kEjercitos; ++e)
            {
                if (vivas[e] == 0)
                    continue;
                const float fCuota = grupos[e].fPeso / fSuma;
                float fSumaB = 0.0f;
                for (uint32_t b = 0; b < kBatallones; ++b)
                {
                    const uint32_t i = e * kBatallones + b;
                    // A lost battalion gets -1 and uses up no random number; a standing one draws
                    // a new weight at each rebuild. Skipping the draw matters, as an extra one
                    // would shift all later numbers.
                    pesos[b] = perdidas[i] < kSoldados ? 1.0f + 2.0f * RandomFloat() + grupos[e].unidades[b].fPesoFijo
                                                       : -1.0f;
                    if (pesos[b] > 0.0f)
                        fSumaB += pesos[b];
                }
                float fInicio = 0.0f;
                for (uint32_t b = 0; b < kBatallones; ++b)
                    if (pesos[b] > 0.0f)
                    {
                        inicios.push_back(fInicioGrupo + fCuota * fInicio);
                        indices.push_back(e * kBatallones + b);
                        fInicio += pesos[b] / fSumaB;
                    }
                fInicioGrupo += fCuota;
            }
        };
        reconstruir();
        for (uint32_t n = 0; n < kPerdidas && !inicios.empty(); ++n)
        {
            // upper_bound finds the first start beyond the draw, so the battalion hit is the one
            // just before it: with starts 0, 0.4 and 0.7, a draw of 0.5 stops at 0.7 and picks
            // index 1. The check against begin keeps the index from going below zero.
            const auto it = std::upper_bound(inicios.begin(), inicios.end(), RandomFloat());
            const uint32_t i = indices[it == inicios.begin() ? 0 : static_cast<size_t>(it - inicios.begin() - 1)];
            if (++perdidas[i] == kSoldados)
            {
                // Integer division recovers the army: battalion 37 belongs to army 3. The count
                // must drop before the rebuild, otherwise a wiped-out army would still take its
                // share and leave a gap in the line.
                --vivas[i / kBatallones];
                reconstruir();
            }
        }
        benchmark::DoNotOptimize(perdidas.data());
    }
}
BENCHMARK(BM_RepartoBajasPlano);

/// Applies nothing: the bench measures the resolution, not the world's answers.
class CMundoQuieto final : public IMundoConflictos
{
public:
    bool HayFuerzas(uint32_t) const override { return false; }
    void OrdenarAgrupaciones(uint32_t, const CIdSet& grupos, std::vector<uint32_t>& out) const override
    {
        // Keeps the order in which the set yields the groups.
        out.assign(grupos.begin(), grupos.end());
    }
    bool AceptaRetirada(uint32_t, uint32_t, uint32_t, uint32_t) const override { return true; }
    bool AcogerRetirada(uint32_t, uint32_t, uint32_t, uint32_t) override { return true; }
    void DevolverAgrupacion(uint32_t, uint32_t, uint32_t) override {}
    void GetProvinciasAdyacentes(uint32_t, std::vector<uint32_t>& out) const override { out.clear(); }
    void ConquistarProvincia(uint32_t, uint32_t) override {}
    uint32_t GetAsediador(uint32_t) const override { return 0; }
    void LevantarAsedio(uint32_t) override {}
    // Both outputs are zeroed so that the caller reads no captives instead of whatever they held
    // before.
    void CapturarEjercito(uint32_t, uint32_t, uint32_t& p, uint32_t& s) override { p = s = 0; }
    uint32_t CapturarBarcos(uint32_t, const CIdSet&) override { return 0; }
    void AjusticiarPrisioneros(uint32_t, uint32_t, uint32_t) override {}
    uint32_t DesterrarPrisioneros(uint32_t, uint32_t, uint32_t) override { return 0; }
    void ContarBatalla(uint32_t, uint32_t) override {}
    bool EsOrdenador(uint32_t) const override { return true; }
    bool IsEliminado(uint32_t) const override { return false; }
};

// Holds a campaign state with two sides of armies in one province, the conflict between them and
// the evaluator that resolves it. The evaluator keeps pointers to the state, model and world held
// here, so the object must stay at its address once built.
struct SResolucion
{
    SResolucion()
    {
        // The string table comes first because the lines below make string handles.
        StrHandleTableInit();
        AddSearchPath(CORVESSA_SAMPLE_DATA);
        bOk = defs.LoadSvcDefs(StrHandle("campaign/definitions.dat"));
        CEstadoJuego::SServicios s;
        s.mapa = {&defs.GetIdxDefsConverter(), &defs.GetDefPaises(),    &defs.GetDefProvincias(),
                  &defs.GetDefCapitales(),     &defs.GetDefPuertos(),   &defs.GetDefConstrucciones()};
        s.pDefJugadores = &defs.GetDefJugadores();
        s.pDefTropas = &defs.GetDefTropas();
        s.pDescTropas = &descs;
        pEstado = std::make_unique<CEstadoJuego>(s);
        // The map's provinces and countries are created from the definitions before the players
        // and battalions are added.
        for (const auto& pDef : defs.GetDefProvincias().GetDefs())
            pEstado->GetDatosMapa().CreateProvincia(pDef->uIdxIDThis);
        for (const auto& pDef : defs.GetDefPaises().GetDefs())
            pEstado->GetDatosMapa().CreatePais(pDef->uIdxIDThis);
        const auto& conv = defs.GetIdxDefsConverter();
        const uint32_t uRusia = pEstado->AddJugador(conv.GetIdxFromID(StrHandle("JUG_RUSIA"), DEFCTX_JUGADORES),
                                                    StrHandle("JUGADOR_LOCAL_ORDENADOR"));
        const uint32_t uAustria = pEstado->AddJugador(
            conv.GetIdxFromID(StrHandle("JUG_AUSTRIA"), DEFCTX_JUGADORES), StrHandle("JUGADOR_LOCAL_ORDENADOR"));
        const uint32_t uProvincia = StrHandle("PROV_BOHEMIA").Id();
        // Russia attacks and Austria defends. The player sets are filled here, the army sets in
        // the loop below as each army is raised.
        conflicto = TInfoConflicto(TInfoConflicto::kTierra, uProvincia, uRusia, uAustria);
        conflicto.setJugAtacantes = {uRusia};
        conflicto.setJugDefensores = {uAustria};
        // Both sides are raised by the same steps; the tuple carries the pointer to the conflict's
        // set that receives that side's armies.
        for (const auto& [uJugador, pszPais, pSet] :
             {std::tuple{uRusia, "RUSIA", &conflicto.setAgrupAtacantes},
              std::tuple{uAustria, "AUSTRIA", &conflicto.setAgrupDefensoras}})
        {
            const uint32_t uPais = conv.GetIdxFromID(StrHandle(pszPais), DEFCTX_PAISES);
            const uint32_t uInfanteria = defs.GetDefTropas().GetIdxDefPais(StrHandle("INFANTERIA"), uPais);
            const uint32_t uGeneral = defs.GetDefTropas().GetIdxDefPais(StrHandle("GENERAL"), uPais);
            for (uint32_t e = 0; e < kEjercitos; ++e)
            {
                // The general is raised first because the army is created around its ID. Each army
                // therefore has a general besides its ten infantry battalions, and only the
                // infantry are given the 600-shooter descriptor.
                const uint32_t uMando = pEstado->AddBatallonEnProvincia(uGeneral, uProvincia, uJugador);
                const uint32_t uEjercito = pEstado->AddEjercito(uJugador, StrHandle("E"), uMando, uProvincia);
                for (uint32_t b = 0; b < kBatallones; ++b)
                {
                    const uint32_t uID = pEstado->AddBatallonEnProvincia(uInfanteria, uProvincia, uJugador);
                    DescriptorTiradores(pEstado->GetBatallon(uID)->Atributos, kSoldados);
                    pEstado->AddBatallonAEjercito(uEjercito, uID, false);
                }
                pSet->Insert(uEjercito);
            }
        }
        modelo.FilasDeTiradores();
        CEvaluadorConflictos::SServicios servicios;
        servicios.pEstado = pEstado.get();
        servicios.pModelo = &modelo;
        servicios.pMundo = &mundo;
        pEvaluador = std::make_unique<CEvaluadorConflictos>(servicios);
    }

    bool bOk = false;
    // Members are destroyed in reverse order, so the evaluator goes before the state, world and
    // model it points to, and the state before the definitions and descriptors. Keep this order
    // when adding members.
    CCampaignDefs defs;
    CFakeDescTropaSource descs;
    CFakeCombatModelTables modelo;
    CMundoQuieto mundo;
    std::unique_ptr<CEstadoJuego> pEstado;
    std::unique_ptr<CEvaluadorConflictos> pEvaluador;
    TInfoConflicto conflicto;
};

// Builds the campaign on first use and keeps it for later calls, since the library may run a
// benchmark function several times. Runs that leave out the resolution benchmark never load it.
// Deletion is handed to the bench's tear-down.
SResolucion& Resolucion()
{
    static SResolucion* s_p = []
    {
        auto* p = new SResolucion();
        bench::TearDownAtEnd([p] { delete p; });
        return p;
    }();
    return *s_p;
}

/// Without a military service nothing is taken off the battalions, so every pass resolves the same forces.
void BM_ResolucionTerrestre(benchmark::State& state)
{
    SResolucion& r = Resolucion();
    // SkipWithError only marks the run as failed, so the return is needed to keep the loop from
    // running.
    if (!r.bOk)
    {
        state.SkipWithError("the sample campaign's definitions did not load");
        return;
    }
    for (auto _ : state)
    {
        RandomSetSeed(17);
        // The conflict is pushed on each pass so that ProcesarConflictos has one to resolve.
        r.pEstado->PushConflicto(r.conflicto);
        benchmark::DoNotOptimize(r.pEvaluador->ProcesarConflictos());
    }
}
BENCHMARK(BM_ResolucionTerrestre)->Unit(benchmark::kMillisecond);

// The initialiser registers the goals before main runs. Because of the &&, the time goal is added
// only if the ratio goal returned true. The names must match the benchmark functions.
const bool kMetas = bench::AddRatioGoal("BM_RepartoBajas", "BM_RepartoBajasPlano", 2.0) &&
                    bench::AddTimeGoal("BM_ResolucionTerrestre", 20000.0);
} // namespace
