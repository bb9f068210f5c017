// CBattleOrderCheck over the troop manager of the running battle.
#include "battle/mode/players/BattleOrderCheck.h"

#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/data/DatosTropa.h"
#include "battle/troops/manager/GestorTropas.h"

// Compares a troop's side field with the side asked for, after finding the troop in the current
// manager; id 0 is refused without a search.
bool CBattleOrderCheck::IsTroopOfSide(uint32_t uTroopId, uint32_t uSide) const
{
    const svcGestorTropas* pTropas = svcGestorTropas::GetCurrent();
    const CTropaBase* pTropa = pTropas != nullptr && uTroopId != 0 ? pTropas->FindTropa(uTroopId) : nullptr;
    return pTropa != nullptr && pTropa->m_svcDatosTropa.m_TipoBando == uSide;
}

void RegisterBattleOrderCheck(SPlugins&)
{
    // Static, because the lockstep is given its address, which must outlive this call.
    static CBattleOrderCheck s_Check;
    SetNetOrderCheck(&s_Check);
}
