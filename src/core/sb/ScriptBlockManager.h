// CScriptBlockManager: holds the name of one definition file and loads its tree when asked.
#pragma once

#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"

class CScriptBlockManager
{
public:
    /// Forgets any previous file (unloading its tree); keeps the name for a later Load. False for no name.
    bool SetFile(const StrHandle& hFileName);
    /// Loads the tree when it is not loaded and returns whether that worked; false when already loaded.
    bool Load();
    void Unload();
    /// Loads the file again when it is loaded.
    void Reload();
    /// Unloads and forgets the name.
    void Clear();

    bool IsLoad() const { return m_bIsLoad; }
    const StrHandle& GetFileName() const { return m_hSBFileName; }
    /// The root of the loaded tree; empty while not loaded.
    const CSBNode& GetRoot() const { return m_sbRoot; }

private:
    bool m_bHasFile = false;
    bool m_bIsLoad = false;
    StrHandle m_hSBFileName;
    CSBNode m_sbRoot;
};
