// The judgements the troop agents weigh and the battlefield answers they cannot compute themselves, as one
// table of functions: the evaluation factors by default; a test may put a table of its own in place.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>

namespace game
{
struct SAI_Resource;

struct SAI_AgentTerms
{
    /// Kind 2 estimates fire at range, any other close combat.
    float (*damageEstimate)(const SAI_Resource& own, const SAI_Resource& target, uint32_t kind);
    float (*potentialEnemyDamage)(const SAI_Resource& target);
    float (*remainingLife)(const SAI_Resource& target);
    float (*distanceTerm)(const SAI_Resource& own, const SAI_Resource& target);
    float (*alreadyAttackedTerm)(const SAI_Resource& own, const SAI_Resource& target);
    float (*receivingDamageTerm)(const SAI_Resource& own, const SAI_Resource& target);
    float (*conglomerationTerm)(const SAI_Resource& own, const SAI_Resource& target);
    const SAI_Resource* (*findBlockingEnemy)(const SAI_Resource& from, const TVector2& to, float margin);
    /// Whether a shot of the battery from the position would reach the target.
    bool (*artilleryCanHit)(const TVector2& from, const SAI_Resource& battery, const SAI_Resource& target);
    /// Life over full life of a held building module; 0 when it cannot be read.
    float (*heldModuleLifeShare)(uint32_t building, uint32_t module);
};

const SAI_AgentTerms& AgentTerms();
/// The table the agents use from now on; null restores the default one. The table must outlive its use.
void SetAgentTerms(const SAI_AgentTerms* pTerms);
/// The default table.
const SAI_AgentTerms& DefaultAgentTerms();
} // namespace game
