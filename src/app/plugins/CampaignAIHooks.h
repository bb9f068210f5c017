// The campaign AI's hooks, filled from main by the campaign AI library: the factories of a computer player's
// president and of the AI script service, and the loading and clearing of the AI constants. Empty hooks
// (the default) mean no campaign AI is registered: computer players then play no turn but end it.
#pragma once

class CProc;
class ICampaignAIPresident;
class StrHandle;
class svcCallbacksAIBase;

/// The campaign AI script service as the turn driver holds it: started with the campaign, shut down with
/// it, and registered as a service under svcCallbacksAIBase's type key.
class ICampaignAIScriptService
{
public:
    virtual ~ICampaignAIScriptService() = default;
    /// Registers the AI's constants and functions and runs its script; false on failure.
    virtual bool Start() = 0;
    virtual void Shutdown() = 0;
    /// The object to register under svcCallbacksAIBase's type key.
    virtual svcCallbacksAIBase* GetService() = 0;
};

struct SCampaignAIHooks
{
    /// A new president owned by the controller proc; null on failure.
    ICampaignAIPresident* (*pfnCreatePresident)(CProc* pOwner) = nullptr;
    /// A new script service, owned by the caller, finding its services from the proc being built.
    ICampaignAIScriptService* (*pfnCreateScriptService)(CProc* pOwner) = nullptr;
    /// The AI constants file every president shares; false when it does not load.
    bool (*pfnLoadIAConstants)(const StrHandle& hFichero) = nullptr;
    void (*pfnClearIAConstants)() = nullptr;
};
