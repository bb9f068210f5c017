// The local calendar time, through one injectable source so that files stamped with it can be compared in
// tests and tools.
#pragma once

#include <cstdint>

namespace platform
{
struct SLocalTime
{
    int32_t iDia = 1;
    int32_t iMes = 1; ///< 1..12
    int32_t iAno = 1970;
    int32_t iHora = 0;
    int32_t iMinuto = 0;
    int32_t iSegundo = 0;
};

using FnLocalTime = SLocalTime (*)();

/// The installed source's time, else the system's local time.
SLocalTime GetLocalTime();
/// Installs a source (nullptr restores the system's).
void SetLocalTimeSource(FnLocalTime pfnSource);
} // namespace platform
