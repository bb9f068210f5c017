// What menurun reads of a running naval battle: its logic proc found in the game's tree, and the count and
// fingerprint of the ships that its lines print, so that two machines of a network battle can be compared.
#pragma once

#include <array>
#include <cstdint>

class CLogicaNavalBaseProc;
class CProcTree;

/// The naval battle's logic proc; null when none runs.
CLogicaNavalBaseProc* FindNavalLogic(const CProcTree& tree);

struct SRecuentoNaval
{
    std::array<uint32_t, 2> barcos{}; ///< ships still afloat and not taken, by side
    uint64_t uHash = 0;               ///< FNV-1a over every ship's course and damage, by id
};

/// The ships in identifier order: side, place, heading, speed, hull, sails, crew and fate (their float bits).
SRecuentoNaval CountNavalBattle(CLogicaNavalBaseProc& logica);
