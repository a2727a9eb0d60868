/*
 * Converts between a calendar date with time, its fixed 19-character text and time_t, taking
 * time_t as local time. Text is checked first for shape and digits, then by valid() for real
 * calendar dates.
 */
#include "db/DateTime.h"

#include <cstdio>

namespace db {
namespace {

// 2000 is a leap year, 1900 is not.
bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must be 1 to 12; valid() tests the month first and relies on && to stop there.
int daysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : days[m - 1];
}

// Does no bounds check; parse() has already fixed the length at 19.
bool digits(std::string_view s, size_t at, size_t count, int& out) {
    out = 0;
    for (size_t k = at; k < at + count; ++k) {
        if (s[k] < '0' || s[k] > '9') return false;
        out = out * 10 + (s[k] - '0');
    }
    return true;
}

}  // namespace

bool DateTime::valid() const {
    return year >= 0 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= daysInMonth(year, month) && hour >= 0 && hour <= 23 && minute >= 0 &&
           minute <= 59 && second >= 0 && second <= 59;
}

std::optional<DateTime> DateTime::parse(std::string_view s) {
    // YYYY-MM-DD HH:MM:SS
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    DateTime t;
    if (!digits(s, 0, 4, t.year) || !digits(s, 5, 2, t.month) || !digits(s, 8, 2, t.day) ||
        !digits(s, 11, 2, t.hour) || !digits(s, 14, 2, t.minute) || !digits(s, 17, 2, t.second))
        return std::nullopt;
    // "2023-02-29 00:00:00" has the right shape but is refused here, as that February has 28 days.
    if (!t.valid()) return std::nullopt;
    return t;
}

std::string DateTime::toString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

DateTime DateTime::fromTimeT(std::time_t t) {
    std::tm tm{};
    localtime_r(&t, &tm);
    DateTime d;
    d.year = tm.tm_year + 1900;
    d.month = tm.tm_mon + 1;
    d.day = tm.tm_mday;
    d.hour = tm.tm_hour;
    d.minute = tm.tm_min;
    d.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;  // a leap second folds into :59
    return d;
}

DateTime DateTime::now() { return fromTimeT(std::time(nullptr)); }

std::time_t DateTime::toTimeT() const {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Lets mktime() decide whether daylight saving applies. In the hour repeated when it ends, the
    // result may be either of two instants.
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

}  // namespace db
