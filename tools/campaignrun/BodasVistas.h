// campaignrun's royal weddings: each player's chosen heir as last seen, so that a turn's line is preceded by
// "betrothal T PLAYER PARTNER" when the player's heir starts preparing its wedding with the partner's heir,
// and by "wedding T PLAYER PARTNER" when the two marry (once for the pair, by the player that prepared it).
#pragma once

#include <cstdint>
#include <map>

class CEstadoJuego;

class CBodasVistas
{
public:
    /// Takes the heirs' phases now; with a turn, prints the betrothals and weddings since they were last taken.
    void Tomar(const CEstadoJuego& estado, const uint32_t* pTurno);

private:
    std::map<uint32_t, int32_t> m_Fases; ///< the phase of each player's chosen heir, as last seen
};
