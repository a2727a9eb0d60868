#pragma once
// Undo of one journal row (History) chosen in a history grid: the item's
// stock or active flag changed back by the row's Method, and the row
// deleted, together.

#include <QString>
#include <cstdint>
#include <optional>

#include "db/Database.h"
#include "stock/Posting_Window.h"

namespace tb {

// What an undo did.
enum class Undo_Result {
    Undone,      // the item changed back (or, for an unknown method text, not) and the row is gone
    Not_Found,   // no item has the row's item number: the row stays ("Unable to locate ..." shown)
    Failed,      // an error, logged as "UnProcess_This_Item": nothing changed
};

// The box shown when the row's item is not in the catalogue.
inline const QString Undo_Not_Found_Text = QStringLiteral("Unable to locate this record in the Inventory Table");
// The error logged when a row whose undo needs its quantity has none.
inline const QString Undo_Empty_Quantity_Text =
    QStringLiteral("The quantity of this history record is empty; nothing was changed.");

// The core, in one transaction (a savepoint inside the caller's): finds the
// first item with `item_number` (as given); when there is none, returns
// false and changes nothing. Otherwise deletes the History row
// `history_id` (db::Error "No current record." when it is gone already:
// another undo took it) and changes the item by `method_text`, the row's
// Method display text: "Added Item" Qty - quantity, "Subtracted Item" Qty +
// quantity, "Replaced Item" Qty := quantity (an empty stock counts as 0),
// "Added New Item" Active := 0, "Deleted Item" Active := 1, any other text
// nothing. Throws db::Error; nothing is written then. A method that needs
// the quantity while `quantity` is empty throws db::Error
// (Undo_Empty_Quantity_Text).
bool Undo_Journal_Row(db::Database& database, const QString& item_number, std::int64_t history_id,
                      std::optional<double> quantity, const QString& method_text);

// The history grids' undo (the grid asks "Are you sure?" before calling):
// the timers stop, Undo_Journal_Row on Master_DB with the row's Item_Number,
// History_ID, Qty as stored (nullopt for NULL) and Method display text; when
// the item is missing, the box Undo_Not_Found_Text (OK, App_Title); an error
// is rolled back, then logged ("UnProcess_This_Item"). Timer2 is started on
// every way out. The caller requeries its grid.
Undo_Result UnProcess_This_Item(Posting_Window& window, const QString& item_number, std::int64_t history_id,
                                std::optional<double> quantity, const QString& method_text);

}  // namespace tb
