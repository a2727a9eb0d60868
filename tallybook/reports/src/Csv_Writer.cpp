/*
 * Turns database values into CSV lines: Csv_Text gives the bare text of one value, and
 * Append_Csv_Line quotes and joins these texts.
 */
#include "reports/Csv_Writer.h"

#include <QString>
#include <algorithm>
#include <variant>

#include "db/NumberText.h"
#include "forms/Convert.h"
#include "stock/Double_Text.h"
#include "stock/Readers.h"

namespace tb {

namespace {

bool Is_Ascii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

// NULL gives an empty text, and blanks around a text are dropped. A real number gets a capital
// exponent sign, so 1e-7 becomes 1E-7.
std::string Csv_Text(const db::Value& value) {
    if (value.isNull()) return {};
    if (const std::string* text = value.getIf<std::string>()) {
        const std::string_view trimmed = db::trimBlanks(*text);
        if (Is_Ascii(trimmed)) return std::string(trimmed);
        // Round trip through UTF-16: bytes that are not UTF-8 become U+FFFD,
        // so the file always is valid UTF-8.
        return forms::toStd(forms::toQString(trimmed));
    }
    if (const double* d = value.getIf<double>()) {
        std::string s = Double_Text(*d);
        std::replace(s.begin(), s.end(), 'e', 'E');
        return s;
    }
    if (const db::Currency* c = value.getIf<db::Currency>()) return c->toString();
    if (const std::int64_t* i = value.getIf<std::int64_t>()) return std::to_string(*i);
    return forms::toStd(Nz_String(value));
}

// Quotes each field, numbers and NULL included, so commas and line breaks inside a field do not
// split it. Inner quotes are doubled: 5" pipe is copied as 5", then one more quote, then the rest,
// giving "5"" pipe". The line is appended to what out already holds.
void Append_Csv_Line(std::string& out, std::span<const db::Value> fields) {
    bool first = true;
    for (const db::Value& field : fields) {
        if (!first) out += ',';
        first = false;
        out += '"';
        const std::string text = Csv_Text(field);
        std::size_t from = 0;
        for (std::size_t quote = text.find('"'); quote != std::string::npos; quote = text.find('"', from)) {
            out.append(text, from, quote + 1 - from);
            out += '"';
            from = quote + 1;
        }
        out.append(text, from, std::string::npos);
        out += '"';
    }
    out += "\r\n";
}

}  // namespace tb
