// Control lookup by id among 200 controls beside a hash map, and opening a 300-control screen beside parsing
// its definition text.
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/runtime/FourCC.h"
#include "core/sb/SBNode.h"
#include "core/sb/SBParser.h"
#include "core/strings/StrHandle.h"
#include "platform/Log.h"
#include "ui/framework/UIFramework.h"
#include "ui/framework/ports/NullScene2D.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/UI.h"
#include "ui/framework/service/UIC.h"

#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace
{
// Four timings share one lazily built world of null scene, process tree and control service.
// Definitions writes a screen as text, Parse turns it into a node tree, and SetInterfaceDefs hands
// that tree over before CreateInterface is asked for screen S. A benchmark that opens a screen
// first installs its own definitions and afterwards removes what it opened, because the next one
// uses the same service, tree and scene. The texture class answers any name without an image file.
class CAnyTexture final : public IUITextureSource
{
public:
    bool GetSize(const StrHandle&, int32_t& iWidth, int32_t& iHeight) override
    {
        iWidth = 256;
        iHeight = 256;
        return true;
    }
    uint32_t GetTexel(const StrHandle&, int32_t, int32_t) override { return 0; }
};

/// The id of control i: 'C' and three digits.
uint32_t ControlId(uint32_t i)
{
    // Adding 1000 and dropping the first digit pads with zeros: 7 becomes 1007, then 007, giving
    // C007. Ids are unique only for i below 1000, since 1000 gives C000 again.
    const std::string code = "C" + std::to_string(1000 + i).substr(1);
    return FourCC({code[0], code[1], code[2], code[3], 0});
}

/// A screen named "S" with n controls, pictures and texts in turn.
std::string Definitions(uint32_t n)
{
    std::string text = R"([ .NAME "S" .PROC "UI_GENERICO" .PARAMS [ .CONTROLES [)";
    for (uint32_t i = 0; i < n; ++i)
    {
        const std::string id = std::to_string(ControlId(i));
        if (i % 2 == 0)
            text += "[ .TIPO \"UIC_BITMAP\" .ID " + id + " .PARAMS [ .FILE \"pic.png\" .X " +
                    std::to_string(i) + " .SX 32 .SY 32 .ALPHA TRUE ] ]\n";
        else
            text += "[ .TIPO \"UIC_TEXT\" .ID " + id + " .PARAMS [ .TEXT \"Option " + std::to_string(i) +
                    "\" .X 10 .Y " + std::to_string(i) + " ] ]\n";
    }
    return text + "] ] ]";
}

struct SWorld
{
    SWorld()
    {
        platform::LogSetSink([](std::string_view) {});
        StrHandleTableInit();
        CreateMsgRegistry();
        SystemRegistryInit();
        pTree = CProcTree::Init();
        // The scene is given the addresses of two members, so this object must stay where it was
        // built for as long as the scene is used.
        pScene = new CNullScene2D(&textures, &fonts, [] { return 0; });
        SUIPorts ports;
        ports.pScene = pScene;
        SetUIPorts(ports);
        RegisterUIFrameworkCreators();
        pService = CreateControlInterfaces(nullptr);
    }
    CAnyTexture textures;
    CFixedFontSource fonts;
    CNullScene2D* pScene = nullptr;
    CProcTree* pTree = nullptr;
    CControlInterfaces* pService = nullptr;
};

SWorld& World()
{
    // The benchmark library may call a benchmark function several times, so a static keeps the
    // registries and creators from being set up again.
    static SWorld s_World;
    return s_World;
}

CSBNode Parse(const std::string& text)
{
    CSBNode root;
    CSBParser parser;
    parser.Parse(root, text.data(), text.size(), nullptr);
    return root;
}

/// Ids looked up in a fixed scattered order.
std::vector<uint32_t> LookupOrder(uint32_t n)
{
    std::vector<uint32_t> ids;
    // Since 7919 shares no factor with 200, the first 200 entries visit each of 200 controls once:
    // 0, 119, 38 and so on. The length of 1024 matches the 1023 mask in the callers' loops.
    for (uint32_t i = 0; i < 1024; ++i)
        ids.push_back(ControlId((i * 7919u) % n));
    return ids;
}

void BM_GetControl(benchmark::State& state)
{
    SWorld& world = World();
    SetInterfaceDefs(Parse(Definitions(200)));
    const uint32_t uId = world.pService->CreateInterface(StrHandle("S"), nullptr, nullptr);
    const CUI* pUI = world.pService->FindInterface(uId);
    const std::vector<uint32_t> ids = LookupOrder(200);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(pUI->GetControl(ids[i++ & 1023]));
    }
    world.pService->DestroyInterface(uId);
    world.pTree->UpdateAll();
    world.pScene->ForgetReleased();
}
BENCHMARK(BM_GetControl);

void BM_UnorderedMapLookup(benchmark::State& state)
{
    // The stored pointer is a dummy. Keys and lookup order match BM_GetControl, so the two timings
    // can be compared directly.
    std::unordered_map<uint32_t, void*> map;
    for (uint32_t i = 0; i < 200; ++i)
        map[ControlId(i)] = &map;
    const std::vector<uint32_t> ids = LookupOrder(200);
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(map.find(ids[i++ & 1023]));
    }
}
BENCHMARK(BM_UnorderedMapLookup);

void BM_OpenScreen300(benchmark::State& state)
{
    SWorld& world = World();
    SetInterfaceDefs(Parse(Definitions(300)));
    const StrHandle hName("S");
    for (auto _ : state)
    {
        const uint32_t uId = world.pService->CreateInterface(hName, nullptr, nullptr);
        // Only CreateInterface is timed. Closing the screen on each pass keeps opened screens from
        // piling up over the run.
        state.PauseTiming();
        world.pService->DestroyInterface(uId);
        world.pTree->UpdateAll();
        world.pScene->ForgetReleased();
        world.pScene->ClearLog();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenScreen300)->Unit(benchmark::kMicrosecond);

void BM_ParseScreen300(benchmark::State& state)
{
    World();
    const std::string text = Definitions(300);
    for (auto _ : state)
    {
        CSBNode root = Parse(text);
        // Using the count keeps the parse from being optimised away; freeing the tree still falls
        // inside the timed loop.
        benchmark::DoNotOptimize(root.GetCount());
    }
}
BENCHMARK(BM_ParseScreen300)->Unit(benchmark::kMicrosecond);
} // namespace
