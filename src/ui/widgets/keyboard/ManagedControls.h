// Helpers of the keyboard managers, panels and tabs: controls made from definition entries, the managers'
// own hot keys, and handing the focus keys to the control that holds the focus.
#pragma once

#include <cstdint>

class CFocusKeys;
class CSBNode;
class CUIC;
class CUIC_Tecla;
class StrHandle;

/// The control of the entry's factory key (read under `pszKeyName`), with the entry's "ID", under and
/// reporting to the parent, started with the entry's "PARAMS"; null, with nothing left behind, when it
/// cannot be made or started.
CUIC* StartEntryControl(CUIC* pParent, const CSBNode& entry, const char* pszKeyName);

/// A manager's hot key under it: the key name without modifiers, key events, the given active flag; null,
/// with nothing left behind, when the name is no key.
CUIC_Tecla* CreateManagerKey(CUIC* pParent, uint32_t uId, const StrHandle& hName, bool bActive);

/// A hot key started from its own block; null, with nothing left behind, when it cannot start.
CUIC_Tecla* StartKeyControl(CUIC* pParent, uint32_t uId, const CSBNode& block);

/// The focus keys named by the part report to the control from now on.
void PointFocusKeysAt(const CFocusKeys& keys, CUIC* pReceiver);

/// Enables or disables a control's input listener, when it has one.
void SetInputListenerEnabled(CUIC* pControl, bool bEnabled);
