// The system registry: entries owned by one table, created on first use and freed at shutdown.
#include "core/procs/SystemRegistry.h"

#include <new>

namespace
{
struct SRegistryEntry
{
    uint32_t uCode;
    uint32_t uRefCount;
    void* pObject; ///< never owned: the last release frees the entry only
};

/// Few codes live here at once, so a short array searched from the front beats hashing; every proc takes and
/// releases a reference when it is made and freed.
struct SRegistryTable
{
    SRegistryEntry* pEntries = nullptr;
    uint32_t uCount = 0;
    uint32_t uCapacity = 0;

    ~SRegistryTable() { delete[] pEntries; }
};

SRegistryTable* g_pSystemTable = nullptr;

SRegistryEntry* FindEntry(uint32_t code)
{
    if (g_pSystemTable == nullptr)
        return nullptr;
    for (uint32_t i = 0; i < g_pSystemTable->uCount; ++i)
        if (g_pSystemTable->pEntries[i].uCode == code)
            return &g_pSystemTable->pEntries[i];
    return nullptr;
}

void EraseEntry(SRegistryEntry* pEntry)
{
    // The last entry fills the gap; the order of codes means nothing.
    *pEntry = g_pSystemTable->pEntries[--g_pSystemTable->uCount];
}
} // namespace

bool SystemRegistryInit()
{
    if (g_pSystemTable == nullptr)
        g_pSystemTable = new (std::nothrow) SRegistryTable;
    return g_pSystemTable != nullptr;
}

bool SystemRegistryAdd(uint32_t code, void* object)
{
    if (g_pSystemTable == nullptr || FindEntry(code) != nullptr)
        return false;
    SRegistryTable& table = *g_pSystemTable;
    if (table.uCount == table.uCapacity)
    {
        const uint32_t uCapacity = table.uCapacity == 0 ? 8 : table.uCapacity * 2;
        auto* pEntries = new (std::nothrow) SRegistryEntry[uCapacity];
        if (pEntries == nullptr)
            return false;
        for (uint32_t i = 0; i < table.uCount; ++i)
            pEntries[i] = table.pEntries[i];
        delete[] table.pEntries;
        table.pEntries = pEntries;
        table.uCapacity = uCapacity;
    }
    table.pEntries[table.uCount++] = SRegistryEntry{code, 1, object};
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
        EraseEntry(pEntry);
}

bool SystemRegistryRemove(uint32_t code)
{
    SRegistryEntry* pEntry = FindEntry(code);
    if (pEntry == nullptr)
        return false;
    EraseEntry(pEntry);
    return true;
}

void SystemRegistryShutdown()
{
    delete g_pSystemTable;
    g_pSystemTable = nullptr;
}

bool SystemRegistryIsReady()
{
    return g_pSystemTable != nullptr;
}

uint32_t SystemRegistryGetRefCount(uint32_t code)
{
    const SRegistryEntry* pEntry = FindEntry(code);
    return pEntry == nullptr ? 0 : pEntry->uRefCount;
}

#include "platform/Safeguards.h"
