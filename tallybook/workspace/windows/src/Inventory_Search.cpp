/*
 * Turns a search text into the query for the inventory list, with an optional record key to jump
 * to, and sums the active stock. With a null database Search_Inventory still returns a list query,
 * using the default plan and no key.
 */
#include "windows/Inventory_Search.h"

#include "db/Statement.h"

namespace tb {

Inventory_Search Search_Inventory(db::Database* database, const Grid_Sort_State& sort, Search_Column column,
                                  bool filter, const std::string& trimmed_text, std::int64_t broad_range) {
    Range_Plan plan = Range_Plan::Column_Index;
    const std::optional<Sql_Query> count = Range_Count_Query(column, filter, trimmed_text, broad_range);
    // Only a Description sort needs the count. At broad_range matches or more the list follows the
    // sort order; below that the column index is kept.
    if (count && database && sort.Sort_Field == "Description") {
        db::Statement matches = Bound_Statement(*database, *count);
        if (matches.step() && matches.int64(0) >= broad_range) plan = Range_Plan::Sort_Order;
    }
    Inventory_Search search{Inventory_List_Query(sort, column, filter, trimmed_text, plan), std::nullopt};
    const std::optional<Sql_Query> jump = Jump_Lookup_Query(sort, column, filter, trimmed_text);
    if (jump && database) {
        db::Statement lookup = Bound_Statement(*database, *jump);
        if (lookup.step()) search.jump_key = lookup.int64(0);
    }
    return search;
}

// SUM over no rows is NULL, which is returned as 0.
double Active_Stock_Quantity(db::Database& database) {
    db::Statement sum = database.cached("SELECT SUM(Qty) AS SumOfQty FROM Inventory WHERE Active = 1");
    return sum.step() && !sum.isNull(0) ? sum.real(0) : 0;
}

}  // namespace tb
