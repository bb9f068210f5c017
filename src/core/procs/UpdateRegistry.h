// Objects updated once per frame with the frame time, apart from the logic steps, and their registry.
#pragma once

#include <list>

class CUpdateRegistry;

class IUpdatable
{
public:
    IUpdatable() = default;
    IUpdatable(const IUpdatable&) = delete;
    IUpdatable& operator=(const IUpdatable&) = delete;
    /// Leaves the registry before the object's memory goes.
    virtual ~IUpdatable();
    virtual void Update(float frameMs) = 0;

    bool IsRegistered() const { return m_bRegistered; }

private:
    friend class CUpdateRegistry;
    bool m_bRegistered = false;
    bool m_bRemovalPending = false; ///< removed during an update; skipped for the rest of that pass
};

/// Made through UpdateRegistryCreate: dying objects leave the program's registry, not any other one.
class CUpdateRegistry
{
public:
    CUpdateRegistry() = default;
    CUpdateRegistry(const CUpdateRegistry&) = delete;
    CUpdateRegistry& operator=(const CUpdateRegistry&) = delete;
    /// Objects still registered are released from it.
    ~CUpdateRegistry();

    void Add(IUpdatable* object);
    void Remove(IUpdatable* object);
    /// Once per frame; objects may add or remove themselves or others, or be destroyed, meanwhile.
    void Update(float frameMs);

    bool IsUpdating() const { return m_bUpdating; }

private:
    struct SEntry
    {
        IUpdatable* pObject;
        bool bRemoved; ///< the object left (or died) during an update; the entry goes afterwards
    };

    void PurgeRemoved();

    std::list<SEntry> m_Entries;
    bool m_bUpdating = false;
    bool m_bRemovalsPending = false;
};

/// Creates the program's registry unless it exists; true when it exists.
bool UpdateRegistryCreate();
void UpdateRegistryDestroy();
/// Null when no registry exists.
CUpdateRegistry* GetUpdateRegistry();
/// Ignored when no registry exists.
void UpdateRegistryAdd(IUpdatable* object);
void UpdateRegistryRemove(IUpdatable* object);

/// For objects that switch their per-frame update on and off; `active` is the owner's flag.
void SetUpdateActive(IUpdatable* object, bool& active, bool on);
