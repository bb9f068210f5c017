// The interface service: interface definitions, and the screens it creates, activates, stacks and destroys
// by instance id.
#pragma once

#include "core/containers/IdTrie.h"
#include "core/containers/PoolList.h"
#include "core/procs/Proc.h"
#include "core/strings/StrHandle.h"

#include <cstdint>

class CSBNode;
class CUI;
class IUIOwner;

/// The created and the active screens. An exclusive screen suspends the ones beneath it down to the
/// previous exclusive one; deactivating it resumes only those it suspended.
class SVC_CONTROL_INT final
{
public:
    struct INT_NODE
    {
        CUI* pUI;
        bool bExcusivo; ///< activated as exclusive
        bool bActivo;   ///< in the active list
        bool bPaused;   ///< already suspended when an exclusive screen covered it
    };
    using List = CPoolList<INT_NODE>;

    SVC_CONTROL_INT();
    ~SVC_CONTROL_INT();
    SVC_CONTROL_INT(const SVC_CONTROL_INT&) = delete;
    SVC_CONTROL_INT& operator=(const SVC_CONTROL_INT&) = delete;

    void Init();
    bool IsInit() const { return m_bInit; }
    void RegisterCreated(uint32_t uId, CUI* pUI);
    /// The screen's name, or none when nothing was activated.
    StrHandle Activate(uint32_t uId, bool bExclusive);
    void Deactivate(uint32_t uId, bool bKeepRunning);
    void Destroy(uint32_t uId);
    CUI* Find(uint32_t uId) const;
    /// Every screen it still knows, active ones first (top first), then the created ones.
    void CollectScreens(CUI** apOut, uint32_t uMax, uint32_t& uCount) const;
    uint32_t GetActiveCount() const { return m_listaInterfacesActivos.GetCount(); }
    uint32_t GetCreatedCount() const { return m_listaInterfacesCreados.GetCount(); }
    /// The active screens; the last node is the top of the stack.
    const List& GetActive() const { return m_listaInterfacesActivos; }
    void Clear();

private:
    List::SNode* FindNode(uint32_t uId) const;

    bool m_bInit = false;
    CIdTrie m_Ids; ///< instance id -> the one node holding it, in either list
    List m_listaInterfacesActivos;
    List m_listaInterfacesCreados;
};

/// "CONTROL_INTERFACES": the proc that owns the service and attaches it to its node.
class CControlInterfaces final : public CProc
{
public:
    explicit CControlInterfaces(CProc* pParent);
    ~CControlInterfaces() override;

    void Initialise();
    /// Kills every screen it still knows, clears the flags and forgets the global pointer.
    void Stop() override;

    /// 0 for an undefined name, a definition without "PROC" or a factory failure.
    uint32_t CreateInterface(const StrHandle& hName, IUIOwner* pOwner, CProc* pParent);
    /// The screen's name in hOut, or none when nothing was activated; returns hOut.
    StrHandle& ActivateInterface(StrHandle& hOut, uint32_t uId, bool bExclusive);
    void DeactivateInterface(uint32_t uId, bool bKeepRunning);
    CUI* FindInterface(uint32_t uId) const;
    void DestroyInterface(uint32_t uId);
    bool ShowInterface(uint32_t uId, bool bShow);
    void ResumeInterface(uint32_t uId);
    void SuspendInterface(uint32_t uId);

    SVC_CONTROL_INT& GetService() { return m_svc; }

private:
    SVC_CONTROL_INT m_svc;
    bool m_bInit = false;
};

/// Creates the service once per process under the parent; later calls answer the first service, or null
/// once it was destroyed.
CControlInterfaces* CreateControlInterfaces(CProc* pParent);
/// Kills the service proc and releases the definitions; the service is not created again.
void DestroyControlInterfaces();
/// The live service, or null.
CControlInterfaces* GetControlInterfaces();
bool LoadInterfaceDefs(const StrHandle& hFile);
/// The same with a tree already parsed; false while the service does not exist.
bool SetInterfaceDefs(const CSBNode& defs);
void UnloadInterfaceDefs();
/// The last instance id given out.
uint32_t GetInterfaceIdCounter();
/// Forgets the service, its flag and the definitions, for tests that build a new process tree.
void ResetControlInterfacesForTests();
