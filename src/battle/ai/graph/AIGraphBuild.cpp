// Building the battle AI's graph from the battlefield's AI sectors: nodes, map objectives, buildings,
// terrain, high ground, influence, the longest node distance and the start positions.
#include "battle/ai/graph/AIGraph.h"

#include "battle/ai/manager/AICharacter.h"
#include "battle/ai/player/AIContext.h"
#include "battle/ai/player/AIPlayer.h"
#include "battle/map/BattleMapData.h"
#include "battle/map/Construccion.h"
#include "battle/map/MapObject.h"
#include "battle/map/ObjetosMapa.h"
#include "battle/movement/navigation/CNavMap.h"
#include "battle/movement/navigation/TerrainKinds.h"
#include "battle/troops/aiqueries/BattleZones.h"
#include "battle/troops/common/TroopFunctions.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_set>

namespace game
{
namespace
{
// Builds the graph from the battlefield's AI sectors in a fixed order. Nodes come first, because
// the later steps hand their finds to the node that NodeAt answers for a position. Objectives,
// buildings, terrain and high ground then add marks and elements, SpreadInfluence turns the
// elements into influence, and the route measure and start positions close the build. A missing
// context, battle data or navigation map skips the work that needs it. These weights are what one
// element adds to its node's influence.
constexpr float kInfluenceBuilding = 0.5f;
constexpr float kInfluenceNarrowPass = 0.1f;
constexpr float kInfluenceHighGround = 0.15f;
constexpr float kInfluenceDifficultTerrain = 0.05f;
constexpr uint32_t kDifficultTerrain =
    TT_TERRENO_HELADO | TT_BARRIZAL | TT_NIEVE_PROFUNDA | TT_RIO_POCO_PROFUNDO | TT_PANTANO | TT_CIENAGA;

// Averages the corners, not the area, so many points on one side pull the result towards it. The
// corners (0,0), (4,0), (4,4), (0,4) give (2,2); an empty list gives (0,0), as the divisor is then
// 1.
TVector2 MeanPoint(const std::vector<std::array<float, 2>>& points)
{
    TVector2 sum{};
    for (const auto& p : points)
        sum = {sum.x + p[0], sum.y + p[1]};
    const float n = points.empty() ? 1.0f : static_cast<float>(points.size());
    return {sum.x / n, sum.y / n};
}

bool IsGarrisonableType(uint32_t type)
{
    return type == 0 || (type >= 2 && type <= 9);
}
} // namespace

bool CAI_Graph::Build(const std::vector<SBattleZone>& sectors, const IGroundSource* ground)
{
    SAI_Context* context = GetCurrentAIContext();
    if (context != nullptr)
        context->graph = this;
    ReleaseNodes();
    // ReleaseNodes returns early when no build was completed, so the list is cleared here in any
    // case.
    m_nodos.clear();
    m_magicNumber = 1;
    m_fMaxVidaEdificios = 0.0f;
    m_fMaxEscudoEdificios = 0.0f;
    m_fMaxSectorRadius = 0.0f;
    m_maximaDistanciaEntreNodos = 0.0f;

    // Nodes; a repeated identifier keeps its first sector.
    std::unordered_set<uint32_t> seen;
    for (const SBattleZone& sector : sectors)
    {
        if (!seen.insert(sector.m_second).second)
            continue;
        auto node = std::make_unique<CAI_GraphNode>();
        node->InitFromSector(sector);
        m_nodos.push_back(std::move(node));
    }

    const CBattleMapData* battle = context != nullptr ? context->battleData : nullptr;
    CNavMap* navMap = context != nullptr ? context->navMap : nullptr;
    if (navMap == nullptr && battle != nullptr)
        navMap = battle->GetNavMap();
    // Runs even without nodes, since the conditions also set the character's attack and protect
    // leanings.
    AddMapObjectives(battle, context != nullptr ? context->character : nullptr);
    // Without nodes nothing can hold a building, terrain or high ground.
    if (!m_nodos.empty())
    {
        AddBuildings(context != nullptr ? context->mapObjects : nullptr);
        AddTerrain(navMap);
        AddHighGround(navMap, ground);
    }
    // Needs the finished elements; adding one afterwards would not change the influence.
    SpreadInfluence();
    m_maximaDistanciaEntreNodos = ComputeMaxNodeDistance();
    FindStartPositions(battle);
    m_bBuilt = true;
    return !sectors.empty();
}

void CAI_Graph::AddMapObjectives(const CBattleMapData* battle, SAI_Character* character)
{
    const CAI_Player* player = GetCurrentAIPlayer();
    if (battle == nullptr)
        return;
    const uint32_t side = player != nullptr && player->m_atacante ? 1u : 0u;
    for (const TObjetivo& objective : battle->GetObjectives(side))
        for (const sSubCondicion& sub : objective)
        {
            // An annihilation among other conditions makes the player lean to attack; keeping troops, to
            // protect them.
            if (sub.m_Tipo == 1 && objective.size() > 1 && character != nullptr)
                character->SetAttack(true);
            if (sub.m_Tipo == 5 && character != nullptr)
                character->SetProtect(true);
            if (sub.m_Tipo != 2 || m_nodos.empty())
                continue;
            const SZone* zone = battle->FindZone(StrHandle(sub.ZoneName().c_str()));
            if (zone == nullptr)
                continue;
            const TVector2 centre = MeanPoint(zone->polygon);
            // A node keeps one objective, so a later zone that falls on the same node replaces the
            // earlier one.
            if (CAI_GraphNode* node = NodeAt(centre))
                node->SetMapObjective(true, centre, sub);
        }
}

void CAI_Graph::AddBuildings(const svcObjetosMapa* objects)
{
    if (objects == nullptr)
        return;
    // The object index becomes the element id, which AddElement uses to fetch the building again
    // and FindBuildingElement to find it.
    for (uint32_t i = 0; i < objects->GetObjectCount(); ++i)
    {
        const CMapObject* object = objects->GetObject(i);
        const CConstruccion* building = objects->GetConstruccion(i);
        if (object == nullptr || building == nullptr || object->m_Kind != kMapObjetoConstruccion)
            continue;
        const TDatosConstruccion& datos = building->m_DatosConstruccion;
        if (!IsGarrisonableType(datos.m_TipoEdificio))
            continue;
        const TVector2 position{object->m_Transform[12], object->m_Transform[14]};
        CAI_GraphNode* node = NodeAt(position);
        if (node == nullptr)
            continue;
        auto* element = static_cast<CAI_Building*>(node->AddElement(kElementBuilding, static_cast<int32_t>(i), position));
        // Counts each garrisonable building that has a node, even one whose element is taken out
        // again just below for want of modules.
        m_fMaxVidaEdificios = std::max(m_fMaxVidaEdificios, static_cast<float>(datos.m_VidaTotal));
        if (!element->m_bHasGarrisonModules)
        {
            // Modules are read when the element is built, so it has to exist before it can be
            // judged. The removal destroys it, and element must not be used after this.
            node->RemoveElement(static_cast<int32_t>(i));
            continue;
        }
        m_fMaxEscudoEdificios = std::max(m_fMaxEscudoEdificios, static_cast<float>(element->MaxModuleShield()));
    }
}

void CAI_Graph::AddTerrain(CNavMap* navMap)
{
    if (navMap == nullptr)
        return;
    for (TSector& sector : navMap->GetSectors())
    {
        if (!sector.walkable)
            continue;
        // At least one difficult bit and no other: TT_BARRIZAL with TT_PANTANO counts, TT_BARRIZAL
        // with a bit outside the mask does not, nor does a terrain of 0.
        const bool difficult = (sector.terrain & kDifficultTerrain) != 0 && (sector.terrain & ~kDifficultTerrain) == 0;
        const bool pass = sector.terrain == TT_PASO_ESTRECHO;
        if (!difficult && !pass)
            continue;
        float x = 0.0f;
        float z = 0.0f;
        float radius = 0.0f;
        sector.GetCentreAndRadius(x, z, radius);
        CAI_GraphNode* node = NodeAt({x, z});
        if (node == nullptr)
            continue;
        const int32_t id = static_cast<int32_t>(sector.id);
        if (pass)
            node->AddElement(kElementNarrowPass, id, {x, z});
        else
        {
            auto* element = static_cast<CAI_DifficultTerrain*>(node->AddElement(kElementDifficultTerrain, id, {x, z}));
            element->m_radius = radius;
        }
        m_fMaxSectorRadius = std::max(m_fMaxSectorRadius, radius);
    }
}

void CAI_Graph::AddHighGround(CNavMap* navMap, const IGroundSource* ground)
{
    float minimum = 0.0f;
    float maximum = 0.0f;
    float mean = 0.0f;
    MeasureTerrainHeights(ground, minimum, maximum, mean);
    // A quarter of the way from the mean to the highest point: mean 100 and maximum 300 give 150.
    // Without ground the heights and the threshold are 0, and the strict comparison below lets no
    // point through.
    const float threshold = mean + 0.25f * (maximum - mean);
    if (navMap == nullptr)
        return;
    // Leaves out two lattice lines on each edge, so coordinates run from 3750 to 71250.
    for (int32_t r = 2; r <= 47; ++r)
        for (int32_t c = 2; c <= 47; ++c)
        {
            const TVector2 point{750.0f + 1500.0f * static_cast<float>(c), 750.0f + 1500.0f * static_cast<float>(r)};
            const TSector* sector = navMap->FindSectorAt(point);
            if (sector == nullptr || !sector->walkable || !(GetTerrainHeight(ground, point) > threshold))
                continue;
            // Row in the low 16 bits, column above: r = 2 and c = 3 give 2 + 3 * 65536 = 196610.
            if (CAI_GraphNode* node = NodeAt(point))
                node->AddElement(kElementHighGround, r | (c << 16), point);
        }
}

void CAI_Graph::SpreadInfluence()
{
    for (const std::unique_ptr<CAI_GraphNode>& node : m_nodos)
        for (const std::unique_ptr<CAI_GraphNodeElement>& element : node->m_elements)
            switch (element->type)
            {
            case kElementBuilding:
                node->m_fInfluence += kInfluenceBuilding;
                break;
            case kElementNarrowPass:
                node->m_fInfluence += kInfluenceNarrowPass;
                break;
            case kElementHighGround:
                node->m_fInfluence += kInfluenceHighGround;
                break;
            case kElementDifficultTerrain:
                node->m_fInfluence += kInfluenceDifficultTerrain;
                break;
            default:
                break;
            }
    for (const std::unique_ptr<CAI_GraphNode>& node : m_nodos)
    {
        if (node->m_links.empty())
            continue;
        // Half of the node's influence is split among its links, while the node keeps its own in
        // full. With 0.6 and three links each neighbour gains 0.1. The additions are made in
        // place, so a node later in the list passes on part of what earlier ones gave it, and the
        // node order affects the result.
        const float share = node->m_fInfluence * 0.5f / static_cast<float>(node->m_links.size());
        for (const int32_t link : node->m_links)
            if (CAI_GraphNode* linked = FindNode(link))
                linked->m_fInfluence += share;
    }
}

void CAI_Graph::FindStartPositions(const CBattleMapData* battle)
{
    if (battle == nullptr)
        return;
    // The zone's second value is the index into m_posInicio; of several such zones with one index
    // the last counts.
    for (const SZone& zone : battle->m_Zones)
        if (zone.kind == 2 && zone.second <= 1)
            m_posInicio[zone.second] = MeanPoint(zone.polygon);
    m_posMedio = {(m_posInicio[0].x + m_posInicio[1].x) * 0.5f, (m_posInicio[0].y + m_posInicio[1].y) * 0.5f};
}
} // namespace game
