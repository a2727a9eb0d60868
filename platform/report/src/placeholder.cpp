/*
 * Splits a text with {name}, {name|format} and {sum(column)} fields into pieces, and later joins
 * the pieces into finished text. parse_text_template checks the syntax only; whether a name exists
 * shows up in expand, when the caller's lookup is asked for its value. Doubled braces stand for
 * literal ones.
 */
#include "report/placeholder.h"

#include "report/error.h"

namespace report {

namespace {

// Accepts ASCII letters, digits and underscore, with no digit in front; accented letters are
// refused.
bool is_identifier(const QString& s) {
    if (s.isEmpty()) return false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        const bool ok = c == u'_' || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                        (i > 0 && c >= u'0' && c <= u'9');
        if (!ok) return false;
    }
    return true;
}

}  // namespace

bool parse_text_template(const QString& text, int line, Text_Template& out, QString& error) {
    Text_Template t;
    t.line = line;
    QString literal;
    // Ends the current run of literal text as a piece. It has to run before a field is added and
    // once after the loop, or text would move behind the field or be lost; empty runs add no
    // piece.
    auto flush = [&] {
        if (!literal.isEmpty()) {
            Text_Piece p;
            p.literal = literal;
            t.pieces.push_back(p);
            literal.clear();
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'}') {
            // "}}" yields one brace and skips the second; a single one outside a field is an
            // error.
            if (i + 1 < text.size() && text[i + 1] == u'}') {
                literal += u'}';
                ++i;
                continue;
            }
            error = QStringLiteral("unmatched \"}\"");
            return false;
        }
        if (c != u'{') {
            literal += c;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == u'{') {
            literal += u'{';
            ++i;
            continue;
        }
        // The field ends at the first closing brace, so neither a name nor a date pattern can
        // contain one.
        const qsizetype close = text.indexOf(u'}', i + 1);
        if (close < 0) {
            error = QStringLiteral("unclosed \"{\"");
            return false;
        }
        const QString inner = text.mid(i + 1, close - i - 1);
        Text_Piece p;
        p.is_field = true;
        // Only the first bar separates name from format; further bars belong to the format text.
        const qsizetype bar = inner.indexOf(u'|');
        QString name = (bar < 0 ? inner : inner.left(bar)).trimmed();
        if (bar >= 0) {
            if (!parse_format(inner.mid(bar + 1), p.format)) {
                error = QStringLiteral("bad format \"%1\"").arg(inner.mid(bar + 1).trimmed());
                return false;
            }
            p.has_format = true;
        }
        const qsizetype paren = name.indexOf(u'(');
        if (paren >= 0) {
            if (!name.endsWith(u')')) {
                error = QStringLiteral("bad placeholder \"{%1}\"").arg(inner);
                return false;
            }
            // For "sum(amount)" the parenthesis is at 3 and the size is 11, so 11 - 3 - 2 = 6
            // characters from position 4 give "amount".
            p.argument = name.mid(paren + 1, name.size() - paren - 2).trimmed();
            name = name.left(paren).trimmed();
            if (name.compare(u"sum", Qt::CaseInsensitive) != 0 || !is_identifier(p.argument)) {
                error = QStringLiteral("bad placeholder \"{%1}\"").arg(inner);
                return false;
            }
            // Any spelling such as "SUM" is stored in lower case, so a lookup has one name to
            // compare with. Plain field names keep their case.
            name = QStringLiteral("sum");
        } else if (!is_identifier(name)) {
            error = QStringLiteral("bad placeholder \"{%1}\"").arg(inner);
            return false;
        }
        p.name = name;
        flush();
        t.pieces.push_back(p);
        // Continues at the closing brace, which the loop's own increment then steps over.
        i = close;
    }
    flush();
    // Reached only when the whole text parsed; on failure out keeps its old content and error is
    // set.
    out = t;
    return true;
}

QString expand(const Text_Template& t, const Field_Lookup& lookup, const Number_Style& style) {
    QString out;
    for (const Text_Piece& p : t.pieces) {
        if (!p.is_field) {
            out += p.literal;
            continue;
        }
        std::optional<Value> v = lookup(p);
        const QString shown = p.argument.isEmpty() ? p.name : QStringLiteral("%1(%2)").arg(p.name, p.argument);
        // No value at all means an unknown name, whereas a null Value is known and expands to
        // nothing.
        if (!v) throw Error(QStringLiteral("unknown placeholder \"{%1}\"").arg(shown));
        try {
            out += format_value(*v, p.format, style);
        } catch (const Error& e) {
            // Adds the placeholder to the message, since format_value knows only the value.
            throw Error(QStringLiteral("placeholder \"{%1}\": %2").arg(shown, e.text()));
        }
    }
    return out;
}

}  // namespace report
