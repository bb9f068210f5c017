// The factory keys of the land battle mode's procs.
#pragma once

/// Registers MODELO_BATALLA_STARTUP_PROC, LOGICA_BATALLA_BASE_PROC, LOGICA_BATALLA_STARTUP_PROC and
/// ELEMENTOS_BATALLA_BASE_PROC.
void RegisterBattleModeProcCreators();
