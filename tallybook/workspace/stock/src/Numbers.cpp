#include "stock/Numbers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

#include "db/NumberText.h"
#include "forms/Convert.h"

namespace tb {
namespace {

bool Is_Digit(char c) { return c >= '0' && c <= '9'; }

std::size_t Skip_Digits(const std::string& s, std::size_t p) {
    while (p < s.size() && Is_Digit(s[p])) ++p;
    return p;
}

}  // namespace

bool Is_Blank(std::string_view text) { return db::isBlank(text); }

std::optional<double> Number_From_Text(std::string_view text) { return db::parseDouble(text); }

std::optional<std::int64_t> Whole_Number_From_Text(const QString& text, std::int64_t min, std::int64_t max) {
    return db::parseWholeNumber(forms::toStd(text), min, max);
}

std::optional<std::int32_t> History_Size_From_Text(const QString& text) {
    std::string s;
    for (char c : forms::toStd(text.right(6)))
        if (c != ' ') s += c;
    std::size_t p = 0;
    bool negative = false;
    if (p < s.size() && (s[p] == '+' || s[p] == '-')) negative = s[p++] == '-';
    const std::size_t start = p;
    p = Skip_Digits(s, p);
    const bool whole_digits = p > start;
    if (p + 1 < s.size() && s[p] == '.' && Is_Digit(s[p + 1])) p = Skip_Digits(s, p + 1);
    else if (!whole_digits) return std::nullopt;
    if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
        std::size_t q = p + 1;
        if (q < s.size() && (s[q] == '+' || s[q] == '-')) ++q;
        if (q < s.size() && Is_Digit(s[q])) p = Skip_Digits(s, q);
    }
    if (negative) return std::nullopt;   // never above 0
    double value = 0;
    const auto [end, error] = std::from_chars(s.data() + start, s.data() + p, value, std::chars_format::general);
    if (error != std::errc() || end != s.data() + p) return std::nullopt;   // beyond a double's range
    const double rounded = std::nearbyint(value);
    if (!(rounded >= 1 && rounded <= std::numeric_limits<std::int32_t>::max())) return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

}  // namespace tb
