// Starting a game from its start file, and the registration of the application's proc classes.
#pragma once

#include "core/strings/StrHandle.h"

/// Loads the start file and creates the procs that its "GAME_APP" node lists at the top of the process tree.
/// False only for a null handle: a missing file or node leaves the tree without procs.
bool LoadGameApp(StrHandle hStartFile);

/// Registers the creators of GAME_BASE_PROC and GAME_STARTUP_PROC with the object factory.
void RegisterAppProcCreators();
