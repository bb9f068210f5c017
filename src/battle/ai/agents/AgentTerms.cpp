// The troop agents' table of judgements: the evaluation factors and the artillery shot prediction.
#include "battle/ai/agents/AgentTerms.h"

#include "battle/ai/agents/AgentShared.h"
#include "battle/ai/evaluation/AIEvaluation.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/mode/scenario/BalaCanon.h"
#include "battle/mode/scenario/EntornoBala.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"

namespace game
{
namespace
{
// Predicts a shot fired from the given position, which need not be where the battery stands now;
// the gun's own data still supplies the shooter. The answer is false when either side has no
// battalion.
bool ArtilleryCanHit(const TVector2& from, const SAI_Resource& battery, const SAI_Resource& target)
{
    CTropaBase* gun = battery.m_ptrTropa;
    const CTropaBase* aimed = target.m_ptrTropa;
    if (gun == nullptr || aimed == nullptr)
        return false;
    const SAI_Context* context = GetCurrentAIContext();
    CEntornoBala entorno(context != nullptr ? context->scenario : nullptr, gun->GetNavMap(), gun->GetGround(),
                         gun->GetObjetosMapa(), nullptr);
    const svcDatosTropa& datos = aimed->m_svcDatosTropa;
    const TVector2 centre = datos.m_Center;
    // The second component of a TVector2 is a ground axis, so it goes to z, and the sampled ground
    // height fills y.
    const TVector3 gunPoint{from.x, GetGroundHeightAt(gun->GetGround(), gun->GetNavMap(), from), from.y};
    const TVector3 targetPoint{centre.x, GetGroundHeightAt(gun->GetGround(), gun->GetNavMap(), centre),
                               centre.y};
    const bool inBuilding = datos.m_idEdificio != kNingunId;
    return PredictArtilleryShot(entorno, nullptr, gunPoint, targetPoint, gun->m_svcDatosTropa,
                                inBuilding ? static_cast<int32_t>(datos.m_idEdificio) : -1,
                                inBuilding ? static_cast<int32_t>(datos.m_idModulo) : -1, false);
}

// The entries are matched to the members by position. Several neighbours share one signature, so
// two swapped entries would still compile and mix up the factors.
const SAI_AgentTerms kDefaultTerms{
    AIFactorDamage,  AIFactorTargetValue, AIFactorStrength,  AIFactorRange,   AIFactorEngagement,
    AIFactorSupport, AIFactorCrowding,    FindBlockingEnemy, ArtilleryCanHit, agent::HeldModuleLifeShare,
};

// Never null: it starts at the default table and SetAgentTerms turns null into that table, so
// AgentTerms dereferences it unchecked.
const SAI_AgentTerms* s_pTerms = &kDefaultTerms;
} // namespace

const SAI_AgentTerms& AgentTerms()
{
    return *s_pTerms;
}

// Keeps the pointer and copies nothing, so later changes to the caller's table show up in the
// agents' judgements.
void SetAgentTerms(const SAI_AgentTerms* pTerms)
{
    s_pTerms = pTerms != nullptr ? pTerms : &kDefaultTerms;
}

const SAI_AgentTerms& DefaultAgentTerms()
{
    return kDefaultTerms;
}
} // namespace game
