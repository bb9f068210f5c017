// A land battle without its mode for the benchmarks: the process tree with the troop and soldier managers, a
// flat map of one sector 100,000 units across, the sample rifleman's model under the null renderer, and
// 2 sides x 20 battalions x 200 soldiers placed in two rows of battalions (fewer and smaller on request).
#pragma once

#include "app/SubsystemServices.h"
#include "battle/movement/engines/CMotorUnidad.h"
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
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "graphics/scene/GrxScene.h"
#include "platform/d3d9/D3D9.h"
#include "render/Renderer.h"
#include "support/FakeBattleTroops.h"
#include "support/FakeEstadoJuego.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace bench
{
class CBenchSoldado final : public CUnidadBase
{
public:
    explicit CBenchSoldado(CProc* pParent) : CUnidadBase(pParent)
    {
        m_svcDatosUnidad.m_ClaseTropa = kClaseInfanteria;
    }
};

struct SBattalionBattle;

/// How the battle is set up.
struct SBattalionBattleOptions
{
    const char* folder = "corvessa_bench_troops"; ///< under the temporary folder
    bool realEngines = false; ///< the troop and soldier engines, else the fakes that place at once
    bool troopAI = false;     ///< each battalion with the plain troop AI
    float firstRowZ = 20000.0f;
    float secondRowZ = 60000.0f;
    bool rowsFaceEachOther = false;
    bool marchingFigures = false;   ///< walking and running speeds and the formation actions
    uint32_t batallones = 40;       ///< how many are made, at most 2 x porBando: the first porBando on side 0
    uint32_t porBando = 20;         ///< battalions a side, at most 45
    int32_t vida = 20000;           ///< a battalion's life, 100 a soldier
    float spacing = 2000.0f;        ///< between the centres of neighbouring battalions of a row
    bool secondSideAttacks = false; ///< the second side's player attacks, so the rows are enemies
    /// Called once the battle's services are in place and before any battalion is made; it answers the proc
    /// the battalions are made under (null: the helper's own).
    std::function<CProc*(SBattalionBattle&, CProc* logic)> beforeTroops;
};

/// A battalion stands in a formation only once it has one and each soldier has a slot in it, as deployment
/// gives them: a line, slots taken through the troop AI where there is one, else
/// in order. Placing then lays the line at the destination and puts every soldier in his slot.
inline void GiveLineFormation(CTropaBase& tropa, svcGestorUnidades& unidades, float rumbo)
{
    game::svcDatosTropa& datos = tropa.m_svcDatosTropa;
    datos.m_FormacionAct.m_Tipo = kFormacionLinea1;
    datos.m_FormacionAct.m_SeparacionX = datos.m_SepNormal.x;
    datos.m_FormacionAct.m_SeparacionZ = datos.m_SepNormal.y;
    if (datos.m_pTropaAI != nullptr)
    {
        datos.m_pTropaAI->ChangeFormation(kFormacionLinea1, rumbo, 0, false);
        return;
    }
    int32_t slot = 0;
    for (const uint32_t id : datos.m_Unidades)
        if (CUnidadBase* soldado = unidades.FindUnidad(id))
            soldado->m_svcDatosUnidad.m_RefUbicIndex = slot++;
}

struct SBattalionBattle
{
    static constexpr uint32_t kBatallonesPorBando = 20;
    static constexpr int32_t kVida = 20000; // 200 soldiers

    std::filesystem::path folder;
    CProcTree* tree = nullptr;
    game::CGrxScene scene;
    CFakeEstadoJuego estado;
    game::CNavMap map;
    CFlatGround ground;
    CFakeModeloCombate modelo;
    svcGestorTropas* tropas = nullptr;
    svcGestorUnidades unidades;
    std::vector<CTropaBase*> batallones;
    uint32_t soldiers = 0;

    explicit SBattalionBattle(const SBattalionBattleOptions& options)
        : folder(std::filesystem::temp_directory_path() / options.folder)
    {
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "DefTropas.sb")
            << ".F [ .NAME \"F\" .DEFTROPAS \"T.sb\" .DEFUNIDADES \"U.sb\" ]\n";
        std::ofstream(folder / "T.sb")
            << ".INF [ .PROC \"TROPA_INFANTERIA\" " << (options.troopAI ? ".AI \"AI_TROPA_INFANTERIA\" " : "")
            << ".GENERADOR_FORMACIONES \"GF_TROPA_GENERICO\" .TIPO_UNIDADES \"FUS\" ]\n";
        std::ofstream(folder / "U.sb")
            << ".FUS [ .PROC \"UNIDAD_INFANTERIA\" .GRX \"Models/Unidades/Fusilero.V3D\" "
               ".ANM \"Models/Unidades/Fusilero.sb\" ]\n";
        StrHandleTableInit();
        CreateMsgRegistry();
        AddSearchPath(folder.string() + "/");
        // The sample rifleman under the null renderer: his animation set times the soldiers' animations.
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
        CObjectFactory::RegisterCreator("UNIDAD_INFANTERIA", &CreateProcOf<CBenchSoldado>);
        if (options.troopAI)
            CObjectFactory::RegisterCreator("AI_TROPA_INFANTERIA", &CreateProcOf<CTropaAI>);
        if (options.realEngines)
            game::RegisterMotorCreators();
        else
        {
            SetMotorCreator(kMotorKindUnidad, &CFakeMotorUnidad::Create);
            SetMotorCreator(kMotorKindTropa, &CFakeMotorTropa::Create);
        }
        map.BuildRectangle(100000.0f, 100000.0f);
        estado.m_ClavesDef = {{1, "INF"}, {2, "F"}};
        estado.m_Jugadores[1] = MakeJugador(1, StrHandle("JUGADOR_LOCAL_HUMANO"), 0, 10);
        estado.m_Jugadores[2] = MakeJugador(2, StrHandle("JUGADOR_LOCAL_ORDENADOR"), 0, 11);
        estado.m_Bandos[10] = MakeBando(10, 0);
        estado.m_Bandos[11] = MakeBando(11, 1);
        auto* logic = new CProc(nullptr);
        if (options.secondSideAttacks)
            estado.m_JugadoresAtacantes.insert(2);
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
        CProc* parent = logic;
        if (options.beforeTroops)
            if (CProc* chosen = options.beforeTroops(*this, logic))
                parent = chosen;
        const uint32_t porBando = std::min(options.porBando, 45u);
        for (uint32_t i = 0; i < std::min(options.batallones, 2 * porBando); ++i)
        {
            SBatallon& b = estado.m_Batallones[i + 1];
            b.uIDBatallon = i + 1;
            b.TipoTropa = 1;
            b.uIdxIDDef = 1;
            b.uIdxIDDefPais = 2;
            b.uIDJugador = i < porBando ? 1 : 2;
            b.Atributos.m_VidaTotal = b.Atributos.m_VidaActual = options.vida;
            // The living soldiers the battalion starts with, as the campaign's record gives them.
            b.Atributos.m_uUnidades = static_cast<uint32_t>((options.vida + 99) / 100);
            b.Atributos.m_SepNormal = {40.0f, 60.0f};
            // A troop AI takes its messages under the battalion's name.
            if (options.troopAI)
                b.hNombreMsj = StrHandle(("Batallon" + std::to_string(i + 1)).c_str());
            if (options.marchingFigures)
            {
                b.Atributos.m_uFlagsAccionesDisponibles = 0x1F;
                b.Atributos.m_fVelNor = 12.0f;
                b.Atributos.m_fVelForColumna = 10.0f;
                b.Atributos.m_fVelForLinea = 8.0f;
                b.Atributos.m_fVelCor = 20.0f;
            }
            const uint32_t id = tropas->CreateTropa(i + 1, {}, 0, parent, false);
            CTropaBase* tropa = tropas->FindTropa(id);
            const bool primera = i < porBando;
            const float x = 2000.0f + options.spacing * static_cast<float>(i % porBando);
            const float z = primera ? options.firstRowZ : options.secondRowZ;
            const float rumbo = !primera && options.rowsFaceEachOther ? 3.1415927f : 0.0f;
            GiveLineFormation(*tropa, unidades, rumbo);
            tropa->SetDestination(map.Locate({x, z}, 0xFFFFF), rumbo, true);
            soldiers += static_cast<uint32_t>(tropa->m_svcDatosTropa.m_Unidades.size());
            batallones.push_back(tropa);
        }
    }
};

/// Frees the battle and the process-wide registries it set up, so that another can be made: every proc first
/// (their graphic objects with them), then the managers, the scene, the tree and the registries.
inline void TearDownBattalionBattle(SBattalionBattle& b)
{
    b.tree->KillAll();
    b.tropas->Shutdown();
    b.unidades.Shutdown();
    delete b.tropas;
    b.tropas = nullptr;
    b.batallones.clear();
    b.scene.Shutdown();
    game::ResetKindCreators();
    CObjectFactory::ClearCreators();
    SetMotorCreator(kMotorKindUnidad, nullptr);
    SetMotorCreator(kMotorKindTropa, nullptr);
    b.tree->Shutdown();
    delete b.tree;
    b.tree = nullptr;
    SystemRegistryShutdown();
    ShutdownRenderer();
    DestroyMsgRegistry();
    SBFileCacheClear();
    UnmountAll();
    StrHandleTableShutdown();
}

/// One step of a battle standing still on plain arrays, the reference of the battle steps: centres, a step
/// counter for the engine, the rest countdown with its random re-draw, the ground height and the model's
/// position and heading.
inline void StandingPlainLoop(benchmark::State& state, const SBattalionBattle& b)
{
    const size_t n = b.soldiers;
    const size_t porBatallon = n / (2 * SBattalionBattle::kBatallonesPorBando);
    std::vector<float> x(n), z(n), ang(n), height(n), modelX(n), modelY(n), modelZ(n), modelYaw(n);
    std::vector<uint32_t> steps(n), count(n), wait(n, 40);
    std::vector<float> centreX(2 * SBattalionBattle::kBatallonesPorBando);
    std::vector<float> centreZ(2 * SBattalionBattle::kBatallonesPorBando);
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
} // namespace bench
