// The control-interface operations the game root needs, supplied by the interface library at start-up.
#pragma once

class CProc;

struct SControlInterfaceHooks
{
    /// Creates the interface service proc once for the owner and returns it; null on failure.
    CProc* (*pfnCreateControlInterfaces)(CProc* pOwner) = nullptr;
    void (*pfnDestroyControlInterfaces)() = nullptr;
    void (*pfnUnloadInterfaceDefs)() = nullptr;
};

/// Installs the hooks; empty hooks (the default) mean the interface library is not built.
void SetControlInterfaceHooks(const SControlInterfaceHooks& hooks);
const SControlInterfaceHooks& GetControlInterfaceHooks();
