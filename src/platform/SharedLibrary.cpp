// Opening shared libraries and finding their symbols, with a line saying what is missing.
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

#include "platform/Safeguards.h"

namespace platform
{
void* OpenSharedLibrary(const char* pszFile, std::string& failure)
{
    void* handle = dlopen(pszFile, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        const char* pszError = dlerror();
        failure = std::string("cannot load ") + pszFile +
                  (pszError != nullptr ? std::string(" (") + pszError + ")" : std::string());
    }
    return handle;
}

void* FindSharedSymbol(void* handle, const char* pszFile, const char* pszName, std::string& failure)
{
    void* address = dlsym(handle, pszName);
    if (address == nullptr)
        failure = std::string(pszFile) + " has no " + pszName;
    return address;
}
} // namespace platform
