// Key-list queries of the main window's data sets: SQL text made of fixed
// pieces and the values bound to it. Column names come only from the
// whitelists below; every typed text is a bound value.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "db/Database.h"
#include "db/Statement.h"
#include "windows/Grid_Columns.h"
#include "windows/Main_Pages.h"

namespace tb {

using Bound_Value = std::variant<int64_t, std::string>;

struct Sql_Query {
    std::string sql;
    std::vector<Bound_Value> values;   // bound to ?1, ?2, ... in order
    bool operator==(const Sql_Query&) const = default;
};

// The query from database's statement cache with its values bound, ready to
// step. Throws db::Error.
db::Statement Bound_Statement(db::Database& database, const Sql_Query& query);

// A sort or search column outside the family's whitelist.
struct Query_Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The three families of grids that sort alike.
enum class Grid_Family { Inventory, Compare, History };

struct Grid_Sort_State {
    bool Descending = false;
    std::string Sort_Field;
    std::string Last_Sort_Field;
};

// True when field names a sortable column of the family (exact spelling).
bool Is_Sort_Column(Grid_Family family, std::string_view field);

// A click on the header of `column` of a grid of the family, showing
// `layout`: Sort_Field becomes the column's bound name ("" for an unbound
// column or one outside the layout). A field other than Last_Sort_Field
// (exact comparison, case counts) becomes Last_Sort_Field and sorts
// descending first; the same field again toggles the direction. Column 0
// of the Inventory grid changes nothing: false then, else true.
bool Sort_By_Header(Grid_Family family, const Data_Set_Layout& layout, int column, Grid_Sort_State& state);

// The Inventory page's "Search By" choice, option 0, 1 or 2.
enum class Search_Column { Item_Number = 0, Vendor_Code = 1, Description = 2 };
// "Item_Number", "Vendor_Code" or "Description".
const char* Column_Name(Search_Column column);

// How a begins-with filter on item numbers or vendors reads its rows: along
// the column's index, then sorted (right for few matches), or along the
// (Active, Description) index in the grid's default order, testing each row
// (right for a prefix that matches most items). The engine's planner cannot
// tell the two apart from bound values, so Search_Inventory counts first.
enum class Range_Plan { Column_Index, Sort_Order };

// Inventory key list: active items in the sort's order, filtered by a
// begins-with pattern on the searched column when filter is set (also for an
// empty text). A plain prefix is read by `plan` (Description prefixes always
// along their index). Throws Query_Error for a sort field outside the
// whitelist.
Sql_Query Inventory_List_Query(const Grid_Sort_State& sort, Search_Column column, bool filter,
                               const std::string& trimmed_text, Range_Plan plan = Range_Plan::Column_Index);

// Counts, up to `cap`, the items whose item number or vendor begins with the
// text, along the column's index alone (an estimate: for item numbers,
// inactive items count too). nullopt when the filter reads no such range
// (filter off, an empty text, wildcards, the Description column).
std::optional<Sql_Query> Range_Count_Query(Search_Column column, bool filter, const std::string& trimmed_text,
                                           int64_t cap);

// The jump lookup run when filtering is off and the text is not empty: the
// first active item in grid order whose item number equals the text, or whose
// vendor or description begins with it. nullopt when no lookup runs.
// Throws Query_Error like Inventory_List_Query.
std::optional<Sql_Query> Jump_Lookup_Query(const Grid_Sort_State& sort, Search_Column column, bool filter,
                                           const std::string& trimmed_text);

// History key list of one history page (Method filter by page, none on
// "History"), newest first under the default sort, at most max(limit, 0)
// rows. Throws Query_Error for a page without a history grid or a sort field
// outside the whitelist.
Sql_Query History_List_Query(Page page, const Grid_Sort_State& sort, int64_t limit);

// The History page's find: the key of the first row, in the grid's order
// and among the rows the grid holds (History_List_Query with the same page,
// sort and limit), whose column equals `text` as given (case ignored as the
// column does, NULL never equal). One row at most. Throws Query_Error like
// History_List_Query.
Sql_Query History_Find_Query(Page page, const Grid_Sort_State& sort, int64_t limit, Search_Column column,
                             const std::string& text);

// Compare key list: the staged compare rows (File_Type 2) in the sort's order.
Sql_Query Compare_List_Query(const Grid_Sort_State& sort);

}  // namespace tb
