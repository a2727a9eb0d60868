#pragma once
// The compare session's totals: the cost and the price of every count, and
// how the Compare page shows them.

#include <QLocale>
#include <QString>
#include <cstdint>

#include "db/Database.h"

namespace tb {

struct Compare_Totals {
    std::int64_t rows = 0;   // compare rows
    // The sums of Current_Cost x Qty and Standard_Price x Qty over the
    // compare rows, in ten-thousandths; a row with an empty factor adds
    // nothing.
    double cost = 0;
    double price = 0;
};

// The totals of the compare rows (File_Type 2). Throws db::Error.
Compare_Totals Read_Compare_Totals(db::Database& database);

// A total as the page shows it: "0.00" when there is no compare row;
// otherwise `sum` (ten-thousandths) rounded to whole cents in decimal,
// halves to even, in the locale's currency format with two decimals.
// Throws db::Error("Overflow") beyond the currency range.
QString Compare_Total_Text(std::int64_t rows, double sum, const QLocale& locale);

}  // namespace tb
