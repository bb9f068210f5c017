// CUIC: the base of every control, with its init-parameter record, its input receiver and its focus keys.
#pragma once

#include "core/procs/Proc.h"
#include "ui/framework/ports/UIPorts.h"
#include "ui/framework/service/InputReceiver.h"
#include "ui/framework/service/UIMsg.h"

#include <cstdint>

class CProcTree;
class CSBNode;
class CUI;
class CUIC;

/// Lets a focus manager move the keyboard focus between controls; the key controls are not owned.
class CFocusKeys
{
public:
    virtual ~CFocusKeys() = default;
    /// 0 outside a focus manager; with the focus, a key-up from the next, previous or change-state key
    /// control gives 1, 2 or 3; without it, a left click gives 4; otherwise 0.
    virtual int32_t TestKey(const sUIMsg& msg) const;
    virtual void SetInGestorFocus(bool bIn) { m_bInGestorFocus = bIn; }
    /// Only while in a focus manager.
    virtual void SetHaveFocus(bool bHave);
    virtual void SetKeyNext(CUIC* pKey) { m_pFocusKeyNext = pKey; }
    virtual void SetKeyPrev(CUIC* pKey) { m_pFocusKeyPrev = pKey; }
    virtual void SetKeyChangeState(CUIC* pKey) { m_pFocusKeyChangeState = pKey; }
    void ResetFocusKeys();

    bool m_bInGestorFocus = false;
    CUIC* m_pFocusKeyNext = nullptr;
    CUIC* m_pFocusKeyPrev = nullptr;
    CUIC* m_pFocusKeyChangeState = nullptr;
    bool m_bHaveFocus = false;
};

class CUIC : public CProc
{
public:
    /// The base of every control's init-parameter record.
    struct sUICInitParams
    {
        sUICInitParams() = default;
        explicit sUICInitParams(bool bActive) : bIsActive(bActive) {}
        virtual ~sUICInitParams() = default;
        sUICInitParams(const sUICInitParams&) = default;
        sUICInitParams& operator=(const sUICInitParams&) = default;
        /// The record's kind number; 0 for the base record.
        virtual uint32_t GetKind() const { return 0; }
        /// Member description for an archive; none exists.
        virtual void Serialize() {}

        bool bIsActive = true;
        bool bIsEnabled = true;
        bool bWantFadeIn = true;
        bool bWantFadeOut = true;
    };

    /// Where the control's UI messages go: a parent control or a screen, never owned.
    struct sReceiver
    {
        bool bParentCtrl = false;
        CUIC* pUIC = nullptr; ///< when bParentCtrl
        CUI* pUI = nullptr;   ///< otherwise
    };

    explicit CUIC(CProc* pParent);
    ~CUIC() override;

    /// Applies the block's base keys once; the first start wins.
    bool Start(const CSBNode& params) override;
    /// Clears the started flag; safe to call again.
    void Stop() override;
    void Serialize() override {}
    void Hook() override;

    // The control's own operations, in slot order.
    virtual void RegisterInputEvents();
    virtual void SetActive(bool bActive);
    virtual void Enable(bool) {}
    virtual void SetPosition(int32_t, int32_t) {}
    virtual int32_t GetX() const { return 0; }
    virtual int32_t GetY() const { return 0; }
    virtual int32_t GetWidth() const { return 0; }
    virtual int32_t GetHeight() const { return 0; }
    virtual void SetPriority(int32_t) {}
    virtual void OnChildMessage(sUIMsg&) {}
    virtual void SetLayer(int32_t) {}
    virtual bool HasGraphic() const { return false; }
    virtual void FadeIn(float) {}
    virtual void FadeOut(float) {}
    virtual void SetAlpha(uint8_t) {}
    void SetWantFadeIn(bool bWant) { m_bWantFadeIn = bWant; }
    bool GetWantFadeIn() const { return m_bWantFadeIn; }
    void SetWantFadeOut(bool bWant) { m_bWantFadeOut = bWant; }
    bool GetWantFadeOut() const { return m_bWantFadeOut; }

    /// Applies a record built by code once; true also when the control was already started.
    bool Init(const sUICInitParams& params);
    /// Delivers at once to the receiver; nothing without one.
    void SendMessage(sUIMsg& msg);
    /// The same, only while the receiver's proc node exists and is not dead.
    void SendMessageIfAlive(sUIMsg& msg);
    /// Classifies the message with the focus keys and sends the matching focus message; returns the class.
    int32_t HandleFocusKeys(const sUIMsg& msg);
    /// Enlarges the rectangle to hold the box.
    static void GrowRect(SUIRect& rect, int32_t iX, int32_t iY, int32_t iWidth, int32_t iHeight);

    void SetReceiverControl(CUIC* pParent);
    void SetReceiverScreen(CUI* pScreen);
    void ClearReceiver() { m_Receiver = sReceiver(); }
    const sReceiver& GetReceiver() const { return m_Receiver; }
    bool IsInit() const { return m_bInit; }
    bool IsActive() const { return m_bIsActive; }
    bool IsInitEnabled() const { return m_bInitEnabled; }
    CInputReceiver& GetInputReceiver() { return m_InputReceiver; }
    CFocusKeys& GetFocusKeys() { return *m_pFocusKeys; }

    uint32_t m_uFliID = 0;                 ///< four-character identifier, set by the creator before Start
    uint32_t m_uFlagsEventosInterface = 0; ///< input event mask; 0 takes no input

protected:
    /// Applies the base flags of a record the first time.
    void ApplyBaseParams(const sUICInitParams& params);
    /// Controls that act on focus changes put their own focus-key part in place of the plain one; it must
    /// live as long as the control.
    void ReplaceFocusKeys(CFocusKeys& keys) { m_pFocusKeys = &keys; }

    bool m_bInit = false;
    bool m_bIsActive = false;
    sReceiver m_Receiver;
    bool m_bInitEnabled = true;
    bool m_bWantFadeIn = true;
    bool m_bWantFadeOut = true;
    bool m_bRestorePending = false;
    bool m_bRestoredActive = false;

private:
    /// Inside a control, the input receiver is a member rather than a base.
    class CControlInput final : public CInputReceiver
    {
    public:
        explicit CControlInput(CUIC& owner) : m_Owner(owner) {}
        bool OnInputEvent(const SUIInputEvent& event) override { return m_Owner.OnInputEvent(event); }

    private:
        CUIC& m_Owner;
    };

    CControlInput m_InputReceiver{*this};
    CFocusKeys m_FocusKeys;
    CFocusKeys* m_pFocusKeys = &m_FocusKeys;

protected:
    /// The control kinds that take input answer their events here; the base consumes nothing.
    virtual bool OnInputEvent(const SUIInputEvent&) { return false; }
};

/// Whether a control recorded with its serial number is still in the tree. Groups that keep plain pointers
/// to controls the tree may free (killed by other code, or freed with their parent first) check before use;
/// the serial tells a new proc at a reused address from the old one.
bool IsControlAlive(const CProcTree* pTree, const CUIC* pControl, uint32_t uSerial);

/// Reads "ACTIVO", "DISABLED", "FADE" (or "FADE_IN" and "FADE_OUT") into the base part; always true.
bool ReadBaseParams(const CSBNode& node, CUIC::sUICInitParams& params);
