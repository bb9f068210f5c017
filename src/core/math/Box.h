// Axis-aligned and oriented bounding boxes.
#pragma once

#include "core/math/Plane.h"

#include <span>

struct TMatrix4;

class CAABB
{
public:
    TVector3 m_vMin;
    TVector3 m_vMax;

    /// The smallest box holding the points; all zero for no points.
    static CAABB FromPoints(std::span<const TVector3> points);

    TVector3 GetSize() const { return m_vMax - m_vMin; }
    /// Grows this box to hold the other one too.
    void Union(const CAABB& other);
    /// Inward planes: +X through the minimum, -X through the maximum, then Y and Z alike.
    void GetPlanes(Plane planes[6]) const;
    Sphere BoundingSphere() const;
    /// kPlaneBehind, kPlaneInFront or kPlaneStraddles; a corner lying on the plane does not straddle it.
    int ClassifyPlane(const Plane& plane) const;
};

class COBB
{
public:
    TVector3 m_vCentre;
    TVector3 m_vAxis[3]; ///< unit axes
    float m_fExtent[3];  ///< half extent along each axis

    static COBB FromAABB(const CAABB& box);

    /// Corners c ± e0·a0 ± e1·a1 ± e2·a2, signs (-,-,-), (+,-,-), (+,+,-), (-,+,-), (-,-,+), (+,-,+),
    /// (+,+,+), (-,+,+).
    void GetCorners(TVector3 corners[8]) const;
    /// Inward planes: normal -a0 through c + e0·a0, normal a0 through c - e0·a0, then a1 and a2 alike.
    void GetPlanes(Plane planes[6]) const;
    /// Axes through the 3x3 part of m, the centre through all of it; the extents stay.
    void Transform(const TMatrix4& m);
    int ClassifyPlane(const Plane& plane) const;
    CAABB GetAABB() const;
    /// kPlaneBehind when disjoint, kPlaneInFront when this box lies inside `box`, else kPlaneStraddles.
    int IntersectAABB(const CAABB& box) const;
};
