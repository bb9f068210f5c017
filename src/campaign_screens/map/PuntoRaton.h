// The mouse's point in a map zone's message: a drag's messages carry the press point first and the point the
// mouse has reached next; every other mouse message carries its point first.
#pragma once

#include "ui/framework/service/UIMsg.h"

#include <cstdint>

namespace punto_raton
{
inline bool EsArrastre(const sUIMsg& msg)
{
    return msg.uMsg == MSG_MOUSE_L_DRAG || msg.uMsg == MSG_MOUSE_M_DRAG || msg.uMsg == MSG_MOUSE_R_DRAG;
}
inline int32_t X(const sUIMsg& msg)
{
    return static_cast<int32_t>(msg.Param(EsArrastre(msg) ? 3 : 1));
}
inline int32_t Y(const sUIMsg& msg)
{
    return static_cast<int32_t>(msg.Param(EsArrastre(msg) ? 4 : 2));
}
} // namespace punto_raton
