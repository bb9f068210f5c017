// The procs of a running game that the run tools look for in its tree.
#pragma once

#include "core/procs/ProcTree.h"

class CGameModeBaseProc;

/// The first live proc of the class below the node, depth first; null when none.
template <class T> T* FindLiveProc(const SProcNode* pNode)
{
    for (const SProcNode* pKid = pNode->FirstChild(); pKid != nullptr; pKid = pKid->NextSibling())
    {
        if (pKid->bDead)
            continue;
        if (auto* pFound = dynamic_cast<T*>(pKid->pProc))
            return pFound;
        if (T* pFound = FindLiveProc<T>(pKid))
            return pFound;
    }
    return nullptr;
}

/// The game-mode base proc in a pre-order walk of the tree; null when none.
CGameModeBaseProc* FindGameModeBase(const CProcTree& tree);
