#pragma once
// The comparison table Compare: one row per counted item number, the sum of
// its compare rows' counts beside the book stock of its active catalogue
// row. Built row by row from the compare rows, so that a row that cannot be
// added is reported and the others are still built.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "db/Database.h"
#include "db/Value.h"

namespace tb {

// One compare row (Scanner_Data, File_Type 2) as the build reads it.
struct Compare_Row {
    std::int64_t Scanner_Data_ID = 0;
    db::Value Item_Number, Qty, Description, Vendor_Code, Location, Standard_Price, Current_Cost, List_Price;
};

// The active catalogue row of a counted item, as the build reads it.
struct Catalogue_Row {
    db::Value Qty, Description, Vendor_Code, Location, Standard_Price, Current_Cost, List_Price;
};

// What a build did. Failures are kept in order for reporting after the
// build's transaction has ended, so that no error box runs its event loop
// while the stock database is locked for writing.
struct Comparison_Build {
    std::int64_t rows_added = 0;          // compare rows that reached Compare
    std::vector<QString> row_errors;      // one per compare row that could not be added
    std::optional<QString> error;         // the failure that ended the build early
};

// Adds one compare row of an item that has an active catalogue row: to the
// item's Compare row (its Scanner_Qty grows by the row's count, each taken to
// four decimals, an empty one as 0), or as a new Compare row with Norvik_Qty,
// the texts and the prices of the catalogue row (numbers to four decimals,
// empty as 0). Throws db::Error.
void Post_Compare_Records(db::Database& database, const Compare_Row& row, const Catalogue_Row& catalogue);
// The same for an item without an active catalogue row: a new Compare row
// has Norvik_Qty 0 and the texts and prices of the compare row itself.
void Post_Compare_Record_Not_In_Inventory(db::Database& database, const Compare_Row& row);

// Adds every compare row (by Scanner_Data_ID) whose item number is not
// blank into Compare; Compare is not emptied first. Lookups use the item
// number as stored. Yields to the event loop after each row without taking
// user input. Runs in a transaction of its own, a savepoint inside the
// caller's; what was built is kept (released) also when the build ends
// early. A row that cannot be added is recorded and the build goes on; any
// other failure, or one after which the engine has rolled the transaction
// back, ends the build. Never throws.
Comparison_Build Post_Comparison_Table(db::Database& database);

// The errors of a build as Log_Error boxes, in order: one per failed row
// ("Post_Compare_Records"), then the one that ended it
// ("Post_Comparison_Table").
void Report_Comparison_Build(const Comparison_Build& build);

// Empties Compare and builds it again from the compare rows, in one
// transaction on Master_DB, committed before the build's errors are
// reported (so a report reading Compare through another connection sees the
// new rows). A failure to empty, begin or commit is reported under
// "Post_Comparison_Table".
void Rebuild_Comparison_Table();

}  // namespace tb
