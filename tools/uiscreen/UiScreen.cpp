// uiscreen: builds one screen of an interface definitions file in a null 2-D scene and prints its
// controls and the 2-D objects they made.
#include "core/procs/FactoryKeys.h"
#include "core/files/FileSystem.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/runtime/FourCC.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"
#include "core/strings/StrHandle.h"
#include "core/text/TextTables.h"
#include "platform/Log.h"
#include "ui/framework/ControlInterfaces.h"
#include "ui/framework/NullScene2D.h"
#include "ui/framework/UI.h"
#include "ui/framework/UIC.h"
#include "ui/framework/UIFramework.h"

#include <cstdio>
#include <string>

namespace
{
/// Prints the screen; false when it cannot be built.
bool PrintScreen(const std::string& defs, const std::string& screen, CNullScene2D& scene)
{
    CControlInterfaces* pService = CreateControlInterfaces(nullptr);
    if (pService == nullptr)
    {
        std::fprintf(stderr, "%s:0: the interface service cannot be created\n", defs.c_str());
        return false;
    }
    if (!LoadInterfaceDefs(StrHandle(defs.c_str())))
    {
        std::fprintf(stderr, "%s:0: cannot be loaded as interface definitions\n", defs.c_str());
        return false;
    }
    const uint32_t uId = pService->CreateInterface(StrHandle(screen.c_str()), nullptr, nullptr);
    CUI* pUI = pService->FindInterface(uId);
    if (pUI == nullptr)
    {
        std::fprintf(stderr, "%s:0: no screen \"%s\" can be built from it\n", defs.c_str(), screen.c_str());
        return false;
    }
    StrHandle hName;
    pService->ActivateInterface(hName, uId, true);
    std::printf("screen \"%s\" (%s), instance %u, %u controls\n", screen.c_str(),
                GetFactoryKey(pUI->GetFactoryIndex()), uId, pUI->GetControls().GetCount());
    for (const auto* pNode = pUI->GetControls().GetFirst(); pNode != nullptr; pNode = pNode->m_pNext)
    {
        const CUIC* pControl = pNode->m_data.pUIC;
        std::printf("  '%s' %s at %d,%d size %dx%d %s\n", FourCCToString(pControl->m_uFliID).c_str(),
                    GetFactoryKey(pControl->GetFactoryIndex()), pControl->GetX(), pControl->GetY(),
                    pControl->GetWidth(), pControl->GetHeight(),
                    pControl->IsActive() ? "active" : "inactive");
    }
    const auto objects = scene.GetLiveObjects();
    std::printf("2-D objects: %zu\n", objects.size());
    for (const SNullObjectState* pState : objects)
        std::printf("  %s\n", scene.Describe(*pState).c_str());
    for (const std::string& line : scene.GetLog())
    {
        if (line.find("cannot") != std::string::npos || line.find("not loaded") != std::string::npos)
            std::printf("note: %s\n", line.c_str());
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help")
    {
        std::printf(
            "usage: uiscreen <data dir> <defs> <screen>\n"
            "Builds the screen named <screen> of the interface definitions file <defs> (relative to\n"
            "<data dir>) without a display and prints its controls and 2-D objects. Pictures must be\n"
            "PNG files; every font has fixed metrics (8 pixels a character, 16 a line).\n");
        return 0;
    }
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: uiscreen <data dir> <defs> <screen> (uiscreen --help)\n");
        return 2;
    }
    // Log lines of the libraries would mix with the listing.
    platform::LogSetSink([](std::string_view) {});
    StrHandleTableInit();
    CreateMsgRegistry();
    SystemRegistryInit();
    CProcTree* pTree = CProcTree::Init();
    AddSearchPath(argv[1]);
    if (FileExists("texto/DefText.sb"))
        TextTableInit(1, "texto/DefText.sb");
    CPngHeaderTextureSource textures;
    CFixedFontSource fonts;
    CNullScene2D scene(&textures, &fonts, [] { return 0; });
    SUIPorts ports;
    ports.pScene = &scene;
    SetUIPorts(ports);
    RegisterUIFrameworkCreators();
    const bool bOk = pTree != nullptr && PrintScreen(argv[2], argv[3], scene);
    DestroyControlInterfaces();
    if (pTree != nullptr)
    {
        pTree->Shutdown();
        delete pTree;
    }
    SetUIPorts(SUIPorts());
    TextTableShutdown();
    SystemRegistryShutdown();
    DestroyMsgRegistry();
    return bOk ? 0 : 1;
}
