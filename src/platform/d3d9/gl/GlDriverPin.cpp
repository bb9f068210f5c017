// Keeps Mesa's software rasteriser loaded to the end of the process, for the leak checker's sake.
#include "platform/d3d9/gl/GlD3D9.h"

#include <dlfcn.h>
#include <link.h>

#include <string>

#include "platform/Safeguards.h"

namespace platform::d3d9
{
void PinGlDriverLibraries()
{
    dl_iterate_phdr(
        [](dl_phdr_info* pInfo, size_t, void*)
        {
            const std::string name = pInfo->dlpi_name != nullptr ? pInfo->dlpi_name : "";
            if (name.find("libLLVM") != std::string::npos || name.find("_dri.so") != std::string::npos)
                dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
} // namespace platform::d3d9
