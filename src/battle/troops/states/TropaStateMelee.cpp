// The battalion in melee and the gun crews' melee.
#include "battle/troops/states/TropaStateMelee.h"

#include "core/messaging/Msg.h"

void FindMeetingSoldiers(const std::vector<TVector2>& /*a*/, const std::vector<TVector2>& /*b*/,
                         std::vector<uint32_t>& outA, std::vector<uint32_t>& outB)
{
    outA.clear();
    outB.clear();
}

void TropaState_Melee::OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* /*pParams*/) {}

void TropaState_Melee::OnExit(ITropaState* /*pNext*/) {}

void TropaState_Melee::Update() {}

bool TropaState_Melee::HandleMessage(const sMsg& msg)
{
    return ITropaState::HandleMessage(msg);
}

bool TropaState_Melee::IsChargeRunning() const
{
    return false;
}

float TropaState_Melee::SquaredDistanceTo() const
{
    return 0.0f;
}

void TropaState_Melee::OnEnemyLeft(CTropaBase* /*leaving*/, CTropaBase* /*replacement*/) {}

void TropaState_Melee::EndMelee() {}

void TropaState_Melee::Bout() {}

void TropaState_Melee::CarryOutKills(int32_t /*kills*/) {}

void TropaState_Melee::Restrict() {}

void TropaState_Melee::RestoreFlags() {}

void TropaState_Art_Melee::OnEnter(ITropaState* /*pPrevious*/, const STropaStateParams* /*pParams*/) {}

void TropaState_Art_Melee::OnExit(ITropaState* /*pNext*/) {}

void TropaState_Art_Melee::Update() {}

bool TropaState_Art_Melee::HandleMessage(const sMsg& msg)
{
    return ITropaState::HandleMessage(msg);
}

#include "platform/Safeguards.h"
