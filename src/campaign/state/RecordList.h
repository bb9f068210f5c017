// CRecordList: a list of whole campaign records in insertion order with an index from identifier to record.
// Records live in blocks of 16 slots taken ahead and reused, so adding and removing records does not
// allocate per record; a record's address holds until it is removed or the list is emptied.
#pragma once

#include "core/containers/IdTrie.h"
#include "platform/CrtRand.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

template <class T> class CRecordList final
{
public:
    /// The record's own identifier field, filled when the record is inserted.
    explicit CRecordList(uint32_t T::*pKey) : m_pKey(pKey) { m_Index.Init(); }
    CRecordList(const CRecordList&) = delete;
    CRecordList& operator=(const CRecordList&) = delete;
    ~CRecordList() { Vaciar(false); }

    /// While the index is off, lookups find nothing and insertions do nothing.
    void SetIndexActive(bool bActive) { m_bIndexActive = bActive; }
    bool IsIndexActive() const { return m_bIndexActive; }

    /// A new record with its defaults, appended and indexed under the identifier; null when the index is off,
    /// the identifier is 0 or taken.
    T* Insert(uint32_t uID)
    {
        if (!m_bIndexActive || uID == 0 || m_Index.Find(uID) != nullptr)
            return nullptr;
        SEntry* pEntry = TakeEntry();
        pEntry->record.emplace();
        (*pEntry->record).*m_pKey = uID;
        pEntry->uKey = uID;
        if (!m_Index.Insert(uID, pEntry, false))
        {
            GiveBack(pEntry);
            return nullptr;
        }
        pEntry->pPrev = m_pLast;
        pEntry->pNext = nullptr;
        (m_pLast != nullptr ? m_pLast->pNext : m_pFirst) = pEntry;
        m_pLast = pEntry;
        ++m_uCount;
        return &*pEntry->record;
    }
    /// Takes the record out of the index and the list and destroys it; false when absent.
    bool Remove(uint32_t uID)
    {
        SEntry* pEntry = Find(uID);
        if (pEntry == nullptr)
            return false;
        Unlink(pEntry);
        return true;
    }
    /// Removes every record, the index off or on; the slots stay for reuse.
    void Clear() { Vaciar(true); }
    /// Exchanges the records of two lists of the same key; addresses of records stay valid, in the other list.
    void Swap(CRecordList& other)
    {
        std::swap(m_bIndexActive, other.m_bIndexActive);
        m_Blocks.swap(other.m_Blocks);
        std::swap(m_pFirst, other.m_pFirst);
        std::swap(m_pLast, other.m_pLast);
        std::swap(m_pFree, other.m_pFree);
        std::swap(m_uCount, other.m_uCount);
        Reindex();
        other.Reindex();
    }

    T* Get(uint32_t uID)
    {
        SEntry* pEntry = Find(uID);
        return pEntry != nullptr ? &*pEntry->record : nullptr;
    }
    const T* Get(uint32_t uID) const { return const_cast<CRecordList*>(this)->Get(uID); }
    bool Contains(uint32_t uID) const { return Find(uID) != nullptr; }
    T* First() const { return m_pFirst != nullptr ? &*m_pFirst->record : nullptr; }
    /// The record after the given one of this list; null at the end.
    T* Next(const T* pRecord) const
    {
        const SEntry* pEntry = pRecord != nullptr ? Find(pRecord->*m_pKey) : nullptr;
        return pEntry != nullptr && pEntry->pNext != nullptr ? &*pEntry->pNext->record : nullptr;
    }
    uint32_t GetCount() const { return m_uCount; }

private:
    static constexpr uint32_t kBlock = 16;

    struct SEntry
    {
        std::optional<T> record;
        uint32_t uKey = 0; ///< the identifier it is indexed under
        SEntry* pPrev = nullptr;
        SEntry* pNext = nullptr;
    };

    /// Every record removed; the index is left inactive when the list is going away.
    void Vaciar(bool bIndexAfter)
    {
        if (m_pFirst == nullptr)
            return;
        // The slots go back in list order, as removing each would give them; the index empties in one step
        // instead of key by key.
        for (SEntry* pEntry = m_pFirst; pEntry != nullptr;)
        {
            SEntry* pNext = pEntry->pNext;
            GiveBack(pEntry);
            pEntry = pNext;
        }
        m_pFirst = nullptr;
        m_pLast = nullptr;
        m_uCount = 0;
        m_Index.Destroy();
        if (bIndexAfter)
            m_Index.Init();
    }

    /// The index built again from the list's entries.
    void Reindex()
    {
        m_Index.Destroy();
        m_Index.Init();
        for (SEntry* pEntry = m_pFirst; pEntry != nullptr; pEntry = pEntry->pNext)
            m_Index.Insert(pEntry->uKey, pEntry, false);
    }
    SEntry* Find(uint32_t uID) const
    {
        return m_bIndexActive ? static_cast<SEntry*>(m_Index.Find(uID)) : nullptr;
    }
    void Unlink(SEntry* pEntry)
    {
        m_Index.Remove(pEntry->uKey);
        (pEntry->pPrev != nullptr ? pEntry->pPrev->pNext : m_pFirst) = pEntry->pNext;
        (pEntry->pNext != nullptr ? pEntry->pNext->pPrev : m_pLast) = pEntry->pPrev;
        --m_uCount;
        GiveBack(pEntry);
    }
    SEntry* TakeEntry()
    {
        if (m_pFree == nullptr)
        {
            m_Blocks.push_back(std::make_unique<SEntry[]>(kBlock));
            for (uint32_t i = 0; i < kBlock; ++i)
            {
                m_Blocks.back()[i].pNext = m_pFree;
                m_pFree = &m_Blocks.back()[i];
            }
        }
        SEntry* pEntry = m_pFree;
        m_pFree = pEntry->pNext;
        return pEntry;
    }
    void GiveBack(SEntry* pEntry)
    {
        pEntry->record.reset();
        pEntry->pPrev = nullptr;
        pEntry->pNext = m_pFree;
        m_pFree = pEntry;
    }

    uint32_t T::*m_pKey;
    bool m_bIndexActive = true;
    CIdTrie m_Index;
    std::vector<std::unique_ptr<SEntry[]>> m_Blocks;
    SEntry* m_pFirst = nullptr;
    SEntry* m_pLast = nullptr;
    SEntry* m_pFree = nullptr;
    uint32_t m_uCount = 0;
};

/// Draws of the runtime generator before an identifier allocation gives up: as many as it has values.
inline constexpr uint32_t kNuevoIDIntentos = 32768;

/// A free identifier of the list in 1..65534, drawn from the C runtime generator; 0 when the index is off or
/// when as many draws as the generator has values found none free (the list is then as good as full).
template <class T> uint32_t NuevoID(const CRecordList<T>& lista)
{
    if (!lista.IsIndexActive())
        return 0;
    for (uint32_t i = 0; i < kNuevoIDIntentos; ++i)
    {
        const uint32_t r = static_cast<uint32_t>(platform::CrtRand());
        const uint32_t uID = r * 65535u / 32768u + 1u;
        if (!lista.Contains(uID))
            return uID;
    }
    return 0;
}

/// A new record indexed under the identifier, or under a fresh one when it is taken; the identifier used in
/// uUsado. Null, with 0, when the index is off or no identifier is free.
template <class T> T* InsertarConID(CRecordList<T>& lista, uint32_t uID, uint32_t& uUsado)
{
    uUsado = uID != 0 && lista.IsIndexActive() && !lista.Contains(uID) ? uID : NuevoID(lista);
    T* pRecord = uUsado != 0 ? lista.Insert(uUsado) : nullptr;
    if (pRecord == nullptr)
        uUsado = 0;
    return pRecord;
}
