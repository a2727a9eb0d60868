#include "stock/Compare_Totals.h"

#include "db/Currency.h"
#include "db/Statement.h"

namespace tb {

Compare_Totals Read_Compare_Totals(db::Database& database) {
    db::Statement totals = database.cached(
        "SELECT count(*), total(Current_Cost * Qty), total(Standard_Price * Qty) FROM Scanner_Data WHERE File_Type = 2");
    totals.step();
    return {totals.int64(0), totals.real(1), totals.real(2)};
}

QString Compare_Total_Text(std::int64_t rows, double sum, const QLocale& locale) {
    if (rows == 0) return QStringLiteral("0.00");
    // The sum through its decimal digits (to four places of a
    // ten-thousandth), then to cents with integer arithmetic: formatting the
    // double itself would round its binary value (2.675 would show 2.67).
    const std::int64_t raw = db::Currency::fromDouble(sum).raw;   // sum x 10000
    constexpr std::int64_t per_cent = 100 * db::Currency::scale;
    std::int64_t cents = raw / per_cent;
    const std::int64_t rest = raw % per_cent;
    const std::int64_t half = per_cent / 2;
    if (rest > half || (rest == half && cents % 2 != 0)) ++cents;
    if (rest < -half || (rest == -half && cents % 2 != 0)) --cents;
    return locale.toCurrencyString(static_cast<double>(cents) / 100.0, locale.currencySymbol(), 2);
}

}  // namespace tb
