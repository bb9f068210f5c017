// The one place that turns an objective kind into its class.
#include "battle/ai/objectives/AIObjective.h"
#include "battle/ai/objectives/AIObjectiveConquestZone.h"
#include "battle/ai/objectives/AIObjectiveManager.h"
#include "battle/ai/objectives/AttackObjectiveKinds.h"

namespace game
{
std::unique_ptr<CAI_Objective> MakeObjective(int32_t kind)
{
    switch (kind)
    {
    case OBJ_CONQUEST_ZONE:
        return std::make_unique<CAI_Objective_ConquestZone>();
    case OBJ_ATTACK_TROOPS:
    case OBJ_PASO_ESTRECHO:
    case OBJ_ATTACK_TROOPS2:
    case OBJ_SAN_PETERSBURGO:
        return MakeAttackOrPassObjective(kind);
    default:
        return nullptr;
    }
}
} // namespace game
