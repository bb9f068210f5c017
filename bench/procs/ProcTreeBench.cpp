// One logic step over a process tree of 10,000 procs, 1% killed and replaced per step, beside the same
// virtual calls over a plain vector.
#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"

#include "GoalReport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
constexpr int kGroups = 100;
constexpr int kPerGroup = 100; // 10,000 procs below 100 group procs
constexpr int kReplacedPerStep = kGroups * kPerGroup / 100;

uint64_t g_uWork = 0;

class CBenchProc final : public CProc
{
public:
    explicit CBenchProc(CProc* pParent) : CProc(pParent) {}
    void Update() override { g_uWork += 1; }
};

void BM_ProcTreeStep(benchmark::State& state)
{
    SystemRegistryInit();
    CProcTree* pTree = CProcTree::Init();
    std::vector<CProc*> groups;
    std::vector<CProc*> procs;
    for (int g = 0; g < kGroups; ++g)
    {
        groups.push_back(new CBenchProc(nullptr));
        for (int i = 0; i < kPerGroup; ++i)
            procs.push_back(new CBenchProc(groups.back()));
    }
    size_t uNext = 0;
    for (auto _ : state)
    {
        // Kill 1% spread over the tree; the walk frees them and new ones take their places.
        for (int k = 0; k < kReplacedPerStep; ++k)
        {
            const size_t slot = (uNext + static_cast<size_t>(k) * 97) % procs.size();
            procs[slot]->Kill();
            procs[slot] = nullptr;
        }
        pTree->UpdateAll();
        for (int k = 0; k < kReplacedPerStep; ++k)
        {
            const size_t slot = (uNext + static_cast<size_t>(k) * 97) % procs.size();
            procs[slot] = new CBenchProc(groups[slot / kPerGroup]);
        }
        uNext = (uNext + 1) % procs.size();
    }
    benchmark::DoNotOptimize(g_uWork);
    pTree->Shutdown();
    delete pTree;
    SystemRegistryShutdown();
    state.SetItemsProcessed(state.iterations() * kGroups * (kPerGroup + 1));
}

class IBenchUpdate
{
public:
    virtual ~IBenchUpdate() = default;
    virtual void Update() = 0;
};

// Two classes, so the calls stay virtual as the tree's are.
class CBenchItemA final : public IBenchUpdate
{
public:
    void Update() override { g_uWork += 1; }
};

class CBenchItemB final : public IBenchUpdate
{
public:
    void Update() override { g_uWork += 2; }
};

std::unique_ptr<IBenchUpdate> MakeItem(size_t i)
{
    if (i % 2 == 0)
        return std::make_unique<CBenchItemA>();
    return std::make_unique<CBenchItemB>();
}

void BM_VectorStep(benchmark::State& state)
{
    std::vector<std::unique_ptr<IBenchUpdate>> items;
    for (size_t i = 0; i < kGroups * (kPerGroup + 1); ++i)
        items.push_back(MakeItem(i));
    size_t uNext = 0;
    for (auto _ : state)
    {
        for (int k = 0; k < kReplacedPerStep; ++k)
        {
            const size_t slot = (uNext + static_cast<size_t>(k) * 97) % items.size();
            items[slot] = MakeItem(slot);
        }
        for (const auto& item : items)
            item->Update();
        uNext = (uNext + 1) % items.size();
    }
    benchmark::DoNotOptimize(g_uWork);
    state.SetItemsProcessed(state.iterations() * kGroups * (kPerGroup + 1));
}
// Tracked, not judged: the tree's walk follows linked nodes and their flags, the vector a plain array.
const bool g_bGoal = bench::AddRatioReport("BM_ProcTreeStep", "BM_VectorStep");
} // namespace

BENCHMARK(BM_ProcTreeStep);
BENCHMARK(BM_VectorStep);
