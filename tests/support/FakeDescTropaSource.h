// A combat model's troop descriptors: each type and rank gets figures of its own, so a test can tell which
// descriptor a battalion was given.
#pragma once

#include "campaign/state/records/UnitRecords.h"
#include "app/services/DescTropaSource.h"

#include <map>
#include <utility>

class CFakeDescTropaSource final : public IDescTropaSource
{
public:
    /// Soldiers: the type's low bits plus 100 per rank; every other figure 50.
    const TDescTropa& GetTroopDesc(uint32_t tipoTropa, uint32_t level) const override
    {
        TDescTropa& desc = m_Descs[{tipoTropa, level}];
        desc.m_uUnidades = (tipoTropa & 0xFFFFu) + 100 * level;
        desc.m_uResDis = desc.m_uResCar = desc.m_uResCue = 50;
        desc.m_uModDanDis = desc.m_uModDanCar = desc.m_uModDanCue = 50;
        desc.m_uPrecDis[0] = desc.m_uPrecDis[1] = desc.m_uPrecDis[2] = 50;
        desc.m_uFlagsAccionesDisponibles = 0xFF;
        return desc;
    }

private:
    mutable std::map<std::pair<uint32_t, uint32_t>, TDescTropa> m_Descs;
};
