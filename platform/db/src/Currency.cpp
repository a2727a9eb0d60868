/*
 * Turns text, integers and doubles into money held as a 64-bit count of ten-thousandths, and back,
 * refusing whatever does not fit instead of wrapping. Doubles go through text: fromDouble prints
 * them and hands the digits to parse, so scaledMagnitude holds the one rounding rule. That helper
 * works on an unsigned magnitude, and parse puts the sign back afterwards. Text that is no number
 * gives nullopt, while a number out of range throws.
 */
#include "db/Currency.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "DecimalText.h"
#include "db/Error.h"

namespace db {
namespace {

[[noreturn]] void overflow() { throw Error("Overflow"); }

// Rounds the decimal number 0.<digits> x 10^exp10 (digits without leading
// zeros) times 10^4 to an integer magnitude, half to even. Returns false when
// the magnitude exceeds limit.
bool scaledMagnitude(std::string_view digits, long long exp10, unsigned long long limit,
                     unsigned long long& out) {
    // Number = digits (as an integer) x 10^(exp10 - len). Scaled: x 10^4.
    const long long len = static_cast<long long>(digits.size());
    // 12.345 arrives as digits 12345 with exp10 2, so shift is 2 - 5 + 4 = 1 and the result
    // 123450. 0.33333 has exp10 0 and shift -1: one digit is dropped and 3333 stays.
    const long long shift = exp10 - len + 4;  // integer digits x 10^shift
    unsigned long long value = 0;
    auto push = [&](unsigned d) {
        // Tested before multiplying, so value x 10 + d cannot pass limit or wrap.
        if (value > (limit - d) / 10) return false;
        value = value * 10 + d;
        return true;
    };
    if (shift >= 0) {
        if (digits.empty()) { out = 0; return true; }
        // The first digit is not zero, so this many added zeros pass any 64-bit limit; it also
        // keeps the loop below short for a text such as 1e300.
        if (shift > 40) return false;
        for (char c : digits)
            if (!push(static_cast<unsigned>(c - '0'))) return false;
        for (long long k = 0; k < shift; ++k)
            if (!push(0)) return false;
        out = value;
        return true;
    }
    // Keep the first len + shift digits, round on the rest.
    const long long keep = len + shift;  // may be <= 0
    for (long long k = 0; k < keep; ++k)
        if (!push(static_cast<unsigned>(digits[static_cast<size_t>(k)] - '0'))) return false;
    // The dropped part compared with one half.
    int cmpHalf;  // -1 below, 0 exactly half, 1 above
    if (keep < 0) {
        cmpHalf = -1;  // at least one implied zero before the digits: < 0.5
    } else {
        std::string_view rest = digits.substr(static_cast<size_t>(keep));
        if (rest.empty()) cmpHalf = -2;  // nothing dropped
        else if (rest[0] > '5') cmpHalf = 1;
        else if (rest[0] < '5') cmpHalf = -1;
        else {
            // Exactly half only if nothing but zeros follows the 5: 0.00025 stays at the even 2,
            // 0.00015 goes up to 2, and 0.000251 is above half and gives 3.
            cmpHalf = 0;
            for (size_t k = 1; k < rest.size(); ++k)
                if (rest[k] != '0') { cmpHalf = 1; break; }
        }
    }
    bool up = cmpHalf == 1 || (cmpHalf == 0 && (value & 1u));
    if (up) {
        if (value >= limit) return false;
        ++value;
    }
    out = value;
    return true;
}

}  // namespace

Currency Currency::fromInt(std::int64_t whole) {
    std::int64_t r;
    if (__builtin_mul_overflow(whole, scale, &r)) overflow();
    return fromRaw(r);
}

std::optional<Currency> Currency::parse(std::string_view s) {
    detail::DecimalText d;
    if (!detail::scanDecimal(s, d)) return std::nullopt;
    if (d.digits.empty()) return Currency{};
    const bool negative = d.negative;
    // The negative range reaches one further, so magnitude 2^63 passes only with a minus sign.
    const unsigned long long limit = negative
        ? static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max()) + 1
        : static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max());
    unsigned long long mag = 0;
    if (!scaledMagnitude(d.digits, d.exp10, limit, mag)) overflow();
    // Negated while unsigned, because magnitude 2^63 has no positive int64 to negate.
    if (negative) return fromRaw(static_cast<std::int64_t>(0 - mag));
    return fromRaw(static_cast<std::int64_t>(mag));
}

// 1.00005 has no exact double, but its shortest digits restore the decimal tie, which goes to the
// even 1.0000. NaN and infinities count as Overflow.
Currency Currency::fromDouble(double d) {
    if (!std::isfinite(d)) overflow();
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, d);  // shortest round-trip
    if (res.ec != std::errc{}) overflow();
    auto c = parse(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
    if (!c) overflow();
    return *c;
}

std::string Currency::toString() const {
    unsigned long long mag = raw < 0 ? 0 - static_cast<unsigned long long>(raw)
                                     : static_cast<unsigned long long>(raw);
    unsigned long long whole = mag / scale, frac = mag % scale;
    std::string out = raw < 0 ? "-" : "";
    out += std::to_string(whole);
    if (frac != 0) {
        char f[5];
        // Fills all four places from the right so that inner zeros survive: raw -12050 leaves frac
        // 2050, trimmed to 205, hence -1.205. As frac is not zero, the trimming loop meets a digit
        // to stop at.
        for (int k = 3; k >= 0; --k) { f[k] = static_cast<char>('0' + frac % 10); frac /= 10; }
        int len = 4;
        while (f[len - 1] == '0') --len;
        out += '.';
        out.append(f, static_cast<size_t>(len));
    }
    return out;
}

double Currency::toDouble() const { return static_cast<double>(raw) / static_cast<double>(scale); }

Currency Currency::operator+(Currency o) const {
    std::int64_t r;
    if (__builtin_add_overflow(raw, o.raw, &r)) overflow();
    return fromRaw(r);
}

Currency Currency::operator-(Currency o) const {
    std::int64_t r;
    if (__builtin_sub_overflow(raw, o.raw, &r)) overflow();
    return fromRaw(r);
}

Currency Currency::operator-() const {
    std::int64_t r;
    if (__builtin_sub_overflow(std::int64_t{0}, raw, &r)) overflow();
    return fromRaw(r);
}

}  // namespace db
