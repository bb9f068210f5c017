// The outcome of a naval battle as its players proc decides it: which ships still fight, the result code a
// fleet out of action gives, the side a code makes the winner, and the captures settled at the end.
#pragma once

#include <cstdint>

class CBarcoBase;
class svcEstadoJuego;
class svcGestorBarcos;
class svcGestorEstadisticasNaval;

namespace resultado_naval
{
/// Result codes of the scenario's battle result.
enum ECodigo : int32_t
{
    kSinDecidir = 0,
    kDefensorSinBarcos = 1,
    kAtacanteSinBarcos = 2,
    kAtacanteRetirado = 3,
    kDefensorRetirado = 4,
};
constexpr int32_t kBandoAtacante = 1;
constexpr int32_t kBandoDefensor = 0;
constexpr int32_t kSinBando = -1;

/// Not captured, sunk, adrift, dismasted, nor fled.
bool BarcoOperativo(const CBarcoBase& barco);

/// The code after a check of both fleets: a decided code stands; otherwise a defending side with no
/// operative ship gives 1, then an attacking side with none gives 2 (so both out of action give 2).
int32_t ComprobarFlotas(const svcGestorBarcos& barcos, int32_t iCodigo);

/// 1 for codes 1 and 4, 0 for 2 and 3, kSinBando for any other.
int32_t BandoGanador(int32_t iCodigo);

/// A player of the side has lost: with no decided code nobody has.
bool HaPerdido(int32_t iBando, int32_t iCodigo);

/// The captures at the end, in three passes in ship order: the losers' adrift ships, then their dismasted
/// ones, are taken unless sunk; then the winners' captured ships are freed. Nothing without a winning side.
void ResolverCapturas(svcGestorBarcos& barcos, int32_t iCodigo);

/// Battle-state flags a ship afloat leaves on its campaign unit.
constexpr uint32_t kFlagCapturado = 1;
constexpr uint32_t kFlagDeriva = 2;

/// Every ship's fate into the campaign, in ship order: a sunk ship's unit is destroyed; any other keeps its
/// hull, sails and crew as shares of its type's and its captured and adrift flags (none clears the entry).
/// Ships whose campaign record is gone are skipped.
void EscribirResultado(const svcGestorBarcos& barcos, svcEstadoJuego& estado);

/// The statistics' ship counts by side (index 0 the defender, 1 the attacker) and class: all ships, the sunk,
/// the captured, and those that fled and were not captured. The counts are replaced.
void ContarBarcos(const svcGestorBarcos& barcos, svcGestorEstadisticasNaval& estadisticas);
} // namespace resultado_naval
