// The troop AI on its own: casualties under fire and in melee, stamina, running, answers to enemies in
// range, attacking or closing in, the automatisms that record and undo those answers, the fire tests and
// the voice cues.
#include "battle/troops/ai/TropaAI.h"

#include "battle/troops/battalion/TropaBase.h"

void CTropaAI::TakeFire(int32_t /*lifeLost*/, uint32_t /*attacker*/) {}
void CTropaAI::KillSoldier(CUnidadBase* /*soldier*/, bool /*lifeStep*/, uint32_t /*value*/) {}
void CTropaAI::Tire(float /*amount*/) {}
void CTropaAI::OnAttackedBy(uint32_t /*troop*/) {}
void CTropaAI::OnEnemyInRange(uint32_t /*troop*/, float /*squaredDistance*/) {}
void CTropaAI::SetHoldPosition(bool /*on*/, bool /*interrupt*/) {}
void CTropaAI::OnStateEnded(uint32_t /*action*/) {}
void CTropaAI::OnEnemyClosing(uint32_t /*troop*/) {}
void CTropaAI::AutoAttack(uint32_t /*troop*/, bool /*chained*/) {}
void CTropaAI::AutoRespond(uint32_t /*troop*/, bool /*chained*/) {}

bool CTropaAI::BeginAutomatism(uint32_t /*action*/, StrHandle& /*notifyName*/)
{
    return false;
}
void CTropaAI::EndAutomatism() {}
void CTropaAI::ResumeUserOrder() {}
void CTropaAI::ReturnToStart() {}
void CTropaAI::StaminaTick() {}
void CTropaAI::Recover() {}
void CTropaAI::WarCry(bool /*onlyHuman*/) {}
void CTropaAI::RetreatCry(bool /*onlyHuman*/) {}

bool CTropaAI::CanFireAt(const TVector2& /*point*/, SInfoDisparo& /*info*/, bool /*strict*/,
                         bool /*close*/) const
{
    return false;
}
bool CTropaAI::CanFireAt(const TVector2& point, bool strict, bool close) const
{
    SInfoDisparo info;
    return CanFireAt(point, info, strict, close);
}
bool CTropaAI::CanAttack(const CTropaBase& /*target*/, SInfoDisparo& /*info*/, bool /*strict*/) const
{
    return false;
}
bool CTropaAI::CanAttack(const CTropaBase& target, bool strict) const
{
    SInfoDisparo info;
    return CanAttack(target, info, strict);
}
bool CTropaAI::InFiringRangeOf(const TVector2& /*point*/, bool /*strict*/) const
{
    return true;
}

bool CTropaAI::TestSegment(const TVector2& /*from*/, const TVector2& /*to*/, TVector2* /*stop*/) const
{
    return true;
}
bool CTropaAI::TestLineOfSight(const TVector3& /*eye*/, const TVector3& /*target*/) const
{
    return true;
}
bool CTropaAI::TestFireLine(const TVector2& /*from*/, const std::vector<TVector2>& /*fromAlternatives*/,
                            const TVector2& /*to*/, const std::vector<TVector2>& /*toAlternatives*/) const
{
    return true;
}
bool CTropaAI::EnemyNear() const
{
    return false;
}
bool CTropaAI::CanAttackModule(uint32_t /*building*/, uint32_t /*module*/) const
{
    return true;
}
void CTropaAI::NarrateUnderFire() {}

#include "platform/Safeguards.h"
