/*
 * Posts staged rows from Scanner_Data to Inventory, with one transaction for each row.
 * Staged_Row_IDs lists the rows of one kind, Read_Staged_Row loads one of them, and
 * Post_Staged_Row finds its item, makes the change that the kind calls for and then deletes the
 * staged row or leaves it with a note. Adding, subtracting or replacing a quantity also writes a
 * History row before the item is changed. A failure there is handed back as text in journal_error
 * and does not stop the posting.
 */
#include "stock/Staged_Posting.h"

#include "db/Currency.h"
#include "db/Error.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "forms/Clock.h"
#include "forms/Convert.h"
#include "stock/Item_Routines.h"
#include "stock/Readers.h"
#include "stock/Stock_Codes.h"

namespace tb {

namespace {

long long Key(std::int64_t id) { return static_cast<long long>(id); }

// A null becomes empty text here, not a null.
db::Value Text(const db::Value& v) { return db::Value(forms::toStd(Nz_String(v))); }

// The value through Nz_Currency; empty when it is beyond the currency range.
db::Value Currency_Or_Empty(const db::Value& v) {
    try {
        // A null reads as zero, so the empty value does not stand for a missing amount.
        return db::Value(Nz_Currency(v));
    } catch (const db::Error&) {
        return db::Value();
    }
}

// The journal row of a quantity posting: the item as stored before the
// change, texts through Nz_String and prices through Nz_Currency. In a
// savepoint of its own, so that its failure drops only the journal row.
void Record_History_Transaction(db::Database& database, std::int64_t inventory_id, std::int32_t method,
                                db::Currency quantity, std::optional<QString>& journal_error) {
    try {
        // Nested in the transaction of Post_Staged_Row: leaving before savepoint.commit undoes the
        // insert alone, and the quantity is still posted.
        db::Transaction savepoint(database);
        db::Statement item = database.cached(
            "SELECT Vendor_Code, Item_Number, Description, Standard_Price, Current_Cost, Location, List_Price "
            "FROM Inventory WHERE Inventory_ID = ?1");
        item.bind(1, Key(inventory_id));
        if (!item.step()) throw db::Error("No current record.");
        db::Statement journal = database.cached(
            "INSERT INTO History (Vendor_Code, Item_Number, Description, Qty, Standard_Price, Current_Cost, "
            "Location, List_Price, Time_Stamp, Method) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)");
        journal.bind(1, Text(item.value(0))).bind(2, Text(item.value(1))).bind(3, Text(item.value(2)));
        journal.bind(4, quantity.toDouble());
        journal.bind(5, Nz_Currency(item.value(3))).bind(6, Nz_Currency(item.value(4)));
        journal.bind(7, Text(item.value(5))).bind(8, Nz_Currency(item.value(6)));
        journal.bind(9, forms::toDb(forms::now())).bind(10, method);
        // The columns must all be read before this reset, which gives up the current row.
        item.reset();
        journal.runOne();
        savepoint.commit();
    } catch (const std::exception& e) {
        // Set on failure and not cleared on success, so a caller that reuses the variable must
        // clear it between rows.
        journal_error = forms::toQString(e.what());
    }
}

// Additions, subtractions and replacements of an item found.
void Post_Quantity(db::Database& database, std::int32_t kind, std::int64_t inventory_id, db::Currency q,
                   std::optional<QString>& journal_error) {
    db::Currency stock;
    {
        db::Statement item = database.cached("SELECT Qty FROM Inventory WHERE Inventory_ID = ?1");
        item.bind(1, Key(inventory_id));
        if (!item.step()) throw db::Error("No current record.");
        // The sum is done in ten-thousandths, not doubles, so 0.1 + 0.2 is exactly 0.3; a null
        // stock counts as 0.
        stock = Nz_Currency(item.value(0));
    }
    db::Currency now;
    std::int32_t method = Method_Added;
    switch (kind) {
    case File_Type_Add: now = stock + q; break;
    case File_Type_Subtract: now = stock - q; method = Method_Subtracted; break;
    // Post_Staged_Row lets only three kinds through to here, so the default means
    // File_Type_Replace.
    default: now = q; method = Method_Replaced; break;
    }
    // Must run before the update, as it reads the item as stored. With 10 in stock, adding 4
    // journals 4, while replacing by 4 journals the 10 that the update overwrites.
    Record_History_Transaction(database, inventory_id, method, kind == File_Type_Replace ? stock : q, journal_error);
    // BarcodeQty is overwritten, not summed: adding 5 and then 3 leaves 3. Subtracting and
    // replacing leave it alone.
    if (kind == File_Type_Add) {
        db::Statement update =
            database.cached("UPDATE Inventory SET Qty = ?1, BarcodeQty = ?2 WHERE Inventory_ID = ?3");
        update.bind(1, now.toDouble()).bind(2, q.toDouble()).bind(3, Key(inventory_id));
        update.runOne();
    } else {
        db::Statement update = database.cached("UPDATE Inventory SET Qty = ?1 WHERE Inventory_ID = ?2");
        update.bind(1, now.toDouble()).bind(2, Key(inventory_id));
        update.runOne();
    }
}

// A new active item from the staged row; 0 when its number is taken.
std::int64_t Add_New_Inventory_Item(db::Database& database, const QString& item_number, const Staged_Row& row,
                                    bool zero_qty) {
    db::Currency qty;
    if (!zero_qty) {
        const db::Value staged = Currency_Or_Empty(row.Qty);
        // A staged null gives 0, but an amount beyond the currency range gives Empty_Stock.
        qty = staged.isNull() ? Empty_Stock : staged.get<db::Currency>();
    }
    const std::int64_t id = Add_Item(database, item_number, qty);
    if (id == 0) return 0;
    db::Statement fill = database.cached(
        "UPDATE Inventory SET Description = ?1, Standard_Price = ?2, Vendor_Code = ?3, Current_Cost = ?4, "
        "Location = ?5, List_Price = ?6 WHERE Inventory_ID = ?7");
    fill.bind(1, Text(row.Description)).bind(2, Currency_Or_Empty(row.Standard_Price));
    fill.bind(3, Text(row.Vendor_Code)).bind(4, Currency_Or_Empty(row.Current_Cost));
    fill.bind(5, Text(row.Location)).bind(6, Currency_Or_Empty(row.List_Price)).bind(7, Key(id));
    fill.runOne();
    return id;
}

// Overwrites the texts just as staged, nulls included, and lets Nz_Currency throw on a price out
// of range, where Add_New_Inventory_Item would store an empty one. A null Qty spares the stored
// quantity.
void Update_Item(db::Database& database, std::int64_t inventory_id, const Staged_Row& row) {
    db::Statement update = database.cached(
        row.Qty.isNull()
            ? "UPDATE Inventory SET Description = ?1, Vendor_Code = ?2, Location = ?3, Standard_Price = ?4, "
              "Current_Cost = ?5, List_Price = ?6 WHERE Inventory_ID = ?8"
            : "UPDATE Inventory SET Description = ?1, Vendor_Code = ?2, Location = ?3, Standard_Price = ?4, "
              "Current_Cost = ?5, List_Price = ?6, Qty = ?7 WHERE Inventory_ID = ?8");
    update.bind(1, row.Description).bind(2, row.Vendor_Code).bind(3, row.Location);
    update.bind(4, Nz_Currency(row.Standard_Price)).bind(5, Nz_Currency(row.Current_Cost));
    update.bind(6, Nz_Currency(row.List_Price));
    if (!row.Qty.isNull()) update.bind(7, row.Qty);
    // The key is ?8 in both SQL texts, so this bind fits with or without ?7.
    update.bind(8, Key(inventory_id));
    update.runOne();
}

void Note(db::Database& database, std::int64_t id, const QString& note) {
    db::Statement update = database.cached("UPDATE Scanner_Data SET Notes = ?1 WHERE Scanner_Data_ID = ?2");
    update.bind(1, forms::toStd(note)).bind(2, Key(id));
    update.run();
}

}  // namespace

std::vector<std::int64_t> Staged_Row_IDs(db::Database& database, std::int32_t kind) {
    // The ids are gathered in full first, so deleting posted rows cannot disturb a running query.
    // AUTOINCREMENT keys make this the order of insertion.
    db::Statement query =
        database.cached("SELECT Scanner_Data_ID FROM Scanner_Data WHERE File_Type = ?1 ORDER BY Scanner_Data_ID");
    query.bind(1, kind);
    std::vector<std::int64_t> ids;
    while (query.step()) ids.push_back(query.int64(0));
    return ids;
}

std::optional<Staged_Row> Read_Staged_Row(db::Database& database, std::int64_t id) {
    db::Statement query = database.cached(
        "SELECT Item_Number, Qty, Description, Vendor_Code, Standard_Price, Current_Cost, Location, List_Price "
        "FROM Scanner_Data WHERE Scanner_Data_ID = ?1");
    query.bind(1, Key(id));
    if (!query.step()) return std::nullopt;
    Staged_Row row;
    row.id = id;
    row.Item_Number = query.value(0);
    row.Qty = query.value(1);
    row.Description = query.value(2);
    row.Vendor_Code = query.value(3);
    row.Standard_Price = query.value(4);
    row.Current_Cost = query.value(5);
    row.Location = query.value(6);
    row.List_Price = query.value(7);
    query.reset();
    return row;
}

Staged_Outcome Post_Staged_Row(db::Database& database, std::int32_t kind, const Staged_Row& row,
                               std::optional<QString>& journal_error) {
    // Other kinds leave before a transaction begins and their row stays untouched; the default of
    // the later switch can then stand for add, subtract and replace.
    switch (kind) {
    case File_Type_Add:
    case File_Type_Subtract:
    case File_Type_Replace:
    case File_Type_Add_New_Item:
    case File_Type_Update_Pricing: break;
    default: return Staged_Outcome::Not_Posted;
    }
    const QString item_number = Nz_String(row.Item_Number);
    // A number made of blanks alone ends up here too; the row stays staged and gets no note.
    if (item_number.isEmpty()) return Staged_Outcome::No_Item;

    // The item change and the removal of the staged row stand or fall together; otherwise a
    // failure between them could let a row be posted twice.
    db::Transaction transaction(database);
    Staged_Outcome outcome = Staged_Outcome::Posted;
    // A new item is not looked up, because Add_Item reports a taken number by returning 0.
    const std::optional<std::int64_t> found =
        kind == File_Type_Add_New_Item ? std::nullopt : Find_Item_ID(database, item_number);
    switch (kind) {
    case File_Type_Add_New_Item:
        if (Add_New_Inventory_Item(database, item_number, row, false) == 0) outcome = Staged_Outcome::Not_Unique;
        break;
    // Pricing for an unknown number creates the item, without taking over the staged Qty.
    case File_Type_Update_Pricing:
        if (found) Update_Item(database, *found, row);
        else if (Add_New_Inventory_Item(database, item_number, row, true) == 0) outcome = Staged_Outcome::Not_Unique;
        break;
    default:
        if (found) Post_Quantity(database, kind, *found, Nz_Currency(row.Qty), journal_error);
        else outcome = Staged_Outcome::Not_Found;
        break;
    }
    switch (outcome) {
    case Staged_Outcome::Posted: Delete_Scanner_Row(database, row.id); break;
    // A noted row keeps its File_Type, so Staged_Row_IDs lists it again next time.
    case Staged_Outcome::Not_Found: Note(database, row.id, Not_Located_Note); break;
    case Staged_Outcome::Not_Unique: Note(database, row.id, Not_Unique_Note); break;
    default: break;
    }
    // Commits for refused rows as well, or their notes would be lost.
    transaction.commit();
    return outcome;
}

bool Labels_Waiting(db::Database& database) {
    db::Statement query = database.cached("SELECT EXISTS(SELECT 1 FROM Inventory WHERE BarcodeQty > 0)");
    return query.step() && query.boolean(0);
}

}  // namespace tb
