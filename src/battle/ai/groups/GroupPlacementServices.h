// What the battle group manager asks of the battle mode: bringing a reinforcing army onto the field
// (svcGestorRefuerzos) and spreading a group's battalions around a new point (CDistribucion).
#pragma once

#include "battle/movement/navigation/TSector.h"
#include "core/math/Vector.h"

#include <cstdint>
#include <vector>

class IGroupPlacementServices
{
public:
    virtual ~IGroupPlacementServices() = default;

    /// svcGestorRefuerzos::CallReinforcement: the commander's arriving battalions are put on the field; the
    /// list, the arrival point and the heading are filled. Any out pointer may be null.
    virtual bool CallReinforcement(uint32_t uPlayerID, uint32_t uCommander, std::vector<uint32_t>* pTroops,
                                   TVector2* pPoint, float* pHeading) = 0;

    /// CDistribucion: each battalion keeps its offset from the pivot (the group's centre) around the target;
    /// one located position per battalion, in list order.
    virtual std::vector<game::TPosMundo> Distribute(const std::vector<uint32_t>& troops,
                                                    const TVector2& pivot, const game::TPosMundo& target) = 0;
};
