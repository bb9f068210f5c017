// The control-interface operations the game root needs, supplied by the interface library through the
// plug-ins; empty hooks (the default) mean that library registered none.
#pragma once

class CProc;

struct SControlInterfaceHooks
{
    /// Creates the interface service proc once for the owner and returns it; null on failure.
    CProc* (*pfnCreateControlInterfaces)(CProc* pOwner) = nullptr;
    void (*pfnDestroyControlInterfaces)() = nullptr;
    void (*pfnUnloadInterfaceDefs)() = nullptr;
};
