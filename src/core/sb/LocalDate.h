// The local date and time of day captured into the record that save-game headers carry.
#pragma once

#include <cstdint>

struct SLocalDate
{
    uint32_t uLead = 0; ///< belongs to the record's owner; the capture leaves it unchanged
    uint32_t uDay = 0;
    uint32_t uMonth = 0; ///< 1 to 12
    uint32_t uYear = 0;  ///< four digits
    uint32_t uHour = 0;
    uint32_t uMinute = 0;
    uint32_t uSecond = 0;
};

/// Fills the record from the local time now and returns it.
SLocalDate& CaptureLocalDate(SLocalDate& date);
