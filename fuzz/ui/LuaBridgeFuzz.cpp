// Calls every script function of the interface's script bridge and of the video sequencer with argument
// lists made from the bytes (numbers including NaN, infinities and huge values, texts, booleans, tables,
// nil), then runs a few logic steps; nothing may crash and the script stack must stay balanced.
#include "app/plugins/Plugins.h"
#include "core/files/FileSystem.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/sb/SBNode.h"
#include "core/script/ScriptHost.h"
#include "core/strings/StrHandle.h"
#include "platform/Log.h"
#include "ui/framework/UIFramework.h"
#include "ui/framework/ports/NullScene2D.h"
#include "ui/framework/scripting/UIC_VideoSecuencia.h"

// Lua's own header declares plain C functions without a linkage guard, so without this block the
// calls would not link against a Lua library built as C.
extern "C"
{
#include <lua.h>
}

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

namespace
{
// A source without textures: every size query fails and leaves its output arguments untouched, and
// every texel is zero.
class CFuzzTextures final : public IUITextureSource
{
public:
    bool GetSize(const StrHandle&, int32_t&, int32_t&) override { return false; }
    uint32_t GetTexel(const StrHandle&, int32_t, int32_t) override { return 0; }
};

// Looked up as Lua globals by an input byte modulo the count, so adding, removing or reordering
// names changes which functions a saved input calls.
constexpr const char* kFunctions[] = {"max",
                                      "temporizador",
                                      "reproduce_camara",
                                      "reproduce_texto",
                                      "reproduce_locucion",
                                      "reproduce_musica",
                                      "fade_color",
                                      "finaliza_secuencia",
                                      "abrir_ventana_tutorial",
                                      "cerrar_ventana_tutorial",
                                      "nueva_marca_grafica",
                                      "elimina_marca_grafica",
                                      "elimina_todas_marcas",
                                      "on_event",
                                      "limpia_eventos",
                                      "add_filtro",
                                      "limpia_filtros",
                                      "filtrar_todos",
                                      "set_camera_target",
                                      "set_camera_zoom",
                                      "open_messagebox",
                                      "exit_to_main_menu",
                                      "exit_to_tutorial_batalla",
                                      "exit_to_tutorial_naval",
                                      "reproduce_video",
                                      "set_active_ctrl",
                                      "set_active_all_ctrl",
                                      "reproduce_texto_tiempo",
                                      "reproduce_texto_completo",
                                      "reproduce_texto_fuente",
                                      "transforma_texto"};
constexpr size_t kFunctionCount = sizeof(kFunctions) / sizeof(kFunctions[0]);

/// Reads bytes from the input; zeros once it runs out.
struct SFuzzReader
{
    const uint8_t* pData;
    size_t uSize;
    size_t uPos = 0;
    // Zeros past the end let a call that has already begun be completed: each argument still to
    // come becomes nil, as 0 % 6 selects the first case.
    uint8_t Byte() { return uPos < uSize ? pData[uPos++] : 0; }
    bool More() const { return uPos < uSize; }
};

// Pushes exactly one value in every case. The caller passes its loop count to lua_pcall as the
// argument count, so a case that pushed none or two would shift the function's place on the stack.
void PushValue(lua_State* pLua, SFuzzReader& in)
{
    // Several values sit at the edges of integer conversions: 4294967295 is the largest unsigned
    // 32-bit value, 2147483648 is one above the signed maximum and -2147483649 one below the
    // signed minimum.
    static constexpr double kNumbers[] = {0.0,
                                          1.0,
                                          -1.0,
                                          0.5,
                                          3.0,
                                          255.0,
                                          256.0,
                                          1e308,
                                          -1e308,
                                          4294967295.0,
                                          2147483648.0,
                                          -2147483649.0,
                                          std::numeric_limits<double>::infinity(),
                                          -std::numeric_limits<double>::infinity(),
                                          std::numeric_limits<double>::quiet_NaN()};
    switch (in.Byte() % 6)
    {
    case 0:
        lua_pushnil(pLua);
        break;
    case 1:
        lua_pushboolean(pLua, in.Byte() & 1);
        break;
    case 2:
        lua_pushnumber(pLua, kNumbers[in.Byte() % (sizeof(kNumbers) / sizeof(kNumbers[0]))]);
        break;
    case 3:
        // Quarter steps from -32 to 31.75; byte 0xFF is -1 as a signed value and gives -0.25.
        lua_pushnumber(pLua, static_cast<double>(static_cast<int8_t>(in.Byte())) * 0.25);
        break;
    case 4:
    {
        std::string text;
        // Up to 11 bytes of any value, zeros included. The push below takes an explicit length, so
        // a zero does not cut the text short, and Lua keeps its own copy after the local string is
        // gone.
        for (uint8_t n = in.Byte() % 12; n > 0; --n)
            text.push_back(static_cast<char>(in.Byte()));
        lua_pushlstring(pLua, text.data(), text.size());
        break;
    }
    default:
        lua_newtable(pLua);
        break;
    }
}
} // namespace

// Each input gets a new sequence object in a process-wide tree and script host. Its bytes are then
// read as a list of calls: a function, an argument count, the arguments, and a number of logic
// steps to run before the next call.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t uSize)
{
    // The lambda runs for the first input only; the registries, framework, script host and search
    // path it sets up serve all later inputs.
    static CProcTree* s_pTree = []
    {
        platform::LogSetSink([](std::string_view) {});
        StrHandleTableInit();
        CreateMsgRegistry();
        SystemRegistryInit();
        CProcTree* pTree = CProcTree::Init();
        // Static because the scene receives pointers to the textures and fonts, and the ports a
        // pointer to the scene; as locals they would end with this lambda while the framework is
        // still in use.
        static CFuzzTextures s_Textures;
        static CFixedFontSource s_Fonts(8.0f, 16.0f);
        static CNullScene2D s_Scene(&s_Textures, &s_Fonts, [] { return 0; });
        SUIPorts ports;
        ports.pScene = &s_Scene;
        RegisterUIFramework(Plugins(), ports);
        CScriptHost::Create();
        // The sequencer runs a script file; a tiny one in a folder of its own.
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / "corvessa-fuzz-luabridge";
        // The folder name is fixed, so later runs reuse the folder and overwrite the script. The
        // temporary stream closes at the end of its statement, so the file is complete before the
        // folder joins the search path.
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "seq.lua")
            << "function inicia_secuencia() end\nfunction on_video_end(id) end\n";
        AddSearchPath(folder.string());
        return pTree;
    }();
    CScriptHost* pHost = CScriptHost::Get();
    if (s_pTree == nullptr || pHost == nullptr)
        return 0;

    // Null both when the factory returns nothing and when it returns an object of another class.
    auto* pSequence =
        dynamic_cast<CUIC_VideoSecuencia*>(CObjectFactory::Create("UIC_VIDEOSECUENCIA", nullptr));
    if (pSequence == nullptr)
        return 0;
    pSequence->Start(CSBNode());
    CUI_LUAVideoSequencer* pSequencer = pSequence->GetSequencer();
    lua_State* pLua = pHost->GetLuaState();
    // Without a sequencer no script is loaded, but the calls below are still made.
    if (pSequencer != nullptr)
    {
        pSequencer->LoadScript("seq.lua");
        pSequencer->StartSequence();
    }

    SFuzzReader in{pData, uSize};
    const int iTop = lua_gettop(pLua);
    // At most 16 calls, which bounds the time one input takes. The end of input is tested only
    // between calls.
    for (int iCall = 0; iCall < 16 && in.More(); ++iCall)
    {
        // A global that is not defined is pushed as nil; calling it makes lua_pcall return an
        // error instead of ending the process.
        lua_getglobal(pLua, kFunctions[in.Byte() % kFunctionCount]);
        const int iArgs = in.Byte() % 12;
        for (int i = 0; i < iArgs; ++i)
            PushValue(pLua, in);
        // The status is ignored because refusing odd arguments is a valid answer. The call removes
        // the function and its arguments, but on failure leaves an error message on the stack.
        lua_pcall(pLua, iArgs, 0, 0);
        // Drops that message, so failed calls do not pile up values from one pass to the next.
        lua_settop(pLua, iTop);
        // Zero to two steps, so that later calls can meet whatever earlier ones have left running.
        for (uint8_t uSteps = in.Byte() % 3; uSteps > 0; --uSteps)
            s_pTree->UpdateAll();
    }
    if (lua_gettop(pLua) != iTop)
        __builtin_trap();
    // The tree outlives this input, so the input's own process is killed and the tree updated once
    // more before the next input starts.
    s_pTree->KillProc(pSequence);
    s_pTree->UpdateAll();
    return 0;
}
