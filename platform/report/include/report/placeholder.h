// Texts with placeholders: "{name}" or "{name|format}", "{{" and "}}" for
// literal braces.
#pragma once

#include "report/format.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace report {

struct Text_Piece {
    bool is_field = false;
    QString literal;   // when !is_field
    QString name;      // field name; for "sum(COL)" the name is "sum" ...
    QString argument;  // ... and the argument is COL
    bool has_format = false;
    Format format;
};

struct Text_Template {
    std::vector<Text_Piece> pieces;
    int line = 0;
    bool empty() const { return pieces.empty(); }
};

// Parses a text; returns false with `error` set ("unclosed {", "bad format
// \"x\"", ...) when it is malformed.
bool parse_text_template(const QString& text, int line, Text_Template& out, QString& error);

// Resolves a field to a value; returns nullopt for an unknown name.
using Field_Lookup = std::function<std::optional<Value>(const Text_Piece&)>;

// Expands a template. Throws Error naming the field when the lookup does not
// know it or the value does not fit its format.
QString expand(const Text_Template& t, const Field_Lookup& lookup, const Number_Style& style);

}  // namespace report
