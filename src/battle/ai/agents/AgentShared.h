// What the troop agents ask of battalions, the battlefield and the clock, shared by the three kinds.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

class CTropaBase;

namespace game
{
struct SAI_Resource;
class CAI_Combat;
class CAI_ResourceManager;
class svcDatosAIBatalla;
class svcDatosTropa;

namespace agent
{
inline constexpr uint32_t kMayFire = 0x40;
inline constexpr uint32_t kMayClose = 0x80;
inline constexpr uint32_t kCannonTypes = 0x2000u | 0x8000u | 0x20000u;
inline constexpr uint32_t kMilitia = 16;
inline constexpr uint32_t kNone = 0xFFFFFFFFu;

const svcDatosTropa* Datos(const SAI_Resource& resource);
/// Life 0, the dead action, or no battalion at all.
bool IsDead(const SAI_Resource& resource);
/// The action of the battalion's current troop state; 0 without one.
uint32_t Action(const SAI_Resource& resource);
/// Melee, in its fighting phase.
bool InMeleeContact(const SAI_Resource& resource);
/// Fighting from a building: action 6, 7 or 8 with an enemy.
bool PostedAndEngaged(const SAI_Resource& resource);
/// Melee from a building: action 6, or 7 over a sub-state of action 6.
bool InPostedMelee(const SAI_Resource& resource);
/// Firing at range now: action 3 with the firing state firing, or 7 over a sub-state of action 8.
bool IsFiringNow(const SAI_Resource& resource);
/// A state of the troop AI's chain fires or fights.
bool IsAttacking(const SAI_Resource& resource);
bool IsMoving(const SAI_Resource& resource);
bool IsArtillery(const SAI_Resource& resource);
bool IsCavalry(const SAI_Resource& resource);
bool IsCannon(const SAI_Resource& resource);
bool HasAction(const SAI_Resource& resource, uint32_t bits);
bool InSquare(const SAI_Resource& resource);
bool InsideBuilding(const SAI_Resource& resource);
int32_t LivingSoldiers(const SAI_Resource& resource);
/// The phase of the posting state (action 7); -1 in any other state.
int32_t GarrisonSubCase(const SAI_Resource& resource);
/// An artillery battery firing at that building module.
bool ArtilleryTargetsModule(const SAI_Resource& resource, uint32_t building, uint32_t module);
/// The category of the building the battalion holds: 1, 2 or 3, 0 for other types or none.
uint32_t BuildingCategoryOf(const SAI_Resource& resource);
/// Life over full life of the held module as the AI graph's building element records it; 0 when the graph
/// or the map lost the building or the module.
float HeldModuleLifeShare(uint32_t building, uint32_t module);
/// The band of a's fire ranges that reaches b; -1 beyond them.
int32_t FireBand(const SAI_Resource& a, const SAI_Resource& b);
TVector2 Centre(const SAI_Resource& resource);
float DistanceSq(const TVector2& a, const TVector2& b);
/// The point located on the navigation map with the battalion's passability mask; unchanged without a map.
TVector2 Snap(const SAI_Resource& resource, const TVector2& point);

float Length(const TVector2& v);
/// The combat group is engaged; no group is not.
bool Engaged(const CAI_Combat* combat);
/// No enemy in range, no attacker, and no enemy attacking the combat group.
bool NothingAbout(const SAI_Resource& own, const CAI_Combat* combat);
/// The candidate of the highest score above the floor, the first of equal ones; null when none is above.
template <class Score>
SAI_Resource* BestAbove(const std::vector<SAI_Resource*>& candidates, float floor, Score score)
{
    SAI_Resource* best = nullptr;
    for (SAI_Resource* candidate : candidates)
    {
        const float s = score(*candidate);
        if (s > floor)
        {
            floor = s;
            best = candidate;
        }
    }
    return best;
}

uint32_t Now();
uint32_t LogicFps();
const svcDatosAIBatalla* Tuning();
CAI_ResourceManager* ResourceManager();
const std::vector<std::unique_ptr<SAI_Resource>>& OwnResources();
const std::vector<std::unique_ptr<SAI_Resource>>& EnemyResources();
SAI_Resource* FindEnemy(uint32_t idTropa);
void RemoveDead(std::vector<SAI_Resource*>& list);
bool Contains(const std::vector<SAI_Resource*>& list, const SAI_Resource* resource);

/// s / coef, or s unchanged when the coefficient is 0: a zero tuning value must not decide a choice.
float GuardedDivide(float s, float coef);
/// The penalty for another target than the current one: s > 1 scaled, else lowered by (1 - coef).
float SwitchPenaltyScaled(float s, float coef);
/// The penalty that divides negative scores: s < 0 divided, else scaled.
float SwitchPenaltyDivided(float s, float coef);
} // namespace agent
} // namespace game
