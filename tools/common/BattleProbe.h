// What battlerun reads of a running battle: the procs of the battle mode found in the game's tree, and the
// count and fingerprint of the battlefield that its lines print.
#pragma once

#include "ProcSearch.h"
#include "core/math/Vector.h"
#include "core/procs/ProcTree.h"

#include <array>
#include <cstdint>
#include <optional>

class CAIJugadoresBatallaBaseProc;
class CLogicaBatallaBaseProc;

/// The first live proc of the class in a pre-order walk of the tree; null when none.
CLogicaBatallaBaseProc* FindBattleLogic(const CProcTree& tree);
CAIJugadoresBatallaBaseProc* FindBattleReferee(const CProcTree& tree);

struct SRecuentoBatalla
{
    std::array<uint32_t, 2> vivos{};   ///< battalions with soldiers left, by side
    std::array<int64_t, 2> soldados{}; ///< living soldiers, by side
    uint64_t uHash = 0;                ///< FNV-1a over every battalion's and soldier's state, by id
};

/// The battalions and soldiers of the battlefield in identifier order: side, living count, place, and every
/// soldier's identifier and place (their float bits), so two runs that differ anywhere differ here.
SRecuentoBatalla CountBattle(CLogicaBatallaBaseProc& logica);

/// The troop at place uPos (from 0) among side uBando's troops in identifier order; 0 when it has fewer.
uint32_t TroopOfSide(CLogicaBatallaBaseProc& logica, uint32_t uBando, uint32_t uPos);

/// The mean ground position of the battalions of a side (0 or 1; -1 both), where a player would look at the
/// field; none without any.
std::optional<TVector2> MiddleOfBattalions(CLogicaBatallaBaseProc& logica, int32_t iBando = -1);

/// The side a battle's result gives the victory: 1 the attackers (they won, or the defenders withdrew), else
/// 0 the defenders.
uint32_t WinnerSide(uint32_t uResultado);
