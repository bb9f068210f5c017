// The game-mode base proc of a running game.
#include "ProcSearch.h"

#include "app/procs/GameModeBaseProc.h"

CGameModeBaseProc* FindGameModeBase(const CProcTree& tree)
{
    return FindLiveProc<CGameModeBaseProc>(&tree.GetRoot());
}
