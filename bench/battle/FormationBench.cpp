// Laying a formation out beside the plain map queries it cannot do without: for each slot, one point-in-
// polygon test against the anchor's sector and one straight-line walk from the anchor to a target whose
// sector is known only when that test says it is the anchor's, called directly. On a map of 1,000 jittered
// sectors; a line of 200 soldiers in three ranks and a square of 100.
#include "BattleWriter.h"
#include "GoalReport.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/data/DatosBatalla.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/formations/Formacion.h"
#include "battle/troops/formations/GestorFormaciones.h"
#include "core/files/ByteStream.h"
#include "core/math/Polygon2D.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/runtime/Random.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace game;

namespace
{
/// 40 x 25 jittered cells of 30 units, with a wood every few cells: a formation spans several sectors.
SNavGridDesc MapGrid()
{
    SNavGridDesc grid;
    grid.columns = 40;
    grid.rows = 25;
    grid.cell = 30.0f;
    grid.jitter = 0.2f;
    grid.seed = 5;
    grid.cells.resize(size_t{grid.columns} * grid.rows);
    for (uint32_t i = 0; i < grid.cells.size(); ++i)
        grid.cells[i].terrain = i % 7 == 0 ? TT_BOSQUE : TT_ZONA_VERDE;
    return grid;
}

struct SFixture
{
    CNavMap map;
    svcDatosBatalla battle;
    svcDatosTropa troop;
    CProcTree* tree = nullptr;
    CGestorFormaciones* generator = nullptr;
    TPosMundo anchor;

    SFixture()
    {
        const std::vector<uint8_t> contents = WriteNavChunkContents(BuildNavGrid(MapGrid()), 160);
        auto* stream = new CByteStream(contents.data(), contents.size());
        map.BuildFromStream(stream, 160);
        stream->Release();
        SystemRegistryInit();
        tree = CProcTree::Init();
        // The services hang on the battalion's node, where the generator finds them.
        auto* battalion = new CProc(nullptr);
        tree->AddService(&map);
        tree->AddService(&battle);
        generator = new CGestorFormaciones(battalion);
        troop.m_CaosFormacionX = troop.m_CaosFormacionY = 0.3f;
        battle.m_CaosFormacionCuadroX = battle.m_CaosFormacionCuadroY = 0.3f;
        // Located once: on this map's single grid cell a search visits every sector.
        anchor.pos = {600.0f, 375.0f};
        anchor.sec = map.FindSectorAt(anchor.pos);
    }

    FormationLayoutParams Request(uint32_t kind, uint32_t soldiers, CFormacion& target)
    {
        FormationLayoutParams request;
        request.m_Tipo = kind;
        request.m_NumUnidades = soldiers;
        request.m_Pos = anchor.pos;
        request.m_PosSec = anchor.sec;
        request.m_pFormacion = &target;
        request.m_SeparacionX = 2.0f;
        request.m_SeparacionZ = 3.0f;
        request.m_Ang = 0.7f;
        request.m_pDatosTropa = &troop;
        return request;
    }
};

SFixture& Fixture()
{
    static SFixture fixture;
    return fixture;
}

void BuildFormation(benchmark::State& state, uint32_t kind, uint32_t soldiers)
{
    SFixture& f = Fixture();
    CFormacion formation;
    RandomSetSeed(kRandomStartupSeed);
    for (auto _ : state)
    {
        FormationLayoutParams request = f.Request(kind, soldiers, formation);
        f.generator->BuildFormation(request);
        benchmark::DoNotOptimize(formation.m_Ubics.data());
    }
}

/// The same slots' targets, each tested against the anchor's polygon and walked to from the anchor. The walk
/// knows the target's sector only when the polygon test found it in the anchor's, as the generator does.
void PlainQueries(benchmark::State& state, uint32_t kind, uint32_t soldiers)
{
    SFixture& f = Fixture();
    CFormacion formation;
    FormationLayoutParams request = f.Request(kind, soldiers, formation);
    f.generator->BuildFormation(request);
    const TPosMundo anchor{request.m_Pos, request.m_PosSec};
    std::vector<TVector2> targets;
    for (const sFormUbic& slot : formation.m_Ubics)
        targets.push_back(slot.m_PosIdeal + slot.m_Offset);
    for (auto _ : state)
        for (const TVector2& point : targets)
        {
            const bool inside = PointInPolygon(anchor.sec->points, point);
            const TPosMundo target{point, inside ? anchor.sec : nullptr};
            benchmark::DoNotOptimize(f.map.IsLineWalkable(anchor, target, f.troop.m_uFlagsTipoTerreno));
        }
}

void BM_BuildFormation_Line(benchmark::State& state)
{
    BuildFormation(state, kFormacionLinea3, 200);
}
void BM_BuildFormation_Square(benchmark::State& state)
{
    BuildFormation(state, kFormacionCuadro, 100);
}
void BM_PlainQueries_Line(benchmark::State& state)
{
    PlainQueries(state, kFormacionLinea3, 200);
}
void BM_PlainQueries_Square(benchmark::State& state)
{
    PlainQueries(state, kFormacionCuadro, 100);
}
BENCHMARK(BM_BuildFormation_Line)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainQueries_Line)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildFormation_Square)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainQueries_Square)->Unit(benchmark::kMicrosecond);

// The square's ratio is tracked, not judged: its slots are placed side by side, each with its own queries.
const bool g_bGoals = bench::AddRatioGoal("BM_BuildFormation_Line", "BM_PlainQueries_Line", 1.3) &&
                      bench::AddRatioReport("BM_BuildFormation_Square", "BM_PlainQueries_Square");
} // namespace
