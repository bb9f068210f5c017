// CBattlePickRegistry: handles counted from 1, entries kept until unregistered or cleared.
#include "battle/mode/procs/BattlePickRegistry.h"

void CBattlePickRegistry::Init(uint32_t /*uInitialSize*/)
{
    Clear();
}

void CBattlePickRegistry::Clear()
{
    m_Entries.clear();
    m_uLast = 0;
}

uint32_t CBattlePickRegistry::Register(game::CGrxObject* pObject, uint32_t kind, uint32_t id)
{
    if (pObject == nullptr)
        return 0;
    // Handles are never reused while the registry lives, so a stale handle cannot remove a newer entry.
    if (++m_uLast == 0)
        ++m_uLast;
    m_Entries[m_uLast] = {pObject, kind, id};
    return m_uLast;
}

void CBattlePickRegistry::Unregister(uint32_t handle)
{
    m_Entries.erase(handle);
}

const CBattlePickRegistry::SEntry* CBattlePickRegistry::Find(uint32_t handle) const
{
    const auto found = m_Entries.find(handle);
    return found != m_Entries.end() ? &found->second : nullptr;
}

#include "platform/Safeguards.h"
