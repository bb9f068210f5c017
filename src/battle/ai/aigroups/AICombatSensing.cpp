// The combat group's services to its agents: sensing the enemies about a battalion, and the line-of-fire and
// overlap tests between its friendly battalions.
#include "battle/ai/aigroups/AICombat.h"

#include "battle/ai/agents/AITroop.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/movement/combat/CombatWorld.h"
#include "battle/movement/combat/Footprint.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "battle/troops/aiqueries/AIQueries.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"
#include "battle/troops/formations/Formacion.h"

#include <algorithm>
#include <cmath>

namespace game
{
namespace
{
// The same bit as agent::kMayFire in AgentShared.h, defined separately here; the two must stay
// equal, as must the cannon types below.
constexpr uint32_t kMayFire = 0x40;
constexpr uint32_t kCannonTypes = 0x2000u | 0x8000u | 0x20000u;
// Compared, squared, with the distance between the two battalions' positions.
constexpr float kMeleeReach = 5500.0f;
// The fire radius SenseEnemies gives to a battalion that is not artillery and lacks the kMayFire
// bit.
constexpr float kMeleeOnlyFireRadius = 7500.0f;

// Squared to spare the root, so callers must square the range they compare it with.
float DistanceSq(const TVector2& a, const TVector2& b)
{
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return dx * dx + dz * dz;
}

// Falls back to NoCombatWorld when the context, the model or its world is absent, so callers can
// use the reference without a test.
const ICombatWorld& World()
{
    const SAI_Context* context = GetCurrentAIContext();
    const ICombatWorld* world =
        context != nullptr && context->combatModel != nullptr ? context->combatModel->GetWorld() : nullptr;
    return world != nullptr ? *world : NoCombatWorld();
}

// The group's own manager comes first; before Init and after Release it is null and the current
// context's is used. The result may still be null, and each caller tests for that.
const CAI_ResourceManager* ManagerOf(const CAI_Combat& combat)
{
    if (combat.m_pResourceManager != nullptr)
        return combat.m_pResourceManager;
    const SAI_Context* context = GetCurrentAIContext();
    return context != nullptr ? context->resourceManager : nullptr;
}

/// A placement that stands in for a battalion's planned one: the shooter at a candidate position.
struct SPlacementOverride
{
    // Null matches no battalion, so a default-made override changes nothing.
    const SAI_Resource* resource = nullptr;
    TVector2 position{};
    float heading = 0.0f;
};

// The override wins over the agent's plan, and the plan over the present place. A battalion with
// neither override nor agent must have a m_ptrTropa, since the last branch reads it unchecked.
void PlannedPlacement(const SAI_Resource& resource, const SPlacementOverride& override, TVector2& position,
                      float& heading)
{
    if (&resource == override.resource)
    {
        position = override.position;
        heading = override.heading;
    }
    else if (resource.m_pTroop != nullptr)
        resource.m_pTroop->GetPlannedPosition(position, heading);
    else
    {
        // A battalion in no combat group has no plan: it stays where it stands.
        position = resource.m_ptrTropa->m_svcDatosTropa.m_Center;
        heading = resource.m_ptrTropa->m_svcDatosTropa.m_Ang;
    }
}

// Each column counts for the spacing less 1: spacing 101 and 20 columns give 2000.
float Width(const CFormacion& f)
{
    return (f.m_SeparacionX - 1.0f) * static_cast<float>(f.m_Columnas);
}

float Depth(const CFormacion& f)
{
    return (f.m_SeparacionZ - 1.0f) * static_cast<float>(f.m_Filas);
}

// Adds the friends standing in a corridor from the origin along the heading. It does not look for
// entries already in the list, so a friend that blocks two lines is added once for each, which
// CountBlockedLinesOfFire relies on.
void AppendBlockers(const CAI_ResourceManager& manager, const TVector2& origin, float heading,
                    const SAI_Resource& shooter, const SAI_Resource& target,
                    const SPlacementOverride& override, std::vector<SAI_Resource*>& out)
{
    if (shooter.m_ptrTropa == nullptr || target.m_ptrTropa == nullptr)
        return;
    // Heading 0 points along the second axis, (0, 1), and a quarter turn along the first, (1, 0).
    const TVector2 dir{std::sin(heading), std::cos(heading)};
    const float targetDistance = std::sqrt(DistanceSq(origin, target.m_pos));
    const float halfShooter = Width(shooter.m_ptrTropa->m_svcDatosTropa.m_FormacionAct) * 0.5f;
    for (const auto& friendTroop : manager.m_resources)
    {
        const CTropaBase* tropa = friendTroop->m_ptrTropa;
        if (friendTroop.get() == &shooter || tropa == nullptr || IsTroopDeadOrEmpty(*tropa))
            continue;
        const svcDatosTropa& datos = tropa->m_svcDatosTropa;
        // Friends inside a building do not block, nor do those in melee with this very target.
        if (datos.m_idEdificio != kNingunId || (IsInMelee(*tropa) && datos.m_EnemigoID == target.m_idTropa))
            continue;
        TVector2 position;
        float planned = 0.0f;
        PlannedPlacement(*friendTroop, override, position, planned);
        const TVector2 v = position - origin;
        // The offset is split into its part along the line and its distance to the side. With
        // heading 0 and the friend at (300, 1000) from the origin, along is 1000 and across is
        // 300.
        const float along = v.x * dir.x + v.y * dir.y;
        const float across = std::abs(v.x * dir.y - v.y * dir.x);
        // Half the shooter's width plus an eighth of the friend's depth and width together. A
        // friend 2000 wide and 400 deep before a shooter 2000 wide gives 300 + 1000 = 1300, so one
        // 300 to the side blocks.
        const float allowed =
            (Depth(datos.m_FormacionAct) + Width(datos.m_FormacionAct)) * 0.125f + halfShooter;
        // Friends behind the origin, level with it or beyond the target are left out.
        if (along > 0.0f && along < targetDistance && across < allowed)
            out.push_back(friendTroop.get());
    }
}

// The agent supplies the footprint when there is one; otherwise it comes from the battalion's
// present data, so m_ptrTropa must then be set.
void FootprintOf(const SAI_Resource& resource, std::vector<TVector2>& polygon)
{
    if (resource.m_pTroop != nullptr)
    {
        resource.m_pTroop->GetFootprint(polygon);
        return;
    }
    TFootprint corners;
    TroopFootprint(resource.m_ptrTropa->m_svcDatosTropa, corners, true);
    polygon.assign(corners.begin(), corners.end());
}
} // namespace

// Goes through all enemy resources once and refills the battalion's two lists, which Update later
// merges for the group. Without a battalion the old lists and flag stay; without a manager the
// lists end empty and the flag false.
void CAI_Combat::SenseEnemies(CAI_Troop& agent) const
{
    SAI_Resource* own = agent.m_pResource;
    const CAI_ResourceManager* manager = ManagerOf(*this);
    if (own == nullptr || own->m_ptrTropa == nullptr)
        return;
    const svcDatosTropa& datos = own->m_ptrTropa->m_svcDatosTropa;
    const bool artillery = datos.m_ClaseTropa == CTropaBase::kClaseArtilleria;
    const float detection = datos.m_fRngDet;
    const float fire = !artillery && (datos.m_uFlagsAccionesDisponibles & kMayFire) == 0
                           ? kMeleeOnlyFireRadius
                           : datos.m_fRngDis3;
    own->m_enemiesInRange.clear();
    own->m_attackers.clear();
    bool inFireRange = false;
    if (manager != nullptr)
        for (const auto& enemy : manager->m_enemyResources)
        {
            const float d2 = DistanceSq(own->m_pos, enemy->m_pos);
            // The fire-range test sits inside the detection test, so detection caps it: with
            // detection 6000 and fire radius 7500, an enemy at 7000 does not set the flag.
            if (d2 <= detection * detection)
            {
                own->AddEnemyInRange(enemy.get());
                // For a battery the last enemy within detection decides.
                if (artillery)
                    inFireRange = IsInEffectiveRange(*own->m_ptrTropa, enemy->m_pos);
                else if (d2 <= fire * fire)
                    inFireRange = true;
            }
            const CTropaBase* tropa = enemy->m_ptrTropa;
            if (tropa == nullptr)
                continue;
            const svcDatosTropa& other = tropa->m_svcDatosTropa;
            bool attacker = false;
            // Attackers are judged apart from detection, so an enemy beyond the detection range
            // can still be listed. One that targets this battalion must also be able to reach it:
            // by a fire band, by melee within kMeleeReach, or as a cannon within its third fire
            // range. One with another target counts when its artillery zone list names this
            // battalion.
            if (other.m_EnemigoID == own->m_idTropa)
            {
                const float r3 = other.m_fRngDis3;
                attacker = ((other.m_uFlagsAccionesDisponibles & kMayFire) != 0 &&
                            FireRangeBand(World(), other, datos) != -1) ||
                           (IsInMelee(*tropa) && d2 <= kMeleeReach * kMeleeReach) ||
                           (other.m_ClaseTropa == CTropaBase::kClaseArtilleria &&
                            (other.m_TipoTropa & kCannonTypes) != 0 && d2 < r3 * r3);
            }
            else
                attacker = std::any_of(
                    other.m_EnemigosEnZonaArtilleria.begin(), other.m_EnemigosEnZonaArtilleria.end(),
                    [own](const sEnemigoIndirectoArt& e) { return e.m_EnemigoID == own->m_idTropa; });
            if (attacker)
                own->AddAttacker(enemy.get());
        }
    agent.m_anyEnemyInFireRange = inFireRange;
}

std::vector<SAI_Resource*> CAI_Combat::ListFriendsInLineOfFire(const TVector2& origin, float heading,
                                                               const SAI_Resource& shooter,
                                                               const SAI_Resource& target) const
{
    std::vector<SAI_Resource*> out;
    // The empty override leaves friends with an agent at their planned positions, not where they
    // stand now. The returned pointers still belong to the manager.
    if (const CAI_ResourceManager* manager = ManagerOf(*this))
        AppendBlockers(*manager, origin, heading, shooter, target, {}, out);
    return out;
}

uint32_t CAI_Combat::CountBlockedLinesOfFire(const SAI_Resource& shooter, const TVector2& origin,
                                             float heading) const
{
    const CAI_ResourceManager* manager = ManagerOf(*this);
    if (manager == nullptr)
        return 0;
    // Passed to every line below, so the lines of other battalions meet the shooter at the
    // candidate place instead of its present or planned one.
    const SPlacementOverride placed{&shooter, origin, heading};
    std::vector<SAI_Resource*> blockers;
    // A shooter without a target has no line of its own, but it can still block the others' lines.
    if (shooter.m_pTroop != nullptr && shooter.m_pTroop->m_pEnemy != nullptr)
        AppendBlockers(*manager, origin, heading, shooter, *shooter.m_pTroop->m_pEnemy, placed, blockers);
    for (const auto& other : manager->m_resources)
    {
        const CAI_Troop* agent = other->m_pTroop.get();
        const CTropaBase* tropa = other->m_ptrTropa;
        // Only friends in action 3 with an agent and a target add a line.
        if (other.get() == &shooter || agent == nullptr || agent->m_pEnemy == nullptr || tropa == nullptr ||
            tropa->GetStateAction() != 3)
            continue;
        const svcDatosTropa& datos = tropa->m_svcDatosTropa;
        // Their lines start from where they stand now, along their formation's direction, while
        // the possible blockers are taken at their planned places.
        AppendBlockers(*manager, datos.m_Center, datos.m_FormacionAct.m_AngDir, *other, *agent->m_pEnemy,
                       placed, blockers);
    }
    // Counts pairs, not battalions: friends A and B in the shooter's line and A in another's give
    // 3.
    return static_cast<uint32_t>(blockers.size());
}

// Tests the shooter's formation at the candidate place against each friend's footprint and stops
// at the first overlap. Without a manager or a battalion it reports none.
bool CAI_Combat::FriendOverlapsAt(const TVector2& position, float heading, const SAI_Resource& shooter) const
{
    const CAI_ResourceManager* manager = ManagerOf(*this);
    if (manager == nullptr || shooter.m_ptrTropa == nullptr)
        return false;
    TFootprint placed;
    FormationFootprint(position, heading, shooter.m_ptrTropa->m_svcDatosTropa, true, placed);
    std::vector<TVector2> polygon;
    for (const auto& other : manager->m_resources)
    {
        if (other.get() == &shooter || other->m_ptrTropa == nullptr)
            continue;
        const uint32_t action = other->m_ptrTropa->GetStateAction();
        // Friends in any other action are passed over even when they stand on the spot, for
        // example one posting itself to a building in action 7.
        if (action != 0 && action != 1 && action != 3 && action != 10)
            continue;
        FootprintOf(*other, polygon);
        if (FootprintsOverlap(placed, polygon, 0.0f))
            return true;
    }
    return false;
}
} // namespace game
