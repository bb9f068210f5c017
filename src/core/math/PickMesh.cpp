// Pick mesh creation, reference counting and segment tests.
#include "core/math/PickMesh.h"

#include "core/math/Ray.h"

#include <new>
#include <utility>

// Holds an indexed triangle mesh and finds where a segment first crosses it. Create checks the
// indices once, which lets IntersectSegment look up vertices without bounds checks.
PickMesh::PickMesh(std::vector<TVector3> vertices, std::vector<uint16_t> indices)
    : m_vertices(std::move(vertices)), m_indices(std::move(indices))
{
}

PickMesh* PickMesh::Create(std::vector<TVector3> vertices, std::vector<uint16_t> indices)
{
    if (indices.size() % 3 != 0)
        return nullptr;
    for (const uint16_t index : indices)
        if (index >= vertices.size())
            return nullptr;
    return new (std::nothrow) PickMesh(std::move(vertices), std::move(indices));
}

bool PickMesh::IntersectSegment(const TVector3& start, const TVector3& end, TVector3& hitPoint,
                                int32_t& triangle) const
{
    // The direction is not normalised, so t runs from 0 at the start to 1 at the end.
    const CRay ray(start, end - start);
    triangle = -1;
    float nearest = 0.0f;
    const size_t count = m_indices.size() / 3;
    for (size_t i = 0; i < count; ++i)
    {
        const uint16_t* corner = &m_indices[3 * i];
        float t = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
        if (!ray.IntersectTriangle(m_vertices[corner[0]], m_vertices[corner[1]], m_vertices[corner[2]], t, u,
                                   v))
            continue;
        // A negative triangle number means no hit yet, so the initial nearest of 0 is never
        // compared. The strict comparison keeps the lower-numbered triangle on ties.
        if (t >= 0.0f && t < 1.0f && (triangle < 0 || t < nearest))
        {
            triangle = static_cast<int32_t>(i);
            nearest = t;
        }
    }
    if (triangle < 0)
        return false;
    hitPoint = ray.PointAt(nearest);
    return true;
}

#include "platform/Safeguards.h"
