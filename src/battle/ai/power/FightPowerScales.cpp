// Fight power and its scales.
#include "battle/ai/power/FightPowerScales.h"

#include "battle/movement/combat/ModeloCombate.h"
#include "battle/troops/data/DatosTropa.h"

void game::ComputeFightPowerScales(const svcModeloCombate& model, SAI_FightPowerScales& scales)
{
    (void)model;
    scales = SAI_FightPowerScales{};
}

game::SAI_FightPower game::ComputeTroopFightPower(const svcDatosTropa& troop, const svcModeloCombate& model,
                                                  const SAI_FightPowerScales& scales)
{
    (void)troop;
    (void)model;
    (void)scales;
    return SAI_FightPower{};
}

#include "platform/Safeguards.h"
