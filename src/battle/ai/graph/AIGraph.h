// game::CAI_Graph, the battle AI's graph of battlefield regions: nodes with their outline, centre, links,
// tactical elements, influence and the resources standing in them, and the route search over the links.
#pragma once

#include "battle/ai/resources/AIResource.h"
#include "battle/map/BattleMapData.h"
#include "battle/movement/navigation/TSector.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <string>
#include <memory>
#include <vector>

namespace game
{
struct SAI_Character;
struct SAI_Resource;
struct SBattleZone;
struct TEventParam;
class IGroundSource;
class CNavMap;
class CConstruccion;
class CBattleMapData;
class svcObjetosMapa;
class CAI_GraphNode;

class CAI_GraphNodeElement
{
public:
    CAI_GraphNodeElement() = default;
    CAI_GraphNodeElement(int32_t elementType, int32_t elementId) : type(elementType), id(elementId) {}
    virtual ~CAI_GraphNodeElement() = default;
    virtual void Serialize() {}

    int32_t type = 0;
    int32_t id = -1;
};

/// Element kinds.
enum EAIGraphElement : int32_t
{
    kElementBuilding = 1,
    kElementNarrowPass = 2,
    kElementHighGround = 3,
    kElementDifficultTerrain = 4,
};

class CAI_Building;

/// One garrisonable module of a building element.
struct SAI_BuildingModule
{
    int32_t m_VidaTotal = 0;
    int32_t m_Vida = 0;
    int32_t m_Escudo = 0;
    uint32_t m_Index = 0;
    float m_RangoExtra = 0.0f;
    float m_Height = 0.0f;
    TVector2 m_center{};
    CAI_Building* m_pOwner = nullptr;
};

/// A garrisonable building; its modules are read from the map objects at creation.
class CAI_Building final : public CAI_GraphNodeElement
{
public:
    CAI_Building(int32_t buildingId, int32_t nodeId, const CConstruccion* building);

    /// 0 without modules.
    int32_t MaxModuleShield() const;
    /// Null past the end.
    const SAI_BuildingModule* Module(size_t index) const;
    void RefreshModules(const CConstruccion& building);

    int32_t m_nodeId = -1;
    TVector3 m_pos{};
    int32_t m_TipoBando = 3;
    uint32_t m_TipoEdificio = 11;
    std::string m_name = "CAI_Building";
    std::vector<SAI_BuildingModule> m_modules;
    bool m_bHasGarrisonModules = false;
};

/// A narrow pass: a sector the interests treat as a bridge.
class CAI_NarrowPass final : public CAI_GraphNodeElement
{
public:
    CAI_NarrowPass(int32_t sectorId, int32_t nodeId, const TVector2& pos)
        : CAI_GraphNodeElement(kElementNarrowPass, sectorId), m_nodeId(nodeId), m_pos(pos)
    {
    }
    int32_t m_nodeId = -1;
    TVector2 m_pos{};
};

/// A lattice point above the battlefield's high-ground threshold; its id packs row and column.
class CAI_HighGround final : public CAI_GraphNodeElement
{
public:
    CAI_HighGround(int32_t packed, const TVector2& pos) : CAI_GraphNodeElement(kElementHighGround, packed), m_pos(pos)
    {
    }
    TVector2 m_pos{};
};

/// A sector of slow or hazardous terrain.
class CAI_DifficultTerrain final : public CAI_GraphNodeElement
{
public:
    CAI_DifficultTerrain(int32_t sectorId, int32_t nodeId, const TVector2& pos, float radius)
        : CAI_GraphNodeElement(kElementDifficultTerrain, sectorId), m_nodeId(nodeId), m_sectorId(sectorId),
          m_pos(pos), m_radius(radius)
    {
    }
    int32_t m_nodeId = -1;
    int32_t m_sectorId = -1;
    TVector2 m_pos{};
    float m_radius = 0.0f;
};

class CAI_GraphNode
{
public:
    CAI_GraphNode();
    ~CAI_GraphNode();
    CAI_GraphNode(const CAI_GraphNode&) = delete;
    CAI_GraphNode& operator=(const CAI_GraphNode&) = delete;

    void InitFromSector(const SBattleZone& sector);
    void Reset();
    /// The element of that kind; a building reads its modules from the current map objects.
    CAI_GraphNodeElement* AddElement(int32_t type, int32_t id, const TVector2& position);
    CAI_GraphNodeElement* FindElement(int32_t id, int32_t type) const;
    /// Destroys the first building element with that id.
    bool RemoveElement(int32_t id);
    void SetMapObjective(bool flag, const TVector2& position, const sSubCondicion& sub);
    TPosMundo SnapCenter(uint32_t mask) const;
    /// Inline: every resource is added again at every refresh.
    void AddResource(SAI_Resource* pResource)
    {
        if ((pResource->m_flg & SAI_Resource::kEnemy) != 0)
            m_enemyResources.push_back(pResource);
        else
            m_resources.push_back(pResource);
    }
    void RemoveResource(SAI_Resource* pResource);
    void ClearResources();

    bool m_bInit = false;
    int32_t m_type = 0;
    int32_t m_id = -1;
    std::vector<TVector2> m_shape;
    std::vector<int32_t> m_links; ///< ids of the neighbouring nodes
    TPosMundo m_center;
    uint32_t m_dwVisita = 0;
    bool m_bObjetivoMapa = false;
    TVector2 m_vObjMapaPos{};
    sSubCondicion m_subCondicion;
    std::vector<std::unique_ptr<CAI_GraphNodeElement>> m_elements;
    float m_fInfluence = 0.0f;
    std::vector<SAI_Resource*> m_enemyResources; ///< not owned
    std::vector<SAI_Resource*> m_resources;      ///< not owned
};

class CAI_Graph
{
public:
    CAI_Graph();
    ~CAI_Graph();
    CAI_Graph(const CAI_Graph&) = delete;
    CAI_Graph& operator=(const CAI_Graph&) = delete;

    /// Nodes from the AI sectors, then buildings, terrain, high ground, objectives and influence; false for
    /// an empty list. The ground gives the heights of the high-ground survey (all 0 without one).
    bool Build(const std::vector<SBattleZone>& sectors, const IGroundSource* ground = nullptr);
    void ReleaseNodes();
    /// The node with that id, or null.
    CAI_GraphNode* FindNode(int32_t id) const;
    CAI_Building* FindBuildingElement(int32_t id) const;
    void NewVisit();
    void Visit(CAI_GraphNode& node) const { node.m_dwVisita = m_magicNumber; }
    bool IsVisited(const CAI_GraphNode& node) const { return node.m_dwVisita == m_magicNumber; }
    TPosMundo SnapToNavMap(const TVector2& point, uint32_t mask) const;
    void ClearNodeResources();
    void RemoveElementEverywhere(int32_t id);
    void OnAIEvent(const TEventParam& event);
    /// Every enemy resource of the nodes, nearest to the point first (ties keep the node order).
    void EnemiesByDistance(const TVector2& point, std::vector<SAI_Resource*>& out) const;
    /// The node holding the point, else the nearest; null only without nodes.
    CAI_GraphNode* NodeAt(const TVector2& point) const;
    /// The longest route from any node's centre to any other node.
    float ComputeMaxNodeDistance() const;
    /// Route lengths from the node to every node (3.4028235e38 for those out of reach), over the links
    /// weighted by centre distances.
    void RouteLengthsFrom(size_t start, std::vector<float>& lengths) const;
    /// The links by node index, with their centre distances; links to no node left out.
    struct SAdjacency
    {
        struct SLink
        {
            size_t node = 0;
            float length = 0.0f;
        };
        std::vector<size_t> first; ///< node i's links are links[first[i]] to links[first[i + 1]]
        std::vector<SLink> links;
    };
    void BuildAdjacency(SAdjacency& out) const;
    void RouteLengthsFrom(size_t start, const SAdjacency& adjacency, std::vector<float>& lengths) const;
    /// Whether the route search can run: the graph has nodes.
    bool CanSearchPaths() const;
    /// The shortest route over the links from one node's centre to the other's; false when none exists.
    bool FindPath(const CAI_GraphNode& from, const CAI_GraphNode& to, float& length) const;

    /// The node was visited in the present pass.
    bool IsVisitedInPass(const CAI_GraphNode& node) const { return node.m_dwVisita == m_magicNumber; }
    /// Takes the resource out of the own-troop list of the node it stands in, when it has one.
    static void LeaveGraphNode(SAI_Resource& resource);
    // The steps of Build.
    void AddMapObjectives(const CBattleMapData* battle, SAI_Character* character);
    void AddBuildings(const svcObjetosMapa* objects);
    void AddTerrain(CNavMap* navMap);
    void AddHighGround(CNavMap* navMap, const IGroundSource* ground);
    void SpreadInfluence();
    void FindStartPositions(const CBattleMapData* battle);

    /// The terrain height on the 50 by 50 lattice x, z = 750 + 1500 i: smallest, largest and mean.
    static void MeasureTerrainHeights(const IGroundSource* ground, float& minimum, float& maximum,
                                      float& mean);

    bool m_bBuilt = false;
    std::vector<std::unique_ptr<CAI_GraphNode>> m_nodos;
    uint32_t m_magicNumber = 1;
    float m_maximaDistanciaEntreNodos = 0.0f;
    float m_fMaxVidaEdificios = 0.0f;
    float m_fMaxEscudoEdificios = 0.0f;
    float m_fMaxSectorRadius = 0.0f;
    TVector2 m_posInicio[2] = {};
    TVector2 m_posMedio{};
};
} // namespace game
