#pragma once
// Posting of staged rows: a row of Scanner_Data holds one collected count of
// one item and kind (File_Type), and posting it applies its kind's rule to
// the catalogue. Here is the rule for one row, as a core that throws
// db::Error and composes inside the caller's transaction; the loop over a
// kind's rows, with its status texts and Abort, belongs to the
// synchronisation window (collection/Process_Post.h).
//
// Quantities and prices of the staged and the catalogue rows are taken
// through Nz_Currency (an empty stock counts as 0) and computed exactly;
// the catalogue's Qty is stored as the double it is. Item numbers are
// looked up as the column compares them (case ignored), every value bound.

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "db/Database.h"
#include "db/Value.h"

namespace tb {

// A staged row as the posting reads it, values as stored.
struct Staged_Row {
    std::int64_t id = 0;  // Scanner_Data_ID
    db::Value Item_Number, Qty, Description, Vendor_Code, Standard_Price, Current_Cost, Location, List_Price;
};

// The notes of rows that were not posted.
inline const QString Not_Located_Note = QStringLiteral("Unable to locate Record");
inline const QString Not_Unique_Note = QStringLiteral("Product Code is not unique");

// The Scanner_Data_IDs of the staged rows of `kind`, in table order.
std::vector<std::int64_t> Staged_Row_IDs(db::Database& database, std::int32_t kind);

// The staged row `id`; nullopt when there is none.
std::optional<Staged_Row> Read_Staged_Row(db::Database& database, std::int64_t id);

// What became of one staged row.
enum class Staged_Outcome {
    Posted,      // the catalogue changed; the row is deleted
    Not_Found,   // no such item: the row's Notes := Not_Located_Note
    Not_Unique,  // a new item whose number is taken: Notes := Not_Unique_Note
    No_Item,     // no item number (Nz_String empty): the row is untouched
    Not_Posted,  // the compare kind, or no kind at all: the row is untouched
};

// Posts the staged row by the rule of `kind`, in one transaction (a
// savepoint inside the caller's). q is the row's Qty through Nz_Currency; the
// item is the first one (active or not) whose Item_Number equals the row's
// through Nz_String:
// - 0 addition, 1 subtraction, 3 replacement: a journal row (History, Method
//   0, 1 or 3, Time_Stamp now) from the item as stored, texts through
//   Nz_String, prices through Nz_Currency, Qty q (3: the stock before the
//   change); then Qty := stock + q, stock - q (no lower bound) or q, and on
//   an addition BarcodeQty := q. Inactive items stay inactive.
// - 4 new item: a new active item from the row (Qty q; texts through
//   Nz_String; prices through Nz_Currency), else Not_Unique.
// - 5 item update: Description, Vendor_Code, Location as staged, the prices
//   through Nz_Currency, Qty as staged when the row has one; no journal. A
//   missing item is created as for kind 4 with Qty 0.
// A posted row is deleted, a missing item notes the row. A value of a new
// item that cannot be converted (a quantity beyond the currency range) stays
// empty. The journal row has a savepoint of its own: when it fails alone, its
// error text goes to `journal_error` and the stock change is still made.
// Throws db::Error (e.g. a failing insert of a new item, a stock change out
// of the currency range): nothing of the row is written then.
Staged_Outcome Post_Staged_Row(db::Database& database, std::int32_t kind, const Staged_Row& row,
                               std::optional<QString>& journal_error);

// True when some item has a BarcodeQty above 0: labels for items added by a
// synchronisation are waiting. Throws db::Error.
bool Labels_Waiting(db::Database& database);

}  // namespace tb
