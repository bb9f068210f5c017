// The save-game file: writing the whole campaign and reading it back.
#pragma once

class CEstadoJuego;
class StrHandle;

/// Writes the whole campaign to the file named by the game path; true only when the file was written.
bool GuardarPartida(CEstadoJuego& estado, const StrHandle& hFichero);
/// Reads the campaign back from the file; true when every part of it was read.
bool CargarPartida(CEstadoJuego& estado, const StrHandle& hFichero);
