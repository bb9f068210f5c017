// CProvincia: a province of the campaign map as the rules ask about it; the province object itself is built
// with the world model, and until then only the questions the rules put are declared here.
#pragma once

#include <cstdint>

class CProvincia
{
public:
    virtual ~CProvincia() = default;

    /// The province's definition index.
    virtual uint32_t GetIdxIDDef() const { return 0; }
    /// The province's initial country.
    virtual uint32_t GetIDPaisInicial() const { return 0; }
    /// The country the province belongs to now: a country that gained it, or the country whose initial
    /// province it is and that has not lost it; 0 when none.
    virtual uint32_t GetIDPaisPertenencia() const { return 0; }
    /// True while the province is besieged.
    virtual bool IsAsediada() const { return false; }
};
