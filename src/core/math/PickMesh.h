// PickMesh: a triangle mesh, shared by counted references, that rays and segments are tested against when
// picking.
#pragma once

#include "core/math/Vector.h"
#include "core/runtime/RefCounted.h"

#include <cstdint>
#include <vector>

class PickMesh final : public CRefCounted
{
public:
    /// A mesh with one reference for the caller; null when the index count is not a multiple of 3 or an
    /// index lies past the last vertex (mesh data comes from model files).
    static PickMesh* Create(std::vector<TVector3> vertices, std::vector<uint16_t> indices);

    /// The triangle crossed by the segment nearest its start (0 <= t < 1; the first of equal ones): its
    /// point and number. False, with triangle -1 and the point untouched, when none is crossed.
    bool IntersectSegment(const TVector3& start, const TVector3& end, TVector3& hitPoint,
                          int32_t& triangle) const;

    const std::vector<TVector3>& GetVertices() const { return m_vertices; }
    const std::vector<uint16_t>& GetIndices() const { return m_indices; }
    uint32_t GetIndexCount() const { return static_cast<uint32_t>(m_indices.size()); }

private:
    PickMesh(std::vector<TVector3> vertices, std::vector<uint16_t> indices);
    ~PickMesh() override = default;

    std::vector<TVector3> m_vertices;
    std::vector<uint16_t> m_indices; ///< three per triangle
};
