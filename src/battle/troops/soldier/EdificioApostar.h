// What a garrisoning soldier asks of a battlefield building: reserving and releasing a place of a module,
// the place's record, the module's place count, the building's state and the module's collision test. The
// battle mode answers it from its buildings; tests from fakes.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>

namespace game
{
/// A place of a module at which one soldier per side stands.
struct SPlazaEdificio
{
    TVector3 Pos{};
    float Angle = 0.0f;          ///< heading in radians
    uint32_t UnitID[2] = {0, 0}; ///< the soldier of each side, 0 when free
    uint32_t AniID = 0;          ///< posture: 0 standing, 1 kneeling
};

class IEdificioApostar
{
public:
    /// The state in which a soldier sent inside vanishes near the door.
    static constexpr uint32_t kEstadoInterior = 3;

    virtual ~IEdificioApostar() = default;
    virtual bool ReservePlace(uint32_t uIDUnidad, int32_t modulo, int32_t place, int32_t set,
                              uint32_t side) = 0;
    virtual void ReleasePlace(uint32_t uIDUnidad, int32_t modulo, int32_t place, int32_t set,
                              uint32_t side) = 0;
    /// False for a module, set or place the building does not have.
    virtual bool GetPlace(int32_t modulo, int32_t place, int32_t set, SPlazaEdificio& out) const = 0;
    virtual uint32_t GetPlaceCount(int32_t modulo, int32_t set) const = 0;
    virtual uint32_t GetState() const = 0;
    /// Whether the segment (world x, z) meets the module's collision shape.
    virtual bool SegmentHits(int32_t modulo, const TVector2& from, const TVector2& to) const = 0;
};

/// The battle's buildings by index, found as a service.
class IEdificiosBatalla
{
public:
    virtual ~IEdificiosBatalla() = default;
    /// Null for an index outside the list.
    virtual IEdificioApostar* GetEdificio(int32_t index) = 0;
};
} // namespace game
