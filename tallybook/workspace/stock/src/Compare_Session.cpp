/*
 * Collects counted quantities per item as Scanner_Data rows of File_Type 2 and can write their
 * totals into the catalogue's stock. A lookup in Inventory supplies the fields that a first count
 * copies into its row; later counts of that item only raise the row's Qty. The rows stay after the
 * stock is set, until the session is cleared. Functions given a database throw to their caller,
 * while the one working on Master_DB logs the error and returns false.
 */
#include "stock/Compare_Session.h"

#include "db/Statement.h"
#include "db/Transaction.h"
#include "forms/Convert.h"
#include "stock/Common.h"
#include "stock/Log_Error.h"
#include "stock/Readers.h"
#include "stock/Stock_Codes.h"

namespace tb {

// Where several items share the number, the lowest Inventory_ID wins. Inactive items are found
// too, so the caller has to look at Active.
std::optional<Compare_Catalogue_Item> Find_Compare_Item(db::Database& database, const QString& item) {
    db::Statement find = database.cached(
        "SELECT Inventory_ID, Active, Vendor_Code, Description, Standard_Price, Current_Cost, Location, List_Price, Notes"
        " FROM Inventory WHERE Item_Number = ?1 ORDER BY Inventory_ID LIMIT 1");
    find.bind(1, forms::toStd(item));
    if (!find.step()) return std::nullopt;
    Compare_Catalogue_Item found;
    found.Inventory_ID = find.int64(0);
    found.Active = find.boolean(1);
    found.Vendor_Code = find.value(2);
    found.Description = find.value(3);
    found.Standard_Price = find.value(4);
    found.Current_Cost = find.value(5);
    found.Location = find.value(6);
    found.List_Price = find.value(7);
    found.Notes = find.value(8);
    return found;
}

void Stage_Compare_Count(db::Database& database, const QString& item, std::int32_t quantity,
                         const std::optional<Compare_Catalogue_Item>& found) {
    const std::string number = forms::toStd(item);
    std::optional<std::int64_t> row;
    db::Value counted;
    {
        // The block ends this lookup statement before the same table is written.
        db::Statement find = database.cached(
            "SELECT Scanner_Data_ID, Qty FROM Scanner_Data WHERE Item_Number = ?1 AND File_Type = 2"
            " ORDER BY Scanner_Data_ID LIMIT 1");
        find.bind(1, number);
        if (find.step()) {
            row = find.int64(0);
            counted = find.value(1);
        }
    }
    if (row) {
        // An empty stored count is taken as 0, and the sum is exact to four decimals: 2.5 stored
        // and 3 counted give 5.5.
        const db::Currency sum = Nz_Currency(counted) + db::Currency::fromInt(quantity);
        db::Statement grow = database.cached("UPDATE Scanner_Data SET Qty = ?1 WHERE Scanner_Data_ID = ?2");
        grow.bind(1, sum.toDouble()).bind(2, static_cast<long long>(*row));
        grow.runOne();
        return;
    }
    Compare_Catalogue_Item fields;
    if (found) {
        fields = *found;
    } else {
        // Without an item from the caller, only these three fields are looked up; prices and notes
        // keep their defaults. An unknown number is staged all the same.
        db::Statement again =
            database.cached("SELECT Description, Location, Vendor_Code FROM Inventory WHERE Item_Number = ?1 LIMIT 1");
        again.bind(1, number);
        if (again.step()) {
            fields.Description = again.value(0);
            fields.Location = again.value(1);
            fields.Vendor_Code = again.value(2);
        }
    }
    db::Statement add = database.cached(
        "INSERT INTO Scanner_Data (Item_Number, Qty, File_Type, Vendor_Code, Description, Standard_Price, Current_Cost,"
        " Location, List_Price, Notes) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
    add.bind(1, number).bind(2, static_cast<double>(quantity)).bind(3, File_Type_Compare);
    add.bind(4, fields.Vendor_Code).bind(5, fields.Description).bind(6, fields.Standard_Price);
    add.bind(7, fields.Current_Cost).bind(8, fields.Location).bind(9, fields.List_Price).bind(10, fields.Notes);
    add.run();
}

// Both tables are emptied together or not at all; staged rows of other kinds stay.
void Clear_Compare_Session(db::Database& database) {
    db::Transaction transaction(database);
    database.cached("DELETE FROM Scanner_Data WHERE File_Type = 2").run();
    database.cached("DELETE FROM Compare").run();
    transaction.commit();
}

std::int64_t Set_Stock_From_Counts(db::Database& database) {
    db::Transaction transaction(database);
    // total() is 0.0 where every count is empty; sum() would be NULL and
    // empty the stock.
    const std::int64_t changed =
        database
            .cached("UPDATE Inventory SET Qty = (SELECT total(s.Qty) FROM Scanner_Data s"
                    " WHERE s.File_Type = 2 AND s.Item_Number = Inventory.Item_Number)"
                    " WHERE EXISTS (SELECT 1 FROM Scanner_Data s WHERE s.File_Type = 2"
                    " AND s.Item_Number = Inventory.Item_Number)")
            .run();
    transaction.commit();
    return changed;
}

bool Update_Inventory_Stock_Counts() {
    try {
        // Master_DB() is called inside the try, so an exception from it is logged as well.
        Set_Stock_From_Counts(*Master_DB());
        return true;
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Update_Inventory_Stock_Counts"));
        return false;
    }
}

bool Compare_Rows_Exist(const QString& path) {
    // The file at the path gets its own read-only connection, independent of Master_DB; errors
    // reach the caller.
    db::Database own = db::Database::openReadOnly(forms::toStd(path));
    db::Statement any = own.prepare("SELECT EXISTS(SELECT 1 FROM Scanner_Data WHERE File_Type = 2)");
    // EXISTS yields one row even for an empty table, so the step's result needs no check.
    any.step();
    return any.boolean(0);
}

}  // namespace tb
