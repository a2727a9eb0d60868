/*
 * Packs and unpacks calendar values by byte shifts and decimal division. Neither direction checks
 * its input, so the validity functions have to be called separately.
 */
#include "kit/Timestamp.h"

uint64_t PackTimestamp(const KitDateTime& t) {
  auto byte = [](int v) { return static_cast<uint64_t>(static_cast<unsigned>(v) & 0xFFu); };
  // The year 2004 is stored as 2004 / 100 + 100 = 120 and 2004 % 100 + 100 = 104; unpacking gives
  // (120 - 100) * 100 + 104 - 100 = 2004.
  return byte(t.year / 100 + 100) << 48 | byte(t.year % 100 + 100) << 40 | byte(t.month) << 32 |
         byte(t.day) << 24 | byte(t.hour) << 16 | byte(t.minute) << 8 | byte(t.second);
}

KitDateTime UnpackTimestamp(uint64_t p) {
  auto byte = [p](int shift) { return static_cast<int>((p >> shift) & 0xFF); };
  KitDateTime t;
  t.year = (byte(48) - 100) * 100 + byte(40) - 100;
  t.month = byte(32);
  t.day = byte(24);
  t.hour = byte(16);
  t.minute = byte(8);
  t.second = byte(0);
  return t;
}

bool KitIsValidDate(int year, int month, int day) {
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1) return false;
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The month test above keeps this index within the table.
  int last = kDays[month - 1];
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month == 2 && leap) last = 29;
  return day <= last;
}

bool KitIsValidTime(int hour, int minute, int second) {
  return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

bool KitIsValidDateTime(const KitDateTime& t) {
  return KitIsValidDate(t.year, t.month, t.day) && KitIsValidTime(t.hour, t.minute, t.second);
}

KitDateTime KitDateFromNumber(int32_t v) {
  KitDateTime t;
  if (v < 0) return t;
  // 20040715 splits into 2004, 7 and 15; an impossible 20041399 still gives month 13 and day 99.
  t.year = v / 10000;
  t.month = v / 100 % 100;
  t.day = v % 100;
  return t;
}

KitDateTime KitTimeFromNumber(int32_t v) {
  KitDateTime t;
  if (v < 0) return t;
  // 134530 splits into 13, 45 and 30.
  t.hour = v / 10000;
  t.minute = v / 100 % 100;
  t.second = v % 100;
  return t;
}
