// game::SGameLoc: a place in a battle scenario, as troops and the AI hold start points and destinations.
#pragma once

#include "core/math/Vector.h"

#include <cstdint>

namespace game
{
struct SGameLoc
{
    uint32_t uIDEscenario = 0; ///< scenario identifier
    TVector3 pos;
    int32_t ang = 0; ///< heading; 2^31 stands for pi
};
} // namespace game
