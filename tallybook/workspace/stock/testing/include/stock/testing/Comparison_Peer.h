// The comparison table as one set-based query, an independent account of
// what the row-by-row build must give, for tests and benchmarks to run in
// the sqlite3 tool: the compare rows with a non-blank item number grouped
// by item number (case ignored), each count to four decimals, the texts of
// the first row of each group, the active catalogue row's values where
// there is one. Columns are named as in Compare, plus First_Row (the
// group's first Scanner_Data_ID, the build's order).
#pragma once

namespace tb::testing {

inline constexpr const char* Comparison_Peer_Select =
    "SELECT g.first AS First_Row, g.q AS Scanner_Qty,"
    " CASE WHEN i.Inventory_ID IS NULL THEN 0 ELSE CAST(round(coalesce(i.Qty, 0) * 10000) AS INTEGER) END AS Norvik_Qty,"
    " f.Item_Number AS Item_Number,"
    " CASE WHEN i.Inventory_ID IS NULL THEN f.Description ELSE i.Description END AS Description,"
    " CASE WHEN i.Inventory_ID IS NULL THEN f.Vendor_Code ELSE i.Vendor_Code END AS Vendor_Code,"
    " CASE WHEN i.Inventory_ID IS NULL THEN f.Location ELSE i.Location END AS Location,"
    " coalesce(CASE WHEN i.Inventory_ID IS NULL THEN f.Standard_Price ELSE i.Standard_Price END, 0) AS Standard_Price,"
    " coalesce(CASE WHEN i.Inventory_ID IS NULL THEN f.Current_Cost ELSE i.Current_Cost END, 0) AS Current_Cost,"
    " coalesce(CASE WHEN i.Inventory_ID IS NULL THEN f.List_Price ELSE i.List_Price END, 0) AS List_Price"
    " FROM (SELECT min(Scanner_Data_ID) AS first, sum(round(coalesce(Qty, 0), 4)) AS q FROM Scanner_Data"
    "       WHERE File_Type = 2 AND trim(Item_Number, ' ') <> '' GROUP BY Item_Number COLLATE NOCASE) g"
    " JOIN Scanner_Data f ON f.Scanner_Data_ID = g.first"
    " LEFT JOIN Inventory i ON i.Item_Number = f.Item_Number AND i.Active = 1";

}  // namespace tb::testing
