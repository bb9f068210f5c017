// The texts the lobby pages read from their edit boxes and show in their text controls.
#pragma once

#include "core/strings/StrHandle.h"

#include <cstdint>

class CUIC;
class CUIC_Dialogo;

/// The edit box's text as a handle; the empty text when the control is not an edit box.
StrHandle EditBoxText(CUIC* pControl);
/// Whether a handle holds no text at all.
bool IsEmptyText(const StrHandle& hText);
/// A text or word-wrapped text control shows the text; other controls are left alone.
void SetTextOf(CUIC* pControl, const StrHandle& hText);
/// SetTextOf with the localised text of a key; no key shows the empty text.
void SetTextOfKey(CUIC* pControl, const char* pszKey);
/// The control directly in the dialog, else inside its focus manager.
CUIC* InDialogOrFocus(const CUIC_Dialogo& dialogo, uint32_t uFocus, uint32_t uId);
