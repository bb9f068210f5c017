// Movement queries on a battalion's troop AI.
#include "battle/ai/objectives/TroopMoveState.h"

#include "battle/ai/resources/AIResource.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/states/TropaStateIrADestino.h"

namespace game
{
namespace
{
/// Move actions of the go-to state that are not a plain march.
constexpr int32_t kMoveAttack = kTropaAtacandoADistancia;
constexpr int32_t kMoveCharge = 4;

bool IsPlainGoTo(const ITropaState* state)
{
    // The null test comes first, so a missing current or nested state simply counts as no march.
    if (state == nullptr || state->GetAction() != kTropaIrADestino)
        return false;
    const auto* going = dynamic_cast<const TropaState_IrADestino*>(state);
    // A state that reports the go-to action but is of another class has no m_Accion to inspect and
    // counts as a plain march. A real go-to state with m_Accion 4 is a charge and does not.
    return going == nullptr || (going->m_Accion != kMoveAttack && going->m_Accion != kMoveCharge);
}
} // namespace

bool IsGoingToDestination(const SAI_Resource& resource)
{
    const CTropaBase* tropa = resource.m_ptrTropa;
    const CTropaAI* ai = tropa != nullptr ? tropa->m_svcDatosTropa.m_pTropaAI : nullptr;
    if (ai == nullptr)
        return false;
    // Either level is enough: when the main state is something else, a plain go-to nested in it
    // still counts.
    return IsPlainGoTo(ai->GetState()) || IsPlainGoTo(ai->GetSubState());
}

uint32_t TroopAction(const SAI_Resource& resource)
{
    return resource.m_ptrTropa != nullptr ? resource.m_ptrTropa->GetStateAction() : 0;
}
} // namespace game
