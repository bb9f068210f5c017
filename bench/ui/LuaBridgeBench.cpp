// A UI message offered to a running sequence's 50 handlers and asked of its 20 filters, beside the same
// message with no script manager.
#include "core/files/FileSystem.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/script/ScriptHost.h"
#include "core/strings/StrHandle.h"
#include "platform/Log.h"
#include "ui/framework/scripting/UI_LUAManager.h"
#include "ui/framework/service/UIMsg.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace
{
// Fills in the manager's hooks with the least that works: text is dropped and there is no parent
// control or screen, so no screen has to be built for the measurement.
class CBenchManager final : public CUI_LUAManager
{
public:
    explicit CBenchManager(CProc* pParent) : CUI_LUAManager(pParent) {}
    void ShowText(const StrHandle&, float) override {}
    CUIC* GetParentControl() override { return nullptr; }
    CUI* GetParentScreen() override { return nullptr; }
};

/// 50 handlers for button releases of controls 1000 to 1049 and 20 filters for controls 2000 to 2019: the
/// message offered (a release of control 7) matches none of them, so all stay.
constexpr const char* kScript = R"(
function inicia_secuencia()
    for i = 0, 49 do on_event("f", tipo_mensaje_game_buttton_release, 1000 + i) end
    for i = 0, 19 do add_filtro(tipo_mensaje_game_buttton_release, 2000 + i) end
end
function f() end
)";

// Builds what the manager needs before making it: the string table, the message and system
// registries, the process tree and the script host come first, then the script file and its search
// path, and last the sequence is started.
struct SBridgeWorld
{
    SBridgeWorld()
    {
        platform::LogSetSink([](std::string_view) {});
        StrHandleTableInit();
        CreateMsgRegistry();
        SystemRegistryInit();
        pTree = CProcTree::Init();
        CScriptHost::Create();
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / "corvessa-bench-luabridge";
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the script is completely
        // written before InitLua opens it. A file left by an earlier run is overwritten.
        std::ofstream(folder / "bench.lua") << kScript;
        AddSearchPath(folder.string());
        pManager = new CBenchManager(nullptr);
        pManager->InitLua("bench.lua");
        pManager->StartSequence();
    }
    CProcTree* pTree = nullptr;
    CBenchManager* pManager = nullptr;
};

// Built on the first call, which the benchmark makes before its loop, so the set-up is not timed;
// repeated runs share the one running sequence.
SBridgeWorld& BridgeWorld()
{
    static SBridgeWorld s_World;
    return s_World;
}

// Sender 7 lies outside both 1000 to 1049 and 2000 to 2019.
sUIMsg Release()
{
    sUIMsg msg;
    msg.uMsg = MSG_GAME_BUTTON_RELEASE;
    msg.uSender = 7;
    return msg;
}
} // namespace

void BM_MessageWithSequence(benchmark::State& state)
{
    CUI_LUAManager* pManager = BridgeWorld().pManager;
    const sUIMsg msg = Release();
    for (auto _ : state)
    {
        bool bBlocked = false;
        if (pManager->IsSequencing())
        {
            pManager->OnUIMessage(msg);
            bBlocked = pManager->IsUIMessageBlocked(msg);
        }
        benchmark::DoNotOptimize(bBlocked);
    }
    // Read after the loop: a handler or filter that had dropped out during the run would show here
    // as fewer than 50 or 20.
    state.counters["handlers"] = static_cast<double>(pManager->GetEventCount());
    state.counters["filters"] = static_cast<double>(pManager->GetFilterCount());
}
BENCHMARK(BM_MessageWithSequence);

void BM_MessageWithoutManager(benchmark::State& state)
{
    CUI_LUAManager* pManager = nullptr;
    // Hides the null from the optimiser, which could otherwise drop the test and the whole branch
    // in the loop.
    benchmark::DoNotOptimize(pManager);
    const sUIMsg msg = Release();
    for (auto _ : state)
    {
        bool bBlocked = false;
        if (pManager != nullptr && pManager->IsSequencing())
        {
            pManager->OnUIMessage(msg);
            bBlocked = pManager->IsUIMessageBlocked(msg);
        }
        benchmark::DoNotOptimize(bBlocked);
        // With a null manager nothing else in the loop reads msg; this makes it count as used.
        benchmark::DoNotOptimize(msg);
    }
}
BENCHMARK(BM_MessageWithoutManager);
