// CIdSet: the identifier set of the campaign records: identifiers in insertion order, each at most once.
// The sets of one record are small (the battalions of an army, the players of a side), so a flat vector
// serves them; records holding them stay copyable, as a conflict's full copy needs.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

class CIdSet final
{
public:
    CIdSet() = default;
    CIdSet(std::initializer_list<uint32_t> ids)
    {
        for (uint32_t id : ids)
            Insert(id);
    }

    /// False when already present.
    bool Insert(uint32_t id)
    {
        if (Contains(id))
            return false;
        m_Ids.push_back(id);
        return true;
    }
    /// False when absent; the others keep their order.
    bool Remove(uint32_t id)
    {
        const auto it = std::find(m_Ids.begin(), m_Ids.end(), id);
        if (it == m_Ids.end())
            return false;
        m_Ids.erase(it);
        return true;
    }
    bool Contains(uint32_t id) const { return std::find(m_Ids.begin(), m_Ids.end(), id) != m_Ids.end(); }
    /// Adds every identifier of the other set that is not yet here, in its order.
    void InsertAll(const CIdSet& other)
    {
        for (uint32_t id : other.m_Ids)
            Insert(id);
    }
    /// Appends the identifiers not yet here, in the given order, each once; one pass however many.
    void AppendUnique(const uint32_t* pIds, uint32_t uCount);
    void Clear() { m_Ids.clear(); }
    uint32_t GetCount() const { return static_cast<uint32_t>(m_Ids.size()); }
    bool IsEmpty() const { return m_Ids.empty(); }
    /// The identifier at that position; 0 past the end.
    uint32_t GetAt(uint32_t i) const { return i < m_Ids.size() ? m_Ids[i] : 0; }
    /// Walking by node: the first identifier, then the one after a node of this set; null at the end.
    const uint32_t* First() const { return m_Ids.empty() ? nullptr : m_Ids.data(); }
    const uint32_t* Next(const uint32_t* pNode) const
    {
        const uint32_t* pEnd = m_Ids.data() + m_Ids.size();
        return pNode == nullptr || pNode + 1 >= pEnd ? nullptr : pNode + 1;
    }
    std::vector<uint32_t>::const_iterator begin() const { return m_Ids.begin(); }
    std::vector<uint32_t>::const_iterator end() const { return m_Ids.end(); }
    bool operator==(const CIdSet& other) const = default;

private:
    std::vector<uint32_t> m_Ids;
};
