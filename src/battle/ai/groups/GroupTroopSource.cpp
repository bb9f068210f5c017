// The troop manager as the source of a group's battalions.
#include "battle/ai/groups/GroupTroopSource.h"

#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/manager/GestorTropas.h"

// Answers questions about battalions from the troop manager; a missing manager or an unknown
// battalion ends in null or false.
const game::svcDatosTropa* CGestorTropasGroupSource::FindTropa(uint32_t idTropa) const
{
    const CTropaBase* tropa = m_pGestorTropas != nullptr ? m_pGestorTropas->FindTropa(idTropa) : nullptr;
    return tropa != nullptr ? &tropa->m_svcDatosTropa : nullptr;
}

bool CGestorTropasGroupSource::CanTakeFormation(uint32_t idTropa, uint32_t formation) const
{
    const CTropaBase* tropa = m_pGestorTropas != nullptr ? m_pGestorTropas->FindTropa(idTropa) : nullptr;
    const CTropaAI* ai = tropa != nullptr ? tropa->m_svcDatosTropa.m_pTropaAI : nullptr;
    // A battalion without a troop AI is refused before the AI is asked, so the call never goes
    // through null.
    return ai != nullptr && ai->IsFormationAvailable(formation, false);
}

#include "platform/Safeguards.h"
