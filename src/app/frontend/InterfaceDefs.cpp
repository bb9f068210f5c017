// Replacing the loaded interface definitions.
#include "app/frontend/InterfaceDefs.h"

#include "app/procs/ControlInterfaceHooks.h"
#include "platform/Log.h"

namespace
{
bool (*g_pfnLoad)(const StrHandle&) = nullptr;
} // namespace

void SetInterfaceDefsLoader(bool (*pfnLoad)(const StrHandle& hFile))
{
    g_pfnLoad = pfnLoad;
}

bool ReloadInterfaceDefs(const StrHandle& hFile)
{
    if (g_pfnLoad == nullptr)
    {
        platform::LogNotBuilt("interface definitions");
        return true;
    }
    if (const auto pfnUnload = GetControlInterfaceHooks().pfnUnloadInterfaceDefs)
    {
        pfnUnload();
    }
    return g_pfnLoad(hFile);
}

#include "platform/Safeguards.h"
