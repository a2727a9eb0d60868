/*
 * Posts the staged scanner rows to Inventory in one transaction: type 0 quantities are added, type
 * 1 subtracted, and type 4 rows become new active items. The delete comes last because the other
 * statements read the rows it removes.
 */
#include "collection/testing/Stand_In_Posting.h"

#include "db/Transaction.h"

namespace tb::testing {

void Stand_In_Posting(db::Database& stock) {
    db::Transaction transaction(stock);
    stock.exec(
        "UPDATE Inventory SET Qty = Qty + coalesce((SELECT sum(CASE s.File_Type WHEN 0 THEN s.Qty ELSE -s.Qty END) "
        "FROM Scanner_Data s WHERE s.File_Type IN (0, 1) AND s.Item_Number = Inventory.Item_Number), 0);"
        "INSERT INTO Inventory(Item_Number, Description, Qty, Current_Cost, List_Price, Standard_Price, Location, "
        "Vendor_Code, Active) SELECT Item_Number, Description, Qty, Current_Cost, List_Price, Standard_Price, "
        "Location, Vendor_Code, 1 FROM Scanner_Data WHERE File_Type = 4;"
        "DELETE FROM Scanner_Data WHERE File_Type <> 2");
    transaction.commit();
}

}  // namespace tb::testing
