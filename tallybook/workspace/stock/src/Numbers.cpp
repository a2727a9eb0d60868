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

std::size_t Skip_Digits(std::string_view s, std::size_t p) {
    while (p < s.size() && Is_Digit(s[p])) ++p;
    return p;
}

// The longest number at the very start of `text`: [+|-](digits[.digits] |
// .digits) ("5." is 5; a lone "." is none), then, when `exponent`, (e|E)
// [+|-]digits where digits follow. nullopt when the text does not begin with
// such a number, or it lies beyond the range of double (or below its
// smallest non-zero value).
std::optional<double> Number_At_Start(std::string_view text, bool exponent) {
    std::size_t p = 0;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) negative = text[p++] == '-';
    const std::size_t start = p;
    p = Skip_Digits(text, p);
    const bool whole_digits = p > start;
    if (p + 1 < text.size() && text[p] == '.' && Is_Digit(text[p + 1])) p = Skip_Digits(text, p + 1);
    else if (!whole_digits) return std::nullopt;
    if (exponent && p < text.size() && (text[p] == 'e' || text[p] == 'E')) {
        std::size_t q = p + 1;
        if (q < text.size() && (text[q] == '+' || text[q] == '-')) ++q;
        if (q < text.size() && Is_Digit(text[q])) p = Skip_Digits(text, q);
    }
    double value = 0;
    // from_chars takes no sign: the span starts after it. Its shape is
    // checked above, so from_chars reads exactly the span.
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + p, value,
                                              exponent ? std::chars_format::general : std::chars_format::fixed);
    if (error != std::errc() || end != text.data() + p || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

}  // namespace

bool Is_Blank(std::string_view text) { return db::isBlank(text); }

std::optional<double> Number_From_Text(std::string_view text) { return db::parseDouble(text); }

double Leading_Number(std::string_view text) {
    const std::size_t p = text.find_first_not_of(' ');
    if (p == std::string_view::npos) return 0;
    return Number_At_Start(text.substr(p), false).value_or(0);
}

double Leading_Number(const QString& text) { return Leading_Number(forms::toStd(text)); }

std::optional<std::int64_t> Whole_Number_From_Text(const QString& text, std::int64_t min, std::int64_t max) {
    return db::parseWholeNumber(forms::toStd(text), min, max);
}

std::optional<std::int32_t> History_Size_From_Text(const QString& text) {
    std::string s;
    for (char c : forms::toStd(text.right(6)))
        if (c != ' ') s += c;
    const std::optional<double> value = Number_At_Start(s, true);
    if (!value) return std::nullopt;
    const double rounded = std::nearbyint(*value);
    if (!(rounded >= 1 && rounded <= std::numeric_limits<std::int32_t>::max())) return std::nullopt;
    return static_cast<std::int32_t>(rounded);
}

}  // namespace tb
