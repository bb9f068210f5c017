// The front end's screens through the control interfaces, when the interface library has them.
#include "frontend/Pantallas.h"

#include "core/strings/StrHandle.h"
#include "ui/framework/service/ControlInterfaces.h"
#include "ui/framework/service/GameServices.h"

// Creates a named screen and activates it in one call, and destroys it later by the id that call
// returned; without an interface service both do nothing.
uint32_t OpenScreen(const StrHandle& hName, IUIOwner* pOwner, CProc* pParent)
{
    CControlInterfaces* pService = GetControlInterfaces();
    if (pService == nullptr || !hName)
        return 0;
    const uint32_t uId = pService->CreateInterface(hName, pOwner, pParent);
    if (uId != 0)
    {
        StrHandle hShown;
        pService->ActivateInterface(hShown, uId, true);
    }
    return uId;
}

void CloseScreen(uint32_t uId)
{
    // OpenScreen returns 0 on failure, so its result can come here unchecked.
    if (uId == 0)
        return;
    if (CControlInterfaces* pService = GetControlInterfaces())
        pService->DestroyInterface(uId);
}

#include "platform/Safeguards.h"
