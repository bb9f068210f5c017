// The save-game file: writing the whole campaign and reading it back, and reading a file's header alone.
// Saves are outside input: a load reads the file into a fresh state, checks it, and only then replaces the
// live records; a save builds the file in memory and replaces the old file atomically.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CByteStream;
class CEstadoJuego;
class StrHandle;

/// Chunk 0: the format version and what the load and save dialogs list.
struct TFileSaveHeader
{
    float fVersion = 0.0f;
    int32_t iDia = 18;
    int32_t iMes = 7;
    int32_t iAno = 2004;
    int32_t iHora = 7;
    int32_t iMinuto = 30;
    int32_t iSegundo = 0;
    uint32_t uIdxJugador = 1; ///< the local human player's definition index
    uint32_t uTurno = 1;
    uint32_t dif = 1; ///< the difficulty
};

/// Writes the whole campaign to the file named by the full path, replacing any file there only once the
/// new one is wholly on disk; true only when every step succeeded. The state is not changed.
bool GuardarPartida(CEstadoJuego& estado, const StrHandle& hFichero);
/// Reads the campaign back: true, with the state replaced, when the whole file was read and checked; false,
/// with the state as it was and the reason in pError when given, otherwise.
bool CargarPartida(CEstadoJuego& estado, const StrHandle& hFichero, std::string* pError = nullptr);
/// Reads the first chunk alone; true when it is a header of a version this program reads.
bool LeerCabecera(const StrHandle& hFichero, TFileSaveHeader& cabecera);

// The same on bytes in memory: what the file operations, the tools, the fuzzer and the turn flow's state
// hash build on.

/// The file's bytes for the state, with the given header's date; the version, player, turn and
/// difficulty come from the state. False when a write fell short.
bool EscribirPartida(const CEstadoJuego& estado, const TFileSaveHeader& fecha, std::vector<uint8_t>& bytes);
/// The same into a stream that builds the bytes in memory, for a caller that keeps them there.
bool EscribirPartida(const CEstadoJuego& estado, const TFileSaveHeader& fecha, CByteStream& stream);
/// Reads the bytes into the state as CargarPartida reads a file. A file of the base format may lack the
/// chunks this program adds after chunk 26 (33 to 36): it loads, and pAviso, when given, is then the
/// sentence that names them (empty when none is missing).
bool LeerPartida(CEstadoJuego& estado, const uint8_t* pBytes, size_t uSize, std::string& error,
                 std::string* pAviso = nullptr);
/// The sentence LeerPartida gives for the chunks a file lacks.
std::string AvisoChunksAusentes(const std::vector<uint32_t>& faltan);
/// Reads a header from the first chunk of the bytes; false, with the reason, when it is not one.
bool LeerCabeceraDeBytes(const uint8_t* pBytes, size_t uSize, TFileSaveHeader& cabecera, std::string& error);
/// The CRC-32 of the state written as a save with a fixed date and every map position zero: equal states
/// hash equal whatever their figures' positions.
uint32_t HashEstado(const CEstadoJuego& estado);

// The loading mode's path: the state's registration hands it the first routine.

/// CargarPartida into the state the pointer names; on success the generators' states the load left are
/// kept for the campaign's start.
bool CargarPartidaDeModo(void* pEstado, const StrHandle& hFichero, std::string& error);
/// Once the campaign has started after such a load, puts the kept states back: its start-up drew from the
/// generators, as the saved game had before it was saved. Nothing when none are kept; they are used once.
void RestaurarAleatoriosDeCarga();
/// A reset of the state forgets them.
void DescartarAleatoriosDeCarga();

/// The largest save file read.
inline constexpr uint32_t kMaxTamanoPartida = 256u << 20;
