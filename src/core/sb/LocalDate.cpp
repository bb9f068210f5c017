// Capture of the local date and time of day.
#include "core/sb/LocalDate.h"

#include <ctime>

// Reads the clock once, so all the fields describe the same second; when the conversion to local
// time fails, the record comes back as it was.
SLocalDate& CaptureLocalDate(SLocalDate& date)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (!localtime_r(&now, &local))
        return date;
    date.uDay = static_cast<uint32_t>(local.tm_mday);
    // tm_mon counts from 0 and tm_year from 1900, so 11 and 124 become 12 and 2024.
    date.uMonth = static_cast<uint32_t>(local.tm_mon + 1);
    date.uYear = static_cast<uint32_t>(local.tm_year + 1900);
    date.uHour = static_cast<uint32_t>(local.tm_hour);
    date.uMinute = static_cast<uint32_t>(local.tm_min);
    date.uSecond = static_cast<uint32_t>(local.tm_sec);
    return date;
}

#include "platform/Safeguards.h"
