// The system registry: entries owned by one table, created on first use and freed at shutdown.
#include "core/procs/SystemRegistry.h"

#include <memory>
#include <new>
#include <unordered_map>

namespace
{
struct SRegistryEntry
{
    uint32_t uRefCount;
    void* pObject; ///< never owned: the last release frees the entry only
};

using RegistryTable = std::unordered_map<uint32_t, SRegistryEntry>;

std::unique_ptr<RegistryTable> g_pRegistry;

SRegistryEntry* FindEntry(uint32_t code)
{
    if (!g_pRegistry)
        return nullptr;
    const auto it = g_pRegistry->find(code);
    return it == g_pRegistry->end() ? nullptr : &it->second;
}
} // namespace

bool SystemRegistryInit()
{
    if (!g_pRegistry)
        g_pRegistry.reset(new (std::nothrow) RegistryTable());
    return g_pRegistry != nullptr;
}

bool SystemRegistryAdd(uint32_t code, void* object)
{
    if (!g_pRegistry || FindEntry(code) != nullptr)
        return false;
    g_pRegistry->emplace(code, SRegistryEntry{1, object});
    return true;
}

void* SystemRegistryGet(uint32_t code)
{
    SRegistryEntry* pEntry = FindEntry(code);
    if (pEntry == nullptr)
        return nullptr;
    ++pEntry->uRefCount;
    return pEntry->pObject;
}

void SystemRegistryRelease(uint32_t code)
{
    SRegistryEntry* pEntry = FindEntry(code);
    if (pEntry == nullptr)
        return;
    // An entry whose count reaches zero must leave the table too, or the table would point at nothing.
    if (--pEntry->uRefCount == 0)
        g_pRegistry->erase(code);
}

bool SystemRegistryRemove(uint32_t code)
{
    if (FindEntry(code) == nullptr)
        return false;
    g_pRegistry->erase(code);
    return true;
}

void SystemRegistryShutdown()
{
    g_pRegistry.reset();
}

bool SystemRegistryIsReady()
{
    return g_pRegistry != nullptr;
}

uint32_t SystemRegistryGetRefCount(uint32_t code)
{
    const SRegistryEntry* pEntry = FindEntry(code);
    return pEntry == nullptr ? 0 : pEntry->uRefCount;
}

#include "platform/Safeguards.h"
