// CPickPool: pooled records of a pick list, each indexed under an identifier from a counter.
#pragma once

#include "core/containers/IdTrie.h"
#include "core/containers/PoolList.h"

#include <cstdint>

/// T is plain data with a uint32_t m_uId. The index maps identifiers (not addresses, which do not fit the
/// trie's 32-bit keys) to records, so a record handed back is checked before it is freed.
template <typename T> class CPickPool final
{
public:
    CPickPool() = default;
    CPickPool(const CPickPool&) = delete;
    CPickPool& operator=(const CPickPool&) = delete;
    ~CPickPool() { Destroy(); }

    /// False when already active, for a first block of 0, or when the index cannot be made.
    bool Init(uint32_t firstBlock, uint32_t growth)
    {
        if (m_bActive || firstBlock == 0 || !m_index.Init())
            return false;
        m_records.Init(firstBlock, growth);
        m_bActive = true;
        return true;
    }

    void Destroy()
    {
        m_index.Destroy();
        m_records.Destroy();
        m_bActive = false;
    }

    bool IsActive() const { return m_bActive; }
    uint32_t GetCount() const { return m_records.GetCount(); }

    /// A zeroed record, linked last and indexed; null when inactive or out of memory.
    T* Allocate()
    {
        if (!m_bActive)
            return nullptr;
        typename CPoolList<T>::SNode* pNode = m_records.PushBack();
        if (pNode == nullptr)
            return nullptr;
        T* pRecord = &pNode->m_data;
        // Skips identifiers still held after the counter wraps.
        while (m_index.Find(m_uNextId) != nullptr)
            ++m_uNextId;
        pRecord->m_uId = m_uNextId++;
        if (!m_index.Insert(pRecord->m_uId, pRecord, false))
        {
            m_records.Release(pNode);
            return nullptr;
        }
        return pRecord;
    }

    /// True for a record of this pool that is in use.
    bool Owns(const T* pRecord) const
    {
        return pRecord != nullptr && m_bActive && m_index.Find(pRecord->m_uId) == pRecord;
    }

    /// Unindexes and returns a record of this pool; false and nothing done for any other.
    bool Free(T* pRecord)
    {
        if (!Owns(pRecord))
            return false;
        m_index.Remove(pRecord->m_uId);
        m_records.Release(CPoolList<T>::NodeOf(pRecord));
        return true;
    }

    /// Records in use, in the order they were added.
    T* GetFirst() const
    {
        typename CPoolList<T>::SNode* pNode = m_records.GetFirst();
        return pNode != nullptr ? &pNode->m_data : nullptr;
    }

    T* GetNext(T* pRecord) const
    {
        typename CPoolList<T>::SNode* pNext = CPoolList<T>::NodeOf(pRecord)->m_pNext;
        return pNext != nullptr ? &pNext->m_data : nullptr;
    }

private:
    CPoolList<T> m_records;
    CIdTrie m_index;
    uint32_t m_uNextId = 1;
    bool m_bActive = false;
};
