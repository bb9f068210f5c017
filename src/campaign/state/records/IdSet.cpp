// CIdSet: the bulk append that a set read from a save uses.
#include "campaign/state/records/IdSet.h"

#include <unordered_set>

void CIdSet::AppendUnique(const uint32_t* pIds, uint32_t uCount)
{
    std::unordered_set<uint32_t> seen(m_Ids.begin(), m_Ids.end());
    seen.reserve(m_Ids.size() + uCount);
    m_Ids.reserve(m_Ids.size() + uCount);
    for (uint32_t i = 0; i < uCount; ++i)
        if (seen.insert(pIds[i]).second)
            m_Ids.push_back(pIds[i]);
}

#include "platform/Safeguards.h"
