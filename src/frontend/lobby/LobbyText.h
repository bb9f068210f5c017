// The texts the lobby pages read from their edit boxes.
#pragma once

#include "core/strings/StrHandle.h"

class CUIC;

/// The edit box's text as a handle; the empty text when the control is not an edit box.
StrHandle EditBoxText(CUIC* pControl);
/// Whether a handle holds no text at all.
bool IsEmptyText(const StrHandle& hText);
