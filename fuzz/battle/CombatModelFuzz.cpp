// Feeds arbitrary bytes to the combat model's reader, then asks the lookups and ratings of whatever it took.
#include "battle/movement/combat/ModeloCombate.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    svcModeloCombate model;
    if (!model.LoadFromBytes(data, size))
        return 0;
    uint32_t sum = model.m_MaxValArmadura;
    for (uint32_t level = 0; level < svcModeloCombate::kNiveles; ++level)
        for (uint32_t clase = 0; clase < 3; ++clase)
            for (uint32_t column = 0; column < 7; ++column)
            {
                const uint32_t type = svcModeloCombate::TypeFlagOfColumn(clase, column);
                const TDescTropa& desc = model.GetTroopDesc(type, level);
                sum += model.RateArmour(desc) + model.RateRangedAttack(desc, type, level, nullptr) +
                       model.RateMeleeAttack(desc, type, level, nullptr) +
                       model.GetDamageRow(clase, column * 20, level).m_Cue.m_Max;
            }
    // Keeps the answers observed; no input reaches this sum in practice.
    return sum == 0xFFFFFFFFu ? -1 : 0;
}
