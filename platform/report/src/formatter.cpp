/*
 * Parses the format names a template may use and renders a Value by the resulting Format. Null and
 * date-time values are settled first by what the value is; the rest follow the format's kind.
 * Numeric output goes through decimal_of, so integers, money and reals share one way of rounding
 * and writing, and a value that cannot be shown as asked ends in an Error.
 */
#include "report/format.h"

#include "report/decimal.h"
#include "report/error.h"

#include <cmath>

namespace report {

bool parse_format(const QString& text, Format& out) {
    const QString t = text.trimmed();
    const QString lower = t.toLower();
    Format f;
    if (lower == u"text") f.kind = Format::Kind::Text;
    else if (lower == u"qty") f.kind = Format::Kind::Qty;
    else if (lower == u"integer") f.kind = Format::Kind::Number;
    else if (lower == u"currency") f.kind = Format::Kind::Currency;
    else if (lower == u"signed") f.kind = Format::Kind::Signed;
    else if (lower.startsWith(u"number:")) {
        // For "number: 2" the rest after the seven-character prefix trims to "2", giving two
        // decimals; anything but a single digit from 0 to 4 is refused.
        const QString n = t.mid(7).trimmed();
        if (n.size() != 1 || n[0] < u'0' || n[0] > u'4') return false;
        f.kind = Format::Kind::Number;
        f.decimals = n[0].unicode() - u'0';
    } else if (lower.startsWith(u"date:")) {
        f.kind = Format::Kind::Date;
        // Cut from t and not from lower, because case matters in a Qt date pattern: MM is the
        // month, mm the minutes.
        f.pattern = t.mid(5);
        if (f.pattern.trimmed().isEmpty()) return false;
    } else {
        return false;
    }
    // Written only on success, so a refused text leaves the caller's Format untouched.
    out = f;
    return true;
}

namespace {

Decimal decimal_of(const Value& v) {
    switch (v.kind) {
    case Value::Kind::Integer: return Decimal::of_integer(v.integer);
    // Money is held in ten-thousandths, so an integer of 12500 stands for 1.25.
    case Value::Kind::Money: return Decimal::of_scaled(v.integer, 4);
    case Value::Kind::Real:
        if (!std::isfinite(v.real)) throw Error(QStringLiteral("the value is not a finite number"));
        return Decimal::of_double(v.real);
    default: throw Error(QStringLiteral("the text \"%1\" is not a number").arg(v.text));
    }
}

QString qty_text(const Value& v, const Number_Style& s, bool plus) {
    Decimal d = decimal_of(v);
    // At most four decimals are shown; a smaller scale skips the rounding.
    if (d.scale > 4) d = d.rounded(4);
    return QString::fromStdString(d.trimmed().write(s.decimal.toStdString(), "", plus));
}

}  // namespace

QString format_value(const Value& value, const Format& format, const Number_Style& style) {
    if (value.is_null()) return {};
    if (value.kind == Value::Kind::Date_Time) {
        if (format.kind == Format::Kind::Date) return value.date_time.toString(format.pattern);
        // Formats other than a date one are ignored for date-time values, which then print as ISO
        // text.
        return value.date_time.toString(Qt::ISODate);
    }
    switch (format.kind) {
    case Format::Kind::Text:
        if (value.kind == Value::Kind::Text) return value.text;
        return qty_text(value, style, false);
    case Format::Kind::Qty: return qty_text(value, style, false);
    case Format::Kind::Signed: return qty_text(value, style, true);
    case Format::Kind::Number:
        return QString::fromStdString(
            decimal_of(value).rounded(format.decimals).write(style.decimal.toStdString(), ""));
    case Format::Kind::Currency:
        return QString::fromStdString(
            decimal_of(value).rounded(2).write(style.decimal.toStdString(), style.group.toStdString()));
    case Format::Kind::Date: {
        if (value.kind != Value::Kind::Text)
            throw Error(QStringLiteral("a date format needs a date text"));
        QDateTime dt = QDateTime::fromString(value.text, Qt::ISODate);
        if (!dt.isValid()) throw Error(QStringLiteral("the text \"%1\" is not a date").arg(value.text));
        return dt.toString(format.pattern);
    }
    }
    return {};
}

}  // namespace report
