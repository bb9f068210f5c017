// game::CAI_Graph, the battle AI's graph of battlefield regions: nodes with their outline, centre, links,
// tactical elements, influence and the resources standing in them, and the route search over the links.
#pragma once

#include "battle/map/BattleMapData.h"
#include "battle/movement/navigation/TSector.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace game
{
struct SAI_Resource;
class IGroundSource;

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

class CAI_GraphNode
{
public:
    CAI_GraphNode();
    ~CAI_GraphNode();
    CAI_GraphNode(const CAI_GraphNode&) = delete;
    CAI_GraphNode& operator=(const CAI_GraphNode&) = delete;

    void AddResource(SAI_Resource* pResource);
    void RemoveResource(SAI_Resource* pResource);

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

    /// The node with that id, or null.
    CAI_GraphNode* FindNode(int32_t id) const;
    /// Whether the route search can run: the graph has nodes.
    bool CanSearchPaths() const;
    /// The shortest route over the links from one node's centre to the other's; false when none exists.
    bool FindPath(const CAI_GraphNode& from, const CAI_GraphNode& to, float& length) const;

    /// The node was visited in the present pass.
    bool IsVisitedInPass(const CAI_GraphNode& node) const { return node.m_dwVisita == m_magicNumber; }
    /// Takes the resource out of the own-troop list of the node it stands in, when it has one.
    static void LeaveGraphNode(SAI_Resource& resource);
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
