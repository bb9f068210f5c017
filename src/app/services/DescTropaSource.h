// IDescTropaSource: the troop descriptors of the combat model, as the campaign state copies them into the
// battalions it raises.
#pragma once

#include <cstdint>

struct TDescTropa;

class IDescTropaSource
{
public:
    /// The descriptor of the troop type at the rank.
    virtual const TDescTropa& GetTroopDesc(uint32_t tipoTropa, uint32_t level) const = 0;

protected:
    ~IDescTropaSource() = default;
};
