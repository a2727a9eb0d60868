// Calendar values of the kit's cells: the packed timestamp (cell kind 7),
// the YYYYMMDD date and HHMMSS time numbers, and their validity check.
#pragma once

#include <cstdint>

#include "kit/KitExport.h"

struct KitDateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// Packs a moment, most significant byte first: 0, century + 100,
// year % 100 + 100, month, day, hour, minute, second. Fields are taken as
// given (each byte masked); check them with KitIsValidDateTime first.
KIT_EXPORT uint64_t PackTimestamp(const KitDateTime& t);
// Inverse of PackTimestamp: year = (century byte - 100) * 100 + year byte - 100.
KIT_EXPORT KitDateTime UnpackTimestamp(uint64_t packed);

// Year 100..9999, month 1..12, day within its month (leap years by the
// Gregorian rule).
KIT_EXPORT bool KitIsValidDate(int year, int month, int day);
// Hour 0..23, minute and second 0..59.
KIT_EXPORT bool KitIsValidTime(int hour, int minute, int second);
// Both of the above.
KIT_EXPORT bool KitIsValidDateTime(const KitDateTime& t);

// The date cell number year * 10000 + month * 100 + day split into a
// KitDateTime (time zero); negative numbers give all zero.
KIT_EXPORT KitDateTime KitDateFromNumber(int32_t yyyymmdd);
// The time cell number hour * 10000 + minute * 100 + second split into the
// time fields of a KitDateTime (date zero).
KIT_EXPORT KitDateTime KitTimeFromNumber(int32_t hhmmss);
