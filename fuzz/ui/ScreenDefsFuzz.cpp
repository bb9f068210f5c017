// Builds every screen of arbitrary interface-definition text in a null 2-D scene, shows, hides, runs, stacks
// and destroys them, and frees everything before the next input.
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/ObjectFactory.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/sb/SBNode.h"
#include "core/sb/SBParser.h"
#include "core/strings/StrHandle.h"
#include "platform/Log.h"
#include "ui/framework/UIFramework.h"
#include "ui/framework/ports/NullScene2D.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/UI.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace
{
/// Every picture exists with a size of 64 by 32.
class CAnyTexture final : public IUITextureSource
{
public:
    bool GetSize(const StrHandle& hFile, int32_t& iWidth, int32_t& iHeight) override
    {
        iWidth = 64;
        iHeight = 32;
        return static_cast<bool>(hFile);
    }
    uint32_t GetTexel(const StrHandle&, int32_t, int32_t) override { return 0; }
};

/// Every video exists: five frames at ten a second.
class CAnyVideo final : public IUIVideoSource
{
public:
    bool Probe(const StrHandle& hFile, uint32_t& uFrames, float& fRate) override
    {
        uFrames = 5;
        fRate = 10.0f;
        return static_cast<bool>(hFile);
    }
};

struct SWorld
{
    SWorld()
    {
        platform::LogSetSink([](std::string_view) {});
        StrHandleTableInit();
        CreateMsgRegistry();
        SystemRegistryInit();
        pTree = CProcTree::Init();
        pScene = new CNullScene2D(&textures, &fonts, [] { return 0; });
        pScene->SetVideoSource(&videos);
        SUIPorts ports;
        ports.pScene = pScene;
        SetUIPorts(ports);
        RegisterUIFrameworkCreators();
        pService = CreateControlInterfaces(nullptr);
    }
    CAnyTexture textures;
    CFixedFontSource fonts;
    CAnyVideo videos;
    CNullScene2D* pScene = nullptr;
    CProcTree* pTree = nullptr;
    CControlInterfaces* pService = nullptr;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SWorld s_World;
    CControlInterfaces* pService = s_World.pService;
    if (pService == nullptr || s_World.pTree == nullptr)
        return 0;
    {
        CSBNode defs;
        CSBParser parser;
        if (!parser.Parse(defs, data, size, nullptr))
            return 0;
        SetInterfaceDefs(defs);
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < defs.GetCount() && i < 64; ++i)
        {
            const uint32_t uId = pService->CreateInterface(
                defs.GetChildAt(i).GetChild("NAME").GetValueHandle(), nullptr, nullptr);
            if (uId == 0)
                continue;
            StrHandle hName;
            pService->ActivateInterface(hName, uId, (i & 1) != 0);
            pService->ShowInterface(uId, false);
            pService->ShowInterface(uId, true);
            ids.push_back(uId);
        }
        // Dialogs count their fades and videos look for their end while the screens run.
        s_World.pTree->UpdateAll();
        s_World.pTree->UpdateAll();
        for (size_t i = 0; i < ids.size(); i += 2)
            pService->DeactivateInterface(ids[i], false);
        for (const uint32_t uId : ids)
            pService->DestroyInterface(uId);
        UnloadInterfaceDefs();
    }
    s_World.pTree->UpdateAll();
    if (!s_World.pScene->GetLiveObjects().empty())
        __builtin_trap(); // every object goes back with its screen
    s_World.pScene->ForgetReleased();
    s_World.pScene->ClearLog();
    return 0;
}
