#pragma once
// Numbers in text, read without the desktop's locale: the workspace's names
// for the readers of the database layer (db/NumberText.h), so that every
// number is read one way.

#include <QString>
#include <cstdint>
#include <optional>
#include <string_view>

namespace tb {

// True for a text of zero length or of blanks (spaces) only.
bool Is_Blank(std::string_view text);

// A number of the shape [blanks][+|-]digits[.digits][(e|E)[+|-]digits][blanks]
// ('.' is the only separator; ".5" and "5." are numbers too), the shape the
// currency reader accepts. nullopt for text of any other shape (also blank
// text); a number beyond the range of double gives +-infinity, a non-zero
// number too small for one gives 0.
std::optional<double> Number_From_Text(std::string_view text);

// The number at the start of a text, as a quantity box is read: leading
// blanks (spaces) skipped, then the longest [+|-](digits[.digits] | .digits)
// ("5." and ".5" count; no exponent), the rest ignored. 0 when the text does
// not begin with such a number, and for digits beyond the range of double.
double Leading_Number(std::string_view text);
double Leading_Number(const QString& text);

// A whole number: [blanks][+|-]digits[blanks] within [min, max]; nullopt
// otherwise.
std::optional<std::int64_t> Whole_Number_From_Text(const QString& text, std::int64_t min, std::int64_t max);

// The history size typed into the preferences: the text's last six
// characters, blanks (spaces) left out wherever they are, then the longest
// number at their start: [+|-]digits[.digits] or [+|-].digits, then an
// exponent (e|E)[+|-]digits when digits follow it; '.' is the only decimal
// point, the rest is ignored. That number rounded to a whole one, halves to
// even. nullopt (the stored size stays) when there is no number or the
// whole number is not within 1 to 2,147,483,647.
std::optional<std::int32_t> History_Size_From_Text(const QString& text);

}  // namespace tb
