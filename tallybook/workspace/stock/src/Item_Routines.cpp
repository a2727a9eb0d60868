/*
 * Finds, adds and reactivates Inventory items and deletes History and Scanner_Data rows. The
 * functions that take a database let exceptions out, so they can serve inside a caller's
 * transaction, as Undo_Journal_Row uses them. The others work on Master_DB, log any exception and
 * answer with 0 or false where they return a value. Lookups include inactive items, and callers
 * decide what that state means.
 */
#include "stock/Item_Routines.h"

#include <string>

#include "db/Error.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "forms/Convert.h"
#include "stock/Common.h"
#include "stock/Library.h"
#include "stock/Log_Error.h"

namespace tb {

// A column name cannot be a bound parameter, so it is joined into the SQL text; only these three
// literals can get there.
const char* Column_Of(Item_Field field) {
    switch (field) {
    case Item_Field::Item_Number: return "Item_Number";
    case Item_Field::Vendor: return "Vendor_Code";
    case Item_Field::Description: return "Description";
    }
    throw db::Error("Invalid search field");
}

// With several matches the lowest Inventory_ID wins, active or not, so callers must look at the
// active flag themselves.
std::optional<Item_Match> Find_First_Item(db::Database& database, const QString& value, Item_Field field) {
    // The column stays bare so that its NOCASE collation applies.
    db::Statement query = database.cached(std::string("SELECT Inventory_ID, Active, Item_Number FROM Inventory WHERE ") +
                                          Column_Of(field) + " = ?1 ORDER BY Inventory_ID LIMIT 1");
    query.bind(1, forms::toStd(value));
    if (!query.step()) return std::nullopt;
    Item_Match match;
    match.id = query.int64(0);
    match.active = query.boolean(1);
    // The number as stored, which may differ in case from the search text: looking for ab1 can
    // return AB1.
    if (!query.isNull(2)) match.item_number = forms::toQString(query.text(2));
    return match;
}

std::optional<std::int64_t> Find_Item_ID(db::Database& database, const QString& item_number) {
    if (std::optional<Item_Match> m = Find_First_Item(database, item_number, Item_Field::Item_Number)) return m->id;
    return std::nullopt;
}

// Returns the new key, or 0 when the trimmed number is blank or already present, even on an
// inactive item; such an item needs Reactivate_Item instead.
std::int64_t Add_Item(db::Database& database, const QString& item_number, db::Currency qty) {
    const std::string item = forms::toStd(trimBlanks(item_number));
    if (item.empty()) return 0;
    db::Transaction transaction(database);
    std::int64_t id = 0;
    {
        // Asked inside the transaction that inserts, so check and insert belong together.
        // Returning here skips the commit, with nothing written yet.
        db::Statement exists = database.cached("SELECT EXISTS(SELECT 1 FROM Inventory WHERE Item_Number = ?1)");
        exists.bind(1, item);
        if (exists.step() && exists.boolean(0)) return 0;
    }
    {
        db::Statement insert = database.cached(
            "INSERT INTO Inventory (Item_Number, Qty, Active) VALUES (?1, ?2, 1) RETURNING Inventory_ID");
        insert.bind(1, item);
        // This one amount is stored as NULL, not as a number; the posting statements count NULL
        // stock as 0.
        if (qty == Empty_Stock) insert.bind(2, db::Null{});
        else insert.bind(2, qty.toDouble());
        // RETURNING hands the new key back as a result row, so the insert is stepped and read like
        // a query.
        if (!insert.step()) throw db::Error("No current record.");
        id = insert.int64(0);
    }
    transaction.commit();
    return id;
}

// False means that no such item exists. An item that is already active is simply set active again
// and gives true.
bool Reactivate_Item(db::Database& database, const QString& item_number) {
    const std::optional<std::int64_t> id = Find_Item_ID(database, trimBlanks(item_number));
    if (!id) return false;
    db::Statement update = database.cached("UPDATE Inventory SET Active = 1 WHERE Inventory_ID = ?1");
    update.bind(1, static_cast<long long>(*id));
    update.runOne();
    return true;
}

// Returns the number of rows deleted. A missing key gives 0 and no exception, which
// Undo_Journal_Row relies on to notice a row that has gone.
std::int64_t Delete_History_Row(db::Database& database, std::int64_t history_id) {
    db::Statement del = database.cached("DELETE FROM History WHERE History_ID = ?1");
    del.bind(1, static_cast<long long>(history_id));
    return del.run();
}

std::int64_t Delete_Scanner_Row(db::Database& database, std::int64_t scanner_data_id) {
    db::Statement del = database.cached("DELETE FROM Scanner_Data WHERE Scanner_Data_ID = ?1");
    del.bind(1, static_cast<long long>(scanner_data_id));
    return del.run();
}

std::int64_t Add_This_Item(const QString& item_number, db::Currency qty, std::int64_t* last_added_id) {
    try {
        const std::int64_t id = Add_Item(*Master_DB(), item_number, qty);
        // The caller's last key is left alone when nothing was added.
        if (id > 0 && last_added_id) *last_added_id = id;
        return id;
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Add_This_Item"));
        return 0;
    }
}

void Re_Activates_This_Item_Number(const QString& item_number) {
    try {
        Reactivate_Item(*Master_DB(), item_number);
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Re_Activates_This_Item_Number"));
    }
}

bool Is_This_Item_Number_In_the_System(const QString& value, Item_Field field) {
    try {
        const std::shared_ptr<db::Database> database = Master_DB();
        db::Statement query = database->cached(std::string("SELECT EXISTS(SELECT 1 FROM Inventory WHERE ") +
                                               Column_Of(field) + " = ?1)");
        query.bind(1, forms::toStd(value));
        return query.step() && query.boolean(0);
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Is_This_Item_Number_In_the_System"));
        return false;
    }
}

// Writes item_number only when it returns true. The first match decides: if a vendor has item 4
// active and item 9 inactive, the answer is false.
bool Is_This_Item_Number_In_the_System_As_Inactive(const QString& value, Item_Field field, QString& item_number) {
    try {
        const std::optional<Item_Match> match = Find_First_Item(*Master_DB(), value, field);
        if (!match || match->active) return false;
        item_number = match->item_number;
        return true;
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Is_This_Item_Number_In_the_System_As_Inactive"));
        return false;
    }
}

// True means that the statement ran without an exception, even if no row had this key.
bool Delete_History_Data(std::int64_t history_id) {
    try {
        Delete_History_Row(*Master_DB(), history_id);
        return true;
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Delete_History_Data"));
        return false;
    }
}

bool Delete_Scanner_Data(std::int64_t scanner_data_id) {
    try {
        Delete_Scanner_Row(*Master_DB(), scanner_data_id);
        return true;
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Delete_Scanner_Data"));
        return false;
    }
}

}  // namespace tb
