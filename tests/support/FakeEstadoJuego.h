// A campaign state service holding only the ships a test gives it.
#pragma once

#include "app/services/EstadoJuego.h"

#include <map>

class CFakeEstadoJuego final : public svcEstadoJuego
{
public:
    const TBarco* GetBarco(uint32_t uShipId) const override
    {
        const auto found = m_Ships.find(uShipId);
        return found == m_Ships.end() ? nullptr : &found->second;
    }
    std::map<uint32_t, TBarco> m_Ships;
};
