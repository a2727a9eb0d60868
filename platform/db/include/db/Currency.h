#pragma once
// Exact fixed-point money: a 64-bit count of ten-thousandths.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace db {

// Value x 10 000 in an int64 (range -922337203685477.5808 to
// 922337203685477.5807). Stored as an SQLite integer in columns declared
// CURRENCY. Conversions from text and doubles go through decimal digits and
// round half to even beyond four decimals; out of range is db::Error
// "Overflow".
struct Currency {
    std::int64_t raw = 0;

    static constexpr std::int64_t scale = 10000;

    constexpr Currency() = default;
    // From a raw count of ten-thousandths (no scaling).
    static constexpr Currency fromRaw(std::int64_t r) { Currency c; c.raw = r; return c; }
    // From a whole number; throws Error("Overflow") out of range.
    static Currency fromInt(std::int64_t whole);
    // From a double through its shortest round-trip digits, then rounded to
    // four decimals half to even. NaN, infinity or out of range: "Overflow".
    static Currency fromDouble(double d);
    // Parses [blanks][+|-]digits[.digits][(e|E)[+|-]digits][blanks] with '.'
    // as the only decimal separator (also ".5" and "5."), exactly, rounding
    // half to even. Returns nullopt for text of any other shape (including
    // empty or blank text); throws Error("Overflow") for a number out of range.
    static std::optional<Currency> parse(std::string_view text);

    // Shortest text with at most four decimals and '.': "12.5", "0.0012", "-3".
    std::string toString() const;
    // raw / 10000.0, for display and arithmetic with doubles.
    double toDouble() const;

    // Exact; throw Error("Overflow").
    Currency operator+(Currency other) const;
    Currency operator-(Currency other) const;
    Currency operator-() const;
    Currency& operator+=(Currency other) { return *this = *this + other; }
    Currency& operator-=(Currency other) { return *this = *this - other; }
    // A double (for display): value x factor.
    double operator*(double factor) const { return toDouble() * factor; }

    friend constexpr bool operator==(Currency, Currency) = default;
    friend constexpr auto operator<=>(Currency, Currency) = default;
};

}  // namespace db
