// The planned route of one mover: its located points, the portals of a search, the motion segments built
// from it, and the queries its users share (point at a distance, projection, moving along, smoothing).
#pragma once

#include "battle/movement/navigation/TSector.h"
#include "battle/movement/path/TTramoMotor.h"

#include <utility>
#include <vector>

namespace game
{
class CNavMap;

// A planner run shapes this object in a fixed order: points are filled, portals are built from
// them, the points are pulled onto the portals, then the portals are cleared and the length is
// computed.
class CPath final
{
public:
    using TPortal = std::pair<TSector*, TArista*>;

    CPath() = default;
    ~CPath();
    // The segment lists hold raw pointers, so a member-wise copy would leave two paths pointing at
    // the same segments.
    CPath(const CPath&) = delete;
    CPath& operator=(const CPath&) = delete;

    void Clear();
    bool ClearAndFree();
    void KeepExpanded(int first, int last, bool keepRest);
    bool SetStraight(const TPosMundo& from, const TPosMundo& to, bool keepSegments);
    void Append(const CPath& other);
    void AssignRoute(const CPath& other);

    void BuildPortals();
    void ClearPortals() { portals.clear(); }
    // The planner calls this after the last point has moved, since a length taken before string
    // pulling would belong to a different line.
    void ComputeLength();

    void AddRaw(TTramoMotor* segment, bool atFront);
    void AddExpanded(TTramoMotor* segment, bool atFront);
    void AppendExpanded(const std::vector<TTramoMotor*>& segments);
    void ClearRawExpandedFlags(int from, int to, bool outside);
    TTramoMotor* FirstMoving(int* index = nullptr) const;
    TTramoMotor* LastMoving(int* index = nullptr) const;
    TTramoMotor* NextMoving(int& index, bool forward) const;
    TTramoMotor* LastStraight() const;

    bool GetPointAtDistance(float distance, TPosMundo& point, float* fraction = nullptr,
                            int* segmentIndex = nullptr, int startIndex = 0, float* heading = nullptr,
                            bool bExtend = false) const;
    void ProjectPoint(const TVector2& position, float& distance, int* segmentIndex = nullptr,
                      TVector2* foot = nullptr) const;
    bool MoveAlong(const TPosTramo& position, float distance, TPosMundo& point, float* heading, uint32_t mask,
                   CNavMap& map, TPosTramo* newPosition = nullptr) const;
    bool Smooth(std::vector<bool>& cornerFlags, float samplingDistance, float size, float k1, float k2,
                CNavMap& map, uint32_t mask);

    float m_len = 0.0f;
    // After a sector search this holds the start, one point for each further sector and then the
    // goal, so a chain of three sectors gives four points.
    std::vector<TPosMundo> m_puntosRuta;
    // Entry k is the border between the sectors of points k and k + 1, so the funnel pass expects
    // two entries fewer than points. A null edge makes that pass leave the points alone.
    std::vector<TPortal> portals; ///< only during a planner's search
    std::vector<TTramoMotor*> m_tramosRaw;
    std::vector<TTramoMotor*> m_tramosExpandidos;

private:
    static void DeleteAll(std::vector<TTramoMotor*>& segments);
};
} // namespace game
