// The registry stand-in as the game sees it: Windows-shaped keys, values and result codes over two hives.
#pragma once

#include <cstdint>
#include <string>

namespace platform
{
using LONG = int32_t;
using DWORD = uint32_t;
using REGSAM = uint32_t;

/// An open key; the null handle is HKEY{}. Handles are numbers from a counter, never addresses.
enum class HKEY : uintptr_t
{
};

inline constexpr HKEY HKEY_CURRENT_USER = HKEY(0x80000001u);
inline constexpr HKEY HKEY_LOCAL_MACHINE = HKEY(0x80000002u);

inline constexpr LONG ERROR_SUCCESS = 0;
inline constexpr LONG ERROR_FILE_NOT_FOUND = 2;
inline constexpr LONG ERROR_ACCESS_DENIED = 5;
inline constexpr LONG ERROR_INVALID_HANDLE = 6;
inline constexpr LONG ERROR_INVALID_PARAMETER = 87;
inline constexpr LONG ERROR_MORE_DATA = 234;
inline constexpr LONG ERROR_REGISTRY_IO_FAILED = 1016;
inline constexpr LONG ERROR_KEY_DELETED = 1018;

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Sub-key texts may name several levels separated by '\'; empty levels are refused.
// The local machine's hive is read-only: creating keys or setting values there is refused.
LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);
LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD reserved, const char* className, DWORD options,
                    REGSAM access, const void* security, HKEY* result, DWORD* disposition);
/// REG_SZ values are always stored with their terminating zero.
LONG RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type, const uint8_t* data,
                   DWORD size);
/// A value larger than *size gives ERROR_MORE_DATA with the needed size in *size and data untouched.
LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, uint8_t* data,
                     DWORD* size);
LONG RegCloseKey(HKEY key);

class RegistryStore;

/// The process-wide registry, made on first use with the default hive folders.
RegistryStore& GetRegistry();
/// Replaces the process-wide registry with one over these folders (an empty text: no hive file there).
/// Handles of the previous registry become invalid.
void RegistrySetHiveFolders(const std::string& userFolder, const std::string& machineFolder);
/// Drops the process-wide registry; the next use makes one over the default folders.
void RegistryReset();

/// $XDG_CONFIG_HOME/corvessa, else ~/.config/corvessa; empty when neither is known.
std::string RegistryDefaultUserFolder();
/// The folder holding the program; empty when it cannot be found.
std::string RegistryDefaultMachineFolder();
} // namespace platform
