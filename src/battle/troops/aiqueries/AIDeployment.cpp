// The battle AI's group layout and deployment routines.
#include "battle/troops/aiqueries/AIDeployment.h"

#include "battle/ai/agents/AITroop.h"
#include "battle/ai/interests/AIInteres.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/troops/aiqueries/AIQueries.h"
#include "battle/troops/battalion/TropaBase.h"
#include "battle/troops/formations/Formacion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace game
{
namespace
{
using TGroup = std::vector<SAI_Resource*>;

/// The width and depth of one line and where it lies.
struct SLineFigures
{
    float width = 0.0f;  ///< per battalion
    float offset = 0.0f; ///< along the heading, negative behind the point
    float span = 0.0f;
    uint32_t placed = 0;
};

bool HasTroop(const SAI_Resource* resource)
{
    return resource != nullptr && resource->m_ptrTropa != nullptr;
}

bool IsArtilleryDeployed(const SAI_Resource* resource)
{
    return HasTroop(resource) && IsArtilleryTroop(*resource->m_ptrTropa);
}

bool IsMeleeOnly(const SAI_Resource* resource)
{
    return HasTroop(resource) && IsMeleeOnlyTroop(*resource->m_ptrTropa);
}

bool IsFiring(const SAI_Resource* resource)
{
    return HasTroop(resource) && IsFiringTroop(*resource->m_ptrTropa);
}

bool ById(const SAI_Resource* a, const SAI_Resource* b)
{
    return a->m_idTropa < b->m_idTropa;
}

int32_t StrategicValue(const CAI_Interes& zone)
{
    return static_cast<int32_t>(zone.m_fStrategicPriority);
}

/// Moves resources, in list order, from the list to the group chosen for each; a negative choice leaves
/// the resource in the list.
template <class Choose> void TakeFromList(TGroup& list, Choose choose, std::array<TGroup, 3>& groups)
{
    for (auto it = list.begin(); it != list.end();)
    {
        const int32_t group = choose(*it);
        if (group < 0)
        {
            ++it;
            continue;
        }
        groups[static_cast<size_t>(group)].push_back(*it);
        it = list.erase(it);
    }
}

/// A chooser that counts the resources passing the test and asks the rule for their group by that count.
template <class Test, class Rule> auto Counting(Test test, Rule rule)
{
    return [test, rule, seen = uint32_t{0}](const SAI_Resource* resource) mutable -> int32_t
    { return test(resource) ? rule(seen++) : -1; };
}

void DeployGroupAt(const TGroup& group, const TVector2& point, float heading, bool placeDirectly,
                   bool formLines)
{
    if (group.empty())
        return;
    std::vector<DeployPlacement> placements;
    LayoutGroupLine(group, point.x, point.y, heading, placements);
    SendGroupToPositions(placements, heading, placeDirectly, formLines);
}

void DeployGroupAtZone(const TGroup& group, const CAI_Interes& zone, bool placeDirectly, bool formLines)
{
    DeployGroupAt(group, zone.m_pos, zone.m_fStrategicAngle, placeDirectly, formLines);
}

/// The first three strategic zones in list order; false when there are fewer.
bool FirstThreeZones(const std::vector<CAI_Interes*>& interests, std::array<const CAI_Interes*, 3>& zones)
{
    size_t found = 0;
    for (const CAI_Interes* interest : interests)
        if (interest->m_type == TI_ZONA_ESTRATEGICA && found < zones.size())
            zones[found++] = interest;
    return found == zones.size();
}
} // namespace

void LayoutGroupLine(const std::vector<SAI_Resource*>& resources, float x, float z, float heading,
                     std::vector<DeployPlacement>& placements)
{
    std::array<TGroup, 3> groups;
    SelectArtillery(resources, false, groups[0]);
    SelectMeleeOnlyTroops(resources, groups[1]);
    SelectFiringTroops(resources, groups[2]);

    std::array<SLineFigures, 3> figures;
    float depthSum = 0.0f;
    for (size_t g = 0; g < groups.size(); ++g)
    {
        if (groups[g].empty())
            continue;
        float width = 0.0f;
        float depth = 0.0f;
        for (const SAI_Resource* resource : groups[g])
        {
            const CFormacion& formacion = resource->m_ptrTropa->m_svcDatosTropa.m_FormacionAct;
            width =
                std::max(width, (formacion.m_SeparacionX - 1.0f) * static_cast<float>(formacion.m_Columnas));
            depth = std::max(depth, (formacion.m_SeparacionZ - 1.0f) * static_cast<float>(formacion.m_Filas));
        }
        depthSum += depth;
        figures[g].width = width;
        figures[g].offset = depth / 2.0f - depthSum;
        figures[g].span = static_cast<float>(groups[g].size() - 1) * width;
    }

    const float s = std::sin(heading);
    const float c = std::cos(heading);
    for (SAI_Resource* resource : resources)
    {
        if (!HasTroop(resource))
            continue;
        // By class: cavalry takes the close-combat line's figures, infantry the firing line's.
        size_t g = 0;
        switch (resource->m_ptrTropa->m_svcDatosTropa.m_ClaseTropa)
        {
        case CTropaBase::kClaseArtilleria:
            g = 0;
            break;
        case 1:
            g = 1;
            break;
        case 0:
            g = 2;
            break;
        default:
            continue;
        }
        SLineFigures& line = figures[g];
        const float lateral = static_cast<float>(line.placed++) * line.width - line.span / 2.0f;
        const float depth = line.offset;
        placements.push_back({resource, x + depth * s + lateral * c, z + depth * c - lateral * s});
    }
}

void AddDefendedArtillery(SAI_Resource& escort, const std::vector<SAI_Resource*>& group)
{
    std::vector<SAI_Resource*>* defended = nullptr;
    if (escort.m_pTroop == nullptr)
        return;
    switch (escort.m_pTroop->m_claseTropa)
    {
    case 0:
        if (auto* infantry = dynamic_cast<CAI_Infantry*>(escort.m_pTroop.get()))
            defended = &infantry->m_defendedTroops;
        break;
    case 1:
        if (auto* cavalry = dynamic_cast<CAI_Cavalry*>(escort.m_pTroop.get()))
            defended = &cavalry->m_defendedTroops;
        break;
    default:
        break;
    }
    if (defended == nullptr)
        return;
    for (SAI_Resource* resource : group)
        if (IsArtilleryDeployed(resource))
            defended->push_back(resource);
}

void DistributeEscorts(std::vector<SAI_Resource*>& group0, std::vector<SAI_Resource*>& group1,
                       std::vector<SAI_Resource*>& list)
{
    std::array<TGroup*, 2> groups = {&group0, &group1};
    // Rounded to the nearest, halves away from zero.
    std::array<long, 2> quota = {std::lround(static_cast<double>(group0.size()) * 0.8),
                                 std::lround(static_cast<double>(group1.size()) * 0.8)};
    size_t c = 0;
    const auto pass = [&](auto test)
    {
        for (auto it = list.begin(); it != list.end() && quota[c] > 0;)
        {
            if (!HasTroop(*it) || !test(**it))
            {
                ++it;
                continue;
            }
            SAI_Resource* resource = *it;
            --quota[c];
            AddDefendedArtillery(*resource, *groups[c]);
            groups[c]->push_back(resource);
            it = list.erase(it);
            c = 1 - c;
        }
    };
    pass([](const SAI_Resource& r) { return IsCavalry(*r.m_ptrTropa) && IsMeleeOnlyTroop(*r.m_ptrTropa); });
    pass([](const SAI_Resource& r) { return IsMeleeOnlyTroop(*r.m_ptrTropa); });
    pass([](const SAI_Resource&) { return true; });
}

void DeployByTotalPower(std::vector<CAI_Interes*>& interests, std::vector<SAI_Resource*>& resources,
                        bool placeDirectly)
{
    std::array<const CAI_Interes*, 3> zones{};
    if (!FirstThreeZones(interests, zones))
        return;
    std::stable_sort(resources.begin(), resources.end(), TotalPowerOrder);
    std::array<TGroup, 3> groups;
    TakeFromList(resources,
                 Counting(
                     IsArtilleryDeployed, [](uint32_t c) { return c < 2 || c % 2 == 1 ? 0 : 2; }),
                 groups);
    TakeFromList(resources,
                 Counting(
                     IsMeleeOnly, [](uint32_t m) { return m == 1 ? -1 : 1; }),
                 groups);
    TakeFromList(resources, Counting(IsFiring, [](uint32_t f) { return f < 2 ? -1 : (f % 2 == 0 ? 0 : 2); }),
                 groups);
    for (size_t j = 0; j < groups.size(); ++j)
        DeployGroupAtZone(groups[j], *zones[j], placeDirectly, true);
}

void DeployByRange(std::vector<CAI_Interes*>& interests, std::vector<SAI_Resource*>& resources,
                   bool placeDirectly)
{
    std::array<const CAI_Interes*, 3> zones{};
    if (!FirstThreeZones(interests, zones))
        return;
    std::stable_sort(resources.begin(), resources.end(), RangeOrder);
    std::array<TGroup, 3> groups;
    // Both kinds in one pass, each with its own count.
    auto firing = Counting(
        IsFiring, [](uint32_t f) { return f >= 4 && f <= 6 ? static_cast<int32_t>(f - 4) : -1; });
    auto artillery = Counting(
        IsArtilleryDeployed, [](uint32_t a) { return a < 3 ? static_cast<int32_t>(a) : -1; });
    TakeFromList(
        resources, [&](const SAI_Resource* r) { return IsFiring(r) ? firing(r) : artillery(r); }, groups);
    for (size_t j = 0; j < groups.size(); ++j)
    {
        DeployGroupAtZone(groups[j], *zones[j], placeDirectly, true);
        for (SAI_Resource* resource : groups[j])
            if (resource->m_pTroop != nullptr)
                resource->m_pTroop->m_fMaxDistToMove = 10000.0f;
    }
}

void DeployArtilleryWithEscorts(std::vector<CAI_Interes*>& interests, std::vector<SAI_Resource*>& resources,
                                bool placeDirectly)
{
    const CAI_Interes* a1 = nullptr;
    const CAI_Interes* a2 = nullptr;
    const CAI_Interes* b = nullptr;
    const CAI_Interes* zone = nullptr;
    for (const CAI_Interes* interest : interests)
    {
        if (interest->m_type != TI_ZONA_ESTRATEGICA)
            continue;
        switch (StrategicValue(*interest))
        {
        case 1:
            (a1 == nullptr ? a1 : a2) = interest;
            break;
        case 2:
            b = interest;
            break;
        case 1234:
            zone = interest;
            break;
        default:
            break;
        }
    }
    std::stable_sort(resources.begin(), resources.end(), ById);

    SAI_Resource* chosen = nullptr;
    if (zone != nullptr)
    {
        for (SAI_Resource* resource : resources)
        {
            if (!IsFiring(resource))
                continue;
            ComputeFightPower(*resource);
            if (resource->m_fightPower.m_distance > 0.0f &&
                (chosen == nullptr || resource->m_fightPower.m_distance > chosen->m_fightPower.m_distance))
                chosen = resource;
        }
        if (chosen != nullptr)
        {
            if (placeDirectly)
                MoveResourceTo(true, zone->m_pos, *chosen, zone->m_fStrategicAngle);
            resources.erase(std::find(resources.begin(), resources.end(), chosen));
        }
    }

    if (a1 != nullptr && a2 != nullptr)
    {
        std::array<TGroup, 3> groups;
        TakeFromList(resources,
                     Counting(IsArtilleryDeployed, [](uint32_t k) { return static_cast<int32_t>(k % 2); }),
                     groups);
        if (!groups[0].empty())
        {
            DistributeEscorts(groups[0], groups[1], resources);
            DeployGroupAtZone(groups[0], *a1, placeDirectly, false);
            DeployGroupAtZone(groups[1], *a2, placeDirectly, false);
        }
    }
    if (placeDirectly && b != nullptr)
        DeployGroupAtZone(resources, *b, placeDirectly, false);
    if (chosen != nullptr)
        resources.push_back(chosen);
}

void DeployFixedLines(std::vector<SAI_Resource*>& resources)
{
    constexpr float kHeading = std::numbers::pi_v<float>;
    TGroup artillery;
    TGroup infantry;
    TGroup cavalry;
    SelectArtillery(resources, false, artillery);
    SelectInfantry(resources, false, infantry);
    SelectCavalry(resources, false, cavalry);
    for (SAI_Resource* resource : infantry)
        ComputeFightPower(*resource);
    std::stable_sort(infantry.begin(), infantry.end(), RangedPowerOrder);

    const auto firesAtRange = [](const SAI_Resource* r) { return r->m_fightPower.m_distance != 0.0f; };
    TGroup a;
    TGroup b;
    TGroup c;
    if (!infantry.empty())
    {
        auto first = std::find_if(infantry.begin(), infantry.end(), firesAtRange);
        if (first == infantry.end())
            first = infantry.begin();
        b.push_back(*first);
        infantry.erase(first);
    }
    for (TGroup* group : {&a, &b})
        for (size_t taken = 0; taken < 6;)
        {
            const auto next = std::find_if(infantry.begin(), infantry.end(), firesAtRange);
            if (next == infantry.end())
                break;
            group->push_back(*next);
            infantry.erase(next);
            ++taken;
        }
    const size_t batteries = std::min<size_t>(6, artillery.size());
    a.insert(a.end(), artillery.begin(), artillery.begin() + static_cast<std::ptrdiff_t>(batteries));
    c.insert(c.end(), infantry.begin(), infantry.end());
    c.insert(c.end(), cavalry.begin(), cavalry.end());
    c.insert(c.end(), artillery.begin() + static_cast<std::ptrdiff_t>(batteries), artillery.end());

    DeployGroupAt(a, {25000.0f, 31400.0f}, kHeading, true, false);
    DeployGroupAt(b, {25000.0f, 39000.0f}, kHeading, true, false);
    DeployGroupAt(c, {25000.0f, 42000.0f}, kHeading, true, false);
}

void DeployArtilleryToZone(std::vector<CAI_Interes*>& interests, std::vector<SAI_Resource*>& resources,
                           bool placeDirectly)
{
    const CAI_Interes* zone = nullptr;
    for (const CAI_Interes* interest : interests)
        if (interest->m_type == TI_ZONA_ESTRATEGICA && StrategicValue(*interest) == 1)
            zone = interest;
    std::stable_sort(resources.begin(), resources.end(), ById);
    if (zone == nullptr)
        return;
    std::array<TGroup, 3> groups;
    TakeFromList(resources, Counting(IsArtilleryDeployed, [](uint32_t k) { return k < 4 ? 0 : -1; }), groups);
    DeployGroupAtZone(groups[0], *zone, placeDirectly, false);
}

void DeployAtPoint(const TVector2& point, float heading, std::vector<SAI_Resource*>& resources,
                   bool placeDirectly)
{
    DeployGroupAt(resources, point, heading, placeDirectly, false);
}
} // namespace game
