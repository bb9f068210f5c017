// campaignrun's quest reward periods: each won quest's active flag as last seen, so that a turn's line is
// preceded by "quest-end T QUEST PLAYER" when a winner's reward period has run out. The quest itself tells only
// a local human, which a computer campaign does not have.
#pragma once

#include <cstdint>
#include <map>

class CEstadoJuego;

class CQuestsVistas
{
public:
    /// Takes the quests' flags now; with a turn, prints the reward periods ended since they were last taken.
    void Tomar(const CEstadoJuego& estado, const uint32_t* pTurno);

private:
    std::map<uint32_t, bool> m_Activos; ///< whether each quest's reward period ran, as last seen
};
