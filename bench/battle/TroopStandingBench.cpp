// A full battle standing still: 2 sides x 20 battalions x 200 soldiers, one logic step of the process tree
// (each battalion's centre, engine step and banner; each soldier's engine step, standing state, ground height
// and model push), beside a plain struct-of-arrays loop doing the same arithmetic on the same numbers. And
// one battalion's 200 soldiers given the nearest free slots of its formation by the troop AI, beside a plain
// nearest-free-slot loop over arrays.
#include "GoalReport.h"
#include "app/SubsystemServices.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/ai/TropaAI.h"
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
#include "graphics/scene/GrxScene.h"
#include "platform/d3d9/D3D9.h"
#include "render/Renderer.h"
#include "support/FakeBattleTroops.h"
#include "support/FakeEstadoJuego.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{
constexpr uint32_t kBatallonesPorBando = 20;
constexpr int32_t kVida = 20000; // 200 soldiers

class CSoldado final : public CUnidadBase
{
public:
    explicit CSoldado(CProc* pParent) : CUnidadBase(pParent)
    {
        m_svcDatosUnidad.m_ClaseTropa = kClaseInfanteria;
    }
};

struct SBattle
{
    std::filesystem::path folder = std::filesystem::temp_directory_path() / "corvessa_bench_troops";
    CProcTree* tree = nullptr;
    game::CGrxScene scene;
    CFakeEstadoJuego estado;
    game::CNavMap map;
    CFlatGround ground;
    CFakeModeloCombate modelo;
    svcGestorTropas* tropas = nullptr;
    svcGestorUnidades unidades;
    uint32_t soldiers = 0;

    SBattle()
    {
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "DefTropas.sb")
            << ".F [ .NAME \"F\" .DEFTROPAS \"T.sb\" .DEFUNIDADES \"U.sb\" ]\n";
        std::ofstream(folder / "T.sb") << ".INF [ .PROC \"TROPA_INFANTERIA\" .GENERADOR_FORMACIONES "
                                          "\"GF_TROPA_GENERICO\" .TIPO_UNIDADES \"FUS\" ]\n";
        std::ofstream(folder / "U.sb")
            << ".FUS [ .PROC \"UNIDAD_INFANTERIA\" .GRX \"Models/Unidades/Fusilero.V3D\" "
               ".ANM \"Models/Unidades/Fusilero.sb\" ]\n";
        StrHandleTableInit();
        CreateMsgRegistry();
        AddSearchPath(folder.string() + "/");
        // The sample rifleman under the null renderer: his animation set times the soldiers' rest.
        AddSearchPath(std::string(CORVESSA_SAMPLE_DATA) + "/");
        platform::d3d9::SelectBackend("null");
        SRendererRequest request;
        request.iWidth = 640;
        request.iHeight = 480;
        request.iBpp = 32;
        if (!InitRenderer(kRenderDeviceDirect3D9, nullptr, request))
            std::fprintf(stderr, "the null renderer cannot start: the soldiers have no animations\n");
        SystemRegistryInit();
        tree = CProcTree::Init();
        game::ResetKindCreators();
        game::RegisterBaseKinds();
        scene.Init();
        RegisterFormationCreators();
        CObjectFactory::RegisterCreator("TROPA_INFANTERIA", &CreateProcOf<CTropaBase>);
        CObjectFactory::RegisterCreator("UNIDAD_INFANTERIA", &CreateProcOf<CSoldado>);
        SetMotorCreator(kMotorKindUnidad, &CFakeMotorUnidad::Create);
        SetMotorCreator(kMotorKindTropa, &CFakeMotorTropa::Create);
        map.BuildRectangle(100000.0f, 100000.0f);
        estado.m_ClavesDef = {{1, "INF"}, {2, "F"}};
        estado.m_Jugadores[1] = SJugador{1, StrHandle("JUGADOR_LOCAL_HUMANO"), 0, 10};
        estado.m_Jugadores[2] = SJugador{2, StrHandle("JUGADOR_LOCAL_ORDENADOR"), 0, 11};
        estado.m_Bandos[10] = SBando{10, 0};
        estado.m_Bandos[11] = SBando{11, 1};
        auto* logic = new CProc(nullptr);
        tree->AddService<svcEstadoJuego>(&estado);
        tree->AddService(&map);
        tree->AddService<game::IGroundSource>(&ground);
        tree->AddService<svcModeloCombate>(&modelo);
        tropas = new svcGestorTropas;
        tree->AddService(tropas);
        tree->AddService(&unidades);
        tropas->Init(StrHandle("DefTropas.sb"));
        unidades.Init();
        RandomSetSeed(kRandomStartupSeed);
        for (uint32_t i = 0; i < 2 * kBatallonesPorBando; ++i)
        {
            SBatallon& b = estado.m_Batallones[i + 1];
            b.uIDBatallon = i + 1;
            b.TipoTropa = 1;
            b.uIdxIDDef = 1;
            b.uIdxIDDefPais = 2;
            b.uIDJugador = i < kBatallonesPorBando ? 1 : 2;
            b.Atributos.m_VidaTotal = b.Atributos.m_VidaActual = kVida;
            b.Atributos.m_SepNormal = {40.0f, 60.0f};
            const uint32_t id = tropas->CreateTropa(i + 1, {}, 0, logic, false);
            CTropaBase* tropa = tropas->FindTropa(id);
            const float x = 2000.0f + 2000.0f * static_cast<float>(i % kBatallonesPorBando);
            const float z = i < kBatallonesPorBando ? 20000.0f : 60000.0f;
            tropa->SetDestination(map.Locate({x, z}, 0xFFFFF), 0.0f, true);
            soldiers += static_cast<uint32_t>(tropa->m_svcDatosTropa.m_Unidades.size());
        }
    }
};

SBattle& Battle()
{
    static SBattle battle;
    return battle;
}

void BM_StandingStep_Tree(benchmark::State& state)
{
    SBattle& b = Battle();
    for (auto _ : state)
        b.tree->UpdateAll();
    state.counters["soldiers"] = static_cast<double>(b.soldiers);
}

/// The same step on plain arrays: centres, a step counter for the engine, the rest countdown with its
/// random re-draw, the ground height and the model's position and heading.
void BM_StandingStep_Plain(benchmark::State& state)
{
    SBattle& b = Battle();
    const size_t n = b.soldiers;
    const size_t porBatallon = n / (2 * kBatallonesPorBando);
    std::vector<float> x(n), z(n), ang(n), height(n), modelX(n), modelY(n), modelZ(n), modelYaw(n);
    std::vector<uint32_t> steps(n), count(n), wait(n, 40);
    std::vector<float> centreX(2 * kBatallonesPorBando), centreZ(2 * kBatallonesPorBando);
    size_t k = 0;
    for (uint32_t id = b.unidades.GetFirstUnidadId(); id != 0 && k < n;
         id = b.unidades.GetNextUnidadId(id), ++k)
    {
        const game::svcDatosUnidad& d = b.unidades.FindUnidad(id)->m_svcDatosUnidad;
        x[k] = d.m_Pos.pos.x;
        z[k] = d.m_Pos.pos.y;
        ang[k] = d.m_Ang;
    }
    const game::IGroundSource& ground = b.ground;
    for (auto _ : state)
    {
        for (size_t t = 0; t < centreX.size(); ++t)
        {
            float sx = 0.0f;
            float sz = 0.0f;
            for (size_t i = t * porBatallon; i < (t + 1) * porBatallon; ++i)
            {
                sx += x[i];
                sz += z[i];
            }
            centreX[t] = sx / static_cast<float>(porBatallon);
            centreZ[t] = sz / static_cast<float>(porBatallon);
        }
        for (size_t i = 0; i < n; ++i)
        {
            ++steps[i];
            if (++count[i] >= wait[i])
            {
                count[i] = 0;
                const float r = RandomFloat();
                wait[i] = static_cast<uint32_t>(RandomRange(4, 20)) * static_cast<uint32_t>(7.0f * r);
            }
            height[i] = ground.GetGroundHeightAt(x[i], z[i]);
            modelX[i] = x[i];
            modelY[i] = height[i];
            modelZ[i] = z[i];
            modelYaw[i] = ang[i];
        }
        benchmark::DoNotOptimize(modelYaw.data());
        benchmark::DoNotOptimize(centreX.data());
    }
}

/// The first battalion, its soldiers scattered over its formation in a fixed way, with a troop AI on its
/// record.
struct SSlots
{
    CTropaBase* tropa = nullptr;
    CTropaAI* ai = nullptr;

    SSlots()
    {
        SBattle& b = Battle();
        tropa = b.tropas->FindTropa(b.tropas->GetFirstTropaId());
        game::svcDatosTropa& datos = tropa->m_svcDatosTropa;
        datos.m_UnidadesVivas = static_cast<int32_t>(datos.m_Unidades.size());
        const std::vector<sFormUbic>& slots = datos.m_FormacionAct.m_Ubics;
        for (size_t i = 0; i < datos.m_Unidades.size(); ++i)
        {
            // Soldier i stands near slot (i * 37) mod n: far from his own.
            const sFormUbic& lejos = slots[(i * 37) % datos.m_Unidades.size()];
            b.unidades.FindUnidad(datos.m_Unidades[i])->m_svcDatosUnidad.m_Pos.pos = {lejos.m_Pos.x + 3.0f,
                                                                                      lejos.m_Pos.y - 5.0f};
        }
        ai = new CTropaAI(datos);
    }
};

SSlots& Slots()
{
    static SSlots slots;
    return slots;
}

void BM_AssignSlotsNearest_AI(benchmark::State& state)
{
    SSlots& s = Slots();
    for (auto _ : state)
        s.ai->AssignSlots(s.tropa->m_svcDatosTropa.m_FormacionAct, 2);
    state.counters["soldiers"] = static_cast<double>(s.tropa->m_svcDatosTropa.m_Unidades.size());
}

/// The same assignment on arrays: each soldier in order takes the nearest free slot, the first on ties.
void BM_AssignSlotsNearest_Plain(benchmark::State& state)
{
    SSlots& s = Slots();
    const game::svcDatosTropa& datos = s.tropa->m_svcDatosTropa;
    const size_t n = datos.m_Unidades.size();
    std::vector<float> x(n), z(n), slotX(n), slotZ(n);
    std::vector<int32_t> slot(n);
    std::vector<uint8_t> libre(n);
    for (size_t i = 0; i < n; ++i)
    {
        const game::svcDatosUnidad& d = Battle().unidades.FindUnidad(datos.m_Unidades[i])->m_svcDatosUnidad;
        x[i] = d.m_Pos.pos.x;
        z[i] = d.m_Pos.pos.y;
        slotX[i] = datos.m_FormacionAct.m_Ubics[i].m_Pos.x;
        slotZ[i] = datos.m_FormacionAct.m_Ubics[i].m_Pos.y;
    }
    for (auto _ : state)
    {
        std::fill(libre.begin(), libre.end(), uint8_t{1});
        for (size_t i = 0; i < n; ++i)
        {
            int32_t mejor = -1;
            float mejorD2 = 0.0f;
            for (size_t j = 0; j < n; ++j)
            {
                if (libre[j] == 0)
                    continue;
                const float dx = slotX[j] - x[i];
                const float dz = slotZ[j] - z[i];
                const float d2 = dx * dx + dz * dz;
                if (mejor < 0 || d2 < mejorD2)
                {
                    mejor = static_cast<int32_t>(j);
                    mejorD2 = d2;
                }
            }
            libre[static_cast<size_t>(mejor)] = 0;
            slot[i] = mejor;
        }
        benchmark::DoNotOptimize(slot.data());
    }
}

BENCHMARK(BM_StandingStep_Tree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StandingStep_Plain)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_AssignSlotsNearest_AI)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AssignSlotsNearest_Plain)->Unit(benchmark::kMicrosecond);

const bool g_bGoals = bench::AddRatioGoal("BM_StandingStep_Tree", "BM_StandingStep_Plain", 4.0) &&
                      bench::AddRatioGoal("BM_AssignSlotsNearest_AI", "BM_AssignSlotsNearest_Plain", 1.5);
} // namespace
