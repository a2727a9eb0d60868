#pragma once
// The compare session on the stock database: counts staged as compare rows
// (Scanner_Data rows of File_Type 2), the session's end, the stock update
// from the counts, and whether a session is under way. Every value is bound;
// item numbers compare without case (the columns' collation).

#include <QString>
#include <cstdint>
#include <optional>

#include "db/Database.h"
#include "db/Value.h"

namespace tb {

// The first Inventory row of a counted item number, as staging a count
// needs it. The values are as stored (prices as Currency, texts or null).
struct Compare_Catalogue_Item {
    std::int64_t Inventory_ID = 0;
    bool Active = false;
    db::Value Vendor_Code, Description, Standard_Price, Current_Cost, Location, List_Price, Notes;
};

// The first Inventory row (by Inventory_ID, active or not) whose item number
// equals `item`; nullopt when there is none. Throws db::Error.
std::optional<Compare_Catalogue_Item> Find_Compare_Item(db::Database& database, const QString& item);

// Stages a count of `quantity` for `item`: the item's first compare row
// grows by it (its Qty taken to four decimals first, an empty one as 0), or,
// when the item has none, a compare row is added with the catalogue fields
// of `found`; for an item that was not found, with the Description, Location
// and Vendor_Code of its catalogue row as it is now (the user may just have
// added it), else without them. Rows of the other kinds are never touched.
// Throws db::Error.
void Stage_Compare_Count(db::Database& database, const QString& item, std::int32_t quantity,
                         const std::optional<Compare_Catalogue_Item>& found);

// Ends the session: deletes every compare row and every row of Compare, in
// one transaction. Throws db::Error (nothing is deleted then).
void Clear_Compare_Session(db::Database& database);

// Sets the stock of every item, active or not, that has compare rows to the
// sum of their counts (empty counts as 0), in one statement inside one
// transaction; items without compare rows keep theirs. No History row is
// written; the counts stay. Returns the number of items changed. Throws
// db::Error (nothing changes then).
std::int64_t Set_Stock_From_Counts(db::Database& database);

// Update_Inventory_Stock_Counts: Set_Stock_From_Counts on Master_DB; a
// failure is logged ("Update_Inventory_Stock_Counts"). True when it ran.
bool Update_Inventory_Stock_Counts();

// True when the stock database file at `path` holds a compare row, asked on
// a connection of its own, opened read-only (so a wrong path never leaves a
// new file behind) and closed before returning. Throws db::Error, also for a
// missing file.
bool Compare_Rows_Exist(const QString& path);

}  // namespace tb
