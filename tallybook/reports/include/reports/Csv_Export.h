#pragma once
// The CSV export of the item catalogue: every Inventory row, active or not,
// with eleven columns or with the item number and the quantity only.

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "db/Statement.h"

namespace tb {

enum class Export_Mode : std::int16_t {
    Full = 0,        // Item_Number, Qty, Description, ..., Notes
    Quantities = 1,  // Item_Number, Qty
};

// The mode a caller's number stands for: 1 is Quantities, any other Full.
Export_Mode Export_Mode_Of(int number);

// The SELECT of the mode's columns, in their file order, over every
// Inventory row in key order.
std::string Export_Query(Export_Mode mode);

// Writes the rows of `query` (stepped from its start) as CSV into `target`:
// the header of its column names, then one line per row (Csv_Writer.h),
// calling `after_row` after each. The bytes go into a db::PendingFile beside
// the target that replaces it, synced, only when all is written. Returns the
// number of rows; with no row nothing is created and 0 is returned. Throws
// db::Error for a failure of the query or the file (and whatever `after_row`
// throws): the temporary file is gone then and the target unchanged.
std::int64_t Write_Csv_File(db::Statement& query, const std::string& target,
                            const std::function<void()>& after_row);

// The export of the stock database's catalogue into `target` (an absolute
// path), yielding without user input after each row. Shows "There is nothing
// to Export" (App_Title) for an empty catalogue, refuses a target that is
// the stock database file itself, and ends with the completion box ("Inventory
// Export"). A failure goes to Log_Error ("Export_As_CSV(<mode>)") with the
// old file untouched. Returns true when the file was written.
bool Export_As_CSV(Export_Mode mode, const QString& target);

}  // namespace tb
