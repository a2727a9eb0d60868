/*
 * Holds a number as a digit string plus a scale, so rounding and writing work on decimal
 * characters and add no binary error. A value enters through an of_ function, may pass through
 * rounded or trimmed, which return changed copies, and leaves through write. Leading zeros are not
 * needed in the digits, since write puts back those that the scale calls for.
 */
#include "report/decimal.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace report {

namespace {

std::string unsigned_digits(uint64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Adds one unit in the last digit of a digit string.
void increment(std::string& digits) {
    for (auto i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    // Reached only when every digit was a 9 and is now a 0: "99" ends as "100".
    digits.insert(digits.begin(), '1');
}

}  // namespace

Decimal Decimal::of_integer(int64_t v) { return of_scaled(v, 0); }

Decimal Decimal::of_scaled(int64_t v, int scale) {
    Decimal d;
    d.negative = v < 0;
    // Negating in unsigned arithmetic gives the right magnitude even for the smallest int64_t,
    // whose positive counterpart does not fit the signed type.
    uint64_t mag = d.negative ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    d.digits = unsigned_digits(mag);
    d.scale = scale;
    return d;
}

Decimal Decimal::of_double(double v) {
    if (!std::isfinite(v)) throw std::domain_error("not a finite number");
    // Fixed notation spells out every place, which takes over 300 characters for the largest and
    // smallest doubles.
    char buf[400];
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    std::string s(buf, r.ptr);
    Decimal d;
    if (!s.empty() && s[0] == '-') {
        d.negative = true;
        s.erase(0, 1);
    }
    auto dot = s.find('.');
    if (dot == std::string::npos) {
        d.digits = s;
        d.scale = 0;
    } else {
        d.scale = int(s.size() - dot - 1);
        d.digits = s.substr(0, dot) + s.substr(dot + 1);
    }
    // 0.05 arrives here as "005" with scale 2 and is kept as "5"; the scale does not change.
    auto nz = d.digits.find_first_not_of('0');
    d.digits = nz == std::string::npos ? "0" : d.digits.substr(nz);
    if (d.is_zero()) d.negative = false;
    return d;
}

bool Decimal::is_zero() const { return digits.find_first_not_of('0') == std::string::npos; }

Decimal Decimal::rounded(int places) const {
    Decimal d = *this;
    if (places >= scale) {
        d.digits.append(std::size_t(places - scale), '0');
        d.scale = places;
        return d;
    }
    int drop = scale - places;
    std::string kept, dropped;
    // The cut takes all digits, so the zeros behind the point must come back first: 0.005 to 0
    // places drops "005", whose leading 0 shows that it is below half.
    if (std::size_t(drop) >= d.digits.size()) {
        kept = "0";
        dropped = std::string(std::size_t(drop) - d.digits.size(), '0') + d.digits;
    } else {
        kept = d.digits.substr(0, d.digits.size() - std::size_t(drop));
        dropped = d.digits.substr(d.digits.size() - std::size_t(drop));
    }
    bool up = false;
    if (dropped[0] > '5') {
        up = true;
    } else if (dropped[0] == '5') {
        bool rest = dropped.find_first_not_of('0', 1) != std::string::npos;
        // An exact half goes to the even neighbour: to two places 0.125 gives 0.12 and 0.375 gives
        // 0.38, while 0.1251 has a rest and gives 0.13.
        up = rest || ((kept.back() - '0') % 2 == 1);
    }
    if (up) increment(kept);
    d.digits = kept;
    d.scale = places;
    auto nz = d.digits.find_first_not_of('0');
    d.digits = nz == std::string::npos ? "0" : d.digits.substr(nz);
    // A small negative number can round to zero, which must not keep its sign.
    if (d.is_zero()) d.negative = false;
    return d;
}

Decimal Decimal::trimmed() const {
    Decimal d = *this;
    while (d.scale > 0 && d.digits.size() > 1 && d.digits.back() == '0') {
        d.digits.pop_back();
        --d.scale;
    }
    // A zero held as the single digit "0" skips the loop above and would keep its decimals.
    if (d.scale > 0 && d.digits == "0") d.scale = 0;
    return d;
}

std::string Decimal::write(const std::string& point, const std::string& group, bool plus_sign) const {
    std::string all = digits;
    // Pads until one digit stands before the point: "5" at scale 2 becomes "005", split into "0"
    // and "05".
    if (all.size() <= std::size_t(scale)) all.insert(0, std::size_t(scale) + 1 - all.size(), '0');
    const auto point_at = all.end() - scale;
    const std::string whole(all.begin(), point_at);
    const std::string frac(point_at, all.end());
    std::string out;
    if (negative && !is_zero()) out.push_back('-');
    else if (plus_sign && !is_zero()) out.push_back('+');
    if (group.empty()) {
        out += whole;
    } else {
        for (std::size_t i = 0; i < whole.size(); ++i) {
            // A separator goes wherever a multiple of three digits remains: 1234567 gets one
            // before the 2 and one before the 5.
            if (i > 0 && (whole.size() - i) % 3 == 0) out += group;
            out += whole[i];
        }
    }
    if (!frac.empty()) out += point + frac;
    return out;
}

}  // namespace report
