// Equality and names of the interesting points.
#include "battle/ai/subgroups/InterestingPoint.h"

// Compares points by type, adding exact coordinates only for features, and gives each type a
// printable name. Left flanks at (0, 0) and (500, 0) are therefore equal, so a flank that merely
// shifts does not restart an approach, while a feature moved slightly counts as a new point.
bool SInterestingPoint::operator==(const SInterestingPoint& other) const
{
    if (m_type != other.m_type)
        return false;
    return m_type != IPT_INTERESTING_FEATURE ||
           (m_Point.x == other.m_Point.x && m_Point.y == other.m_Point.y);
}

const char* InterestingPointTypeName(int32_t type)
{
    switch (type)
    {
    case SInterestingPoint::IPT_LEFT_FLANK:
        return "IPT_LEFT_FLANK";
    case SInterestingPoint::IPT_RIGHT_FLANK:
        return "IPT_RIGHT_FLANK";
    case SInterestingPoint::IPT_FRONTAL_FLANK:
        return "IPT_FRONTAL_FLANK";
    case SInterestingPoint::IPT_INTERESTING_FEATURE:
        return "IPT_INTERESTING_FEATURE";
    default:
        return "IPT_INVALID_POINT";
    }
}
