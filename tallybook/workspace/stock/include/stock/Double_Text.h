#pragma once
// A double as the program shows it: in grids, boxes, questions and fields
// read as text.

#include <string>

namespace tb {

// The text the forms runtime writes for a double: at most 15 significant
// digits, no trailing zeros, the exponent form only from 1e15 up or below
// 1e-4 ("12", "2.5", "-3", "0.333333333333333", "1e+15", "1e-05"); 0 and -0
// as "0". Locale-independent, '.' as the separator. Never throws.
std::string Double_Text(double value);

}  // namespace tb
