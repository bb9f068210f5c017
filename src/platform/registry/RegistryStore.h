// A registry of two hives (current user, local machine), each backed by one text file in its folder.
#pragma once

#include "platform/registry/Registry.h"

#include <cstddef>
#include <memory>
#include <string>

namespace platform
{
inline constexpr char kUserHiveFileName[] = "user.reg";
inline constexpr char kMachineHiveFileName[] = "machine.reg";

/// Several stores over the same folders behave like several processes sharing the files: each sees the
/// others' writes at its next call. The local machine's hive is never written.
class RegistryStore
{
public:
    RegistryStore(const std::string& userFolder, const std::string& machineFolder);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    LONG OpenKey(HKEY key, const char* subKey, REGSAM access, HKEY* result);
    LONG CreateKey(HKEY key, const char* subKey, REGSAM access, HKEY* result, DWORD* disposition);
    LONG SetValue(HKEY key, const char* valueName, DWORD type, const uint8_t* data, DWORD size);
    LONG QueryValue(HKEY key, const char* valueName, DWORD* type, uint8_t* data, DWORD* size);
    LONG CloseKey(HKEY key);

    /// Handles opened and not yet closed (the two roots are not counted).
    size_t GetOpenKeyCount() const;
    /// For tests: every hive write stops halfway, as if the disk were full.
    void InjectWriteFailure(bool bFail);

private:
    struct Impl;
    std::unique_ptr<Impl> m_pImpl;
};
} // namespace platform
