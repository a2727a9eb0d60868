/*
 * Reads decimal and whole numbers from text under a fixed grammar that no locale can change.
 * scanDecimal checks the shape and splits the number into digits and a power of ten; parseDouble
 * relies on that check before std::from_chars converts, and on the exponent when the value is out
 * of range. parseWholeNumber runs its own loop, as it takes neither point nor exponent. Text that
 * does not fit yields false or nullopt.
 */
#include "db/NumberText.h"

#include <charconv>
#include <limits>
#include <system_error>

#include "DecimalText.h"

namespace db {

// Only the space character is trimmed, so a tab or line break stays and makes a number unreadable.
// The result points into the caller's text.
std::string_view trimBlanks(std::string_view s) {
    std::size_t b = s.find_first_not_of(' ');
    // Without this exit, substr would be called with npos and throw on blank text.
    if (b == std::string_view::npos) return {};
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

namespace detail {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Moves p once through sign, digits, fraction and exponent. `out` is reset and partly filled even
// on failure, so read it only after true. `out.body` points into `text` and must not outlive it.
bool scanDecimal(std::string_view text, DecimalText& out) {
    const std::string_view s = trimBlanks(text);
    out = DecimalText{};
    out.body = s;
    std::size_t p = 0;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) out.negative = s[p++] == '-';
    bool anyDigit = false;
    while (p < s.size() && isDigit(s[p])) {
        anyDigit = true;
        // Leading zeros are neither stored nor counted: "0012.50e1" ends as digits "125" with
        // exp10 3, that is 0.125 x 10^3.
        if (!(out.digits.empty() && s[p] == '0')) {
            out.digits += s[p];
            ++out.exp10;
        }
        ++p;
    }
    if (p < s.size() && s[p] == '.') {
        ++p;
        while (p < s.size() && isDigit(s[p])) {
            anyDigit = true;
            // A zero between the point and the first significant digit lowers the exponent:
            // "0.0025" gives digits "25" and exp10 -2.
            if (out.digits.empty() && s[p] == '0') --out.exp10;
            else out.digits += s[p];
            ++p;
        }
    }
    // Refuses "", "-", "." and "e5", while "5." and ".5" pass.
    if (!anyDigit) return false;
    if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
        ++p;
        bool expNegative = false;
        if (p < s.size() && (s[p] == '+' || s[p] == '-')) expNegative = s[p++] == '-';
        if (p >= s.size() || !isDigit(s[p])) return false;
        long long e = 0;
        while (p < s.size() && isDigit(s[p])) {
            // Later digits are still consumed, so a very long exponent remains valid text without
            // overflowing e.
            if (e < 100000000) e = e * 10 + (s[p] - '0');  // saturates far out of range
            ++p;
        }
        out.exp10 += expNegative ? -e : e;
    }
    if (p != s.size()) return false;
    while (!out.digits.empty() && out.digits.back() == '0') out.digits.pop_back();
    // Gives zero a single form; "0.000" would otherwise keep exp10 -3.
    if (out.digits.empty()) out.exp10 = 0;
    return true;
}

}  // namespace detail

bool isBlank(std::string_view text) { return trimBlanks(text).empty(); }

// A number too large for a double comes back as infinity, not nullopt; moneyTimes turns that into
// "Overflow".
std::optional<double> parseDouble(std::string_view text) {
    detail::DecimalText d;
    if (!detail::scanDecimal(text, d)) return std::nullopt;
    if (d.digits.empty()) return d.negative ? -0.0 : 0.0;
    // The shape is checked; from_chars rounds correctly (it takes no '+').
    std::string_view body = d.body;
    if (body.front() == '+' || body.front() == '-') body.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Beyond the range of double: the magnitude, 0.<digits> x 10^exp10,
        // tells too large (at least 1) from too small.
        if (d.exp10 <= 0) return 0.0;
        // "1e400" has exp10 401 and arrives here; "1e-400" has exp10 -399 and has already returned
        // 0.
        value = std::numeric_limits<double>::infinity();
    } else if (ec != std::errc() || end != body.data() + body.size()) {
        return std::nullopt;
    }
    return d.negative ? -value : value;
}

// Both bounds are inclusive. "5.0" and "1e3" are refused, even though their values are whole.
std::optional<std::int64_t> parseWholeNumber(std::string_view text, std::int64_t min, std::int64_t max) {
    std::string_view v = trimBlanks(text);
    if (v.empty()) return std::nullopt;
    bool negative = false;
    if (v.front() == '+' || v.front() == '-') {
        negative = v.front() == '-';
        v.remove_prefix(1);
    }
    if (v.empty()) return std::nullopt;
    // Accumulated as a negative number, so that the minimum fits.
    std::int64_t n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return std::nullopt;
        // Tests for overflow before it can happen. The division truncates toward zero, so with n
        // at -922337203685477580 a next digit 8 passes and gives exactly the minimum, while a 9 is
        // refused.
        if (n < (std::numeric_limits<std::int64_t>::min() + (c - '0')) / 10) return std::nullopt;
        n = n * 10 - (c - '0');
    }
    if (!negative) {
        // The minimum has no positive counterpart, so negating it would overflow.
        if (n == std::numeric_limits<std::int64_t>::min()) return std::nullopt;
        n = -n;
    }
    if (n < min || n > max) return std::nullopt;
    return n;
}

}  // namespace db
