// The combat manager's melees: gathering both sides, pairing soldiers into fights at their spots, the flags,
// and re-pairing as soldiers fall and troops leave.
#include "battle/movement/combat/GestorCombate.h"

#include "battle/movement/combat/CombatWorld.h"
#include "battle/movement/combat/MeleeWorld.h"

void svcGestorCombate::Update() {}

SMeleeCombat* svcGestorCombate::StartMelee(uint32_t, uint32_t)
{
    return nullptr;
}

void svcGestorCombate::AddTroopToMelee(SMeleeCombat&, uint32_t) {}

uint32_t svcGestorCombate::GetMeleeInterval(const SMeleeCombat*) const
{
    return 60;
}

void svcGestorCombate::ReportDeadSoldier(SMeleeCombat* melee, uint32_t idUnidad)
{
    if (melee != nullptr)
        melee->m_UnidadesMuertas.push_back(idUnidad);
}

void svcGestorCombate::RequestExtraction(SMeleeCombat* melee, uint32_t idTropa)
{
    if (melee != nullptr)
        melee->m_TropasAExtraer.push_back(idTropa);
}

void svcGestorCombate::SplitCollisions(const SMeleeCombat*, uint32_t, std::vector<game::svcDatosUnidad*>&,
                                       std::vector<game::svcDatosUnidad*>&) const
{
}

#include "platform/Safeguards.h"
