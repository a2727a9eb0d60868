#pragma once
// Internal: the one scanner of decimal numbers in text, shared by the
// currency reader and the double reader.

#include <string>
#include <string_view>

namespace db::detail {

// A number of the shape [blanks][+|-]digits[.digits][(e|E)[+|-]digits][blanks]
// taken apart: its value is 0.<digits> x 10^exp10, sign aside.
struct DecimalText {
    bool negative = false;
    std::string digits;       // significant digits: no leading or trailing zeros ("" for zero)
    long long exp10 = 0;      // saturates far beyond any representable range
    std::string_view body;    // the text without the blanks around it
};

// True (and `out` filled) when `text` has the shape above; false for any
// other text, also for empty or blank text.
bool scanDecimal(std::string_view text, DecimalText& out);

}  // namespace db::detail
