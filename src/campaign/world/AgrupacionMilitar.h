// CAgrupacionMilitar: an army or a fleet on the campaign map, as far as the rules ask about it; the group
// objects are built with the world model, and until then only these questions are declared.
#pragma once

#include <cstdint>

class CAgrupacionMilitar
{
public:
    virtual ~CAgrupacionMilitar() = default;

    /// The province where the group stands now.
    virtual uint32_t GetIDProvincia() const { return 0; }
};
