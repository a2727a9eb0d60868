// Exact decimal digits of integers, ten-thousandths and doubles, with
// rounding half to even: the one number writer of the report engine.
#pragma once

#include <cstdint>
#include <string>

namespace report {

struct Decimal {
    bool negative = false;
    std::string digits = "0";  // no sign, at least one digit
    int scale = 0;             // value = digits * 10^-scale

    static Decimal of_integer(int64_t v);
    static Decimal of_scaled(int64_t v, int scale);  // v * 10^-scale
    static Decimal of_double(double v);  // shortest round-trip digits; finite only

    // Rounds (half to even) or pads to exactly `places` decimals.
    Decimal rounded(int places) const;
    // Drops trailing fractional zeros.
    Decimal trimmed() const;
    bool is_zero() const;

    // Writes the number: optional "-", integer part grouped by `group`
    // every three digits (no grouping when empty), `point` and the decimals.
    std::string write(const std::string& point, const std::string& group, bool plus_sign = false) const;
};

}  // namespace report
