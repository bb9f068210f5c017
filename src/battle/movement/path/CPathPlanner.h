// The path planner: a straight attempt, then an A* search over the navigation sectors with terrain costs,
// then a funnel pass that pulls the route straight through the crossed edges, keeping clear of walls.
#pragma once

#include "battle/movement/navigation/TSector.h"

#include <cstdint>
#include <vector>

namespace game
{
class CNavMap;
class CPath;

/// What the caller tells the planner about its mover.
struct SPathQuery
{
    bool bTroop = false;
    float fWallSeparation = 0.6f;
    uint32_t uMask = 0;
    int32_t iCostTable = 0;
    int32_t iKeepFrom = -1;
    int32_t iKeepTo = -1;
    uint8_t uDirectFlags = 0; ///< bit 0: straight only within one sector; bit 1: only between equal ids
    bool bAcceptNear = false;
    float fNearDistance = -1.0f;
    bool bReserved = true;
    /// Sector ids the straight-line test may cross although they occlude.
    const std::vector<uint32_t>* pAllowedRaised = nullptr;
    /// Added to every step into a sector, indexed by its position in the map (CNavMap::IndexOf); sectors
    /// past its end add nothing.
    const std::vector<float>* pExtraCost = nullptr;
};

/// One reached sector of a search. Nodes refer to each other by index; -1 is none or the list head.
struct SPathNode
{
    float g = 0.0f;
    float h = 0.0f;
    int32_t parent = -1;
    int32_t prev = -1;
    int32_t next = -1;
    int32_t depth = 0;
    int32_t edgeIndex = -1;
    float crossX = 0.0f;
    float crossZ = 0.0f;
    int32_t index = -1;
    TSector* sector = nullptr;
    uint32_t order = 0; ///< insertion or repositioning order: the newest expands first among equal f
    bool open = false;  ///< on the open list; a closed node is never reopened
};

/// The funnel of the string pull: the apex and the directions of its two sides.
struct TFunnel
{
    bool valid = false;
    TVector2 apex{};
    TVector2 sideB{};
    TVector2 sideA{};
};

/// How the open list is kept. Both expand the nodes in the same order; the sorted list is the reference.
enum class EOpenList
{
    Heap,
    SortedList,
};

/// Node storage, open list and sector lookup of the searches, kept from one short-lived planner to the next.
struct SSearchScratch;

class CPathPlanner final
{
public:
    explicit CPathPlanner(EOpenList openList = EOpenList::Heap);
    ~CPathPlanner();
    CPathPlanner(const CPathPlanner&) = delete;
    CPathPlanner& operator=(const CPathPlanner&) = delete;

    bool Reset(CNavMap* navMap);
    bool Start(const TPosMundo& start, const TPosMundo& goal, CPath* path, const SPathQuery& query);

    /// Nodes created by the last `Start`'s search, the start node included; 0 when it ended on the straight
    /// line or never searched.
    size_t GetNodeCount() const { return nodeCount; }

private:
    enum class ECollapse
    {
        None,
        SideA,
        SideB,
        Goal,
    };

    bool Search();
    bool TryDirect();
    bool StraightLineTest(const TPosMundo& from, const TPosMundo& to) const;
    void PushStart();
    void InsertOpen(int32_t node);
    void Unlink(int32_t node);
    void Reposition(int32_t node);
    int32_t FirstOpen();
    bool OpenEmpty();
    int32_t FindOpen(const TSector* sector) const;
    void RememberNode(const TSector* sector, int32_t node);
    SPathNode& Node(int32_t index);
    int32_t Expand(int32_t node);
    TVector2 CrossingPoint(const SPathNode& from, const TArista& edge) const;
    float StepCost(const SPathNode& from, const TVector2& crossing, const TSector* entered) const;
    void AddNode(int32_t from, const TArista& edge, int32_t edgeIndex);
    void Relax(int32_t from, const TArista& edge, int32_t edgeIndex, int32_t node);
    bool IsGoal(const SPathNode& node);
    void BuildPoints(const SPathNode& goalNode);
    void PullString();
    ECollapse FunnelStep(size_t portal);
    ECollapse FunnelGoal();
    void AdjustCrossing(TSector* sector, const TArista& edge, TVector2& point, bool shortEdgeFlag);
    void AdjustCrossingTroop(TSector* sector, const TArista& edge, TVector2& point, const TVector2& previous);
    bool WallNear(TSector* sector, const TVector2& point, const TArista& edge, float radius);
    bool WallNearSide(TSector* sector, const TVector2& point, const TArista& edge, float radius,
                      const TVector2& origin, const TVector2& direction, float& wallDistance);

    bool ready = false;
    TPosMundo start{};
    TPosMundo goal{};
    CNavMap* map = nullptr;
    float clearance = 20.0f;
    uint32_t mask = 0;
    int32_t costTable = 0;
    float stepFactor = 1.0f; ///< terrain cost factor of the sector being expanded
    CPath* path = nullptr;
    SSearchScratch* scratch = nullptr; ///< the thread's, only during a search
    size_t nodeCount = 0;
    SPathNode head;
    SPathQuery query;

    EOpenList openList;
    uint32_t orderCounter = 0;
    bool nearRecorded = false;
    TVector2 nearestPoint{};
    TFunnel funnel;
};
} // namespace game
