// The battle AI's graph: node lookups, the route search over the links and the terrain survey.
#include "battle/ai/graph/AIGraph.h"

#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/AIEvent.h"
#include "battle/ai/resources/AIResource.h"
#include "battle/map/Construccion.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/troops/aiqueries/AIQueries.h"
#include "battle/troops/aiqueries/BattleZones.h"
#include "battle/troops/common/TroopFunctions.h"
#include "core/math/Polygon2D.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <unordered_map>

namespace game
{
namespace
{
// Keeps the nodes of the battle AI's graph, looks them up and measures routes between them. The
// graph owns its nodes and a node owns its elements, while the resource lists hold plain pointers.
// BuildAdjacency turns link ids into node indices with centre distances, RouteLengthsFrom searches
// that table, and FindPath and ComputeMaxNodeDistance read the lengths it leaves. Snapping and
// building elements use the current AI context; without one they fall back to the plain position
// or to no modules. kUnreached marks a node that no route has reached.
constexpr float kUnreached = std::numeric_limits<float>::max();

float DistanceGraph(const TVector2& a, const TVector2& b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
}
} // namespace

// Building elements.

CAI_Building::CAI_Building(int32_t buildingId, int32_t nodeId, const CConstruccion* building)
    : CAI_GraphNodeElement(kElementBuilding, buildingId), m_nodeId(nodeId)
{
    if (building == nullptr)
        return;
    const TDatosConstruccion& datos = building->m_DatosConstruccion;
    // Elements 12 to 14 of the transform are its translation. Here y is the height, unlike in the
    // graph's 2D points, whose y holds the map's z.
    m_pos = {building->m_Transform[12], building->m_Transform[13], building->m_Transform[14]};
    m_TipoBando = datos.m_TipoBando[0];
    m_TipoEdificio = datos.m_TipoEdificio;
    m_name = datos.m_Name.Text();
    RefreshModules(*building);
    m_bHasGarrisonModules = !m_modules.empty();
}

// Copies the modules with a nonzero m_Ubics into the records, pairing them by order: the k-th such
// module fills the k-th record. Once there are records their number stays fixed and later calls
// overwrite them in place, so pointers handed out by Module stay valid while the element lives.
void CAI_Building::RefreshModules(const CConstruccion& building)
{
    const std::vector<TModulo>& modules = building.m_DatosConstruccion.m_Modulos;
    const bool fresh = m_modules.empty();
    size_t record = 0;
    for (const TModulo& module : modules)
    {
        if (module.m_Ubics == 0)
            continue;
        if (fresh)
            m_modules.emplace_back();
        else if (record >= m_modules.size())
            break;
        SAI_BuildingModule& out = m_modules[record++];
        out.m_VidaTotal = module.m_VidaTotal;
        out.m_Vida = module.m_Vida;
        out.m_Escudo = module.m_Escudo;
        out.m_Index = module.m_Index;
        out.m_RangoExtra = module.m_RangoExtra;
        out.m_Height = module.m_Height;
        out.m_center = {module.m_CenterX, module.m_CenterZ};
        out.m_pOwner = this;
    }
}

int32_t CAI_Building::MaxModuleShield() const
{
    int32_t shield = 0;
    for (const SAI_BuildingModule& module : m_modules)
        shield = std::max(shield, module.m_Escudo);
    return shield;
}

const SAI_BuildingModule* CAI_Building::Module(size_t index) const
{
    return index < m_modules.size() ? &m_modules[index] : nullptr;
}

// Nodes.

CAI_GraphNode::CAI_GraphNode() = default;
CAI_GraphNode::~CAI_GraphNode() = default;

// Fills the node from a sector and may be called again on a used node, whose old elements are then
// dropped. The resource lists are not touched; ClearResources empties those.
void CAI_GraphNode::InitFromSector(const SBattleZone& sector)
{
    if (m_bInit)
        m_elements.clear();
    // Comes before the assignments, because it sets the id back to -1 and clears the type and
    // centre.
    Reset();
    m_type = static_cast<int32_t>(sector.m_first);
    m_id = static_cast<int32_t>(sector.m_second);
    m_shape = sector.m_polygon;
    m_links.assign(sector.m_ids.begin(), sector.m_ids.end());
    m_center = sector.m_centre;
    m_bInit = true;
}

void CAI_GraphNode::Reset()
{
    m_center = {};
    m_id = -1;
    m_type = 0;
    m_dwVisita = 0;
    m_fInfluence = 0.0f;
    m_bObjetivoMapa = false;
    m_vObjMapaPos = {};
    m_subCondicion = sSubCondicion{};
}

// Creates the element for the kind and gives the node ownership. The returned pointer survives
// later additions, since the vector moves only the unique_ptrs, but it ends when the element is
// removed or the node is initialised again. Adding the same id twice gives two elements.
CAI_GraphNodeElement* CAI_GraphNode::AddElement(int32_t type, int32_t id, const TVector2& position)
{
    std::unique_ptr<CAI_GraphNodeElement> element;
    switch (type)
    {
    case kElementBuilding:
    {
        const SAI_Context* context = GetCurrentAIContext();
        const CConstruccion* building =
            context != nullptr && context->mapObjects != nullptr && id >= 0
                ? context->mapObjects->GetConstruccion(static_cast<uint32_t>(id))
                : nullptr;
        element = std::make_unique<CAI_Building>(id, m_id, building);
        break;
    }
    case kElementNarrowPass:
        element = std::make_unique<CAI_NarrowPass>(id, m_id, position);
        break;
    case kElementHighGround:
        element = std::make_unique<CAI_HighGround>(id, position);
        break;
    case kElementDifficultTerrain:
        element = std::make_unique<CAI_DifficultTerrain>(id, m_id, position, 0.0f);
        break;
    default:
        element = std::make_unique<CAI_GraphNodeElement>(type, id);
        break;
    }
    m_elements.push_back(std::move(element));
    return m_elements.back().get();
}

CAI_GraphNodeElement* CAI_GraphNode::FindElement(int32_t id, int32_t type) const
{
    // Both id and type must match: a building's object index, a sector id and a packed lattice
    // point can be the same number.
    for (const std::unique_ptr<CAI_GraphNodeElement>& element : m_elements)
        if (element->id == id && element->type == type)
            return element.get();
    return nullptr;
}

bool CAI_GraphNode::RemoveElement(int32_t id)
{
    const auto found = std::find_if(m_elements.begin(), m_elements.end(),
                                    [id](const std::unique_ptr<CAI_GraphNodeElement>& element)
                                    { return element->type == kElementBuilding && element->id == id; });
    if (found == m_elements.end())
        return false;
    m_elements.erase(found);
    return true;
}

void CAI_GraphNode::SetMapObjective(bool flag, const TVector2& position, const sSubCondicion& sub)
{
    m_bObjetivoMapa = flag;
    m_vObjMapaPos = position;
    m_subCondicion = sub;
}

TPosMundo CAI_GraphNode::SnapCenter(uint32_t mask) const
{
    const SAI_Context* context = GetCurrentAIContext();
    if (context == nullptr || context->navMap == nullptr)
        return m_center;
    // Works on a copy, so m_center keeps the sector's own centre, from which route lengths are
    // measured.
    TPosMundo out = m_center;
    context->navMap->SnapToPassable(out, mask);
    return out;
}

void CAI_GraphNode::RemoveResource(SAI_Resource* pResource)
{
    const auto found = std::find(m_resources.begin(), m_resources.end(), pResource);
    if (found != m_resources.end())
        m_resources.erase(found);
}

void CAI_GraphNode::ClearResources()
{
    m_enemyResources.clear();
    m_resources.clear();
}

// The graph.

CAI_Graph::CAI_Graph() = default;
CAI_Graph::~CAI_Graph() = default;

void CAI_Graph::ReleaseNodes()
{
    if (!m_bBuilt)
        return;
    m_nodos.clear();
    m_bBuilt = false;
}

CAI_GraphNode* CAI_Graph::FindNode(int32_t id) const
{
    for (const std::unique_ptr<CAI_GraphNode>& node : m_nodos)
        if (node->m_id == id)
            return node.get();
    return nullptr;
}

CAI_Building* CAI_Graph::FindBuildingElement(int32_t id) const
{
    for (const std::unique_ptr<CAI_GraphNode>& node : m_nodos)
        if (CAI_GraphNodeElement* element = node->FindElement(id, kElementBuilding))
            return static_cast<CAI_Building*>(element);
    return nullptr;
}

// Starts a new pass by raising the number that Visit stamps on nodes, so old marks lapse without
// touching the nodes.
void CAI_Graph::NewVisit()
{
    if (m_magicNumber == std::numeric_limits<uint32_t>::max())
    {
        // At the top of the range the number would wrap to values old marks may still carry, so
        // the marks are wiped to 0 and counting restarts at 1. The number is never 0, which
        // therefore means not visited.
        for (const std::unique_ptr<CAI_GraphNode>& node : m_nodos)
            node->m_dwVisita = 0;
        m_magicNumber = 1;
        return;
    }
    ++m_magicNumber;
}

TPosMundo CAI_Graph::SnapToNavMap(const TVector2& point, uint32_t mask) const
{
    const SAI_Context* context = GetCurrentAIContext();
    TPosMundo out{point, nullptr};
    if (context == nullptr || context->navMap == nullptr)
        return out;
    out = context->navMap->Locate(point, mask);
    context->navMap->SnapToPassable(out, mask);
    return out;
}

void CAI_Graph::ClearNodeResources()
{
    for (const std::unique_ptr<CAI_GraphNode>& node : m_nodos)
        node->ClearResources();
}

void CAI_Graph::RemoveElementEverywhere(int32_t id)
{
    for (const std::unique_ptr<CAI_GraphNode>& node : m_nodos)
        if (node->RemoveElement(id))
            return;
}

void CAI_Graph::OnAIEvent(const TEventParam& event)
{
    if (event.type == TEventParam::EV_MODULE_DESTROYED)
        RemoveElementEverywhere(static_cast<int32_t>(event.edificio.idEdificio));
}

// Appends to out without clearing it, so a caller that wants just these enemies passes an empty
// list.
void CAI_Graph::EnemiesByDistance(const TVector2& point, std::vector<SAI_Resource*>& out) const
{
    std::vector<std::pair<float, SAI_Resource*>> found;
    for (const std::unique_ptr<CAI_GraphNode>& node : m_nodos)
        for (SAI_Resource* resource : node->m_enemyResources)
        {
            const float dx = resource->m_pos.x - point.x;
            const float dz = resource->m_pos.y - point.y;
            found.emplace_back(dx * dx + dz * dz, resource);
        }
    // Compares the distances alone; sorting whole pairs would break ties by pointer value, which
    // can vary from run to run.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : found)
        out.push_back(entry.second);
}

CAI_GraphNode* CAI_Graph::NodeAt(const TVector2& point) const
{
    return FindGraphNode(point, *this);
}

bool CAI_Graph::CanSearchPaths() const
{
    return !m_nodos.empty();
}

// Lays the links out in one flat array with start offsets. With two usable links on node 0, none
// on node 1 and one on node 2, first is 0, 2, 2, 3, so node 1's range is empty. The extra last
// entry closes the final node's range. Links keep their direction: one is followed back only if
// the other node lists it too.
void CAI_Graph::BuildAdjacency(SAdjacency& out) const
{
    const size_t count = m_nodos.size();
    std::unordered_map<int32_t, size_t> indexById;
    indexById.reserve(count);
    for (size_t i = 0; i < count; ++i)
        indexById.emplace(m_nodos[i]->m_id, i); // a repeated id keeps its first node
    out.first.assign(count + 1, 0);
    out.links.clear();
    for (size_t i = 0; i < count; ++i)
    {
        const CAI_GraphNode& node = *m_nodos[i];
        for (const int32_t link : node.m_links)
        {
            const auto found = indexById.find(link);
            if (found == indexById.end())
                continue; // a link to no node
            out.links.push_back(
                {found->second, DistanceGraph(node.m_center.pos, m_nodos[found->second]->m_center.pos)});
        }
        out.first[i + 1] = out.links.size();
    }
}

void CAI_Graph::RouteLengthsFrom(size_t start, std::vector<float>& lengths) const
{
    SAdjacency adjacency;
    BuildAdjacency(adjacency);
    RouteLengthsFrom(start, adjacency, lengths);
}

// Dijkstra's search, which holds because link lengths are distances and so never negative. The
// adjacency must come from the present nodes, as its indices are positions in m_nodos. A start
// past the end leaves every length at kUnreached.
void CAI_Graph::RouteLengthsFrom(size_t start, const SAdjacency& adjacency, std::vector<float>& lengths) const
{
    const size_t count = m_nodos.size();
    lengths.assign(count, kUnreached);
    if (start >= count)
        return;
    std::vector<bool> done(count, false);
    // Ties go to the earlier node.
    using Entry = std::pair<float, size_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    lengths[start] = 0.0f;
    open.emplace(0.0f, start);
    while (!open.empty())
    {
        const auto [length, current] = open.top();
        open.pop();
        // An improved node is queued again and its old entry stays behind. If node 3 is first
        // reached over node 1 at 3 + 10 = 13 and then over node 2 at 5 + 4 = 9, the entry 9
        // settles it and the entry 13 is skipped here.
        if (done[current])
            continue;
        done[current] = true;
        for (size_t k = adjacency.first[current]; k < adjacency.first[current + 1]; ++k)
        {
            const SAdjacency::SLink& link = adjacency.links[k];
            const float next = length + link.length;
            if (!done[link.node] && next < lengths[link.node])
            {
                lengths[link.node] = next;
                open.emplace(next, link.node);
            }
        }
    }
}

bool CAI_Graph::FindPath(const CAI_GraphNode& from, const CAI_GraphNode& to, float& length) const
{
    length = 0.0f;
    size_t start = m_nodos.size();
    size_t goal = m_nodos.size();
    for (size_t i = 0; i < m_nodos.size(); ++i)
    {
        // Nodes are matched by address, so a node of another graph gives false. The same node as
        // from and to gives true with length 0.
        if (m_nodos[i].get() == &from)
            start = i;
        if (m_nodos[i].get() == &to)
            goal = i;
    }
    if (start == m_nodos.size() || goal == m_nodos.size())
        return false;
    std::vector<float> lengths;
    RouteLengthsFrom(start, lengths);
    if (lengths[goal] == kUnreached)
        return false;
    length = lengths[goal];
    return true;
}

// Takes the largest length over the ordered pairs of different nodes. A node out of reach counts
// as kUnreached, which then becomes the result.
float CAI_Graph::ComputeMaxNodeDistance() const
{
    // One search per source node: every pair from a node's centre starts at the node holding that centre.
    const size_t count = m_nodos.size();
    std::unordered_map<const CAI_GraphNode*, size_t> indexOf;
    // Each outline's box, so that most containment tests end at a comparison.
    std::vector<std::pair<TVector2, TVector2>> boxes(count);
    for (size_t i = 0; i < count; ++i)
    {
        indexOf.emplace(m_nodos[i].get(), i);
        // An outline without points keeps this inverted box, which no point can pass, so
        // PointInPolygon is not called for it.
        TVector2 low{kUnreached, kUnreached};
        TVector2 high{-kUnreached, -kUnreached};
        for (const TVector2& p : m_nodos[i]->m_shape)
        {
            low = {std::min(low.x, p.x), std::min(low.y, p.y)};
            high = {std::max(high.x, p.x), std::max(high.y, p.y)};
        }
        boxes[i] = {low, high};
    }
    // The node NodeAt answers: the first whose outline holds the point, else the nearest.
    const auto holderOf = [&](const TVector2& point) -> const CAI_GraphNode*
    {
        for (size_t i = 0; i < count; ++i)
            if (point.x >= boxes[i].first.x && point.x <= boxes[i].second.x && point.y >= boxes[i].first.y &&
                point.y <= boxes[i].second.y && PointInPolygon(m_nodos[i]->m_shape, point))
                return m_nodos[i].get();
        return NodeAt(point);
    };
    SAdjacency adjacency;
    BuildAdjacency(adjacency);
    std::unordered_map<size_t, std::vector<float>> searches;
    float longest = 0.0f;
    for (size_t a = 0; a < count; ++a)
    {
        const TVector2& centre = m_nodos[a]->m_center.pos;
        const CAI_GraphNode* holder = holderOf(centre);
        if (holder == nullptr)
            continue;
        // A node's centre may lie outside its own outline, for instance with a concave shape, so
        // the source can be a different node than a. Nodes whose centres share a holder share one
        // search.
        const size_t source = indexOf[holder];
        auto found = searches.find(source);
        if (found == searches.end())
        {
            found = searches.emplace(source, std::vector<float>{}).first;
            RouteLengthsFrom(source, adjacency, found->second);
        }
        for (size_t b = 0; b < count; ++b)
        {
            if (b == a)
                continue;
            // The search gives 0 for its own source; when that is not node a, the straight
            // distance between the two centres is used instead.
            const float d = b == source ? DistanceGraph(centre, m_nodos[b]->m_center.pos) : found->second[b];
            longest = std::max(longest, d);
        }
    }
    return longest;
}

void CAI_Graph::LeaveGraphNode(SAI_Resource& resource)
{
    if (resource.m_node != nullptr)
        resource.m_node->RemoveResource(&resource);
}

void CAI_Graph::MeasureTerrainHeights(const IGroundSource* ground, float& minimum, float& maximum,
                                      float& mean)
{
    // 2500 samples, from 750 to 750 + 1500 * 49 = 74250 on both axes.
    constexpr int kSide = 50;
    minimum = std::numeric_limits<float>::max();
    // The lowest float; numeric_limits min() is the smallest positive one and would hide a maximum
    // below zero.
    maximum = -std::numeric_limits<float>::max();
    double sum = 0.0;
    for (int i = 0; i < kSide; ++i)
        for (int j = 0; j < kSide; ++j)
        {
            const TVector2 point{750.0f + 1500.0f * static_cast<float>(i),
                                 750.0f + 1500.0f * static_cast<float>(j)};
            const float height = GetTerrainHeight(ground, point);
            minimum = std::min(minimum, height);
            maximum = std::max(maximum, height);
            sum += static_cast<double>(height);
        }
    mean = static_cast<float>(sum / (kSide * kSide));
}
} // namespace game
