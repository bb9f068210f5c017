// svcGestorModos: the mode manager, which reads the modes script, creates a mode's procs on request,
// remembers the root proc of every running mode and stops modes.
#pragma once

#include "app/procs/ModeStarter.h"
#include "app/services/TreeAttachment.h"
#include "core/containers/IdTrie.h"
#include "core/containers/PoolList.h"
#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"

#include <cstdint>

class CGameModeBaseProc;
class CProc;

/// Logs that no mode can run and asks the program to end through the shell's quit request (a plug-in);
/// without it the game goes on with no mode.
void EndGameWithoutMode();

class svcGestorModos final : public IModeStarter
{
public:
    struct MODE_NODE
    {
        uint32_t uFliID;      ///< the mode's four-character code
        CProc* pModeBaseProc; ///< the mode's root proc; null once the mode has been told to stop
        CProc* pRootProc;     ///< the root that the node belongs to, kept after the stop
        uint32_t uRootSerial; ///< the root's creation serial, so a freed root is never taken for a new proc
    };

    /// Attaches itself to the proc being built under its own type and as the mode starter. The owner is
    /// the game-mode base proc that performs the deferred switches (null: no switches).
    explicit svcGestorModos(CGameModeBaseProc* pOwner);
    ~svcGestorModos();
    svcGestorModos(const svcGestorModos&) = delete;
    svcGestorModos& operator=(const svcGestorModos&) = delete;

    /// Prepares the list of running modes under the parent proc and loads the modes script. False when
    /// already initialised or when the script cannot be read (the manager then stays initialised, without
    /// a script).
    bool Init(const StrHandle& hScript, CProc* pParent);
    /// Creates the procs of the script's mode with that code under the parent proc; the last one created is
    /// the mode's root. False (with a log line) when the mode is not in the script, has no procs, did not
    /// build a live root, or already runs and force is clear; nothing it built is left in the tree. A mode
    /// that was told to stop counts as stopped, so it may start again before its old root is freed.
    bool StartMode(uint32_t uCode, bool bForce) override;
    /// Kills the mode's root proc; the next walk frees it with its subtree.
    void StopMode(uint32_t uCode);
    /// Forgets the node of the given root (a root passes itself when it stops), or for a null root the node
    /// indexed under the code.
    void RemoveModeNode(uint32_t uCode, const CProc* pRoot = nullptr);
    /// A node is indexed under the code and its root is alive and not told to stop.
    bool IsModeRunning(uint32_t uCode) const;
    bool IsAnyModeRunning() const;
    /// The modes script describes the mode.
    bool HasMode(uint32_t uCode) const;
    /// The deferred switch of the game-mode base proc.
    bool RequestModeChange(uint32_t uLeave, uint32_t uEnter);
    /// A requested switch has not happened yet.
    bool IsModeChangePending() const;
    /// Frees the list, its index and the script; clears the initialised flag.
    void Clear();

    bool IsInit() const { return m_bInit; }
    const StrHandle& GetScriptName() const { return m_scriptModosName; }
    uint32_t GetNodeCount() const { return m_listaModos.GetCount(); }

private:
    CSBNode FindModeEntry(uint32_t uCode) const;
    MODE_NODE* FindIndexed(uint32_t uCode) const;
    bool IsRootAlive(const MODE_NODE& node) const;
    bool IsRunning(const MODE_NODE& node) const;
    /// Unindexes a node whose mode is no longer running; frees it when its root is already gone.
    void DropStale(MODE_NODE* pNode);
    void ReleaseNode(MODE_NODE* pNode);
    bool FailStart(uint32_t uCode, const char* reason);

    bool m_bInit = false;
    StrHandle m_scriptModosName;
    CSBNode m_modesScript;
    CPoolList<MODE_NODE> m_listaModos;
    CIdTrie m_modeIndex;
    CProc* m_pProcParentModos = nullptr;
    CGameModeBaseProc* m_pOwner;
    CTreeAttachment m_Tree;
};
