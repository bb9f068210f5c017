// PickMesh: a reference-counted triangle mesh that rays and segments are tested against when picking.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>
#include <vector>

class PickMesh final
{
public:
    /// A mesh with one reference for the caller; null when the index count is not a multiple of 3 or an
    /// index lies past the last vertex (mesh data comes from model files).
    static PickMesh* Create(std::vector<TVector3> vertices, std::vector<uint16_t> indices);

    PickMesh(const PickMesh&) = delete;
    PickMesh& operator=(const PickMesh&) = delete;

    virtual uint32_t AddRef();
    /// Destroys the mesh when the last reference goes.
    virtual uint32_t Release();

    /// The triangle crossed by the segment nearest its start (0 <= t < 1; the first of equal ones): its
    /// point and number. False, with triangle -1 and the point untouched, when none is crossed.
    bool IntersectSegment(const TVector3& start, const TVector3& end, TVector3& hitPoint,
                          int32_t& triangle) const;

    const std::vector<TVector3>& GetVertices() const { return m_vertices; }
    const std::vector<uint16_t>& GetIndices() const { return m_indices; }
    uint32_t GetIndexCount() const { return static_cast<uint32_t>(m_indices.size()); }

private:
    PickMesh(std::vector<TVector3> vertices, std::vector<uint16_t> indices);
    virtual ~PickMesh() = default;

    uint32_t m_uRefCount = 1;
    std::vector<TVector3> m_vertices;
    std::vector<uint16_t> m_indices; ///< three per triangle
};
