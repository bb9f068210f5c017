// SInfoServidor: one network game as the join page lists it.
#pragma once

#include <cstdint>
#include <string>

struct SInfoServidor
{
    uint32_t m_id = 0;
    std::string m_playerName; ///< the host's player
    std::string m_gameName;
    uint32_t m_numPlayers = 0; ///< players besides the host's own
    uint32_t m_maxPlayers = 0; ///< 0 for no limit
    bool m_bRequiresPassword = false;
    uint32_t m_dwPing = 0; ///< milliseconds
};
