// One group order's layout for 18 battalions with template kind 4 (build the template, assign the battalions,
// size and stack the rows, push overlaps apart) beside copying the same template rows into a vector: the
// layout may walk its hundreds of repeated rows at a few times the cost of copying them.
#include "GoalReport.h"
#include "battle/ai/groups/GroupLayout.h"
#include "battle/troops/formations/GestorFormaciones.h"
#include "support/FakeGroupTroops.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
/// 2 light and 8 line infantry, 2 hussars, 2 cuirassiers and 4 guns, of 60 soldiers in column.
const CFakeGroupTroops& Troops()
{
    static const CFakeGroupTroops troops = []
    {
        CFakeGroupTroops made;
        uint32_t id = 1;
        for (uint32_t i = 0; i < 2; ++i)
            made.Add(id++, 0, 2, 60);
        for (uint32_t i = 0; i < 8; ++i)
            made.Add(id++, 0, 1, 60);
        for (uint32_t i = 0; i < 2; ++i)
            made.Add(id++, 1, 128, 60);
        for (uint32_t i = 0; i < 2; ++i)
            made.Add(id++, 1, 1024, 60);
        for (uint32_t i = 0; i < 4; ++i)
            made.Add(id++, 2, 0x2000, 60, 1);
        return made;
    }();
    return troops;
}

void BM_GroupLayout_Kind4(benchmark::State& state)
{
    const CFakeGroupTroops& troops = Troops();
    CGroupLayout layout;
    const FormationLayoutParams params;
    // The group movement keeps its layout between orders.
    layout.Init(troops.Ids(), &troops, nullptr, nullptr);
    for (auto _ : state)
    {
        SGroupTemplate groupTemplate;
        BuildGroupTemplate(4, troops.Ids(), troops, groupTemplate);
        layout.BuildFromTemplate(groupTemplate, params);
        layout.Centre();
        layout.ResolveOverlaps();
        benchmark::DoNotOptimize(layout.GetWidth());
    }
    if (layout.GetAssignments().size() != troops.Ids().size())
        state.SkipWithError("not every battalion was placed");
}

void BM_CopyTemplateRows_Kind4(benchmark::State& state)
{
    const CFakeGroupTroops& troops = Troops();
    SGroupTemplate groupTemplate;
    BuildGroupTemplate(4, troops.Ids(), troops, groupTemplate);
    for (auto _ : state)
    {
        std::vector<SGroupTemplateRow> rows(groupTemplate.m_Rows);
        benchmark::DoNotOptimize(rows.data());
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK(BM_GroupLayout_Kind4)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyTemplateRows_Kind4)->Unit(benchmark::kMicrosecond);

const bool g_bGoals = bench::AddRatioGoal("BM_GroupLayout_Kind4", "BM_CopyTemplateRows_Kind4", 4.0);
