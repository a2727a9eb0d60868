/*
 * Takes back one History row: the row is deleted and the opposite change is made to the item, both
 * in one transaction. UnProcess_This_Item wraps this for the window, suspending the timers,
 * logging a failure or telling the user that the item was not found, and starting the timers
 * again.
 */
#include "stock/Journal_Undo.h"

#include "db/Error.h"
#include "db/Statement.h"
#include "db/Transaction.h"
#include "forms/Prompts.h"
#include "stock/Common.h"
#include "stock/Item_Routines.h"
#include "stock/Log_Error.h"
#include "stock/Stock_Codes.h"

namespace tb {
namespace {

// The change that undoes a journal row of this method; nullptr for none.
// Each statement takes the quantity as ?1 (when it uses one) and the key as
// ?2.
const char* Undo_Sql(std::optional<std::int32_t> method) {
    if (!method) return nullptr;
    // Adding 5 to 10 gave 15, and the undo takes 5 off again. A replacement journalled the old
    // stock, so the undo writes that figure back, overriding postings made since.
    switch (*method) {
    case Method_Added: return "UPDATE Inventory SET Qty = coalesce(Qty, 0) - ?1 WHERE Inventory_ID = ?2";
    case Method_Subtracted: return "UPDATE Inventory SET Qty = coalesce(Qty, 0) + ?1 WHERE Inventory_ID = ?2";
    case Method_Replaced: return "UPDATE Inventory SET Qty = ?1 WHERE Inventory_ID = ?2";
    // A new item is switched off, not deleted.
    case Method_Added_New_Item: return "UPDATE Inventory SET Active = 0 WHERE Inventory_ID = ?2";
    case Method_Deleted: return "UPDATE Inventory SET Active = 1 WHERE Inventory_ID = ?2";
    default: return nullptr;
    }
}

bool Uses_Quantity(std::optional<std::int32_t> method) {
    return method && (*method == Method_Added || *method == Method_Subtracted || *method == Method_Replaced);
}

}  // namespace

bool Undo_Journal_Row(db::Database& database, const QString& item_number, std::int64_t history_id,
                      std::optional<double> quantity, const QString& method_text) {
    const std::optional<std::int32_t> method = Method_From_Display_Text(method_text);
    // Checked before anything is written, and only for methods that use the figure; the others may
    // come without one.
    if (Uses_Quantity(method) && !quantity) throw db::Error(Undo_Empty_Quantity_Text.toStdString());
    db::Transaction transaction(database);
    const std::optional<std::int64_t> id = Find_Item_ID(database, item_number);
    // Leaves without a commit, so the History row stays when its item cannot be found by number.
    if (!id) return false;
    // The row must still be there: a second undo of it (another instance
    // of the program on the same file) would change the stock twice.
    if (Delete_History_Row(database, history_id) != 1) throw db::Error("No current record.");
    // A method without an undo statement changes no item, but its History row is still deleted.
    if (const char* sql = Undo_Sql(method)) {
        db::Statement change = database.cached(sql);
        // The statements that only set Active have no ?1.
        if (Uses_Quantity(method)) change.bind(1, *quantity);
        change.bind(2, static_cast<long long>(*id));
        change.runOne();
    }
    transaction.commit();
    return true;
}

Undo_Result UnProcess_This_Item(Posting_Window& window, const QString& item_number, std::int64_t history_id,
                                std::optional<double> quantity, const QString& method_text) {
    window.Suspend_Timers();
    Undo_Result result = Undo_Result::Failed;
    try {
        result = Undo_Journal_Row(*Master_DB(), item_number, history_id, quantity, method_text) ? Undo_Result::Undone
                                                                                                 : Undo_Result::Not_Found;
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("UnProcess_This_Item"));
    }
    // Shown after the transaction has ended, but before the timers restart. Failed needs no
    // message here, as it was logged above.
    if (result == Undo_Result::Not_Found)
        forms::message(Undo_Not_Found_Text, Common().App_Title, forms::Buttons::Ok, forms::Answer::Ok,
                       forms::Icon::None);
    window.Start_Timer2();
    return result;
}

}  // namespace tb
