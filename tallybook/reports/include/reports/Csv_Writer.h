#pragma once
// Comma-separated text as the export writes it: every field quoted, UTF-8,
// CR LF after every line.

#include <span>
#include <string>

#include "db/Value.h"

namespace tb {

// The text of a field value in the file: "" for null; text without the
// blanks (spaces) around it, tabs, CR and LF kept (bytes that are not UTF-8
// become U+FFFD); a double to 15 significant digits with an upper-case
// exponent ("2.5", "0.3", "1E+15", "1E-05", -0 as "0"); currency with up to
// four decimals and no trailing zeros ("1.25", "-0.5", "3"); a whole number
// in decimal; other kinds as Nz_String writes them. Locale-independent.
std::string Csv_Text(const db::Value& value);

// Appends one line to `out`: each field's Csv_Text between double quotes,
// each double quote inside written twice (commas, CR and LF stay inside the
// quotes), the fields joined by "," without blanks, then CR LF.
void Append_Csv_Line(std::string& out, std::span<const db::Value> fields);

}  // namespace tb
