// Display formats of template columns and placeholders, and the formatter.
#pragma once

#include "report/value.h"

#include <QString>

namespace report {

struct Format {
    enum class Kind { Text, Qty, Number, Currency, Signed, Date };
    Kind kind = Kind::Text;
    int decimals = 0;  // Number: 0 to 4
    QString pattern;   // Date: a QDateTime::toString pattern
};

struct Number_Style {
    QString decimal = QStringLiteral(".");
    QString group = QStringLiteral(",");
};

// Parses "text", "qty", "integer", "number:N", "currency", "signed" or
// "date:PATTERN" (names ignore case). Returns false for anything else.
bool parse_format(const QString& text, Format& out);

// Formats one value. Numbers are written with integer arithmetic on their
// decimal digits (reals through their shortest round-trip digits), cut
// decimals round half to even, NULL gives "". Throws Error (text without a
// location; callers add it) for text under a numeric format.
QString format_value(const Value& value, const Format& format, const Number_Style& style);

}  // namespace report
