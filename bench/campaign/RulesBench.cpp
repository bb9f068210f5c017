// The rule evaluator's lookups of technology and building rules by key (each present key and as many
// absent ones, first match in load order) beside a hash map from key to the same records, and beside
// indexing a plain array of them.
#include "campaign/rules/EvaluadorReglas.h"
#include "core/files/FileSystem.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace
{
/// The sample's two rule lists loaded once, with the keys to look up.
struct SRules
{
    SRules()
    {
        StrHandleTableInit();
        AddSearchPath(CORVESSA_SAMPLE_DATA);
        pEvaluador = new CEvaluadorReglas(CEvaluadorReglas::SServicios());
        pEvaluador->LoadReglasTecnologias(StrHandle("Game/GameModes/Gestion/Reglas/DefReglasTecnologias.sb"));
        pEvaluador->LoadReglasConstrucciones(
            StrHandle("Game/GameModes/Gestion/Reglas/DefReglasEdificios.sb"));
        for (const auto& pRegla : pEvaluador->GetReglasTecnologias())
            tecnologias.push_back(pRegla->hIdxDefRegla);
        for (const auto& pRegla : pEvaluador->GetReglasConstrucciones())
            construcciones.push_back(pRegla->hIdxDefRegla);
        for (size_t i = 0; i < tecnologias.size(); ++i)
            ausentes.emplace_back(("AUSENTE_" + std::to_string(i)).c_str());
        for (size_t i = 0; i < tecnologias.size(); ++i)
            mapaTecnologias.emplace(tecnologias[i].Id(), pEvaluador->GetReglasTecnologias()[i].get());
        for (size_t i = 0; i < construcciones.size(); ++i)
            mapaConstrucciones.emplace(construcciones[i].Id(),
                                       pEvaluador->GetReglasConstrucciones()[i].get());
    }

    CEvaluadorReglas* pEvaluador = nullptr; // kept for the program's life
    std::vector<StrHandle> tecnologias;
    std::vector<StrHandle> construcciones;
    std::vector<StrHandle> ausentes;
    std::unordered_map<StrHandleId, const TReglaTecnologia*> mapaTecnologias;
    std::unordered_map<StrHandleId, const TReglaConstruccion*> mapaConstrucciones;
};

const SRules& Rules()
{
    static const SRules s_rules;
    return s_rules;
}

void BM_RulesLookup(benchmark::State& state)
{
    const SRules& rules = Rules();
    const CEvaluadorReglas& evaluador = *rules.pEvaluador;
    for (auto _ : state)
    {
        for (const StrHandle& hClave : rules.tecnologias)
            benchmark::DoNotOptimize(evaluador.GetReglaTecnologia(hClave));
        for (const StrHandle& hClave : rules.construcciones)
            benchmark::DoNotOptimize(evaluador.GetReglaConstruccion(hClave));
        for (const StrHandle& hClave : rules.ausentes)
        {
            benchmark::DoNotOptimize(evaluador.GetReglaTecnologia(hClave));
            benchmark::DoNotOptimize(evaluador.GetReglaConstruccion(hClave));
        }
    }
}
BENCHMARK(BM_RulesLookup);

template <class T>
const T* Find(const std::unordered_map<StrHandleId, const T*>& mapa, const StrHandle& hClave)
{
    const auto found = mapa.find(hClave.Id());
    return found != mapa.end() ? found->second : nullptr;
}

void BM_HashMapLookup(benchmark::State& state)
{
    const SRules& rules = Rules();
    for (auto _ : state)
    {
        for (const StrHandle& hClave : rules.tecnologias)
            benchmark::DoNotOptimize(Find(rules.mapaTecnologias, hClave));
        for (const StrHandle& hClave : rules.construcciones)
            benchmark::DoNotOptimize(Find(rules.mapaConstrucciones, hClave));
        for (const StrHandle& hClave : rules.ausentes)
        {
            benchmark::DoNotOptimize(Find(rules.mapaTecnologias, hClave));
            benchmark::DoNotOptimize(Find(rules.mapaConstrucciones, hClave));
        }
    }
}
BENCHMARK(BM_HashMapLookup);

/// The floor: as many reads of a plain array by position, with a bounds check standing in for "absent".
void BM_ArrayIndex(benchmark::State& state)
{
    const SRules& rules = Rules();
    const auto& tecnologias = rules.pEvaluador->GetReglasTecnologias();
    const auto& construcciones = rules.pEvaluador->GetReglasConstrucciones();
    const size_t uAusentes = rules.ausentes.size();
    for (auto _ : state)
    {
        for (size_t i = 0; i < tecnologias.size(); ++i)
            benchmark::DoNotOptimize(tecnologias[i].get());
        for (size_t i = 0; i < construcciones.size(); ++i)
            benchmark::DoNotOptimize(construcciones[i].get());
        for (size_t i = 0; i < uAusentes; ++i)
        {
            const size_t uFuera = tecnologias.size() + construcciones.size() + i;
            benchmark::DoNotOptimize(uFuera < tecnologias.size() ? tecnologias[uFuera].get() : nullptr);
            benchmark::DoNotOptimize(uFuera < construcciones.size() ? construcciones[uFuera].get() : nullptr);
        }
    }
}
BENCHMARK(BM_ArrayIndex);

const bool g_bGoals = bench::AddRatioGoal("BM_RulesLookup", "BM_HashMapLookup", 1.5) &&
                      bench::AddRatioReport("BM_RulesLookup", "BM_ArrayIndex");
} // namespace
