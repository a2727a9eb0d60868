/*
 * Turns a db::Value of whatever stored type into the plain type a caller asks for, and text back
 * into a Value. The Nz_ functions read null as empty text or zero. Nz_Double, Nz_Long and Nz_Key
 * share Whole, which rounds and rejects types that are no number, and then test the result against
 * their own range. Nz_Currency gives zero for types that hold no amount. Stored_Quantity neither
 * rounds nor reads text. Refusals are thrown as db::Error.
 */
#include "stock/Readers.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <variant>

#include "db/Error.h"
#include "forms/Convert.h"
#include "stock/Double_Text.h"
#include "stock/Library.h"
#include "stock/Numbers.h"

namespace tb {

namespace {

template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;

[[noreturn]] void Type_Mismatch() { throw db::Error("Type mismatch"); }
[[noreturn]] void Overflow() { throw db::Error("Overflow"); }

// Raw ten-thousandths to the nearest whole number, halves away from zero.
std::int64_t Round_Currency(db::Currency c) {
    // Division cuts toward zero and the remainder keeps the sign, so both directions need a test:
    // raw 25000 gives 2 and 5000, hence 3; raw -25000 gives -2 and -5000, hence -3.
    std::int64_t q = c.raw / db::Currency::scale;
    std::int64_t r = c.raw % db::Currency::scale;
    if (r >= db::Currency::scale / 2) ++q;
    if (r <= -db::Currency::scale / 2) --q;
    return q;
}

// The whole number that Nz_Double and Nz_Long read.
double Whole(const db::Value& value) {
    // std::visit needs the same return type from each lambda; the ones that only throw spell out
    // double, as they would otherwise deduce void.
    return std::visit(Overloaded{
                          [](db::Null) { return 0.0; },
                          [](bool) -> double { Type_Mismatch(); },
                          [](std::int64_t i) { return static_cast<double>(i); },
                          [](double d) { return std::round(d); },
                          [](db::Currency c) { return static_cast<double>(Round_Currency(c)); },
                          [](const std::string& s) {
                              // Blank text counts as zero, like a null, while text such as "abc"
                              // is a type mismatch.
                              if (Is_Blank(s)) return 0.0;
                              std::optional<double> n = Number_From_Text(s);
                              if (!n) Type_Mismatch();
                              return std::round(*n);
                          },
                          [](const db::DateTime&) -> double { Type_Mismatch(); },
                          [](const db::Bytes&) -> double { Type_Mismatch(); },
                      },
                      value.variant());
}

}  // namespace

QString Nz_String(const db::Value& value) {
    return std::visit(Overloaded{
                          [](db::Null) { return QString(); },
                          [](bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); },
                          [](std::int64_t i) { return QString::number(i); },
                          [](double d) { return QString::fromStdString(Double_Text(d)); },
                          [](db::Currency c) { return QString::fromStdString(c.toString()); },
                          [](const std::string& s) { return trimBlanks(forms::toQString(s)); },
                          [](const db::DateTime& t) {
                              return QString::asprintf("%02d/%02d/%04d %02d:%02d:%02d", t.month, t.day, t.year,
                                                       t.hour, t.minute, t.second);
                          },
                          [](const db::Bytes& b) {
                              return trimBlanks(QString::fromUtf8(reinterpret_cast<const char*>(b.data()),
                                                                  static_cast<qsizetype>(b.size())));
                          },
                      },
                      value.variant());
}

db::Currency Nz_Currency(const db::Value& value) {
    return std::visit(Overloaded{
                          [](db::Null) { return db::Currency{}; },
                          [](bool) { return db::Currency{}; },
                          [](std::int64_t i) { return db::Currency::fromInt(i); },
                          [](double d) { return db::Currency::fromDouble(d); },
                          [](db::Currency c) { return c; },
                          [](const std::string& s) { return db::Currency::parse(s).value_or(db::Currency{}); },
                          [](const db::DateTime&) { return db::Currency{}; },
                          [](const db::Bytes&) { return db::Currency{}; },
                      },
                      value.variant());
}

double Nz_Double(const db::Value& value) {
    // The result is a whole number held in a double: a stored 2.5 gives 3.
    double d = Whole(value);
    if (std::isinf(d)) Overflow();
    return d;
}

std::int32_t Nz_Long(const db::Value& value) {
    double d = Whole(value);
    // Written as a negated range test so that NaN, which fails these comparisons, is refused too.
    // The cast below is defined only for values within the range.
    if (!(d >= std::numeric_limits<std::int32_t>::min() && d <= std::numeric_limits<std::int32_t>::max())) {
        Overflow();
    }
    return static_cast<std::int32_t>(d);
}

std::int64_t Nz_Key(const db::Value& value) {
    // Integer keys skip the way through double, which holds whole numbers exactly only up to 2^53:
    // 9007199254740993 would come back as 9007199254740992.
    if (const std::int64_t* n = value.getIf<std::int64_t>()) return *n;
    double d = Whole(value);
    // 2^63 itself is out of range; every double below it converts exactly.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) Overflow();
    return static_cast<std::int64_t>(d);
}

std::optional<double> Stored_Quantity(const db::Value& value) {
    // No rounding here, so 2.5 stays 2.5; null, text and currency alike give nullopt.
    if (const double* d = value.getIf<double>()) return *d;
    if (const std::int64_t* n = value.getIf<std::int64_t>()) return static_cast<double>(*n);
    return std::nullopt;
}

db::Value Text_Value(const QString& text) { return db::Value(forms::toStd(text)); }

}  // namespace tb
