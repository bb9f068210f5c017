// Relations between campaign players as a test sets them, by ordered pair: wars and peace count both ways,
// mutual protection and passage permits one way as set; the protectors of a player are those it is in
// mutual protection with.
#pragma once

#include "campaign/diplomacy/GestorRelaciones.h"
#include "core/containers/KeyedPoolList.h"

#include <map>
#include <utility>

class CMapaRelaciones final : public svcGestorRelaciones
{
public:
    bool IsProteccionMutua(uint32_t a, uint32_t b) const override { return m_Mutua.count({a, b}) != 0; }
    bool TienePermisoPaso(uint32_t a, uint32_t b) const override { return m_Paso.count({a, b}) != 0; }
    bool IsPaz(uint32_t a, uint32_t b) const override
    {
        return m_Paz.count({a, b}) != 0 || m_Paz.count({b, a}) != 0;
    }
    bool IsTregua(uint32_t, uint32_t) const override { return false; }
    bool IsPazUniversal(uint32_t, uint32_t) const override { return false; }
    bool IsRelacionPacifica(uint32_t a, uint32_t b) const override
    {
        return IsPaz(a, b) || IsProteccionMutua(a, b);
    }
    bool IsEnGuerra(uint32_t a, uint32_t b) const override
    {
        return m_Guerra.count({a, b}) != 0 || m_Guerra.count({b, a}) != 0;
    }
    void GetProtectoresMutuos(uint32_t uIDJugador, CKeyedPoolList& jugadores) const override
    {
        for (const auto& [par, b] : m_Mutua)
            if (par.first == uIDJugador)
                jugadores.Insert(par.second);
    }
    void SetEstadoDiplomatico(uint32_t a, uint32_t b, uint32_t uEstado) override
    {
        m_Guerra.erase({a, b});
        m_Guerra.erase({b, a});
        if (uEstado == 0)
            m_Guerra[{a, b}] = true;
        else if (uEstado == 2)
            m_Paz[{a, b}] = true;
    }

    std::map<std::pair<uint32_t, uint32_t>, bool> m_Guerra;
    std::map<std::pair<uint32_t, uint32_t>, bool> m_Mutua;
    std::map<std::pair<uint32_t, uint32_t>, bool> m_Paso;
    std::map<std::pair<uint32_t, uint32_t>, bool> m_Paz;
};
