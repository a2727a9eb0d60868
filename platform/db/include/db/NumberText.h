#pragma once
// Numbers in text, read the same way everywhere: '.' as the only decimal
// separator, never the desktop's locale, and blanks (spaces) around the
// number ignored. The currency reader is db::Currency::parse, which accepts
// the same shape and the same blanks.

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace db {

// True for a text of zero length or of blanks (spaces) only.
bool isBlank(std::string_view text);

// The text without the blanks (spaces) around it; tabs, CR and LF stay.
std::string_view trimBlanks(std::string_view text);

// A decimal number: [blanks][+|-]digits[.digits][(e|E)[+|-]digits][blanks]
// (".5" and "5." are numbers too). Returns the nearest double; a number too
// large for a double gives +-infinity, a non-zero number too small for one
// gives 0. nullopt for text of any other shape (blank text, "inf", "nan",
// hexadecimal, thousands separators, a tab).
std::optional<double> parseDouble(std::string_view text);

// A whole number: [blanks][+|-]digits[blanks] within [min, max]. nullopt for
// text of any other shape (also a fraction or an exponent) and for a number
// outside the range.
std::optional<std::int64_t> parseWholeNumber(std::string_view text,
                                             std::int64_t min = std::numeric_limits<std::int64_t>::min(),
                                             std::int64_t max = std::numeric_limits<std::int64_t>::max());

}  // namespace db
