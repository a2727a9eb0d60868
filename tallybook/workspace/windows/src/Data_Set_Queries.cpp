#include "windows/Data_Set_Queries.h"

#include <algorithm>
#include <array>

namespace tb {
namespace {

constexpr std::array<std::string_view, 13> kInventoryColumns = {
    "Inventory_ID", "Item_Number", "Description", "Qty", "Location", "Standard_Price", "Vendor_Code",
    "Current_Cost", "List_Price", "Min", "Max", "Notes", "Active"};
constexpr std::array<std::string_view, 9> kHistoryColumns = {
    "History_ID", "Item_Number", "Description", "Qty", "Standard_Price",
    "Current_Cost", "Method", "Time_Stamp", "Vendor_Code"};
constexpr std::array<std::string_view, 8> kCompareColumns = {
    "Scanner_Data_ID", "Item_Number", "Description", "Qty", "Current_Cost", "Standard_Price", "Location", "File_Type"};

template <size_t N>
bool in(const std::array<std::string_view, N>& list, std::string_view field) {
    return std::find(list.begin(), list.end(), field) != list.end();
}

// " ORDER BY "<s>" <d>, <key> <d>"; an empty sort field orders by the key
// ascending, the table's own order. With sorted_after the field is written
// "+"<s>"" (same order and collation): no index can give that order, so the
// planner reads along the index of the WHERE clause and sorts afterwards.
std::string order_by(Grid_Family family, const Grid_Sort_State& sort, const char* key, bool sorted_after = false) {
    if (sort.Sort_Field.empty()) return std::string(" ORDER BY ") + key + " ASC";
    if (!Is_Sort_Column(family, sort.Sort_Field))
        throw Query_Error("Invalid sort column: " + sort.Sort_Field);
    const char* dir = sort.Descending ? " DESC" : " ASC";
    return std::string(" ORDER BY ") + (sorted_after ? "+" : "") + "\"" + sort.Sort_Field + "\"" + dir + ", " + key + dir;
}

std::string quoted(Search_Column c) { return std::string("\"") + Column_Name(c) + "\""; }

}  // namespace

db::Statement Bound_Statement(db::Database& database, const Sql_Query& query) {
    db::Statement statement = database.cached(query.sql);
    for (size_t i = 0; i < query.values.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        if (const auto* n = std::get_if<int64_t>(&query.values[i])) statement.bind(index, static_cast<long long>(*n));
        else statement.bind(index, std::get<std::string>(query.values[i]));
    }
    return statement;
}

bool Is_Sort_Column(Grid_Family family, std::string_view field) {
    switch (family) {
    case Grid_Family::Inventory: return in(kInventoryColumns, field);
    case Grid_Family::History: return in(kHistoryColumns, field);
    case Grid_Family::Compare: return in(kCompareColumns, field);
    }
    return false;
}

bool Sort_By_Header(Grid_Family family, const Data_Set_Layout& layout, int column, Grid_Sort_State& state) {
    if (family == Grid_Family::Inventory && column == 0) return false;
    const bool bound = column >= 0 && column < static_cast<int>(layout.columns.size());
    state.Sort_Field = bound ? layout.columns[static_cast<size_t>(column)].column : std::string();
    if (state.Sort_Field != state.Last_Sort_Field) {
        state.Last_Sort_Field = state.Sort_Field;
        state.Descending = true;
    } else {
        state.Descending = !state.Descending;
    }
    return true;
}

const char* Column_Name(Search_Column column) {
    switch (column) {
    case Search_Column::Item_Number: return "Item_Number";
    case Search_Column::Vendor_Code: return "Vendor_Code";
    case Search_Column::Description: return "Description";
    }
    throw Query_Error("Invalid search column");
}

namespace {

// A plain prefix (no wildcard) is also a range: with ASCII case folding on
// both sides, "begins with p" is exactly p <= value < p + 0xFF (no UTF-8 byte
// is 0xFF), and comparisons cost far less than like() on every active row.
bool Is_Range(bool filter, const std::string& trimmed_text) {
    return filter && !trimmed_text.empty() && trimmed_text.find_first_of("*?#[") == std::string::npos;
}

}  // namespace

Sql_Query Inventory_List_Query(const Grid_Sort_State& sort, Search_Column column, bool filter,
                               const std::string& trimmed_text, Range_Plan plan) {
    Sql_Query q;
    const bool range = Is_Range(filter, trimmed_text);
    const bool indexed = range && column != Search_Column::Description && plan == Range_Plan::Column_Index;
    // Along the column's index: on item numbers the unique index, "+Active"
    // keeping the planner off (Active, Description); on vendors (Active,
    // Vendor_Code); then sorted, whatever the planner would guess without
    // statistics. In sort order, "+" keeps the planner off the column's
    // index, so it walks (Active, Description). Description prefixes walk
    // (Active, Description) either way.
    q.sql = indexed && column == Search_Column::Item_Number ? "SELECT Inventory_ID FROM Inventory WHERE +Active = 1"
                                                            : "SELECT Inventory_ID FROM Inventory WHERE Active = 1";
    if (range) {
        const std::string c = (indexed || column == Search_Column::Description ? "" : "+") + quoted(column);
        q.sql += " AND " + c + " >= ?1 AND " + c + " < ?2";
        q.values.emplace_back(trimmed_text);
        q.values.emplace_back(trimmed_text + "\xFF");
    } else if (filter) {
        q.sql += " AND " + quoted(column) + " LIKE ?1";
        q.values.emplace_back(trimmed_text + "*");
    }
    q.sql += order_by(Grid_Family::Inventory, sort, "Inventory_ID", indexed);
    return q;
}

std::optional<Sql_Query> Range_Count_Query(Search_Column column, bool filter, const std::string& trimmed_text,
                                           int64_t cap) {
    if (!Is_Range(filter, trimmed_text) || column == Search_Column::Description) return std::nullopt;
    Sql_Query q;
    const std::string c = quoted(column);
    q.sql = std::string("SELECT count(*) FROM (SELECT 1 FROM Inventory WHERE ") +
            (column == Search_Column::Vendor_Code ? "Active = 1 AND " : "") + c + " >= ?1 AND " + c +
            " < ?2 LIMIT ?3)";
    q.values.emplace_back(trimmed_text);
    q.values.emplace_back(trimmed_text + "\xFF");
    q.values.emplace_back(cap);
    return q;
}

std::optional<Sql_Query> Jump_Lookup_Query(const Grid_Sort_State& sort, Search_Column column, bool filter,
                                           const std::string& trimmed_text) {
    if (filter || trimmed_text.empty()) return std::nullopt;
    Sql_Query q;
    q.sql = "SELECT Inventory_ID FROM Inventory WHERE Active = 1 AND " + quoted(column);
    if (column == Search_Column::Item_Number) {
        q.sql += " = ?1";
        q.values.emplace_back(trimmed_text);
    } else {
        q.sql += " LIKE ?1";
        q.values.emplace_back(trimmed_text + "*");
    }
    q.sql += order_by(Grid_Family::Inventory, sort, "Inventory_ID") + " LIMIT 1";
    return q;
}

namespace {

// "SELECT <columns> FROM History [WHERE Method = ?1] ORDER BY ... LIMIT ?n":
// the rows of a history page's grid.
Sql_Query history_rows(const char* columns, Page page, const Grid_Sort_State& sort, int64_t limit) {
    const Page_Info& info = Info_Of(page);
    if (info.family_is_history == false) throw Query_Error("Not a history page");
    Sql_Query q;
    q.sql = std::string("SELECT ") + columns + " FROM History";
    int next = 1;
    if (info.history_method >= 0) {
        q.sql += " WHERE Method = ?1";
        q.values.emplace_back(int64_t{info.history_method});
        next = 2;
    }
    q.sql += order_by(Grid_Family::History, sort, "History_ID");
    q.sql += " LIMIT ?" + std::to_string(next);
    // A negative LIMIT means "no limit" to SQLite: never let one through.
    q.values.emplace_back(std::max<int64_t>(limit, 0));
    return q;
}

}  // namespace

Sql_Query History_List_Query(Page page, const Grid_Sort_State& sort, int64_t limit) {
    return history_rows("History_ID", page, sort, limit);
}

Sql_Query History_Find_Query(Page page, const Grid_Sort_State& sort, int64_t limit, Search_Column column,
                             const std::string& text) {
    // The grid's rows with all their columns (each keeps its collation),
    // then the first match in the same order.
    Sql_Query rows = history_rows("*", page, sort, limit);
    Sql_Query q;
    q.sql = "WITH v AS (" + rows.sql + ") SELECT History_ID FROM v WHERE " +
            quoted(column) + " = ?" + std::to_string(rows.values.size() + 1) +
            order_by(Grid_Family::History, sort, "History_ID") + " LIMIT 1";
    q.values = std::move(rows.values);
    q.values.emplace_back(text);
    return q;
}

Sql_Query Compare_List_Query(const Grid_Sort_State& sort) {
    Sql_Query q;
    q.sql = "SELECT Scanner_Data_ID FROM Scanner_Data WHERE File_Type = 2";
    q.sql += order_by(Grid_Family::Compare, sort, "Scanner_Data_ID");
    return q;
}

}  // namespace tb
