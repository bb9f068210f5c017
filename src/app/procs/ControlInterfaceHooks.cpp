// The installed control-interface hooks.
#include "app/procs/ControlInterfaceHooks.h"

namespace
{
SControlInterfaceHooks g_ControlInterfaceHooks;
} // namespace

// Copies the whole set, so null members replace earlier hooks too; references already handed out
// see the change.
void SetControlInterfaceHooks(const SControlInterfaceHooks& hooks)
{
    g_ControlInterfaceHooks = hooks;
}

const SControlInterfaceHooks& GetControlInterfaceHooks()
{
    return g_ControlInterfaceHooks;
}

#include "platform/Safeguards.h"
