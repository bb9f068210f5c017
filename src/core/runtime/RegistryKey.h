// A chain of registry keys opened or created from a path text, and reads that try the user before the
// machine.
#pragma once

#include "platform/registry/Registry.h"

#include <cstdint>

/// Holds one open key per path component, outermost first; values are written at the innermost.
/// Components are separated by '\' or '/'; runs of separators count as one.
class CRegistryKey
{
public:
    static constexpr int kMaxKeys = 16;

    CRegistryKey();
    ~CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    /// Opens or creates each component below the previous one. Keys held before are closed first;
    /// a path of more than kMaxKeys components is refused without touching the registry.
    bool Create(platform::HKEY root, const char* path);
    /// As Create, but never creates.
    bool Open(platform::HKEY root, const char* path);
    /// Open under the current user, else under the local machine.
    bool OpenUserOrMachine(const char* path);

    bool WriteDword(const char* valueName, uint32_t value);
    /// Stores at most the text and its terminating zero, however large byteCount is.
    bool WriteString(const char* valueName, const char* text, uint32_t byteCount);

    /// Closes every held key, innermost first. Always true.
    bool CloseAll();
    /// CloseAll, and the object counts as closed.
    void Close();

    int GetCount() const { return m_iCount; }
    bool IsOpen() const { return m_bOpen != 0; }
    /// The innermost held key, or the null handle.
    platform::HKEY GetInnermost() const;

private:
    bool OpenPath(platform::HKEY root, const char* path, bool bCreate);
    bool WriteValue(const char* valueName, platform::DWORD type, const uint8_t* data, platform::DWORD size);

    uint32_t m_bOpen;
    int32_t m_iCount;
    platform::HKEY m_hKeys[kMaxKeys];
};

/// Reads a 32-bit value from the current user's hive, else the local machine's; destination untouched on
/// failure.
bool RegistryReadDword(const char* path, const char* valueName, uint32_t* destination);
/// Reads a value of at most size bytes, as RegistryReadDword; a larger value counts as missing.
bool RegistryReadValue(const char* path, const char* valueName, void* destination, uint32_t size);
