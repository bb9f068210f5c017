// Builds the attacking and pass-holding objective kinds.
#include "battle/ai/objectives/AttackObjectiveKinds.h"

#include "battle/ai/objectives/AIObjectiveAttackTroops.h"
#include "battle/ai/objectives/AIObjectiveFlankAttack.h"
#include "battle/ai/objectives/AIObjectiveFortress.h"
#include "battle/ai/objectives/AIObjectiveNarrowPass.h"

namespace game
{
// Maps four of the objective kinds to new objects owned by the caller, who still has to call Init
// on them. MakeObjective forwards exactly these kinds here, so a kind added to this switch must be
// added there as well.
std::unique_ptr<CAI_Objective> MakeAttackOrPassObjective(int32_t kind)
{
    switch (kind)
    {
    case OBJ_ATTACK_TROOPS:
        return std::make_unique<CAI_Objective_AttackTroops>();
    case OBJ_PASO_ESTRECHO:
        return std::make_unique<CAI_Objective_PasoEstrecho>();
    case OBJ_ATTACK_TROOPS2:
        return std::make_unique<CAI_Objective_AttackTroops2>();
    case OBJ_SAN_PETERSBURGO:
        return std::make_unique<CAI_Objective_SanPetersburgo>();
    default:
        return nullptr;
    }
}
} // namespace game
