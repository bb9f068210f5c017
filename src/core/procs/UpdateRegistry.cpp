// The registry of per-frame updatable objects.
#include "core/procs/UpdateRegistry.h"

#include <memory>

namespace
{
std::unique_ptr<CUpdateRegistry> g_pUpdateRegistry;
} // namespace

IUpdatable::~IUpdatable()
{
    UpdateRegistryRemove(this);
}

CUpdateRegistry::~CUpdateRegistry()
{
    PurgeRemoved();
    for (const SEntry& entry : m_Entries)
        entry.pObject->m_bRegistered = false;
}

void CUpdateRegistry::Add(IUpdatable* object)
{
    if (object == nullptr || object->m_bRegistered)
        return;
    m_Entries.push_back({object, false});
    object->m_bRegistered = true;
}

void CUpdateRegistry::Remove(IUpdatable* object)
{
    if (object == nullptr || !object->m_bRegistered)
        return;
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (it->pObject != object || it->bRemoved)
            continue;
        object->m_bRegistered = false;
        if (m_bUpdating)
        {
            // The walk must not lose its place; and the object may be destroyed before the walk reaches
            // its entry, so the entry itself remembers the removal.
            it->bRemoved = true;
            object->m_bRemovalPending = true;
            m_bRemovalsPending = true;
        }
        else
        {
            m_Entries.erase(it);
        }
        return;
    }
}

void CUpdateRegistry::Update(float frameMs)
{
    m_bUpdating = true;
    // Entries appended meanwhile are reached in this same pass.
    for (SEntry& entry : m_Entries)
    {
        // A live entry always points at a live object: destruction removes it first.
        if (!entry.bRemoved && !entry.pObject->m_bRemovalPending)
            entry.pObject->Update(frameMs);
    }
    m_bUpdating = false;
    PurgeRemoved();
}

void CUpdateRegistry::PurgeRemoved()
{
    if (!m_bRemovalsPending)
        return;
    m_Entries.remove_if([](const SEntry& entry) { return entry.bRemoved; });
    for (const SEntry& entry : m_Entries)
        entry.pObject->m_bRemovalPending = false;
    m_bRemovalsPending = false;
}

bool UpdateRegistryCreate()
{
    if (!g_pUpdateRegistry)
        g_pUpdateRegistry = std::make_unique<CUpdateRegistry>();
    return true;
}

void UpdateRegistryDestroy()
{
    g_pUpdateRegistry.reset();
}

CUpdateRegistry* GetUpdateRegistry()
{
    return g_pUpdateRegistry.get();
}

void UpdateRegistryAdd(IUpdatable* object)
{
    if (g_pUpdateRegistry)
        g_pUpdateRegistry->Add(object);
}

void UpdateRegistryRemove(IUpdatable* object)
{
    if (g_pUpdateRegistry)
        g_pUpdateRegistry->Remove(object);
}

void SetUpdateActive(IUpdatable* object, bool& active, bool on)
{
    if (active == on)
        return;
    active = on;
    if (on)
        UpdateRegistryAdd(object);
    else
        UpdateRegistryRemove(object);
}

#include "platform/Safeguards.h"
