#pragma once
// The Inventory grid's search and the stock total, run on the stock
// database without any window.

#include <cstdint>
#include <optional>
#include <string>

#include "db/Database.h"
#include "windows/Data_Set_Queries.h"

namespace tb {

// What a search of the Inventory page finds.
struct Inventory_Search {
    Sql_Query list;                      // the grid's key list (Inventory_List_Query)
    std::optional<std::int64_t> jump_key;  // the item the grid moves to, when the jump lookup found one
};

// From this many matches on, a prefix filter on item numbers or vendors
// reads in the grid's Description order rather than along the column's index
// (see Range_Plan): sorting that many rows costs more than testing every one.
inline constexpr std::int64_t Broad_Range_Rows = 20000;

// Builds the key list for the text and, when filtering is off and the text
// is not empty, runs the jump lookup (Jump_Lookup_Query) on `database`;
// nullptr (no database open) runs none. A prefix filter on item numbers or
// vendors under the default Description order first counts its matches (up
// to broad_range, Range_Count_Query) to choose its Range_Plan. Throws
// Query_Error for a sort field outside the whitelist, db::Error when a query
// fails.
Inventory_Search Search_Inventory(db::Database* database, const Grid_Sort_State& sort, Search_Column column,
                                  bool filter, const std::string& trimmed_text,
                                  std::int64_t broad_range = Broad_Range_Rows);

// The sum of Qty over the active items; 0 when none has a quantity. Throws
// db::Error.
double Active_Stock_Quantity(db::Database& database);

}  // namespace tb
