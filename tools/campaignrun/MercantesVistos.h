// campaignrun's merchant ships: those already seen, so that a turn's line is preceded by
// "merchant T PLAYER SHIP" for each merchant ship that came into being since, the number that `sail` takes.
#pragma once

#include <cstdint>
#include <set>

class CEstadoJuego;

class CMercantesVistos
{
public:
    /// Takes the merchant ships now; with a turn, prints those that were not there before.
    void Tomar(const CEstadoJuego& estado, const uint32_t* pTurno);

private:
    std::set<uint32_t> m_Vistos;
};
