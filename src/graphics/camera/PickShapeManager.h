// CPickShapeManager: pick shapes (a bounding block pair and a small triangle mesh) registered with the
// ray picker, each following a scene node's matrix and carrying its owner's kind, map-object index and
// module, which a hit reports.
#pragma once

#include "core/math/Vector.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CGrxNode;
class CRayPicker;
struct PickRecord;
struct SPickHit;

struct SPickShape
{
    std::array<float, 4> sphere{}; ///< bounding block 1: centre x, y, z and radius
    std::array<float, 6> box{};    ///< bounding block 2: minimum x, y, z, maximum x, y, z
    std::vector<TVector3> vertices;
    std::vector<uint16_t> indices; ///< three per triangle, each below the vertex count
};

/// The three values a registered shape carries.
struct SPickShapeOwner
{
    uint32_t kind = 0;
    uint32_t objectIndex = 0;
    uint32_t module = 0;
};

class CPickShapeManager
{
public:
    explicit CPickShapeManager(CRayPicker* pPicker) : m_pPicker(pPicker) {}

    static std::unique_ptr<SPickShape> Copy(const SPickShape& shape);
    /// A record that follows `pNode`'s world matrix; without a node it stays at `pPlacement` (16 floats, a
    /// world matrix) or the identity. Null when there is no picker, it is disabled, or the shape has no
    /// triangle.
    PickRecord* Register(const SPickShape& shape, CGrxNode* pNode, const SPickShapeOwner& owner,
                         const float* pPlacement = nullptr);
    bool Unregister(PickRecord* pRecord);
    /// The owner values of a hit's record.
    static SPickShapeOwner OwnerOf(const SPickHit& hit);

    CRayPicker* GetPicker() const { return m_pPicker; }

private:
    CRayPicker* m_pPicker;
};
