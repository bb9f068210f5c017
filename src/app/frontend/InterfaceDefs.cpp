// Replacing the loaded interface definitions.
#include "app/frontend/InterfaceDefs.h"

#include "app/plugins/Plugins.h"
#include "platform/Log.h"

// Swaps the interface definitions through plug-in functions. The loader is checked first, so
// without one the present definitions stay loaded.
bool ReloadInterfaceDefs(const StrHandle& hFile)
{
    const auto pfnLoad = Plugins().pfnLoadInterfaceDefs;
    if (pfnLoad == nullptr)
    {
        platform::LogLine(std::string("interface: no interface definitions loader is registered; \"") +
                          hFile.Text() + "\" is not read");
        return true;
    }
    // Unloading is optional and comes first; a failed load does not bring the old definitions
    // back.
    if (const auto pfnUnload = Plugins().controlInterfaces.pfnUnloadInterfaceDefs)
        pfnUnload();
    return pfnLoad(hFile);
}

#include "platform/Safeguards.h"
