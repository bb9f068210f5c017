// String-handle interning and lookup beside std::unordered_map on the same keys.
#include "core/strings/StrHandle.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// Every key ends in its index, so no two are equal in either kind. Sequential keys are KEY_0,
// KEY_1 and so on, sharing a long prefix; the others put the generator's number between the K and
// the index. The seed is fixed, so each run gets the same keys.
std::vector<std::string> MakeKeys(size_t count, bool sequential)
{
    std::vector<std::string> keys;
    keys.reserve(count);
    uint32_t state = 12345;
    for (size_t i = 0; i < count; ++i)
    {
        // The multiplication wraps at 32 bits, which is well defined for an unsigned type.
        state = state * 1664525u + 1013904223u;
        std::string key = sequential ? "KEY_" : "K";
        if (!sequential)
            key += std::to_string(state) + '_';
        key += std::to_string(i);
        keys.push_back(std::move(key));
    }
    return keys;
}

// Table set-up and shutdown are inside the timed loop, as the map's construction and destruction
// are in BM_UnorderedMapCreate, so both sides pay for a whole life of the container.
void BM_StrHandleCreate(benchmark::State& state, bool sequential)
{
    const auto keys = MakeKeys(static_cast<size_t>(state.range(0)), sequential);
    for (auto _ : state)
    {
        StrHandleTableInit();
        for (const auto& key : keys)
            benchmark::DoNotOptimize(StrHandleCreateFromString(key));
        StrHandleTableShutdown();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
}

void BM_UnorderedMapCreate(benchmark::State& state, bool sequential)
{
    const auto keys = MakeKeys(static_cast<size_t>(state.range(0)), sequential);
    for (auto _ : state)
    {
        std::unordered_map<std::string, uint32_t> map;
        // The keys are distinct, so each try_emplace inserts and the values run from 1 to the key
        // count.
        uint32_t next = 1;
        for (const auto& key : keys)
            benchmark::DoNotOptimize(map.try_emplace(key, next++).first->second);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
}

// Lookup: an existing text interned again (what a parser does for repeated keys) and a text read back by id.
void BM_StrHandleLookup(benchmark::State& state, bool sequential)
{
    const auto keys = MakeKeys(static_cast<size_t>(state.range(0)), sequential);
    // Set up once, outside the timed loop: the loop then meets only texts that are already
    // interned.
    StrHandleTableInit();
    std::vector<StrHandleId> ids;
    // Filled in key order, so ids[i] is the handle of keys[i]; the loop relies on this pairing.
    for (const auto& key : keys)
        ids.push_back(StrHandleCreateFromString(key));
    for (auto _ : state)
    {
        for (size_t i = 0; i < keys.size(); ++i)
        {
            const StrHandleId id = StrHandleCreateFromString(keys[i]);
            benchmark::DoNotOptimize(StrHandleGetText(ids[i]));
            // Pairs with the create above; the handles in ids stay held until the shutdown.
            StrHandleRelease(id);
        }
    }
    StrHandleTableShutdown();
    // One item is one key: interning, reading back and releasing together.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
}

// Two maps stand in for the handle table, one for each direction. byId points at the strings
// inside keys, so keys must outlive it and not be changed.
void BM_UnorderedMapLookup(benchmark::State& state, bool sequential)
{
    const auto keys = MakeKeys(static_cast<size_t>(state.range(0)), sequential);
    std::unordered_map<std::string, uint32_t> byText;
    std::unordered_map<uint32_t, const std::string*> byId;
    uint32_t next = 1;
    for (const auto& key : keys)
    {
        byText.emplace(key, next);
        // The increment comes after byText has used the number, so both maps agree: key i has
        // number i + 1, which the loop below looks up. Every search therefore hits, and its result
        // can be dereferenced unchecked.
        byId.emplace(next++, &key);
    }
    for (auto _ : state)
    {
        for (size_t i = 0; i < keys.size(); ++i)
        {
            benchmark::DoNotOptimize(byText.find(keys[i])->second);
            benchmark::DoNotOptimize(byId.find(static_cast<uint32_t>(i + 1))->second->c_str());
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * keys.size()));
}
/// Create and lookup at most 1.5 times the map's time, for both key kinds at every size.
const bool g_bGoals =
    bench::AddRatioGoals("BM_StrHandleCreate", "BM_UnorderedMapCreate", {"sequential", "random"},
                         {"1000", "10000", "100000", "1000000"}, 1.5) &&
    bench::AddRatioGoals("BM_StrHandleLookup", "BM_UnorderedMapLookup", {"sequential", "random"},
                         {"1000", "10000", "100000", "1000000"}, 1.5);
} // namespace

// The range gives 1000, 10000, 100000 and 1000000. These sizes and the capture names must match
// the strings in the goals above.
BENCHMARK_CAPTURE(BM_StrHandleCreate, sequential, true)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK_CAPTURE(BM_UnorderedMapCreate, sequential, true)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK_CAPTURE(BM_StrHandleCreate, random, false)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK_CAPTURE(BM_UnorderedMapCreate, random, false)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK_CAPTURE(BM_StrHandleLookup, sequential, true)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK_CAPTURE(BM_UnorderedMapLookup, sequential, true)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK_CAPTURE(BM_StrHandleLookup, random, false)->RangeMultiplier(10)->Range(1000, 1000000);
BENCHMARK_CAPTURE(BM_UnorderedMapLookup, random, false)->RangeMultiplier(10)->Range(1000, 1000000);
