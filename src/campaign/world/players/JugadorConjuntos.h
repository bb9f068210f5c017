// Small helpers of the player's set questions: copying identifiers into a caller's set, emptying one, and
// the ships a building enables.
#pragma once

#include "campaign/defs/BarcoDefs.h"
#include "campaign/defs/ConstruccionDefs.h"
#include "campaign/state/records/IdSet.h"
#include "core/containers/KeyedPoolList.h"

#include <cstdint>

/// The identifiers join the set (an inactive set receives nothing).
inline void AddIds(const CIdSet& ids, CKeyedPoolList& out)
{
    for (const uint32_t uID : ids)
        out.Insert(uID);
}

inline void AddIds(const CKeyedPoolList& ids, CKeyedPoolList& out)
{
    for (const CKeyedPoolList::SNode* p = ids.GetFirst(); p != nullptr; p = p->m_pNext)
        out.Insert(p->m_data);
}

/// Empties an active set; an inactive one stays inactive.
inline void Vaciar(CKeyedPoolList& out)
{
    if (!out.IsActive())
        return;
    out.Destroy();
    out.Init(16);
}

/// Warships have a type below 4 or above 6, merchant ships 4 to 6.
inline void AddBarcosHabilitados(const svcDefConstrucciones& defs, const svcDefBarcos& barcos, uint32_t uIdxConstruccion,
                                 bool bMilitares, CKeyedPoolList& out)
{
    const sDefConstruccion* pDef = defs.GetDef(uIdxConstruccion);
    if (pDef == nullptr)
        return;
    for (const CKeyedPoolList::SNode* p = pDef->setBarcosHabilitados.GetFirst(); p != nullptr; p = p->m_pNext)
    {
        const sDefBarco* pBarco = barcos.GetDef(p->m_data);
        if (pBarco == nullptr)
            continue;
        const bool bMilitar = pBarco->tipo < 4 || pBarco->tipo > 6;
        if (bMilitar == bMilitares)
            out.Insert(p->m_data);
    }
}
