// The campaign AI's hooks, filled from main by the campaign AI library: the factories of a computer player's
// president and of the AI script service, and the loading and clearing of the AI constants. Empty hooks
// (the default) mean the campaign AI is not built: computer players then play no turn but end it.
#pragma once

class CProc;
class ICampaignAIPresident;

struct SCampaignAIHooks
{
    /// A new president owned by the controller proc; null on failure.
    ICampaignAIPresident* (*pfnCreatePresident)(CProc* pOwner) = nullptr;
    /// The AI script service attached under the proc; false on failure.
    bool (*pfnCreateScriptService)(CProc* pOwner) = nullptr;
    bool (*pfnLoadIAConstants)() = nullptr;
    void (*pfnClearIAConstants)() = nullptr;
};
