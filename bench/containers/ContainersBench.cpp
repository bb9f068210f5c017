// The radix trie against std::unordered_map on the same keys: sequential identifiers and random keys.
#include "core/containers/IdTrie.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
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

/// Counts the bytes a map holds through its allocator: nodes and bucket array.
size_t g_uMapBytes = 0;

template <typename T> struct SCountingAllocator
{
    using value_type = T;
    SCountingAllocator() = default;
    template <typename U> SCountingAllocator(const SCountingAllocator<U>& /*other*/) {}
    T* allocate(size_t n)
    {
        g_uMapBytes += n * sizeof(T);
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, size_t n)
    {
        g_uMapBytes -= n * sizeof(T);
        std::allocator<T>().deallocate(p, n);
    }
    template <typename U> bool operator==(const SCountingAllocator<U>& /*other*/) const { return true; }
};

/// Bytes per key of a map holding the keys, as the allocator sees them (the heap's own headers come on top,
/// about 8 bytes per node).
double MapBytesPerKey(const std::vector<uint32_t>& keys)
{
    g_uMapBytes = 0;
    std::unordered_map<uint32_t, void*, std::hash<uint32_t>, std::equal_to<uint32_t>,
                       SCountingAllocator<std::pair<const uint32_t, void*>>>
        map;
    for (uint32_t key : keys)
    {
        map.emplace(key, ValueOf(key));
    }
    return static_cast<double>(g_uMapBytes) / static_cast<double>(keys.size());
}

/// Bytes per key of the trie's nodes in use.
double TrieBytesPerKey(const CIdTrie& trie, const CIdTrie::SPoolStats& before)
{
    const CIdTrie::SPoolStats after = CIdTrie::GetPoolStats();
    return static_cast<double>(after.m_uNodesInUse - before.m_uNodesInUse) * after.m_uNodeBytes /
           static_cast<double>(trie.GetCount());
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
    const CIdTrie::SPoolStats before = CIdTrie::GetPoolStats();
    for (uint32_t key : keys)
        trie.Insert(key, ValueOf(key), false);
    state.counters["bytes_per_key"] = TrieBytesPerKey(trie, before);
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
    state.counters["bytes_per_key"] = MapBytesPerKey(keys);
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

/// The trie at most as slow as the map, for finds and inserts, at every size and key kind.
const bool g_bGoals = bench::AddRatioGoals("TrieFind", "MapFind", {"Sequential", "Random"},
                                           {"1000", "10000", "100000", "1000000"}, 1.0) &&
                      bench::AddRatioGoals("TrieInsert", "MapInsert", {"Sequential", "Random"},
                                           {"1000", "10000", "100000", "1000000"}, 1.0);
} // namespace

BENCHMARK_CAPTURE(TrieInsert, Sequential, EKeys::Sequential)->Apply(Sizes);
BENCHMARK_CAPTURE(MapInsert, Sequential, EKeys::Sequential)->Apply(Sizes);
BENCHMARK_CAPTURE(TrieInsert, Random, EKeys::Random)->Apply(Sizes);
BENCHMARK_CAPTURE(MapInsert, Random, EKeys::Random)->Apply(Sizes);
BENCHMARK_CAPTURE(TrieFind, Sequential, EKeys::Sequential)->Apply(Sizes);
BENCHMARK_CAPTURE(MapFind, Sequential, EKeys::Sequential)->Apply(Sizes);
BENCHMARK_CAPTURE(TrieFind, Random, EKeys::Random)->Apply(Sizes);
BENCHMARK_CAPTURE(MapFind, Random, EKeys::Random)->Apply(Sizes);
