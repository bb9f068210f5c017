// game::SGameLoc: a place in a battle scenario, as troops and the AI hold start points and destinations.
#pragma once

#include <cstdint>

namespace game
{
struct SGameLoc
{
    struct SPos
    {
        float x = 0.0f;
        float y = 0.0f;
        float z = 0.0f;
    };

    uint32_t uIDEscenario = 0; ///< scenario identifier
    SPos pos;
    int32_t ang = 0; ///< heading; 2^31 stands for pi
};
} // namespace game
