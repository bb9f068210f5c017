// A pick box standing on a fake campaign map, for the tests that pick through the ray picker.
#pragma once

#include "core/math/PickMesh.h"
#include "graphics/camera/RayPicker.h"

#include <cmath>
#include <vector>

/// An axis-aligned box standing on the map.
class CCajaPick final : public IPickNode, public IPickAttachment
{
public:
    CCajaPick(const TVector3& vMin, const TVector3& vMax) : m_vMin(vMin), m_vMax(vMax) {}
    // Sphere around the box: its radius is half the diagonal. A box of 2 by 4 by 4 has half sides
    // 1, 2 and 2, which gives a radius of 3.
    Sphere GetPickSphere() const override
    {
        const TVector3 centro = (m_vMin + m_vMax) * 0.5f;
        const TVector3 d = m_vMax - centro;
        return {centro, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z)};
    }
    CAABB GetPickBox() const override { return {m_vMin, m_vMax}; }
    // Identity, because the corners are already given in map coordinates.
    TMatrix4 GetPickWorldMatrix() const override
    {
        TMatrix4 m;
        MatrixIdentity(m);
        return m;
    }
    PickMesh* FindPickMesh() override
    {
        std::vector<TVector3> v;
        // The nesting fixes the corner numbers as 4 for the upper x, plus 2 for the upper y, plus
        // 1 for the upper z. The triangle indices below depend on that order.
        for (const float x : {m_vMin.x, m_vMax.x})
            for (const float y : {m_vMin.y, m_vMax.y})
                for (const float z : {m_vMin.z, m_vMax.z})
                    v.push_back({x, y, z});
        // Two triangles for each of the six faces. The first pair, 0 1 3 and 0 3 2, is the face at
        // the lower x.
        return PickMesh::Create(v, {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                    2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3});
    }
    uint32_t AddRef() override { return ++m_uRefs; }
    // Counts without deleting at zero, so the box stays the property of the test that made it.
    uint32_t Release() override { return --m_uRefs; }

private:
    TVector3 m_vMin, m_vMax;
    uint32_t m_uRefs = 1;
};
