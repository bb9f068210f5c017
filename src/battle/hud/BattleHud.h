// The battle HUD's factory keys.
#pragma once

/// Adds the HUD's controls to the object factory's table.
void RegisterBattleHudCreators();
