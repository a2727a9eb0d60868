#include "stock/Numbers.h"

#include <charconv>
#include <limits>
#include <string>

namespace tb {

bool Is_Blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::optional<double> Number_From_Text(std::string_view text) {
    std::size_t b = text.find_first_not_of(' ');
    if (b == std::string_view::npos) return std::nullopt;
    std::size_t e = text.find_last_not_of(' ');
    std::string_view s = text.substr(b, e - b + 1);

    // Check the shape; from_chars alone would take "inf", "nan" and hex.
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    std::size_t digits = 0;
    auto isDigit = [&](std::size_t k) { return k < s.size() && s[k] >= '0' && s[k] <= '9'; };
    while (isDigit(i)) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (isDigit(i)) ++i, ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        if (!isDigit(i)) return std::nullopt;
        while (isDigit(i)) ++i;
    }
    if (i != s.size()) return std::nullopt;

    // from_chars takes no '+' sign.
    std::string_view body = s;
    if (body.front() == '+' || body.front() == '-') body.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // Too large or too small: tell which by the exponent's sign.
        std::size_t ex = body.find_first_of("eE");
        bool tiny = ex != std::string_view::npos && ex + 1 < body.size() && body[ex + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    } else if (ec != std::errc() || end != body.data() + body.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace tb
