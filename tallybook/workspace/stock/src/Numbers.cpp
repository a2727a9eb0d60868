#include "stock/Numbers.h"

#include <charconv>
#include <cmath>

#include "db/NumberText.h"
#include "forms/Convert.h"

namespace tb {

bool Is_Blank(std::string_view text) { return db::isBlank(text); }

std::optional<double> Number_From_Text(std::string_view text) { return db::parseDouble(text); }

double Leading_Number(std::string_view text) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t p = text.find_first_not_of(' ');
    if (p == std::string_view::npos) return 0;
    bool negative = false;
    if (text[p] == '+' || text[p] == '-') negative = text[p++] == '-';
    const std::size_t start = p;
    bool any_digit = false;
    while (p < text.size() && digit(text[p])) {
        any_digit = true;
        ++p;
    }
    if (p < text.size() && text[p] == '.') {
        const std::size_t point = p++;
        bool fraction = false;
        while (p < text.size() && digit(text[p])) {
            fraction = true;
            ++p;
        }
        // A lone "." is no number; "5." is 5.
        if (!any_digit && !fraction) p = point;
        any_digit = any_digit || fraction;
    }
    if (!any_digit) return 0;
    double value = 0;
    // The shape is checked: from_chars reads exactly the span (it takes no
    // sign and would read an exponent, which the span never holds).
    const auto [end, ec] = std::from_chars(text.data() + start, text.data() + p, value, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + p || !std::isfinite(value)) return 0;
    return negative ? -value : value;
}

double Leading_Number(const QString& text) { return Leading_Number(forms::toStd(text)); }

std::optional<std::int64_t> Whole_Number_From_Text(const QString& text, std::int64_t min, std::int64_t max) {
    return db::parseWholeNumber(forms::toStd(text), min, max);
}

}  // namespace tb
