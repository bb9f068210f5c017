// Whole-record reads and ordered writes of option values in the registry stand-in.
#include "app/options/OptionRecord.h"

#include "app/StartupConfig.h"
#include "core/runtime/RegistryKey.h"

#include <cstring>
#include <vector>

using namespace platform;

namespace
{
/// A value of any other type or size (a text, a short binary) is no number of the record.
bool ReadNumber(const std::string& path, const char* pszName, uint32_t* pValue)
{
    CRegistryKey key;
    // The current user's hive is asked first, so a value there hides the machine-wide one. A value
    // of the wrong type or size does not end the search: the local machine is still tried.
    for (const HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE})
    {
        bool bRead = false;
        if (key.Open(root, path.c_str()))
        {
            DWORD type = REG_NONE;
            uint8_t bytes[sizeof(uint32_t)] = {};
            // The call takes the buffer's size in and gives the stored size back, so it is set
            // afresh for each root.
            DWORD size = sizeof(bytes);
            bRead =
                RegQueryValueEx(key.GetInnermost(), pszName, nullptr, &type, bytes, &size) == ERROR_SUCCESS &&
                type == REG_DWORD && size == sizeof(bytes);
            if (bRead)
                std::memcpy(pValue, bytes, sizeof(bytes));
        }
        // One key object serves both roots, so it is closed before the next one is opened.
        key.CloseAll();
        if (bRead)
            return true;
    }
    return false;
}
} // namespace

std::string OptionRecordPath(const char* pszPath, const char* pszRecordKey)
{
    if (pszPath != nullptr && *pszPath != '\0')
        return pszPath;
    return GetStartupConfig().GetRegistryKey() + "\\Config\\" + pszRecordKey;
}

bool ReadOptionRecord(const std::string& path, const SOptionValue* pValues, size_t count)
{
    // Values gather here first: if the third of three is missing, none of the destinations has
    // changed.
    std::vector<uint32_t> read(count);
    for (size_t i = 0; i < count; ++i)
        if (!ReadNumber(path, pValues[i].pszName, &read[i]))
            return false;
    for (size_t i = 0; i < count; ++i)
        *pValues[i].pValue = read[i];
    return true;
}

bool WriteOptionRecord(const std::string& path, const SOptionValue* pValues, size_t count)
{
    CRegistryKey key;
    if (!key.Create(HKEY_CURRENT_USER, path.c_str()))
        return false;
    // Nothing is rolled back: if the second value fails, the first stays written.
    for (size_t i = 0; i < count; ++i)
        if (!key.WriteDword(pValues[i].pszName, *pValues[i].pValue))
            return false;
    return true;
}

#include "platform/Safeguards.h"
