/*
 * Formats a double with up to 15 significant digits, so that 0.1 + 0.2 gives 0.3.
 */
#include "stock/Double_Text.h"

#include <charconv>

namespace tb {

std::string Double_Text(double value) {
    if (value == 0) return "0";   // also turns -0 into "0"
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 15);
    return std::string(buf, r.ptr);
}

}  // namespace tb
