// Palm dates and the loader exception's texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "kit/LfddbException.h"
#include "kit/PalmDate.h"

namespace {

// Sets TZ for one test and restores it.
class ZoneGuard {
 public:
  // tzset makes the C library take up the new TZ; localtime_r need not reread it by itself.
  explicit ZoneGuard(const char* zone) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneGuard() {
    // A TZ that was unset is removed again, since an empty TZ does not mean the same as none.
    if (had_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

time_t FixedClock() { return 1700000000; }  // 2023-11-14 22:13:20 UTC

}  // namespace

TEST(PalmDate, UsesTheUtcOffsetInForceAtThatMoment) {
  const time_t winter = 1705320000;  // 2024-01-15 12:00 UTC
  const time_t summer = 1721044800;  // 2024-07-15 12:00 UTC
  struct Case {
    const char* zone;
    time_t t;
    int64_t offset;
  };
  // POSIX zone strings count west as positive: CET-1 is one hour ahead of UTC, EST5 five hours
  // behind. Both zones are tried in winter and in summer time.
  const Case cases[] = {
      {"UTC0", winter, 0},
      {"CET-1CEST,M3.5.0,M10.5.0/3", winter, 3600},  // no daylight saving in January
      {"CET-1CEST,M3.5.0,M10.5.0/3", summer, 7200},
      {"EST5EDT,M3.2.0,M11.1.0", winter, -5 * 3600},
      {"EST5EDT,M3.2.0,M11.1.0", summer, -4 * 3600},
  };
  for (const auto& c : cases) {
    ZoneGuard zone(c.zone);
    // The date is local time, hence the zone offset on top of the epoch shift; the cast wraps like
    // the code under test.
    EXPECT_EQ(PalmDateFromTime(c.t), static_cast<uint32_t>(c.t + 2082844800LL + c.offset)) << c.zone << " " << c.t;
  }
  ZoneGuard utc("UTC0");
  EXPECT_EQ(PalmDateFromTime(0), 2082844800u);  // 1970-01-01 in 1904 seconds
}

TEST(PalmDate, NowReadsTheReplaceableClock) {
  ZoneGuard utc("UTC0");
  KitClockFn previous = KitSetClock(FixedClock);
  EXPECT_EQ(PalmDateNow(), 1700000000u + 2082844800u);
  // Restoring the old clock hands back the one it replaces.
  EXPECT_EQ(KitSetClock(previous), &FixedClock);
  uint32_t now = PalmDateNow();
  // The real time counts again, and it lies after the fixed moment.
  EXPECT_GT(now, 1700000000u + 2082844800u);
}

TEST(LfddbException, CodesHaveTheirFixedTexts) {
  const std::pair<int32_t, const char*> cases[] = {
      {0, "generic error"},
      {1, "plugin has no entry point"},
      {2, "unable to load plugin"},
      {3, "unable to create plugin object"},
      {4, "plugin version is not supported"},
      {5, "unknown error"},
      {-1, "unknown error"},
  };
  for (const auto& [code, text] : cases) {
    CLfddb_Exception e(code);
    // The code must survive copying, as a thrown exception may be copied.
    CLfddb_Exception copy = e;
    EXPECT_EQ(copy.GetCode(), code);
    EXPECT_EQ(copy.GetText(), text);
  }
  try {
    throw CLfddb_Exception(3);
  } catch (const CLfddb_Exception& e) {
    EXPECT_EQ(e.GetCode(), 3);
  }
}
