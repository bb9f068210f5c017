// Turns a battle set-up into the game's own quick-battle request: the campaign state filled with the two
// sides, their players of the set-up's kinds and their battalions or ships, and the switch to the land or
// naval battle asked.
#pragma once

#include "BattleSetup.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CGameModeBaseProc;

struct SBatallaLanzada
{
    std::array<uint32_t, 2> jugadores{}; ///< campaign player ids, by side
    /// campaign battalion (at sea ship) ids, by side, in set-up order
    std::array<std::vector<uint32_t>, 2> batallones{};
};

/// A network battle: this machine plays one side with its computer player, the other machine the other,
/// seen here as a network player.
struct SBatallaRed
{
    uint32_t uBandoPropio = 0; ///< 0 the defenders, 1 the attackers
};

/// False with a "file:line: message" complaint when the set-up names something the definitions lack or the
/// game refuses the battle. With `pRed` the battle is launched as a network game of the session the peer is in.
bool LanzarBatalla(CGameModeBaseProc& modos, const SBatallaPrueba& batalla, SBatallaLanzada& lanzada,
                   std::string& sError, const SBatallaRed* pRed = nullptr);
