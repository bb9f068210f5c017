// svcGestorTecnologias: the research of the campaign's players, as far as the campaign AI asks it so far.
#pragma once

#include <cstdint>

class svcGestorTecnologias
{
public:
    virtual ~svcGestorTecnologias() = default;
    /// The technology the player should research on the way to the given one: itself when researchable now,
    /// else the researchable one nearest to it in the tree; 0 when none.
    virtual uint32_t GetTecnologiaHacia(uint32_t /*uIDJugador*/, uint32_t /*uIdxTecnologia*/,
                                        uint32_t /*uFlag*/) const
    {
        return 0;
    }
};
