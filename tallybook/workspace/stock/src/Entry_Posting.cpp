/*
 * Turns an entered item number and quantity into a stock change with its History row. Post_Entry
 * picks the rule for the kind of posting, suspends the window's timers and hands over to
 * Run_Entry, which checks the texts, finds the item, asks the user where needed and calls
 * Post_Stock_Change. That writes the reactivation, the journal row and the new stock in one
 * transaction. An unknown item takes another path: it is added and opened in the editor instead of
 * being posted.
 */
#include "stock/Entry_Posting.h"

#include <array>
#include <optional>

#include "db/Error.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "forms/Clock.h"
#include "forms/Convert.h"
#include "forms/Prompts.h"
#include "stock/Common.h"
#include "stock/Item_Numbers.h"
#include "stock/Item_Routines.h"
#include "stock/Log_Error.h"
#include "stock/Numbers.h"
#include "stock/Readers.h"
#include "stock/Stock_Codes.h"

namespace tb {
namespace {

// Rule_Of searches by kind, so the order of the rows is free. The last value allows label
// printing, which here only Add does.
constexpr std::array<Posting_Rule, 3> Rules{{
    {Posting_Kind::Add, Method_Added, "ADDED", "Find_Add", true},
    {Posting_Kind::Subtract, Method_Subtracted, "SUBTRACTED", "Find_Subtract", false},
    {Posting_Kind::Replace, Method_Replaced, "REPLACED", "Find_Replace", false},
}};

// The journal row: the item row as stored, before the change.
constexpr const char* Journal_Sql =
    "INSERT INTO History (Vendor_Code, Item_Number, Description, Qty, Standard_Price, Current_Cost, Location, "
    "List_Price, Time_Stamp, Method) SELECT Vendor_Code, Item_Number, Description, ?1, Standard_Price, "
    "Current_Cost, Location, List_Price, ?2, ?3 FROM Inventory WHERE Inventory_ID = ?4";
// A replacement journals the old stock, since the new figure alone could not be undone: replacing
// 7 by 20 records 7. The numbering starts at ?2 so that the other binds are the same for both
// texts.
constexpr const char* Journal_Old_Stock_Sql =
    "INSERT INTO History (Vendor_Code, Item_Number, Description, Qty, Standard_Price, Current_Cost, Location, "
    "List_Price, Time_Stamp, Method) SELECT Vendor_Code, Item_Number, Description, coalesce(Qty, 0), "
    "Standard_Price, Current_Cost, Location, List_Price, ?2, ?3 FROM Inventory WHERE Inventory_ID = ?4";

// Without coalesce an item with NULL stock would stay NULL, as NULL + 5 is NULL; with it the
// result is 5.
const char* Stock_Sql(Posting_Kind kind) {
    switch (kind) {
    case Posting_Kind::Add: return "UPDATE Inventory SET Qty = coalesce(Qty, 0) + ?1 WHERE Inventory_ID = ?2";
    case Posting_Kind::Subtract: return "UPDATE Inventory SET Qty = coalesce(Qty, 0) - ?1 WHERE Inventory_ID = ?2";
    case Posting_Kind::Replace: return "UPDATE Inventory SET Qty = ?1 WHERE Inventory_ID = ?2";
    }
    throw db::Error("Invalid posting kind");
}

bool Ask_Yes(const QString& text, const QString& title) {
    return forms::message(text, title, forms::Buttons::YesNo, forms::Answer::Yes, forms::Icon::None) ==
           forms::Answer::Yes;
}

}  // namespace

const Posting_Rule& Rule_Of(Posting_Kind kind) {
    for (const Posting_Rule& r : Rules)
        if (r.kind == kind) return r;
    throw db::Error("Invalid posting kind");
}

void Post_Stock_Change(db::Database& database, std::int64_t inventory_id, Posting_Kind kind, double quantity,
                       bool reactivate) {
    const Posting_Rule& rule = Rule_Of(kind);
    const long long id = static_cast<long long>(inventory_id);
    // The commit is reached only when each step has succeeded, so stock and journal change
    // together.
    db::Transaction transaction(database);
    if (reactivate) {
        db::Statement update = database.cached("UPDATE Inventory SET Active = 1 WHERE Inventory_ID = ?1");
        update.bind(1, id);
        update.runOne();
    }
    {
        // Must run before the stock update: for Replace it reads the old Qty from the item row
        // itself.
        db::Statement journal = database.cached(kind == Posting_Kind::Replace ? Journal_Old_Stock_Sql : Journal_Sql);
        if (kind != Posting_Kind::Replace) journal.bind(1, quantity);
        journal.bind(2, forms::toDb(forms::now())).bind(3, rule.method).bind(4, id);
        journal.runOne();
    }
    {
        db::Statement stock = database.cached(Stock_Sql(kind));
        stock.bind(1, quantity).bind(2, id);
        stock.runOne();
    }
    transaction.commit();
}

namespace {

// The steps of Post_Entry between stopping and starting the timers; every
// way out returns.
void Run_Entry(Posting_Window& window, const Posting_Rule& rule, const QString& item_text,
               const QString& quantity_text) {
    if (Item_Number_Has_Invalid_Chars(item_text)) return;
    const double quantity = Leading_Number(quantity_text);
    // Written as a negation so that NaN is refused along with zero and negative numbers; the entry
    // then ends without a message.
    if (!(quantity > 0)) return;
    const std::optional<Item_Match> item = Find_First_Item(*Master_DB(), item_text, Item_Field::Item_Number);
    if (!item) {
        if (!Ask_Yes(Add_New_Item_Question, QStringLiteral("Add New Item"))) {
            window.Set_Search_Focus();
            return;
        }
        // The new item's stock is the box's value as a number, on every
        // page; the entry itself is not journalled (the editor journals the
        // new item).
        const db::Currency stock = Nz_Currency(Text_Value(quantity_text));
        // Add_This_Item gives 0 when the item could not be added, having logged any exception
        // itself; the data set is then still refreshed, but no editor opens.
        const std::int64_t id = Add_This_Item(item_text, stock, window.Last_Added_ID());
        window.Update_Inventory_Data_Set();
        if (id > 0) {
            window.Show_Editor_Form(QStringLiteral("Add Record"), QStringLiteral("Add Inventory Item"),
                                    QString::number(id));
            window.Show_New_Item_Page();
        }
        return;
    }
    // Only an inactive item raises the question. On Yes, the same posting also sets it active,
    // through the last argument below.
    if (!item->active && !Ask_Yes(Reactivate_Item_Question, QStringLiteral("Re-activate item"))) {
        window.Set_Search_Focus();
        return;
    }
    // Asked first; the transaction holds no question. The row is written by
    // key, so an item gone meanwhile fails the posting ("No current record.").
    Post_Stock_Change(*Master_DB(), item->id, rule.kind, quantity, !item->active);
    window.Show_Scan_Status(QString::fromLatin1(rule.notice));
    window.Update_History_DataSet();
    if (rule.labels && Common().Print_On_Scan) window.Print_Barcodes_1(item_text, quantity, 2);
}

}  // namespace

void Post_Entry(Posting_Window& window, Posting_Kind kind, const QString& item_text, const QString& quantity_text) {
    // Looked up before the timers stop, so an invalid kind throws while they are still running.
    const Posting_Rule& rule = Rule_Of(kind);
    window.Suspend_Timers();
    try {
        Run_Entry(window, rule, item_text, quantity_text);
    } catch (const std::exception& e) {
        Log_Error(e, QString::fromLatin1(rule.routine));
    }
    // Placed after the handler so that the timers start again after an early return and after a
    // logged failure alike.
    window.Start_Timer2();
}

}  // namespace tb
