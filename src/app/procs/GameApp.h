// Starting a game from its start file, and the registration of the application's proc classes.
#pragma once

#include "core/strings/StrHandle.h"

/// What became of the start file.
enum class EStartFileState
{
    Loaded,    ///< its "GAME_APP" procs were created (those that could be)
    NotFound,  ///< no such file
    Broken,    ///< the file does not parse
    NoGameApp, ///< the file has no "GAME_APP" node
};

/// Loads the start file and creates the procs that its "GAME_APP" node lists at the top of the process tree.
/// False only for a null handle: a missing file or node leaves the tree without procs. The state, when
/// asked for, says which.
bool LoadGameApp(StrHandle hStartFile, EStartFileState* pState = nullptr);

/// Registers the creators of GAME_BASE_PROC and GAME_STARTUP_PROC with the object factory.
void RegisterAppProcCreators();
