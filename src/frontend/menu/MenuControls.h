// The factory keys of the main menu's screen and its dialogs.
#pragma once

void RegisterMainMenuControls();
