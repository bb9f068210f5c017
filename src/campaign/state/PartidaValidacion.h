// Checking a save game read into a fresh state before it replaces the live one: every identifier a record
// names exists in its list, every definition index names a definition, and the links between armies,
// battalions, fleets and ships agree.
#pragma once

class CEstadoJuego;
class CLectorChunksPartida;

/// False, with the chunk, record and field in the reader's error, at the first breach.
bool ValidarPartida(const CEstadoJuego& estado, CLectorChunksPartida& lector);
