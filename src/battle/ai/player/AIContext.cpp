// The current battle-AI context, the side players and the AI switch.
#include "battle/ai/player/AIContext.h"

namespace game
{
namespace
{
// Keeps the process-wide state that battle-AI code reaches without being handed it: the context of
// the step under way, one player per side and a switch. The pointers are borrowed and never freed
// here, so whoever sets one has to clear it before the object behind it goes away.
SAI_Context* s_pContextCurrent = nullptr;
CAI_Player* s_pSidePlayers[2] = {nullptr, nullptr}; ///< [defender, attacker]
bool s_bAISwitch = false;
} // namespace

void SetCurrentAIContext(SAI_Context* pContext)
{
    s_pContextCurrent = pContext;
}

SAI_Context* GetCurrentAIContext()
{
    return s_pContextCurrent;
}

void ClearCurrentAIContext()
{
    s_pContextCurrent = nullptr;
}

CAI_Player* GetCurrentAIPlayer()
{
    return s_pContextCurrent != nullptr ? s_pContextCurrent->player : nullptr;
}

void SetSidePlayer(CAI_Player* pPlayer, bool bAttacker)
{
    // The attacker sits in slot 1 and the defender in slot 0; setting a side again replaces the
    // earlier pointer without releasing that player.
    s_pSidePlayers[bAttacker ? 1 : 0] = pPlayer;
}

CAI_Player* GetSidePlayer(bool bAttacker)
{
    return s_pSidePlayers[bAttacker ? 1 : 0];
}

void ClearSidePlayers()
{
    s_pSidePlayers[0] = nullptr;
    s_pSidePlayers[1] = nullptr;
}

void SetAISwitch(bool bValue)
{
    s_bAISwitch = bValue;
}

void ToggleAISwitch()
{
    s_bAISwitch = !s_bAISwitch;
}

bool GetAISwitch()
{
    return s_bAISwitch;
}
} // namespace game
