// What the computer battle player asks of battalions and of its own records: graph lookups, influence,
// predicates on a battalion's state, the orderings that sort resources and interests, and the filters that
// pick resources by class and state.
#pragma once

#include "battle/troops/common/FightPower.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <span>
#include <vector>

class CTropaBase;

namespace game
{
class CAI_Graph;
class CAI_GraphNode;
class CAI_Interes;
struct SAI_Resource;

// AI graph.
/// The first node whose outline holds the point, else the node with the nearest outline point (the first of
/// equal ones); null for an empty graph.
CAI_GraphNode* FindGraphNode(const TVector2& point, const CAI_Graph& graph);
/// The route length over the graph from the point to the node; the straight distance to the node's centre
/// when the point lies in it; 3.4028235e38 when there is no route.
float GraphDistance(const TVector2& point, const CAI_GraphNode& target, const CAI_Graph& graph);
/// Appends the first word of every element.
void CollectNodeIds(std::span<const SAI_Resource* const> list, std::vector<uint32_t>& out);

// Influence.
struct SInfluenceSource
{
    TVector2 m_pos{};
    float m_strength = 0.0f;
};
/// The source's full strength within the current player's inner radius, nothing beyond the outer one, a
/// smooth step between.
float InfluenceFalloff(const TVector2& point, const SInfluenceSource& source);
float InfluenceAt(const TVector2& point, std::span<const SInfluenceSource> own,
                  std::span<const SInfluenceSource> enemy);
/// The current player's base record plus every resource's fight power, in list order.
SAI_FightPower FightPowerOf(std::span<SAI_Resource* const> resources);

// Predicates on a battalion.
bool IsInMelee(const CTropaBase& tropa);
bool IsTroopInGarrisonMelee(const CTropaBase& tropa);
bool IsFightingFromGarrison(const CTropaBase& tropa);
bool IsInfantry(const CTropaBase& tropa);
bool IsCavalry(const CTropaBase& tropa);
bool IsArtilleryTroop(const CTropaBase& tropa);
/// Not artillery and not allowed to fire.
bool IsMeleeOnlyTroop(const CTropaBase& tropa);
/// Not artillery and allowed to fire.
bool IsFiringTroop(const CTropaBase& tropa);
bool IsInSquare(const CTropaBase& tropa);
/// The current state's action; 0 without a troop AI or state.
uint32_t GetAgentAction(const CTropaBase& tropa);
bool HasGarrisonTarget(const CTropaBase& tropa);
/// False for a building or module that does not exist.
bool IsModuleGarrisoned(uint32_t building, uint32_t module);
uint32_t GroupPassabilityMask(std::span<SAI_Resource* const> resources);

// Orderings: whether a goes before b.
bool InterestPriorityOrder(const CAI_Interes* a, const CAI_Interes* b);
bool RangedPowerOrder(const SAI_Resource* a, const SAI_Resource* b);
bool TotalPowerOrder(const SAI_Resource* a, const SAI_Resource* b);
bool RangeOrder(const SAI_Resource* a, const SAI_Resource* b);

// Filters: append the selected resources in list order.
void SelectArtillery(std::span<SAI_Resource* const> resources, bool includeBusy,
                     std::vector<SAI_Resource*>& out);
void SelectCavalry(std::span<SAI_Resource* const> resources, bool includeBusy,
                   std::vector<SAI_Resource*>& out);
void SelectInfantry(std::span<SAI_Resource* const> resources, bool includeBusy,
                    std::vector<SAI_Resource*>& out);
void SelectMeleeOnlyTroops(std::span<SAI_Resource* const> resources, std::vector<SAI_Resource*>& out);
void SelectFiringTroops(std::span<SAI_Resource* const> resources, std::vector<SAI_Resource*>& out);
/// The elements whose key member equals the key.
template <class T, class K>
void SelectByKey(std::span<T* const> elements, K T::*key, const K& value, std::vector<T*>& out)
{
    for (T* element : elements)
        if (element->*key == value)
            out.push_back(element);
}
void SelectLiving(std::span<SAI_Resource* const> resources, std::vector<SAI_Resource*>& out);
/// Through the current player's resource lookup.
void SelectLivingById(std::span<const uint32_t> ids, std::vector<SAI_Resource*>& out);
/// From the current player's interests, sorted by InterestPriorityOrder.
void SelectInterestsNear(const TVector2& point, float radius, std::vector<CAI_Interes*>& out);

// Other helpers.
/// A 32-bit angle in which 2^31 stands for pi.
float BinaryAngleToRadians(uint32_t value);
} // namespace game
