// The process-wide registry and the Windows-shaped calls that reach it.
#include "platform/registry/Registry.h"

#include "platform/registry/RegistryStore.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace platform
{
namespace
{
// Holds the one store of the process and forwards the Windows-shaped calls to it. GetRegistry
// creates the store on first use from the two default folders, while RegistrySetHiveFolders and
// RegistryReset replace or drop it. The calls check only their option arguments here and leave
// handles, rights and values to the store.
std::unique_ptr<RegistryStore> g_registry;
} // namespace

RegistryStore& GetRegistry()
{
    if (!g_registry)
        g_registry =
            std::make_unique<RegistryStore>(RegistryDefaultUserFolder(), RegistryDefaultMachineFolder());
    return *g_registry;
}

void RegistrySetHiveFolders(const std::string& userFolder, const std::string& machineFolder)
{
    // References obtained earlier from GetRegistry dangle after this, so callers should fetch the
    // store anew.
    g_registry = std::make_unique<RegistryStore>(userFolder, machineFolder);
}

void RegistryReset()
{
    g_registry.reset();
}

std::string RegistryDefaultUserFolder()
{
    // Relative values are ignored, as the base-directory convention asks.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An empty variable fails this test as well and falls through to HOME.
    if (config && config[0] == '/')
        return std::string(config) + "/corvessa";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/')
        return std::string(home) + "/.config/corvessa";
    // With an empty folder the user hive has no file, so creating keys or setting values in it is
    // refused.
    return {};
}

std::string RegistryDefaultMachineFolder()
{
    std::error_code error;
    // The link names the running executable, so the result does not depend on the working
    // directory.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result)
{
    // This refusal leaves the result handle untouched, whereas the store clears it before looking
    // up the key.
    if (options != 0)
        return ERROR_INVALID_PARAMETER;
    return GetRegistry().OpenKey(key, subKey, access, result);
}

LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD /*reserved*/, const char* /*className*/,
                    DWORD options, REGSAM access, const void* /*security*/, HKEY* result, DWORD* disposition)
{
    // Volatile keys are not offered: every key lives in its hive file.
    if (options != REG_OPTION_NON_VOLATILE)
        return ERROR_INVALID_PARAMETER;
    return GetRegistry().CreateKey(key, subKey, access, result, disposition);
}

LONG RegSetValueEx(HKEY key, const char* valueName, DWORD /*reserved*/, DWORD type, const uint8_t* data,
                   DWORD size)
{
    return GetRegistry().SetValue(key, valueName, type, data, size);
}

LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* /*reserved*/, DWORD* type, uint8_t* data,
                     DWORD* size)
{
    // Passing null data with a size pointer asks only for the size, so a caller can allocate a
    // buffer and call again.
    return GetRegistry().QueryValue(key, valueName, type, data, size);
}

LONG RegCloseKey(HKEY key)
{
    // Closing a root key succeeds and leaves it usable; closing another handle twice gives
    // ERROR_INVALID_HANDLE.
    return GetRegistry().CloseKey(key);
}
} // namespace platform

#include "platform/Safeguards.h"
