// The identifier set: insertion, removal under an iteration, and lifetime of its list and index.
#include "core/containers/KeyedPoolList.h"

CKeyedPoolList::CKeyedPoolList(bool bInit)
{
    if (bInit)
        Init(kDefaultBlock);
}

bool CKeyedPoolList::Init(uint32_t n)
{
    if (m_bActive || n == 0)
        return false;
    if (!m_list.Init(n, n) || !m_index.Init())
    {
        // The list marks itself initialised even when its first block fails, so both parts are
        // torn down; otherwise a later Init would be refused by the list.
        m_list.Destroy();
        m_index.Destroy();
        return false;
    }
    m_pCursor = nullptr;
    m_bCursorBeforeFirst = false;
    m_bActive = true;
    return true;
}

void CKeyedPoolList::Destroy()
{
    m_index.Destroy();
    m_list.Destroy();
    m_pCursor = nullptr;
    m_bCursorBeforeFirst = false;
    m_bActive = false;
}

bool CKeyedPoolList::Insert(uint32_t key)
{
    if (!m_bActive || m_index.Find(key) != nullptr)
        return false;
    SNode* pNode = m_list.PushBack();
    if (pNode == nullptr)
        return false;
    pNode->m_data = key;
    // The node is already linked, so a failed index insert has to release it again; list and index
    // must hold the same keys.
    if (!m_index.Insert(key, pNode, false))
    {
        m_list.Release(pNode);
        return false;
    }
    return true;
}

bool CKeyedPoolList::Remove(uint32_t key)
{
    if (!m_bActive)
        return false;
    auto* pNode = static_cast<SNode*>(m_index.Find(key));
    if (pNode == nullptr)
        return false;
    if (pNode == m_pCursor)
    {
        // Step back so that the next step lands on the removed node's successor.
        m_pCursor = pNode->m_pPrev;
        m_bCursorBeforeFirst = m_pCursor == nullptr;
    }
    // The index entry goes first, because a released node returns to the free list and the next
    // Insert may reuse it for another key.
    m_index.Remove(key);
    m_list.Release(pNode);
    return true;
}

const CKeyedPoolList::SNode* CKeyedPoolList::Begin()
{
    m_bCursorBeforeFirst = false;
    m_pCursor = m_bActive ? m_list.GetFirst() : nullptr;
    return m_pCursor;
}

const CKeyedPoolList::SNode* CKeyedPoolList::Next()
{
    // The flag tells a removed first node from the end of the walk, as both leave a null cursor.
    // With 5 and 7 stored, Begin gives 5, Remove(5) sets the flag and Next gives 7.
    if (m_bCursorBeforeFirst)
    {
        m_bCursorBeforeFirst = false;
        m_pCursor = m_list.GetFirst();
    }
    else if (m_pCursor != nullptr)
    {
        m_pCursor = m_pCursor->m_pNext;
    }
    return m_pCursor;
}

#include "platform/Safeguards.h"
