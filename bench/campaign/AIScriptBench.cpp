// The campaign AI's budget native called from a Lua loop, against the same loop calling a bare Lua C
// function that returns the same number: what the service's link, the argument reading and the president's
// budget add to a call.
#include "campaign/state/DatosIAGestion.h"
#include "campaign/state/EstadoJuegoService.h"
#include "campaign_ai/AIPresident.h"
#include "campaign_ai/script/CallbacksAIBase.h"
#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/sb/SBNode.h"
#include "core/script/ScriptHost.h"
#include "core/strings/StrHandle.h"

#include "BenchDataFolder.h"
#include "GoalReport.h"
#include "ScriptCallLoop.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <memory>
#include <string>

namespace
{
constexpr uint32_t kCallsPerRun = 100000;
constexpr uint32_t kBenchJugador = 7;

constexpr const char* kBenchScript = "function loop(n) local s = 0 for i = 1, n do s = s + "
                                     "get_presupuesto_riqueza(0, 1, false) end return s end\n"
                                     "function loop_bare(n) local s = 0 for i = 1, n do s = s + "
                                     "presupuesto_bare(0, 1, false) end return s end\n"
                                     "function generar_incidencias() end\n";

class CBenchEstado final : public svcEstadoJuego
{
public:
    const TBarco* GetBarco(uint32_t /*uShipId*/) const override { return nullptr; }
    CDatosIAGestion* GetDatosIAGestion() override { return &m_DatosIA; }
    CDatosIAGestion m_DatosIA;
};

/// The AI's data and script in a temporary data folder.
class CBenchData
{
public:
    CBenchData()
    {
        m_Folder.Write("Game/LuaScripts/IA_Gestion/mainAI.lua", kBenchScript);
        m_Folder.Write("pres.sb", ".PERFIL [ .PERFIL_PRIMARIO [ ] .PERFIL_SECUNDARIO [ ] ]");
        m_Folder.Write(
            "min.sb",
            ".CANTIDAD_MINIMA_INTERCAMBIABLE 0 .PRECIO_BASE_TRATADOS [ ] .PRECIO_MINIMO_TRATADOS [ ] "
            ".PRECIOS_ESPECIFICOS [ ] .PROBABILIDADES_RECHAZO [ ] .PRECIOS_RECURSOS [ ] .MEMORIA [ ] "
            ".DEFS_GENERALES [ ] .PESOS_CALCULO_COEFICIENTE [ ] .AIDEFS_REPORT_FILE \"min.sb\" "
            ".NUM_TURNOS_EVALUACION_VR 1 .PESOS_BENEFICIO_ACCION [ .PESOS_ESFUERZO_ACCION [ ] ]");
        m_Folder.Write("defs.sb",
                       ".DEFAULT [ .DEFS_PRESIDENTE \"pres.sb\" .DEFS_MINISTRO_ECONOMIA_INTERIOR \"min.sb\" "
                       ".DEFS_MINISTRO_DIPLOMATICO \"min.sb\" .DEFS_MINISTRO_TECNOLOGICO \"min.sb\" "
                       ".DEFS_MINISTRO_MILITAR \"min.sb\" ]");
    }

private:
    CBenchDataFolder m_Folder;
};

int PresupuestoBare(lua_State* state)
{
    lua_pushinteger(state, 0);
    return 1;
}

void Run(benchmark::State& state, const char* function)
{
    StrHandleTableInit();
    {
        CBenchData data;
        SystemRegistryInit();
        CProcTree* pTree = CProcTree::Init();
        auto* pRaiz = new CProc(nullptr);
        CBenchEstado estado;
        pTree->AddServiceTo<svcEstadoJuego>(pRaiz, &estado);
        CScriptHost::Create();
        {
            auto pServicio = std::make_unique<svcCallbacksAIBase>();
            pTree->AddServiceTo<svcCallbacksAIBase>(pRaiz, pServicio.get());
            auto pPresidente = std::make_unique<CAIGestion_President>();
            CSBNode defs;
            CScriptHost* host = CScriptHost::Get();
            lua_register(host->GetLuaState(), "presupuesto_bare", PresupuestoBare);
            if (!defs.LoadFile(StrHandle("defs.sb")))
                state.SkipWithError("the AI definitions did not load");
            else if (!pPresidente->Init(kBenchJugador, defs))
                state.SkipWithError("the AI president did not start");
            else if (!pServicio->Start() || !pServicio->BindPresident(pPresidente.get()))
                state.SkipWithError("the AI script service did not start");
            RunScriptCallLoop(state, *host, function, kCallsPerRun);
            pServicio->UnbindPresident();
            pPresidente.reset();
            pServicio.reset();
        }
        CScriptHost::Destroy();
        pTree->Shutdown();
        delete pTree;
        SystemRegistryShutdown();
    }
    StrHandleTableShutdown();
}

void BM_PresupuestoNative(benchmark::State& state)
{
    Run(state, "loop");
}

void BM_PresupuestoBare(benchmark::State& state)
{
    Run(state, "loop_bare");
}

const bool kGoal = bench::AddRatioGoal("BM_PresupuestoNative", "BM_PresupuestoBare", 4.0);
} // namespace

BENCHMARK(BM_PresupuestoNative)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PresupuestoBare)->Unit(benchmark::kMillisecond);
