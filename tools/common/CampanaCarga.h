// Entering the campaign from a run tool as the main menu does, once the start-up data and the state are set.
#pragma once

class CGameModeBaseProc;

/// Asks for the campaign's loading mode with no saved file and the campaign mode after it, from the mode now
/// running (the presentation or the menu); a loading mode already running is kept. False when refused.
bool PedirModoCargaCampana(CGameModeBaseProc& modos);
