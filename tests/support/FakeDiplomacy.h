// The diplomacy, heirs and history services as the rules between players read them: pending conflicts,
// protection blocs, marriages and diplomatic-state events by turn, each as a test sets them.
#pragma once

#include "campaign/diplomacy/GestorDiplomacia.h"
#include "campaign/diplomacy/GestorHerederos.h"
#include "campaign/world/GestorHistorial.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

class CFakeDiplomacia final : public svcGestorDiplomacia, public svcGestorHerederos, public svcGestorHistorial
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

    void GetEventos(uint32_t uTurno, uint32_t uIDJugador, uint32_t uMascara,
                    std::vector<THistEventos>& eventos) const override
    {
        ++m_uConsultas;
        const auto found = m_Eventos.find(uTurno);
        if (found == m_Eventos.end())
            return;
        for (const THistEventos& evento : found->second)
            if ((static_cast<uint32_t>(evento.tipo) & uMascara) != 0 && (uIDJugador == 0 || evento.uIDJugador == uIDJugador))
                eventos.push_back(evento);
    }
    /// A change of A's diplomatic state towards B recorded in the turn.
    void EstadoDiplomatico(uint32_t uTurno, uint32_t uA, uint32_t uB, int32_t iEstado)
    {
        THistEventos evento;
        evento.uIDJugador = uA;
        evento.tipo = THistEventos::ESTADO_DIPLOMATICO;
        evento.estadoDiplomatico.uIDJugDest = uB;
        evento.estadoDiplomatico.estado = iEstado;
        m_Eventos[uTurno].push_back(evento);
    }

    std::set<TPar> m_Conflictos; ///< ordered pairs on the two sides of a pending declaration
    uint32_t m_uBloques = 0;
    std::set<uint32_t> m_PuedenCasarse;
    std::set<TPar> m_ParejasImposibles;
    std::set<TPar> m_Matrimonios;
    std::map<uint32_t, std::vector<THistEventos>> m_Eventos; ///< turn to its events
    mutable uint32_t m_uConsultas = 0;
};
