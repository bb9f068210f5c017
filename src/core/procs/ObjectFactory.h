// CObjectFactory: builds the game's objects from the upper-case keys that definition files name them by.
#pragma once

#include "core/procs/FactoryKeys.h"

#include <cstdint>
#include <new>

class CProc;
class ILoadingProgress;
class CSBNode;
class StrHandle;

/// Allocates and constructs one object under the parent; null when the allocation fails.
using ProcCreator = CProc* (*)(CProc* pParent);

/// The creator of a class: allocation and construction, nothing more.
template <class T> CProc* CreateProcOf(CProc* pParent)
{
    return new (std::nothrow) T(pParent);
}

class CObjectFactory final
{
public:
    CObjectFactory() = delete;

    /// The new object, in the process tree under the parent (top level for null) and stamped with its
    /// factory index and serial number. Null, with one log line, for a missing or unknown key, a key with no
    /// class registered, or when no process tree takes the object.
    static CProc* Create(const char* key, CProc* pParent);
    /// Create with the handle's text; null for a handle without text.
    static CProc* CreateByHandle(const StrHandle& key, CProc* pParent);
    /// Creates and starts, in list order, every entry of the node's "START_PROCS" list ("NAME": key,
    /// "PARAMS": parameters). An object whose Start fails is freed with everything it built. Returns the
    /// object of the last entry with a "NAME", or null when that one was not created or did not start.
    static CProc* CreateStartProcs(const CSBNode& node, CProc* pParent);

    /// The table index of a key compared without regard to ASCII case; -1 when absent.
    static int32_t FindKey(const char* key);

    /// Subsystems register the creators of their classes at start-up. False for a key not in the table.
    static bool RegisterCreator(const char* key, ProcCreator creator);
    static ProcCreator GetCreator(uint32_t index);
    /// Forgets every creator (for tests and a full restart).
    static void ClearCreators();

    /// The bar that start-proc lists move; null (the default) drives no bar.
    static void SetLoadingProgress(ILoadingProgress* pProgress);
    static ILoadingProgress* GetLoadingProgress();
};
