// The three ways a factory-built proc leaves the tree, and what each must give back: after its own kill or a
// delete through its proc base, the 'SYSR' count it started from; with its parent, the parent's reference too.
#pragma once

#include "core/procs/Proc.h"
#include "core/procs/ProcTree.h"
#include "core/procs/SystemRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>

enum class EFinProcFabrica
{
    Kill,
    DeleteAsProc,
    ParentKilled,
};

/// For case names, by the value's order.
inline const char* NombreFinProcFabrica(EFinProcFabrica eFin)
{
    static const char* const kFines[] = {"killed", "deleted", "with_parent"};
    return kFines[static_cast<int>(eFin)];
}

/// Ends the proc that way, then its parent; uRefs is the count taken before the proc was built.
inline void TerminarProcFabrica(CProcTree& tree, CProc* pProc, CProc* pPadre, EFinProcFabrica eFin, uint32_t uRefs)
{
    switch (eFin)
    {
    case EFinProcFabrica::Kill:
        pProc->Kill();
        tree.UpdateAll();
        break;
    case EFinProcFabrica::DeleteAsProc:
        delete pProc;
        break;
    case EFinProcFabrica::ParentKilled:
        pPadre->Kill();
        tree.UpdateAll();
        EXPECT_EQ(SystemRegistryGetRefCount(kSystemRegistryCode), uRefs - 1);
        return;
    }
    EXPECT_EQ(tree.FindNode(pProc), nullptr);
    EXPECT_EQ(SystemRegistryGetRefCount(kSystemRegistryCode), uRefs);
    pPadre->Kill();
    tree.UpdateAll();
}
