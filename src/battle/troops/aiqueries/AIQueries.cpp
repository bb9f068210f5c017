// The battle AI's queries over battalions, resources, interests and its graph.
#include "battle/troops/aiqueries/AIQueries.h"

#include "battle/ai/graph/AIGraph.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/map/Construccion.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/troops/ai/TropaAI.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/common/TroopFunctions.h"
#include "battle/troops/formations/Formacion.h"
#include "battle/troops/states/TropaState.h"
#include "core/math/Polygon2D.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace game
{
namespace
{
// The largest finite float: a node without a route sorts behind the reachable ones, and callers
// compare it as an ordinary distance.
constexpr float kQueriesNoDistance = 3.4028235e38f;
constexpr uint32_t kQueriesMayFire = 0x40;

// Squared, so callers compare with a squared radius and save the root. TVector2 keeps the map's z
// in its y member.
float DistanceSqQueries(const TVector2& a, const TVector2& b)
{
    const float dx = a.x - b.x;
    const float dz = a.y - b.y;
    return dx * dx + dz * dz;
}

const svcDatosTropa& DatosOf(const CTropaBase& tropa)
{
    return tropa.m_svcDatosTropa;
}

// LoadCombatFigures strips the bits 0x107C0 from artillery, and 0x40 is among them, so a gun reads
// as unable to fire here. That is why IsMeleeOnlyTroop and IsFiringTroop rule out artillery first.
bool MayFire(const CTropaBase& tropa)
{
    return (DatosOf(tropa).m_uFlagsAccionesDisponibles & kQueriesMayFire) != 0;
}

/// The total that TotalPowerOrder compares: battalions that can only close in count nothing.
float CountedTotalPower(const SAI_Resource& resource)
{
    const CTropaBase* tropa = resource.m_ptrTropa;
    // A resource without a battalion is not treated as melee-only: it falls through and keeps its
    // recorded power, unlike in CountedRange, where it counts 0.
    if (tropa != nullptr && IsMeleeOnlyTroop(*tropa))
        return 0.0f;
    return resource.m_fightPower.m_global;
}

float CountedRange(const SAI_Resource& resource)
{
    const CTropaBase* tropa = resource.m_ptrTropa;
    if (tropa == nullptr || IsMeleeOnlyTroop(*tropa))
        return 0.0f;
    return BaseMaxRange(*tropa);
}

// Turns an interest type into a sort weight, the higher one going first: 3, 6, 4, 7, 5, then the
// rest. The type numbers themselves are not in order of importance, so they cannot be compared
// directly.
int32_t InterestKindRank(int32_t kind)
{
    switch (kind)
    {
    case 3:
        return 5;
    case 6:
        return 4;
    case 4:
        return 3;
    case 7:
        return 2;
    case 5:
        return 1;
    default:
        return 0;
    }
}

// The null checks stand before the test, so a test may take its battalion by reference. Matches
// are appended and what out already holds stays, which lets callers gather several selections in
// one list.
template <class Test>
void SelectIf(std::span<SAI_Resource* const> resources, std::vector<SAI_Resource*>& out, Test test)
{
    for (SAI_Resource* resource : resources)
        if (resource != nullptr && resource->m_ptrTropa != nullptr && test(*resource->m_ptrTropa))
            out.push_back(resource);
}

// Busy means one thing here: in melee while still tied to a building, as IsTroopInGarrisonMelee
// tells it. A battalion in open melee is selected even with includeBusy false.
void SelectClass(std::span<SAI_Resource* const> resources, uint32_t clase, bool includeBusy,
                 std::vector<SAI_Resource*>& out)
{
    SelectIf(
        resources, out,
        [&](const CTropaBase& tropa)
        { return DatosOf(tropa).m_ClaseTropa == clase && (includeBusy || !IsTroopInGarrisonMelee(tropa)); });
}
} // namespace

// AI graph.

CAI_GraphNode* FindGraphNode(const TVector2& point, const CAI_Graph& graph)
{
    // Containment is settled in a pass of its own, so a node that holds the point wins over an
    // earlier one whose outline is merely close.
    for (const std::unique_ptr<CAI_GraphNode>& node : graph.m_nodos)
        if (PointInPolygon(node->m_shape, point))
            return node.get();
    CAI_GraphNode* nearest = nullptr;
    float nearestSq = 0.0f;
    for (const std::unique_ptr<CAI_GraphNode>& node : graph.m_nodos)
    {
        TVector2 closest{};
        // A shape that yields no closest point is passed over, so the result is also null when no
        // node of a filled graph yields one.
        if (!ClosestPointOnPolygon(node->m_shape, point, closest))
            continue;
        const float d2 = DistanceSqQueries(point, closest);
        // The strict comparison keeps the earlier of two equally near nodes.
        if (nearest == nullptr || d2 < nearestSq)
        {
            nearest = node.get();
            nearestSq = d2;
        }
    }
    return nearest;
}

float GraphDistance(const TVector2& point, const CAI_GraphNode& target, const CAI_Graph& graph)
{
    const CAI_GraphNode* from = FindGraphNode(point, graph);
    // This comes before the same-node shortcut: a graph that cannot search paths gives no distance
    // even for a point inside the target.
    if (from == nullptr || !graph.CanSearchPaths())
        return kQueriesNoDistance;
    // Nodes are compared by address, so the target must belong to this very graph. A copy of the
    // node would miss the shortcut.
    if (from == &target)
        return std::sqrt(DistanceSqQueries(point, target.m_center.pos));
    float length = 0.0f;
    return graph.FindPath(*from, target, length) ? length : kQueriesNoDistance;
}

void CollectNodeIds(std::span<const SAI_Resource* const> list, std::vector<uint32_t>& out)
{
    // Elements are used without a null check, so the list must hold no null entries. Repeated
    // elements give repeated identifiers.
    for (const SAI_Resource* element : list)
        out.push_back(element->m_idTropa);
}

// Influence.

float InfluenceFalloff(const TVector2& point, const SInfluenceSource& source)
{
    // Without a current player both radii are 0: no squared distance is below 0, so the second
    // test answers 0 for every source.
    const CAI_Player* player = GetCurrentAIPlayer();
    const float a = player != nullptr ? player->GetInnerInfluenceRadius() : 0.0f;
    const float b = player != nullptr ? player->GetOuterInfluenceRadius() : 0.0f;
    const float d2 = DistanceSqQueries(point, source.m_pos);
    if (d2 < a * a)
        return source.m_strength;
    if (d2 >= b * b)
        return 0.0f;
    // Between the radii b > a, so the division is safe.
    const float t = (b - std::sqrt(d2)) / (b - a);
    // With t running from 0 at the outer radius to 1 at the inner, the curve is flat at both ends
    // and leaves no visible edge. For radii 10 and 30, a point at distance 20 has t = 0.5 and gets
    // half the strength; at 15, t = 0.75 gives about 0.84 of it.
    return source.m_strength * (3.0f * t * t - 2.0f * t * t * t);
}

float InfluenceAt(const TVector2& point, std::span<const SInfluenceSource> own,
                  std::span<const SInfluenceSource> enemy)
{
    // Positive where the own sources dominate and negative where the enemy's do. An exact balance
    // and the absence of sources both give 0.
    float sum = 0.0f;
    for (const SInfluenceSource& source : own)
        sum += InfluenceFalloff(point, source);
    for (const SInfluenceSource& source : enemy)
        sum -= InfluenceFalloff(point, source);
    return sum;
}

SAI_FightPower FightPowerOf(std::span<SAI_Resource* const> resources)
{
    const CAI_Player* player = GetCurrentAIPlayer();
    // The sum starts from the player's base record, so an empty list returns that record rather
    // than zeros.
    SAI_FightPower sum = player != nullptr ? player->GetBaseFightPower() : SAI_FightPower{};
    for (const SAI_Resource* resource : resources)
    {
        // Resources are read without a null check, unlike in the Select functions, so the list
        // must hold no null entries.
        sum.m_melee += resource->m_fightPower.m_melee;
        sum.m_charge += resource->m_fightPower.m_charge;
        sum.m_distance += resource->m_fightPower.m_distance;
        sum.m_post += resource->m_fightPower.m_post;
        sum.UpdateGlobal();
    }
    return sum;
}

// Predicates.

bool IsInMelee(const CTropaBase& tropa)
{
    // Only open melee counts. Fighting from inside a building is another action, which
    // IsFightingFromGarrison covers.
    return tropa.GetStateAction() == kTropaMelee;
}

bool IsTroopInGarrisonMelee(const CTropaBase& tropa)
{
    // A sally keeps the building it came out of, and goes back to it when the melee ends.
    return IsInMelee(tropa) && DatosOf(tropa).m_idEdificio != kNingunId;
}

// Two forms count: the garrison melee as the main state, and the kTropaApostar state while its
// substate carries the melee.
bool IsFightingFromGarrison(const CTropaBase& tropa)
{
    const uint32_t action = tropa.GetStateAction();
    if (action == kTropaMeleeApostado)
        return true;
    if (action != kTropaApostar)
        return false;
    // GetStateAction answers 0 when m_pTropaAI is null, so using the pointer unchecked relies on
    // kTropaApostar not being 0.
    const ITropaState* sub = tropa.m_svcDatosTropa.m_pTropaAI->GetSubState();
    return sub != nullptr && sub->GetAction() == kTropaMeleeApostado;
}

bool IsInfantry(const CTropaBase& tropa)
{
    return DatosOf(tropa).m_ClaseTropa == 0;
}

bool IsCavalry(const CTropaBase& tropa)
{
    return DatosOf(tropa).m_ClaseTropa == 1;
}

bool IsArtilleryTroop(const CTropaBase& tropa)
{
    return DatosOf(tropa).m_ClaseTropa == CTropaBase::kClaseArtilleria;
}

// Together with IsFiringTroop this splits the battalions that are not artillery: each of those
// answers true to exactly one of the two.
bool IsMeleeOnlyTroop(const CTropaBase& tropa)
{
    return !IsArtilleryTroop(tropa) && !MayFire(tropa);
}

bool IsFiringTroop(const CTropaBase& tropa)
{
    return !IsArtilleryTroop(tropa) && MayFire(tropa);
}

bool IsInSquare(const CTropaBase& tropa)
{
    return DatosOf(tropa).m_FormacionAct.m_Tipo == kFormacionCuadro;
}

uint32_t GetAgentAction(const CTropaBase& tropa)
{
    return tropa.GetStateAction();
}

bool HasGarrisonTarget(const CTropaBase& tropa)
{
    const uint32_t action = tropa.GetStateAction();
    // An enemy identifier alone is not enough, since other states use the same field. The action
    // must also be one of the three garrison ones.
    return (action == kTropaMeleeApostado || action == kTropaApostar || action == kTropaAtacandoApostado) &&
           DatosOf(tropa).m_EnemigoID != kNingunId;
}

bool IsModuleGarrisoned(uint32_t building, uint32_t module)
{
    // Each step of the chain passes null on to the next, so a missing player, map service,
    // building or module all end in false.
    const CAI_Player* player = GetCurrentAIPlayer();
    const svcObjetosMapa* objects = player != nullptr ? player->GetMapObjects() : nullptr;
    const CConstruccion* construccion = objects != nullptr ? objects->GetConstruccion(building) : nullptr;
    const TModulo* modulo = construccion != nullptr ? construccion->GetModulo(module) : nullptr;
    // A module has two places for battalions, and 0 marks a free one. One taken place is enough.
    return modulo != nullptr && (modulo->m_TropaApostada[0] != 0 || modulo->m_TropaApostada[1] != 0);
}

uint32_t GroupPassabilityMask(std::span<SAI_Resource* const> resources)
{
    // Masks are intersected, so what remains is ground every member can cross. A single gun
    // narrows the whole group to what artillery also passes, and an empty group keeps the starting
    // mask.
    uint32_t mask = CTropaBase::kPasabilidadSinClase;
    for (const SAI_Resource* resource : resources)
    {
        if (resource == nullptr || resource->m_ptrTropa == nullptr)
            continue;
        mask &= IsArtilleryTroop(*resource->m_ptrTropa) ? CTropaBase::kPasabilidadArtilleria
                                                        : CTropaBase::kPasabilidadInfCab;
    }
    return mask;
}

// Orderings.

bool InterestPriorityOrder(const CAI_Interes* a, const CAI_Interes* b)
{
    // Priorities are compared only within one type. Between types the rank decides, so a type 3
    // interest goes before a type 6 one whatever their priorities.
    if (a->m_type == b->m_type)
        return a->m_priority > b->m_priority;
    return InterestKindRank(a->m_type) > InterestKindRank(b->m_type);
}

bool RangedPowerOrder(const SAI_Resource* a, const SAI_Resource* b)
{
    // There is no tie-break: the order of two equal battalions is left to the sort that uses this.
    return a->m_fightPower.m_distance > b->m_fightPower.m_distance;
}

bool TotalPowerOrder(const SAI_Resource* a, const SAI_Resource* b)
{
    const float pa = CountedTotalPower(*a);
    const float pb = CountedTotalPower(*b);
    if (pa != pb)
        return pa > pb;
    // The identifier settles ties, so the order does not depend on how the list came in.
    // Melee-only battalions count 0, which makes such ties common.
    return a->m_idTropa < b->m_idTropa;
}

bool RangeOrder(const SAI_Resource* a, const SAI_Resource* b)
{
    const float ra = CountedRange(*a);
    const float rb = CountedRange(*b);
    if (ra != rb)
        return ra > rb;
    // Resources without a battalion and melee-only ones share range 0, so among themselves they
    // stand by identifier.
    return a->m_idTropa < b->m_idTropa;
}

// Filters.

void SelectArtillery(std::span<SAI_Resource* const> resources, bool includeBusy,
                     std::vector<SAI_Resource*>& out)
{
    SelectClass(resources, CTropaBase::kClaseArtilleria, includeBusy, out);
}

void SelectCavalry(std::span<SAI_Resource* const> resources, bool includeBusy,
                   std::vector<SAI_Resource*>& out)
{
    // The literal is the class number of cavalry; infantry is 0 and artillery 2, as the combat
    // model numbers them.
    SelectClass(resources, 1, includeBusy, out);
}

void SelectInfantry(std::span<SAI_Resource* const> resources, bool includeBusy,
                    std::vector<SAI_Resource*>& out)
{
    SelectClass(resources, 0, includeBusy, out);
}

void SelectMeleeOnlyTroops(std::span<SAI_Resource* const> resources, std::vector<SAI_Resource*>& out)
{
    // Only class and the fire flag are looked at: the dead and those in garrison melee are
    // included, so filter for them separately where it matters.
    SelectIf(
        resources, out, [](const CTropaBase& tropa) { return IsMeleeOnlyTroop(tropa); });
}

void SelectFiringTroops(std::span<SAI_Resource* const> resources, std::vector<SAI_Resource*>& out)
{
    SelectIf(
        resources, out, [](const CTropaBase& tropa) { return IsFiringTroop(tropa); });
}

void SelectLiving(std::span<SAI_Resource* const> resources, std::vector<SAI_Resource*>& out)
{
    SelectIf(
        resources, out, [](const CTropaBase& tropa) { return !IsTroopDeadOrEmpty(tropa); });
}

void SelectLivingById(std::span<const uint32_t> ids, std::vector<SAI_Resource*>& out)
{
    const CAI_Player* player = GetCurrentAIPlayer();
    if (player == nullptr)
        return;
    for (const uint32_t id : ids)
    {
        // An identifier the player does not know is passed over. The output follows the order of
        // ids, and an identifier given twice gives its resource twice.
        SAI_Resource* resource = player->FindResource(id);
        if (resource != nullptr && resource->m_ptrTropa != nullptr &&
            !IsTroopDeadOrEmpty(*resource->m_ptrTropa))
            out.push_back(resource);
    }
}

void SelectInterestsNear(const TVector2& point, float radius, std::vector<CAI_Interes*>& out)
{
    const CAI_Player* player = GetCurrentAIPlayer();
    if (player == nullptr)
        return;
    const std::vector<CAI_Interes*> interests = player->GetInterests();
    // Marks where this call's own results begin. Both the duplicate check and the sort start here,
    // so earlier contents of out are neither searched nor moved.
    const size_t first = out.size();
    // Needed because one parapet brings in its whole group, so the outer loop meets interests that
    // have already been added.
    const auto taken = [&](const CAI_Interes* interest)
    { return std::find(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), interest) != out.end(); };
    for (CAI_Interes* interest : interests)
    {
        // These types are left out whatever their distance; types not named here go on to the
        // radius test.
        switch (interest->m_type)
        {
        case TI_VOID:
        case TI_OBJETIVO_MAPA:
        case TI_ENEMIGOS_EN_ZONA:
        case TI_PUENTE:
        case TI_EJERCITO_ENEMIGO:
        case TI_ZONA_INTERESANTE:
        case TI_NUM:
            continue;
        default:
            break;
        }
        // The edge belongs to the area: an interest exactly at the radius is kept.
        if (DistanceSqQueries(interest->m_pos, point) > radius * radius)
            continue;
        // Interests other than parapets are added singly. For parapets one hit is enough: if an
        // element has three and only one is within the radius, all three are added.
        if (interest->m_type != TI_PARAPETO)
        {
            if (!taken(interest))
                out.push_back(interest);
            continue;
        }
        // A building's parapets come together: every module of the element, near or not.
        for (CAI_Interes* other : interests)
            if (other->m_type == TI_PARAPETO && other->m_data.m_idElement == interest->m_data.m_idElement &&
                !taken(other))
                out.push_back(other);
    }
    // Sorting waits until the loop has ended, because parapet groups are added out of order.
    std::stable_sort(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), InterestPriorityOrder);
}

float BinaryAngleToRadians(uint32_t value)
{
    // The value is taken as unsigned, so the result runs from 0 to just under 2 pi and is never
    // negative: 0x40000000 gives pi/2 and 0xC0000000 gives 3 pi/2. A double holds all 32 bits
    // exactly; only the result is narrowed.
    return static_cast<float>(static_cast<double>(value) * std::numbers::pi / 2147483648.0);
}
} // namespace game
