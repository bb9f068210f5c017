// CUI: a screen built from an interface definition; it creates its controls, finds them by identifier and
// shows, hides, suspends and resumes them as a whole.
#pragma once

#include "core/containers/IdTrie.h"
#include "core/containers/PoolList.h"
#include "core/messaging/ReceptorMsg.h"
#include "core/procs/Proc.h"
#include "core/strings/StrHandle.h"
#include "ui/framework/service/UIMsg.h"

#include <cstdint>

class CSBNode;
class CUIC;
class SVC_CONTROL_INT;

/// The proc that created a screen hears the messages the screen passes on.
class IUIOwner
{
public:
    virtual void OnUIMessage(sUIMsg& msg) = 0;
    virtual ~IUIOwner() = default;
};

class CUI : public CProc, public CReceptorMsg
{
public:
    struct CONTROL_NODE
    {
        CUIC* pUIC;
        uint32_t uSerial; ///< the control's serial, to tell it is still in the tree
        bool bActive;     ///< remembered while the screen is hidden
    };
    using ControlList = CPoolList<CONTROL_NODE>;

    explicit CUI(CProc* pParent);
    ~CUI() override;

    void Stop() override;
    void Resume() override;
    void Suspend() override;
    /// Marks the proc dead and forgets the owner: nothing reaches it afterwards.
    void Kill() override;
    void Hook() override;
    void OnMessage(const sMsg*) override {}

    // The screen's own operations, in slot order.
    virtual bool ReadUIData(const CSBNode& node);
    virtual void OnClose() {}
    virtual void OnResume() {}
    virtual void OnSuspend() {}
    /// The messages of the controls whose receiver is this screen; the base does nothing with them.
    virtual void OnUIMessage(sUIMsg& msg);
    /// Passes the message to the owner while the screen is open.
    virtual void NotifyOwner(sUIMsg& msg);
    /// Hides every control remembering its state, or gives each back its remembered state.
    virtual void Show(bool bShow);

    /// Builds the screen once; later calls answer the opened flag.
    bool Open(const StrHandle& hName, IUIOwner* pOwner, uint32_t uInstanceId, const CSBNode& params);
    /// Creates one control under the screen; null for no key, id 0 or an unknown key. A control whose
    /// Start fails is killed and returned all the same.
    CUIC* AddControl(const StrHandle& hKey, uint32_t uId, const CSBNode& params);
    /// The first control made with the id, or null.
    CUIC* GetControl(uint32_t uId) const;

    bool IsOpened() const { return m_bOpened; }
    bool IsShown() const { return m_bIsActive; }
    bool IsExclusive() const { return m_bExclusive; }
    void SetExclusive(bool bExclusive) { m_bExclusive = bExclusive; }
    uint32_t GetInstanceID() const { return m_instanceID; }
    const StrHandle& GetNameComm() const { return m_hNameComm; }
    const ControlList& GetControls() const { return m_listaControles; }
    IUIOwner* GetOwner() const { return m_pOwner; }
    /// Gives an open screen its owner again (the owner's proc was hooked back in); a killed screen keeps none.
    void SetOwner(IUIOwner* pOwner)
    {
        if (!IsDead())
            m_pOwner = pOwner;
    }
    /// The service that registers the screen; null when the service goes first.
    void SetService(SVC_CONTROL_INT* pService) { m_pService = pService; }

protected:
    void CreateControls(const CSBNode& list);

    StrHandle m_hIDMusic;
    bool m_bIsActive = true;
    bool m_bExclusive = false;
    ControlList m_listaControles;
    CIdTrie m_Ids; ///< id -> list node of its first control
    uint32_t m_instanceID = 0;
    StrHandle m_hNameComm;
    IUIOwner* m_pOwner = nullptr;
    bool m_bOpened = false;
    bool m_bResumeAfterLoad = false;
    SVC_CONTROL_INT* m_pService = nullptr; ///< found at construction, or given by the service
};

/// "UI_GENERICO": every message goes to the owner.
class CUIGenerico final : public CUI
{
public:
    explicit CUIGenerico(CProc* pParent) : CUI(pParent) {}
    void OnUIMessage(sUIMsg& msg) override { NotifyOwner(msg); }
};
