// What the troop AI asks of the combat services for ranged fire: the engagement record that ranks the
// firing soldiers and the result of a volley.
#include "battle/troops/ai/TropaAI.h"

#include "battle/movement/combat/GestorCombate.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "battle/troops/battalion/TropaBase.h"
#include "core/procs/ProcTree.h"

int32_t CTropaAI::RegisterRangedCombat(uint32_t target, int32_t& team)
{
    svcGestorCombate* gestor = GetGestorCombate();
    if (gestor == nullptr)
        return -1;
    return gestor->AddCombat(Datos().m_uIDTropa, target, &team);
}

void CTropaAI::ReleaseRangedCombat(int32_t id)
{
    if (svcGestorCombate* gestor = GetGestorCombate())
        gestor->ReleaseCombat(id);
}

TResultadoAtaque CTropaAI::ResolveVolley(CTropaBase& target, int32_t soldiers,
                                         game::TListaCobertura* coverage, const int32_t* percent)
{
    if (m_pModeloCombate == nullptr)
        return {};
    return m_pModeloCombate->ResolveAttack(Datos(), target.m_svcDatosTropa, 0, soldiers, coverage, percent);
}

#include "platform/Safeguards.h"
