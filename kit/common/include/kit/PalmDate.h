// Palm dates: seconds since 1904-01-01 00:00 local time, as the handheld
// keeps them in database headers.
#pragma once

#include <cstdint>
#include <ctime>

#include "kit/KitExport.h"

// Seconds from 1904-01-01 to 1970-01-01.
constexpr uint32_t kPalmEpochOffset = 2082844800u;

// The Palm date of a moment: t + 2082844800 + the local UTC offset in force
// at t (tm_gmtoff of localtime_r, so daylight saving counts only when it is
// in force). The 32-bit result wraps after 2040-02-06, the format's limit.
KIT_EXPORT uint32_t PalmDateFromTime(time_t t);

// PalmDateFromTime of the current moment of the kit's clock.
KIT_EXPORT uint32_t PalmDateNow();

// The clock PalmDateNow reads: time(nullptr) by default. Installs clock
// (null restores the default) and returns the previous one; for tests.
using KitClockFn = time_t (*)();
KIT_EXPORT KitClockFn KitSetClock(KitClockFn clock);
