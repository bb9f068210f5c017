// CIndiceClaves: a small open-addressing index from a rule's key to its first position in its list, so
// that a lookup by key costs about one probe while keeping the first match.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>
#include <vector>

class CIndiceClaves final
{
public:
    static constexpr uint32_t kNinguna = 0xFFFFFFFFu;

    /// Records the position unless the key has one already (the first record of a key wins).
    void Insert(StrHandleId id, uint32_t uPosicion)
    {
        if (id == 0)
            return;
        if ((m_uCount + 1) * 2 > m_Slots.size())
            Grow();
        if (Place(id, uPosicion))
            ++m_uCount;
    }
    /// The first position of the key, or kNinguna.
    uint32_t Find(StrHandleId id) const
    {
        if (m_Slots.empty() || id == 0)
            return kNinguna;
        const uint32_t uMask = static_cast<uint32_t>(m_Slots.size()) - 1;
        for (uint32_t i = Hash(id) & uMask;; i = (i + 1) & uMask)
        {
            const SSlot& slot = m_Slots[i];
            if (slot.id == id)
                return slot.uPosicion;
            if (slot.id == 0)
                return kNinguna;
        }
    }
    void Clear()
    {
        m_Slots.clear();
        m_uCount = 0;
    }

private:
    struct SSlot
    {
        StrHandleId id = 0;
        uint32_t uPosicion = 0;
    };

    static uint32_t Hash(StrHandleId id) { return (id * 0x9E3779B1u) >> 7; }
    /// False when the key was there already.
    bool Place(StrHandleId id, uint32_t uPosicion)
    {
        const uint32_t uMask = static_cast<uint32_t>(m_Slots.size()) - 1;
        for (uint32_t i = Hash(id) & uMask;; i = (i + 1) & uMask)
        {
            SSlot& slot = m_Slots[i];
            if (slot.id == id)
                return false;
            if (slot.id == 0)
            {
                slot = {id, uPosicion};
                return true;
            }
        }
    }
    void Grow()
    {
        std::vector<SSlot> antiguos;
        antiguos.swap(m_Slots);
        m_Slots.resize(antiguos.empty() ? 64 : antiguos.size() * 2);
        for (const SSlot& slot : antiguos)
            if (slot.id != 0)
                Place(slot.id, slot.uPosicion);
    }

    std::vector<SSlot> m_Slots; ///< a power of two in size, at most half full
    uint32_t m_uCount = 0;
};
