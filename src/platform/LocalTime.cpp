// The system's local time, or the installed source's.
#include "platform/LocalTime.h"

#include <ctime>

namespace platform
{
namespace
{
FnLocalTime g_pfnSource = nullptr;
} // namespace

SLocalTime GetLocalTime()
{
    if (g_pfnSource != nullptr)
        return g_pfnSource();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    SLocalTime time;
    // When the conversion fails, the caller gets the defaults of SLocalTime, midnight on 1 January
    // 1970.
    if (localtime_r(&now, &local) == nullptr)
        return time;
    time.iDia = local.tm_mday;
    // tm_mon counts from 0 and tm_year from 1900, so 11 and 99 become month 12 of 1999.
    time.iMes = local.tm_mon + 1;
    time.iAno = local.tm_year + 1900;
    time.iHora = local.tm_hour;
    time.iMinuto = local.tm_min;
    time.iSegundo = local.tm_sec;
    return time;
}

void SetLocalTimeSource(FnLocalTime pfnSource)
{
    g_pfnSource = pfnSource;
}
} // namespace platform

#include "platform/Safeguards.h"
