// One cell value read from a report database.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace report {

// Carries one database cell as a tagged record: `kind` says which other member holds the value,
// and the rest keep their defaults. Money shares `integer` with Integer, so a reader must look at
// `kind` first: 125000 means 12.5 as Money but 125000 as Integer. The of_ functions set both
// together.
struct Value {
    enum class Kind { Null, Integer, Real, Text, Money, Date_Time };
    Kind kind = Kind::Null;
    int64_t integer = 0;  // Integer, or Money in ten-thousandths
    double real = 0.0;
    QString text;
    QDateTime date_time;

    static Value null() { return {}; }
    static Value of_integer(int64_t v) { Value x; x.kind = Kind::Integer; x.integer = v; return x; }
    static Value of_real(double v) { Value x; x.kind = Kind::Real; x.real = v; return x; }
    static Value of_text(QString v) { Value x; x.kind = Kind::Text; x.text = std::move(v); return x; }
    static Value of_money(int64_t ten_thousandths) { Value x; x.kind = Kind::Money; x.integer = ten_thousandths; return x; }
    static Value of_date_time(QDateTime v) { Value x; x.kind = Kind::Date_Time; x.date_time = std::move(v); return x; }

    bool is_null() const { return kind == Kind::Null; }
};

}  // namespace report
