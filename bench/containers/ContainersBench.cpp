// The radix trie against std::unordered_map on the same keys: sequential identifiers and random keys.
#include "core/containers/IdTrie.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace
{
enum class EKeys
{
    Sequential,
    Random
};

std::vector<uint32_t> MakeKeys(EKeys kind, size_t count)
{
    std::vector<uint32_t> keys(count);
    std::mt19937 gen(20240531);
    for (size_t i = 0; i < count; ++i)
        keys[i] = kind == EKeys::Sequential ? static_cast<uint32_t>(i + 1) : static_cast<uint32_t>(gen());
    return keys;
}

/// The same keys in another order, so that finds do not walk the insertion order.
std::vector<uint32_t> Shuffled(std::vector<uint32_t> keys)
{
    std::mt19937 gen(7);
    std::shuffle(keys.begin(), keys.end(), gen);
    return keys;
}

void* ValueOf(uint32_t key)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(key) + 1);
}

/// Keeps one trie active so that the shared pools, like in the running game, outlive each measured trie.
struct SPoolKeeper
{
    SPoolKeeper() { m_trie.Init(); }
    CIdTrie m_trie;
};

void TrieInsert(benchmark::State& state, EKeys kind)
{
    const std::vector<uint32_t> keys = MakeKeys(kind, static_cast<size_t>(state.range(0)));
    SPoolKeeper keeper;
    for (auto _ : state)
    {
        CIdTrie trie;
        trie.Init();
        for (uint32_t key : keys)
            trie.Insert(key, ValueOf(key), false);
        benchmark::DoNotOptimize(trie.GetCount());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void MapInsert(benchmark::State& state, EKeys kind)
{
    const std::vector<uint32_t> keys = MakeKeys(kind, static_cast<size_t>(state.range(0)));
    for (auto _ : state)
    {
        std::unordered_map<uint32_t, void*> map;
        for (uint32_t key : keys)
            map.emplace(key, ValueOf(key));
        benchmark::DoNotOptimize(map.size());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void TrieFind(benchmark::State& state, EKeys kind)
{
    const std::vector<uint32_t> keys = MakeKeys(kind, static_cast<size_t>(state.range(0)));
    const std::vector<uint32_t> probes = Shuffled(keys);
    CIdTrie trie;
    trie.Init();
    for (uint32_t key : keys)
        trie.Insert(key, ValueOf(key), false);
    for (auto _ : state)
        for (uint32_t key : probes)
            benchmark::DoNotOptimize(trie.Find(key));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void MapFind(benchmark::State& state, EKeys kind)
{
    const std::vector<uint32_t> keys = MakeKeys(kind, static_cast<size_t>(state.range(0)));
    const std::vector<uint32_t> probes = Shuffled(keys);
    std::unordered_map<uint32_t, void*> map;
    for (uint32_t key : keys)
        map.emplace(key, ValueOf(key));
    for (auto _ : state)
    {
        for (uint32_t key : probes)
        {
            auto it = map.find(key);
            benchmark::DoNotOptimize(it != map.end() ? it->second : nullptr);
        }
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);
}
} // namespace

BENCHMARK_CAPTURE(TrieInsert, Sequential, EKeys::Sequential)->Apply(Sizes);
BENCHMARK_CAPTURE(MapInsert, Sequential, EKeys::Sequential)->Apply(Sizes);
BENCHMARK_CAPTURE(TrieInsert, Random, EKeys::Random)->Apply(Sizes);
BENCHMARK_CAPTURE(MapInsert, Random, EKeys::Random)->Apply(Sizes);
BENCHMARK_CAPTURE(TrieFind, Sequential, EKeys::Sequential)->Apply(Sizes);
BENCHMARK_CAPTURE(MapFind, Sequential, EKeys::Sequential)->Apply(Sizes);
BENCHMARK_CAPTURE(TrieFind, Random, EKeys::Random)->Apply(Sizes);
BENCHMARK_CAPTURE(MapFind, Random, EKeys::Random)->Apply(Sizes);
