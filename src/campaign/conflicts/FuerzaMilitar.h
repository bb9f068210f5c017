// The campaign's strength model: presences of battalions and ships, the land and naval duels, the
// difficulty indicators and the naval evasion test. Plain functions over the combat tables and the rules,
// so that the conflict evaluator, the tools and the tests share them.
#pragma once

#include "campaign/conflicts/ReglasCombateAutomatico.h"
#include "campaign/state/PresenciaMilitar.h"

#include <cstdint>
#include <vector>

class ICombatModelTables;
struct TDescTropa;

namespace fuerza
{
/// Troop classes of a troop type.
constexpr uint32_t kInfanteria = 0;
constexpr uint32_t kCaballeria = 1;
constexpr uint32_t kArtilleria = 2;
constexpr uint32_t kSinClase = 4;

constexpr uint32_t kBitsInfanteria = 0x3F;
constexpr uint32_t kBitsCaballeria = 0xC00F80;
constexpr uint32_t kBitsArtilleria = 0x3F000;
constexpr uint32_t kBitsMando = 0x3C0000;

/// Action bits of a troop descriptor.
constexpr uint32_t kFlagsLinea = 1 | 2 | 4;
constexpr uint32_t kFlagColumna = 8;
constexpr uint32_t kFlagCuadro = 16;
constexpr uint32_t kFlagDistancia = 0x40;
constexpr uint32_t kFlagMelee = 0x80;
constexpr uint32_t kFlagCarga = 0x100;

uint32_t ClaseTropa(uint32_t uTipoTropa);

/// One battalion of the type at the rank, described by the descriptor.
void CalcularPresencia(TPresenciaMilitar& presencia, uint32_t uTipoTropa, uint32_t uRango, const TDescTropa& desc,
                       const ICombatModelTables& modelo);

/// One ship; false, the ship contributing nothing, for a ship or crew type outside the rules' lists.
bool CalcularPresenciaBarco(TPresenciaMilitar& presencia, int32_t tipoBarco, int32_t tipoTripulacion,
                            float fCasco, const TReglasCombateAutomaticoNaval& naval);

/// Results in [1, 2]: one plus the fraction of the side's strength that survives.
struct TResultadoDuelo
{
    float rA = 1.0f;
    float rB = 1.0f;
};

TResultadoDuelo DueloTerrestre(const TPresenciaMilitar& a, const TPresenciaMilitar& b, const TPresenciaMilitar& extraA,
                               const TPresenciaMilitar& extraB, float fFactorA, float fFactorB);
/// Draws two random factors when the fleets are nearly equal.
TResultadoDuelo DueloNaval(const TPresenciaMilitar& a, const TPresenciaMilitar& b,
                           const TReglasCombateAutomaticoNaval& naval);

/// 0 easy, 1 even, 2 hard, for the own and the opponent's side values.
uint32_t IndicadorDificultad(float fPropio, float fOponente, float fRango);

/// A ship as the evasion test sees it.
struct TBarcoEvasion
{
    int32_t tipo = -1;
    int32_t tipoTripulacion = -1;
    float fTripulacion = 0.0f;
};
/// True when the defenders out-manoeuvre the attackers; the attacker's luck is drawn first.
bool ManiobraEvasiva(const std::vector<TBarcoEvasion>& atacantes, const std::vector<TBarcoEvasion>& defensores,
                     const TValoresReglaManiobraNavalEvasion& pesos);
} // namespace fuerza
