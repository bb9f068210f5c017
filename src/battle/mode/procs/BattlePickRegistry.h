// The battle's pickable-object registry: the objects the pointer can pick, each kept with its kind and
// identifier under a handle.
#pragma once

#include "battle/troops/manager/PickRegistry.h"

#include <cstdint>
#include <map>

class CBattlePickRegistry final : public CPickRegistry
{
public:
    struct SEntry
    {
        game::CGrxObject* pObject = nullptr;
        uint32_t uKind = 0;
        uint32_t uId = 0;
    };

    /// Empties the registry; it grows past the first size as troops register.
    void Init(uint32_t uInitialSize);
    void Clear();

    uint32_t Register(game::CGrxObject* pObject, uint32_t kind, uint32_t id) override;
    void Unregister(uint32_t handle) override;

    uint32_t GetCount() const { return static_cast<uint32_t>(m_Entries.size()); }
    const SEntry* Find(uint32_t handle) const;

private:
    std::map<uint32_t, SEntry> m_Entries;
    uint32_t m_uLast = 0;
};
