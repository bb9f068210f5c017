// The diplomacy and heirs services as the rules between players read them: pending conflicts, protection
// blocs and marriages, each as a test sets them.
#pragma once

#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorHerederos.h"

#include <set>
#include <utility>

class CFakeDiplomacia final : public svcGestorDiplomacia, public svcGestorHerederos
{
public:
    using TPar = std::pair<uint32_t, uint32_t>;

    bool IsAliadoEnConflicto(uint32_t uA, uint32_t uB) const override
    {
        return m_Conflictos.count({uA, uB}) != 0;
    }
    uint32_t GetNumBloquesProteccion() const override { return m_uBloques; }

    bool PuedeCasarse(uint32_t uIDJugador) const override { return m_PuedenCasarse.count(uIDJugador) != 0; }
    /// Both may marry, as the heirs service requires of a pair; the test may forbid a pair.
    bool PuedenCasarse(uint32_t uA, uint32_t uB) const override
    {
        return PuedeCasarse(uA) && PuedeCasarse(uB) && m_ParejasImposibles.count({uA, uB}) == 0;
    }
    bool EstanCasados(uint32_t uA, uint32_t uB) const override
    {
        return m_Matrimonios.count({uA, uB}) != 0 || m_Matrimonios.count({uB, uA}) != 0;
    }
    bool IsHerederoCasado(uint32_t uIDJugador) const override
    {
        for (const TPar& par : m_Matrimonios)
            if (par.first == uIDJugador || par.second == uIDJugador)
                return true;
        return false;
    }

    std::set<TPar> m_Conflictos; ///< ordered pairs on the two sides of a pending declaration
    uint32_t m_uBloques = 0;
    std::set<uint32_t> m_PuedenCasarse;
    std::set<TPar> m_ParejasImposibles;
    std::set<TPar> m_Matrimonios;
};
