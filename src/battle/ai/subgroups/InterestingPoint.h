// SInterestingPoint: a place an attack sub-group is taken to, a flank of the enemy or a feature of the
// ground.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>
#include <vector>

namespace game
{
class CAI_Interes;
}

struct SInterestingPoint
{
    enum EType : int32_t
    {
        IPT_INVALID_POINT = -1,
        IPT_LEFT_FLANK = 0,
        IPT_RIGHT_FLANK = 1,
        IPT_FRONTAL_FLANK = 2,
        IPT_INTERESTING_FEATURE = 3,
    };

    /// Same type, and for features the same point too.
    bool operator==(const SInterestingPoint& other) const;
    bool IsFlank() const { return m_type == IPT_LEFT_FLANK || m_type == IPT_RIGHT_FLANK; }

    int32_t m_type = IPT_INVALID_POINT;
    TVector2 m_Point{};
    std::vector<game::CAI_Interes*> m_NearInterests; ///< not owned
    float m_fFinalAng = 0.0f;
};

/// "IPT_LEFT_FLANK" and so on; "IPT_INVALID_POINT" for -1 and any other value.
const char* InterestingPointTypeName(int32_t type);
