// Opening and closing the screens that the front-end procs drive.
#pragma once

#include <cstdint>

class CProc;
class IUIOwner;
class StrHandle;

/// A screen of the loaded definitions under the parent with the owner, activated alone; 0 when none.
uint32_t OpenScreen(const StrHandle& hName, IUIOwner* pOwner, CProc* pParent);
/// Destroys the screen of the id; nothing for 0.
void CloseScreen(uint32_t uId);
