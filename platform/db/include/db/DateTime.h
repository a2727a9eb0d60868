#pragma once
// Local date and time in whole seconds, stored as "YYYY-MM-DD HH:MM:SS".

#include <compare>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace db {

// A local (wall-clock) time to the second. No time zone is stored: the text
// form sorts and reads the same in the sqlite3 tool.
struct DateTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;

    // Parses exactly "YYYY-MM-DD HH:MM:SS" with a real calendar date and a
    // time of 00:00:00 to 23:59:59; nullopt for anything else.
    static std::optional<DateTime> parse(std::string_view text);
    // The local time of a POSIX time (localtime_r).
    static DateTime fromTimeT(std::time_t t);
    // The current local time, whole seconds.
    static DateTime now();

    // "YYYY-MM-DD HH:MM:SS".
    std::string toString() const;
    // The POSIX time of this local time (mktime, DST decided by the zone).
    std::time_t toTimeT() const;
    // True when the fields form a real date and time (as parse accepts).
    bool valid() const;

    friend constexpr bool operator==(const DateTime&, const DateTime&) = default;
    friend constexpr auto operator<=>(const DateTime&, const DateTime&) = default;
};

}  // namespace db
