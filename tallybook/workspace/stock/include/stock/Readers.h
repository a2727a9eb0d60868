#pragma once
// Null-safe readers of field values: wherever a field value (or the text of
// a box, as a Text value) becomes a program value.

#include <QString>
#include <cstdint>
#include <optional>

#include "db/Currency.h"
#include "db/Value.h"

namespace tb {

// "" for null; text without surrounding blanks; numbers as decimal text
// ('.', doubles to 15 significant digits, currency to 4 decimals);
// "True"/"False"; a date as "MM/dd/yyyy HH:mm:ss".
QString Nz_String(const db::Value& value);

// 0 for null, blank or non-numeric text, Booleans, dates and bytes;
// otherwise the value to four decimals, halves to even. Throws
// db::Error("Overflow") out of the currency range.
db::Currency Nz_Currency(const db::Value& value);

// 0 for null or blank text; otherwise the value rounded to a whole number,
// halves away from zero. Throws db::Error("Type mismatch") for other text,
// Booleans, dates and bytes; Nz_Long throws db::Error("Overflow") outside
// the 32-bit range.
double Nz_Double(const db::Value& value);
std::int32_t Nz_Long(const db::Value& value);

// A table key read as Nz_Long reads a number, but over the 64-bit range the
// key columns hold: a stored integer exactly, other values rounded. Throws
// db::Error("Type mismatch") as Nz_Long does, and "Overflow" past 64 bits.
std::int64_t Nz_Key(const db::Value& value);

// The number a stored quantity holds (an integer or a double); nullopt for
// null and any other kind. Unrounded, unlike Nz_Double.
std::optional<double> Stored_Quantity(const db::Value& value);

// The text of a box as a field value (Text, UTF-8).
db::Value Text_Value(const QString& text);

}  // namespace tb
