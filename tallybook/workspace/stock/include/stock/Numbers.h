#pragma once
// Numbers in text, read without the desktop's locale.

#include <optional>
#include <string_view>

namespace tb {

// True for a text of zero length or of blanks (spaces) only.
bool Is_Blank(std::string_view text);

// A number of the shape [blanks][+|-]digits[.digits][(e|E)[+|-]digits][blanks]
// ('.' is the only separator; ".5" and "5." are numbers too), the shape the
// currency reader accepts. nullopt for text of any other shape (also blank
// text); a number beyond the range of double gives +-infinity.
std::optional<double> Number_From_Text(std::string_view text);

}  // namespace tb
