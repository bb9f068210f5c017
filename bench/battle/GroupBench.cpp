// Six groups of six battalions marching back and forth across an open field: every group engine's update of
// one logic step and one flush of the deferred orders, as a share of the 100 ms logic step. And the network
// command store reading a batch of 64 group orders, per command, beside keeping a copy of each command's
// bytes.
#include "GoalReport.h"
#include "battle/mode/players/NetCommandStore.h"
#include "battle/movement/engines/CMotorGrupo.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/formations/GestorFormaciones.h"
#include "battle/troops/manager/GestorTropas.h"
#include "battle/troops/manager/GestorUnidades.h"
#include "core/files/FileSystem.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/runtime/Random.h"
#include "core/strings/StrHandle.h"
#include "net/NetLockstep.h"
#include "support/FakeBattleTroops.h"
#include "support/FakeEstadoJuego.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace
{
// Group g and place i give battalion number g * kPorGrupo + i + 1, so the 36 battalions are
// numbered 1 to 36.
constexpr uint32_t kGrupos = 6;
constexpr uint32_t kPorGrupo = 6;
// In microseconds, as the time goal takes it; times 1e-6 it is the 0.1 s behind the share counter.
constexpr double kLogicStepMicroseconds = 100000.0;

// The soldier made for each .PROC "UNIDAD_INFANTERIA"; the constructor sets its class, so it is
// infantry from the moment the factory returns it.
class CSoldado final : public CUnidadBase
{
public:
    explicit CSoldado(CProc* pParent) : CUnidadBase(pParent)
    {
        m_svcDatosUnidad.m_ClaseTropa = kClaseInfanteria;
    }
};

// The whole world the groups march in. The process tree is handed the addresses of members such as
// estado, map and unidades, so the object must stay where it was built for as long as the tree is
// used.
struct SField
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "corvessa_bench_groups";
    CProcTree* tree = nullptr;
    CFakeEstadoJuego estado;
    game::CNavMap map;
    CFlatGround ground;
    CFakeModeloCombate modelo;
    svcGestorTropas* tropas = nullptr;
    svcGestorUnidades unidades;
    std::vector<std::unique_ptr<CMotorGrupo>> grupos;
    // Runs parallel to grupos. It holds the end each group was last sent to; the initial false
    // stands for the south end, so the first turn goes to z = 90000.
    std::vector<bool> northward;

    SField()
    {
        std::filesystem::create_directories(folder);
        // The definitions form a chain: this file names T.sb and U.sb, and the INF troop in T.sb
        // names the FUS unit in U.sb. Each stream is a temporary that closes at the end of its
        // statement, so the text is on disk before tropas->Init asks for it.
        std::ofstream(folder / "DefTropas.sb")
            << ".F [ .NAME \"F\" .DEFTROPAS \"T.sb\" .DEFUNIDADES \"U.sb\" ]\n";
        std::ofstream(folder / "T.sb") << ".INF [ .PROC \"TROPA_INFANTERIA\" .GENERADOR_FORMACIONES "
                                          "\"GF_TROPA_GENERICO\" .TIPO_UNIDADES \"FUS\" ]\n";
        std::ofstream(folder / "U.sb") << ".FUS [ .PROC \"UNIDAD_INFANTERIA\" ]\n";
        StrHandleTableInit();
        CreateMsgRegistry();
        AddSearchPath(folder.string() + "/");
        SystemRegistryInit();
        tree = CProcTree::Init();
        RegisterFormationCreators();
        // The names must match the .PROC strings written above, and must be registered before
        // CreateTropa builds a battalion from them.
        CObjectFactory::RegisterCreator("TROPA_INFANTERIA", &CreateProcOf<CTropaBase>);
        CObjectFactory::RegisterCreator("UNIDAD_INFANTERIA", &CreateProcOf<CSoldado>);
        // Battalions and soldiers move on fake engines, while the group engine driven by Step is
        // the real CMotorGrupo.
        SetMotorCreator(kMotorKindUnidad, &CFakeMotorUnidad::Create);
        SetMotorCreator(kMotorKindTropa, &CFakeMotorTropa::Create);
        map.BuildRectangle(100000.0f, 100000.0f);
        // The keys are what the battalions below carry: uIdxIDDef 1 leads to "INF" and
        // uIdxIDDefPais 2 to "F".
        estado.m_ClavesDef = {{1, "INF"}, {2, "F"}};
        estado.m_Jugadores[1] = MakeJugador(1, StrHandle("JUGADOR_LOCAL_HUMANO"), 0, 10);
        estado.m_Bandos[10] = MakeBando(10, 0);
        auto* logic = new CProc(nullptr);
        tree->AddService<svcEstadoJuego>(&estado);
        tree->AddService(&map);
        tree->AddService<game::IGroundSource>(&ground);
        tree->AddService<svcModeloCombate>(&modelo);
        tropas = new svcGestorTropas;
        tree->AddService(tropas);
        tree->AddService(&unidades);
        // Both managers are initialised only once the game state, map, ground and combat model are
        // services in the tree.
        tropas->Init(StrHandle("DefTropas.sb"));
        unidades.Init();
        // A fixed seed set before the first battalion is created keeps random draws the same from
        // run to run.
        RandomSetSeed(kRandomStartupSeed);
        for (uint32_t g = 0; g < kGrupos; ++g)
        {
            std::vector<uint32_t> ids;
            for (uint32_t i = 0; i < kPorGrupo; ++i)
            {
                // Starts at 1, never 0: group 1, place 2 gives 1 * 6 + 2 + 1 = 9.
                const uint32_t n = g * kPorGrupo + i + 1;
                SBatallon& b = estado.m_Batallones[n];
                b.uIDBatallon = n;
                b.TipoTropa = 1;
                b.uIdxIDDef = 1;
                b.uIdxIDDefPais = 2;
                b.uIDJugador = 1;
                b.Atributos.m_VidaTotal = b.Atributos.m_VidaActual = 600;
                b.Atributos.m_SepNormal = {40.0f, 60.0f};
                const uint32_t id = tropas->CreateTropa(n, {}, 0, logic, false);
                CTropaBase* tropa = tropas->FindTropa(id);
                // Three files 1200 apart in two ranks 1000 apart, with groups 14000 apart. Group
                // 1, place 4 stands at x = 10000 + 14000 + 1200 = 25200 and z = 11000.
                const float x =
                    10000.0f + 14000.0f * static_cast<float>(g) + 1200.0f * static_cast<float>(i % 3);
                const float z = 10000.0f + 1000.0f * static_cast<float>(i / 3);
                // Destination and position are the same point, so a battalion begins at rest in
                // its place and moves only on its group's orders.
                tropa->SetDestination(map.Locate({x, z}, 0xFFFFF), 0.0f, true);
                tropa->m_svcDatosTropa.m_Pos = map.Locate({x, z}, 0xFFFFF);
                tropa->m_svcDatosTropa.m_fVelNor = 10.0f;
                tropa->m_svcDatosTropa.m_fVelCor = 20.0f;
                ids.push_back(id);
            }
            auto grupo = std::make_unique<CMotorGrupo>();
            // The group takes the ids CreateTropa returned, so all six battalions must exist
            // first.
            grupo->Setup(ids, {}, tropas, &map, &modelo, false);
            grupos.push_back(std::move(grupo));
            northward.push_back(false);
        }
    }

    /// A finished group turns round and marches the length of the field again.
    void Step()
    {
        // A group gets either a new march or an update in a step, not both: one that has finished
        // is updated again from the next step on.
        for (uint32_t g = 0; g < kGrupos; ++g)
        {
            CMotorGrupo& grupo = *grupos[g];
            if (grupo.IsFinished())
            {
                northward[g] = !northward[g];
                // The middle file's x, 1200 beyond the group's first file: 39200 for group 2. The
                // group marches straight up and down its own strip, 80000 units each way.
                const float x = 11200.0f + 14000.0f * static_cast<float>(g);
                grupo.GoTo({{x, northward[g] ? 90000.0f : 10000.0f}, nullptr}, false, false, 0.0f);
            }
            else
                grupo.Update();
        }
        // Flushed once after the loop, so the orders deferred by all six groups go out together
        // and the flush is part of the measured step.
        CMotorGrupo::FlushDeferredOrders(*tropas);
    }
};

SField& Field()
{
    // Built on the first call and kept, so a later run of the benchmark carries on with the groups
    // wherever the last one left them.
    static SField field;
    return field;
}

// The share counter is the time divided by iterations times 0.1 s: a step of 500 microseconds
// shows as 0.005.
void BM_GroupStep(benchmark::State& state)
{
    SField& field = Field();
    for (auto _ : state)
        field.Step();
    // Seconds per step over the step's 0.1 s.
    state.counters["share"] =
        benchmark::Counter(kLogicStepMicroseconds * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["battalions"] = kGrupos * kPorGrupo;
}

/// 64 orders to six battalions each, as the host sends them.
SNetMessage MakeBatch()
{
    // The writer is shared static state: Begin opens it, and the batch must be set from its data
    // before End.
    NetWriter::Begin();
    // The command count leads the batch; BM_CopyBatch skips these four bytes.
    NetWriter::WriteU32(64);
    // Room for 20 words. The 18 below take 72 bytes, so an order grown past 20 words needs a
    // larger buffer.
    uint8_t order[80];
    for (uint32_t c = 0; c < 64; ++c)
    {
        uint32_t n = 0;
        // The six battalions are c to c + 5: command 10 orders 10 to 15.
        const uint32_t words[] = {1,     1,  6, 24, c, c + 1, c + 2, c + 3, c + 4,
                                  c + 5, 28, 0, 12, 0, 0,     0,     0,     0};
        for (uint32_t w : words)
            NetStoreU32(order + 4 * n++, w);
        // Two bytes, the length, then the block. As BM_CopyBatch walks it, the length sits at
        // offset 2 and the order's bytes start at offset 10.
        NetWriter::WriteU8(1);
        NetWriter::WriteU8(27);
        NetWriter::WriteU32(4 * n);
        NetWriter::WriteBlock(order, 4 * n);
    }
    SNetMessage batch;
    batch.Set(3, 0, NetWriter::GetData(), NetWriter::GetLength(), 0);
    NetWriter::End();
    return batch;
}

void BM_ReadBatch(benchmark::State& state)
{
    const SNetMessage batch = MakeBatch();
    CNetCommandStore store;
    GetNetLockstep().Reset();
    for (auto _ : state)
    {
        // Every pass pops as many commands as it stored, so the store starts the next pass without
        // a growing backlog.
        store.StoreBatch(batch);
        for (uint32_t c = 0; c < 64; ++c)
            store.PopCommand(1);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 64);
}

/// The least a store must do: walk the commands and keep a copy of each one's bytes.
void BM_CopyBatch(benchmark::State& state)
{
    const SNetMessage batch = MakeBatch();
    // The 64 slots are allocated once; only the commands' buffers are allocated inside the loop.
    std::vector<std::unique_ptr<uint8_t[]>> copies(64);
    for (auto _ : state)
    {
        const uint8_t* p = batch.m_pData + 4;
        for (uint32_t c = 0; c < 64; ++c)
        {
            // For these orders n is 72, so p moves on by 82 bytes to the next command.
            const uint32_t n = NetLoadU32(p + 2);
            copies[c].reset(new uint8_t[n]);
            std::memcpy(copies[c].get(), p + 10, n);
            p += 10 + n;
        }
        benchmark::DoNotOptimize(copies.data());
        // Freeing the copies is timed too, as the popping is in BM_ReadBatch.
        for (auto& copy : copies)
            copy.reset();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 64);
}

BENCHMARK(BM_GroupStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadBatch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyBatch)->Unit(benchmark::kMicrosecond);

// A hundredth of the logic step.
const bool g_bGoals = bench::AddTimeGoal("BM_GroupStep", 0.01 * kLogicStepMicroseconds) &&
                      bench::AddRatioGoal("BM_ReadBatch", "BM_CopyBatch", 10.0);
} // namespace
