// What the troop agents ask of battalions, the battlefield and the clock.
#include "battle/ai/agents/AgentShared.h"

#include "battle/ai/aigroups/AICombat.h"
#include "battle/ai/graph/AIGraph.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/map/Construccion.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/movement/combat/CombatWorld.h"
#include "battle/movement/combat/Footprint.h"
#include "battle/movement/combat/ModeloCombate.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/formations/Formacion.h"
#include "battle/troops/states/TropaState.h"
#include "battle/troops/states/TropaStateApostar.h"
#include "battle/troops/states/TropaStateAtacandoADistancia.h"
#include "battle/troops/states/TropaStateMelee.h"
#include "core/procs/LogicStepCounter.h"
#include "core/runtime/GameTimer.h"

#include <algorithm>
#include <cmath>

namespace game::agent
{
namespace
{
// The state object belongs to the battalion's AI and is only borrowed here. Null covers a missing
// battalion as well as a missing AI, which lets the queries below skip both tests: a dynamic_cast
// of null is null again.
const ITropaState* StateOf(const SAI_Resource& resource)
{
    const svcDatosTropa* datos = Datos(resource);
    return datos != nullptr && datos->m_pTropaAI != nullptr ? datos->m_pTropaAI->GetState() : nullptr;
}

// A missing state and a missing sub-state both give kNone, unlike Action, which answers 0 when
// there is no state.
uint32_t SubAction(const SAI_Resource& resource)
{
    const ITropaState* state = StateOf(resource);
    return state != nullptr && state->m_SubState != nullptr
               ? static_cast<uint32_t>(state->m_SubState->GetAction())
               : kNone;
}

// The list is static because OwnResources and EnemyResources return references, which must stay
// valid after the call.
const std::vector<std::unique_ptr<SAI_Resource>>& NoResources()
{
    static const std::vector<std::unique_ptr<SAI_Resource>> none;
    return none;
}
} // namespace

// Points into the battalion's own data, so it must not be kept longer than the battalion. Nearly
// every query here starts with it and turns null into its own neutral answer.
const svcDatosTropa* Datos(const SAI_Resource& resource)
{
    return resource.m_ptrTropa != nullptr ? &resource.m_ptrTropa->m_svcDatosTropa : nullptr;
}

// A resource without a battalion counts as dead. The action test also catches a battalion that has
// entered the dead state while its life is still above zero.
bool IsDead(const SAI_Resource& resource)
{
    const svcDatosTropa* datos = Datos(resource);
    return datos == nullptr || datos->m_VidaActual <= 0 || Action(resource) == kTropaMuerta;
}

uint32_t Action(const SAI_Resource& resource)
{
    const ITropaState* state = StateOf(resource);
    return state != nullptr ? static_cast<uint32_t>(state->GetAction()) : 0;
}

// Being in the melee state is not enough; the state must also report that it is in combat.
bool InMeleeContact(const SAI_Resource& resource)
{
    const auto* melee = dynamic_cast<const TropaState_Melee*>(StateOf(resource));
    return melee != nullptr && melee->IsInCombat();
}

// One of the three posted actions alone does not count: an enemy id must be set as well.
bool PostedAndEngaged(const SAI_Resource& resource)
{
    const svcDatosTropa* datos = Datos(resource);
    const uint32_t action = Action(resource);
    return datos != nullptr &&
           (action == kTropaMeleeApostado || action == kTropaApostar || action == kTropaAtacandoApostado) &&
           datos->m_EnemigoID != kNone;
}

// Posted melee shows up in two ways, as the main action or as the sub-state of a posting state, so
// both are tested.
bool InPostedMelee(const SAI_Resource& resource)
{
    const uint32_t action = Action(resource);
    return action == kTropaMeleeApostado ||
           (action == kTropaApostar && SubAction(resource) == kTropaMeleeApostado);
}

bool IsFiringNow(const SAI_Resource& resource)
{
    const uint32_t action = Action(resource);
    // For a posting battalion the sub-state alone decides, as its main action stays kTropaApostar
    // while it fires.
    if (action == kTropaApostar)
        return SubAction(resource) == kTropaAtacandoApostado;
    const auto* firing = dynamic_cast<const TropaState_AtacandoADistancia*>(StateOf(resource));
    return action == kTropaAtacandoADistancia && firing != nullptr && firing->IsFiring();
}

bool IsAttacking(const SAI_Resource& resource)
{
    const svcDatosTropa* datos = Datos(resource);
    return datos != nullptr && datos->m_pTropaAI != nullptr && datos->m_pTropaAI->IsEngaged();
}

bool IsMoving(const SAI_Resource& resource)
{
    const svcDatosTropa* datos = Datos(resource);
    return datos != nullptr && datos->m_pTropaAI != nullptr && datos->m_pTropaAI->IsMoving();
}

bool IsArtillery(const SAI_Resource& resource)
{
    const svcDatosTropa* datos = Datos(resource);
    return datos != nullptr && datos->m_ClaseTropa == CTropaBase::kClaseArtilleria;
}

bool IsCavalry(const SAI_Resource& resource)
{
    const svcDatosTropa* datos = Datos(resource);
    return datos != nullptr && datos->m_ClaseTropa == 1;
}

bool IsCannon(const SAI_Resource& resource)
{
    const svcDatosTropa* datos = Datos(resource);
    return datos != nullptr && (datos->m_TipoTropa & kCannonTypes) != 0;
}

// One shared bit is enough, not all of them: flags 0b010 asked for 0b110 give true. Asking for 0
// gives false.
bool HasAction(const SAI_Resource& resource, uint32_t bits)
{
    const svcDatosTropa* datos = Datos(resource);
    return datos != nullptr && (datos->m_uFlagsAccionesDisponibles & bits) != 0;
}

bool InSquare(const SAI_Resource& resource)
{
    const svcDatosTropa* datos = Datos(resource);
    return datos != nullptr && datos->m_FormacionAct.m_Tipo == kFormacionCuadro;
}

bool InsideBuilding(const SAI_Resource& resource)
{
    const svcDatosTropa* datos = Datos(resource);
    return datos != nullptr && datos->m_idEdificio != kNone;
}

int32_t LivingSoldiers(const SAI_Resource& resource)
{
    const svcDatosTropa* datos = Datos(resource);
    return datos != nullptr ? datos->m_UnidadesVivas : 0;
}

// -1 means the battalion is not in the posting state.
int32_t GarrisonSubCase(const SAI_Resource& resource)
{
    const auto* posting = dynamic_cast<const TropaState_Apostar*>(StateOf(resource));
    return posting != nullptr ? posting->m_SubCase : -1;
}

bool ArtilleryTargetsModule(const SAI_Resource& resource, uint32_t building, uint32_t module)
{
    if (!IsArtillery(resource) || Action(resource) != kTropaAtacandoADistancia)
        return false;
    const auto* firing = dynamic_cast<const TropaState_Art_AtacandoADistancia*>(StateOf(resource));
    return firing != nullptr &&
           firing->m_TipoDeObjetivo == TropaState_Art_AtacandoADistancia::kObjetivoModulo &&
           static_cast<uint32_t>(firing->m_idTargetEdificio) == building &&
           static_cast<uint32_t>(firing->m_idTargetModulo) == module;
}

// Groups the type of the building the battalion is in: 9 gives 1, 3 gives 3, 5 gives 2 and 7 gives
// 0. Being in no building, or failing a lookup, also gives 0, so 0 does not prove an unlisted
// type.
uint32_t BuildingCategoryOf(const SAI_Resource& resource)
{
    const svcDatosTropa* datos = Datos(resource);
    const SAI_Context* context = GetCurrentAIContext();
    if (datos == nullptr || datos->m_idEdificio == kNone || context == nullptr ||
        context->mapObjects == nullptr)
        return 0;
    const CConstruccion* building = context->mapObjects->GetConstruccion(datos->m_idEdificio);
    if (building == nullptr)
        return 0;
    const uint32_t type = building->m_DatosConstruccion.m_TipoEdificio;
    if (type == 1 || (type >= 8 && type <= 10))
        return 1;
    if (type == 2 || type == 3)
        return 3;
    if (type >= 4 && type <= 6)
        return 2;
    return 0;
}

// The AI graph tells whether the module is recorded, but the life comes from the map's live
// module: 300 of 400 gives 0.75. Failed lookups give 0, the same as a module with no life left.
float HeldModuleLifeShare(uint32_t building, uint32_t module)
{
    const SAI_Context* context = GetCurrentAIContext();
    if (context == nullptr || context->graph == nullptr || context->mapObjects == nullptr)
        return 0.0f;
    const CAI_Building* element = context->graph->FindBuildingElement(static_cast<int32_t>(building));
    if (element == nullptr)
        return 0.0f;
    // Searches by m_Index, because a module's index need not be its place in the vector.
    const auto recorded = std::find_if(element->m_modules.begin(), element->m_modules.end(),
                                       [module](const SAI_BuildingModule& m) { return m.m_Index == module; });
    const CConstruccion* construccion = context->mapObjects->GetConstruccion(building);
    if (recorded == element->m_modules.end() || construccion == nullptr)
        return 0.0f;
    const TModulo* live = construccion->GetModulo(recorded->m_Index);
    if (live == nullptr || live->m_VidaTotal <= 0)
        return 0.0f;
    return static_cast<float>(live->m_Vida) / static_cast<float>(live->m_VidaTotal);
}

// -1 means one side has no battalion. Without a combat model the band is still worked out, against
// NoCombatWorld.
int32_t FireBand(const SAI_Resource& a, const SAI_Resource& b)
{
    const svcDatosTropa* da = Datos(a);
    const svcDatosTropa* db = Datos(b);
    if (da == nullptr || db == nullptr)
        return -1;
    const SAI_Context* context = GetCurrentAIContext();
    const ICombatWorld* world =
        context != nullptr && context->combatModel != nullptr ? context->combatModel->GetWorld() : nullptr;
    return FireRangeBand(world != nullptr ? *world : NoCombatWorld(), *da, *db);
}

TVector2 Centre(const SAI_Resource& resource)
{
    const svcDatosTropa* datos = Datos(resource);
    return datos != nullptr ? datos->m_Center : resource.m_pos;
}

// Squared to spare the root, so compare it with squared ranges: (0,0) to (3,4) gives 25, not 5.
float DistanceSq(const TVector2& a, const TVector2& b)
{
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return dx * dx + dz * dz;
}

// Uses the battalion's own terrain flags, so the same point can land elsewhere for another
// battalion. Without a map or battalion the point comes back unchanged.
TVector2 Snap(const SAI_Resource& resource, const TVector2& point)
{
    const SAI_Context* context = GetCurrentAIContext();
    const svcDatosTropa* datos = Datos(resource);
    if (context == nullptr || context->navMap == nullptr || datos == nullptr)
        return point;
    return context->navMap->Locate(point, datos->m_uFlagsTipoTerreno).pos;
}

float Length(const TVector2& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

bool Engaged(const CAI_Combat* combat)
{
    return combat != nullptr && combat->IsEngaged();
}

// Without a combat group, only the resource's own two lists decide.
bool NothingAbout(const SAI_Resource& own, const CAI_Combat* combat)
{
    return own.m_enemiesInRange.empty() && own.m_attackers.empty() &&
           (combat == nullptr || combat->m_AttackingEnemies.empty());
}

// Counts logic steps, not real time; multiply seconds by LogicFps before comparing them with it.
uint32_t Now()
{
    return GetLogicStepCounter();
}

uint32_t LogicFps()
{
    return GetGameTimer().GetRate();
}

const svcDatosAIBatalla* Tuning()
{
    const SAI_Context* context = GetCurrentAIContext();
    return context != nullptr ? context->tuning : nullptr;
}

CAI_ResourceManager* ResourceManager()
{
    const SAI_Context* context = GetCurrentAIContext();
    return context != nullptr ? context->resourceManager : nullptr;
}

const std::vector<std::unique_ptr<SAI_Resource>>& OwnResources()
{
    const CAI_ResourceManager* manager = ResourceManager();
    return manager != nullptr ? manager->m_resources : NoResources();
}

const std::vector<std::unique_ptr<SAI_Resource>>& EnemyResources()
{
    const CAI_ResourceManager* manager = ResourceManager();
    return manager != nullptr ? manager->m_enemyResources : NoResources();
}

SAI_Resource* FindEnemy(uint32_t idTropa)
{
    const CAI_ResourceManager* manager = ResourceManager();
    return manager != nullptr ? manager->FindEnemyResource(idTropa) : nullptr;
}

void RemoveDead(std::vector<SAI_Resource*>& list)
{
    // The null test must come first, since IsDead takes a reference. Only pointers are erased; the
    // resources themselves stay with their owner.
    std::erase_if(
        list, [](const SAI_Resource* r) { return r == nullptr || IsDead(*r); });
}

bool Contains(const std::vector<SAI_Resource*>& list, const SAI_Resource* resource)
{
    return std::find(list.begin(), list.end(), resource) != list.end();
}

float GuardedDivide(float s, float coef)
{
    return coef != 0.0f ? s / coef : s;
}

// Subtracting at 1 and below keeps this a penalty for negative scores, which a factor under 1
// would raise. With coef 0.8, 5 becomes 4, 0.5 becomes 0.3 and -2 becomes -2.2. Both branches meet
// at s = 1, giving coef, so the ranking has no jump there.
float SwitchPenaltyScaled(float s, float coef)
{
    return s > 1.0f ? s * coef : s - (1.0f - coef);
}

// Dividing a negative score by a coef between 0 and 1 pushes it further down: with 0.8, -2 becomes
// -2.5 while 2 becomes 1.6. A coef of 0 leaves negative scores as they are and turns the others
// into 0.
float SwitchPenaltyDivided(float s, float coef)
{
    return s < 0.0f ? GuardedDivide(s, coef) : s * coef;
}
} // namespace game::agent
