/*
 * Converts Unix time to a 32-bit Palm date in local time, with a replaceable clock as the source
 * of "now".
 */
#include "kit/PalmDate.h"

#include <atomic>

namespace {
std::atomic<KitClockFn> g_clock{nullptr};
}  // namespace

uint32_t PalmDateFromTime(time_t t) {
  struct tm local {};
  // Stays 0, which gives a UTC date, when localtime_r fails.
  long offset = 0;
  if (localtime_r(&t, &local) != nullptr) offset = local.tm_gmtoff;
  // Unsigned arithmetic: the value wraps modulo 2^32 like the header field.
  return static_cast<uint32_t>(static_cast<uint64_t>(t) + kPalmEpochOffset + static_cast<uint64_t>(offset));
}

uint32_t PalmDateNow() {
  KitClockFn clock = g_clock.load();
  return PalmDateFromTime(clock ? clock() : time(nullptr));
}

KitClockFn KitSetClock(KitClockFn clock) { return g_clock.exchange(clock); }
