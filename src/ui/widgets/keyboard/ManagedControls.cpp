// Helpers of the keyboard managers, panels and tabs.
#include "ui/widgets/keyboard/ManagedControls.h"

#include "core/sb/SBNode.h"
#include "core/strings/StrHandle.h"
#include "ui/framework/controls/UIC_Sound.h"
#include "ui/framework/controls/UIC_ZonaSensible.h"
#include "ui/framework/service/UIChildControl.h"

// Builds child controls from definition entries and ties focus keys to the control that should
// hear them. The three creating functions share one path: make the control under its parent, start
// or initialise it, and kill it if that fails, so a caller has just a null result to check for.
CUIC* StartEntryControl(CUIC* pParent, const CSBNode& entry, const char* pszKeyName)
{
    const uint32_t uId = static_cast<uint32_t>(entry.GetChild("ID").GetInt(0));
    CUIC* pControl = CreateControlUnder(entry.GetChild(pszKeyName).GetValueHandle(), pParent, uId);
    if (pControl != nullptr && !pControl->Start(entry.GetChild("PARAMS")))
        KillChild(pControl);
    return pControl;
}

CUIC_Tecla* CreateManagerKey(CUIC* pParent, uint32_t uId, const StrHandle& hName, bool bActive)
{
    // The cast also gives null when the factory's control is not a CUIC_Tecla.
    auto* pKey = dynamic_cast<CUIC_Tecla*>(CreateControlUnder(StrHandle("UIC_TECLA"), pParent, uId));
    if (pKey == nullptr)
        return nullptr;
    CUIC_Tecla::sUICTeclaInitParams record;
    record.bIsActive = bActive;
    record.hTeclaName = hName;
    record.uEvents = CUIC_ZonaSensible::kKeyEvents;
    if (!pKey->Init(record))
        KillChild(pKey);
    return pKey;
}

CUIC_Tecla* StartKeyControl(CUIC* pParent, uint32_t uId, const CSBNode& block)
{
    auto* pKey = dynamic_cast<CUIC_Tecla*>(CreateControlUnder(StrHandle("UIC_TECLA"), pParent, uId));
    if (pKey != nullptr && !pKey->Start(block))
        KillChild(pKey);
    return pKey;
}

void PointFocusKeysAt(const CFocusKeys& keys, CUIC* pReceiver)
{
    // Any of the three keys may be missing, so each is tested on its own.
    for (CUIC* pKey : {keys.m_pFocusKeyNext, keys.m_pFocusKeyPrev, keys.m_pFocusKeyChangeState})
        if (pKey != nullptr && pReceiver != nullptr)
            pKey->SetReceiverControl(pReceiver);
}

void SetInputListenerEnabled(CUIC* pControl, bool bEnabled)
{
    IUIInput* pInput = GetUIPorts().pInput;
    // A control whose receiver was never registered has no listener to switch, so it is skipped.
    if (pControl != nullptr && pInput != nullptr && pControl->GetInputReceiver().IsRegistered())
        pInput->SetEnabled(&pControl->GetInputReceiver(), bEnabled);
}

#include "platform/Safeguards.h"
