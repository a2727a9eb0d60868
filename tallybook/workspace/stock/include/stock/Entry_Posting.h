#pragma once
// Posting of one entry to the stock: an addition, a subtraction or a
// replacement of an item's Qty, journalled in History.
//
// Two levels:
// - Post_Stock_Change: the stock change and its journal row on one item, in
//   one transaction (a savepoint inside the caller's). No questions, no
//   window. Any road that posts quantities to items uses it.
// - Post_Entry: the whole road of an entry typed on the Add, Subtract or
//   Replace page (checks, questions, the new-item and re-activation offers,
//   the notice, the labels), driven through a Posting_Window.

#include <QString>
#include <cstdint>

#include "db/Database.h"
#include "stock/Posting_Window.h"

namespace tb {

enum class Posting_Kind { Add, Subtract, Replace };

// What distinguishes the three kinds.
struct Posting_Rule {
    Posting_Kind kind;
    std::int32_t method;    // History.Method of the journal row
    const char* notice;     // "ADDED", "SUBTRACTED", "REPLACED"
    const char* routine;    // "Find_Add", "Find_Subtract", "Find_Replace" (error reports)
    bool labels;            // prints labels when Print_On_Scan is set
};
const Posting_Rule& Rule_Of(Posting_Kind kind);

// Posts `quantity` to the item `inventory_id`, in one transaction (a
// savepoint when the caller holds one):
// - with `reactivate`, Active := 1 first;
// - one History row copied from the item row as stored before the change
//   (vendor, catalogue item number, description, prices, location, exact
//   and NULLs included), with the kind's Method, Time_Stamp = now, and Qty =
//   `quantity` (Add, Subtract) or the stock before the change (Replace);
// - the item's Qty := stock + quantity, stock - quantity, or quantity, where
//   an empty (NULL) stock counts as 0; only Qty is written.
// Throws db::Error ("No current record." when the item is gone); nothing is
// written then.
void Post_Stock_Change(db::Database& database, std::int64_t inventory_id, Posting_Kind kind, double quantity,
                       bool reactivate = false);

// The road of one typed entry (`Find_Add`, `Find_Subtract`, `Find_Replace`):
// `item_text` is the page's search box as it stands, `quantity_text` its
// quantity box (read as its leading number). In order: the timers stop; an
// item number with reserved characters gets their box and nothing else; a
// quantity not above 0 ends silently; the item is looked up as typed. A
// missing item is offered ("Add New Item"): Yes creates it with the
// quantity box's value as its stock (Nz_Currency) and, when it was created,
// opens the editor on it ("Add Record") and then the "New Item" page. An
// inactive item is offered for re-activation ("Re-activate item"): No
// posts nothing. Then Post_Stock_Change on Master_DB; after the commit the
// notice, the history grid, and on Add with Print_On_Scan the labels (the
// typed text, the quantity, mode 2). Every error is rolled back and
// reported through Log_Error under the kind's routine name. Timer2 is
// started on every way out.
void Post_Entry(Posting_Window& window, Posting_Kind kind, const QString& item_text, const QString& quantity_text);

}  // namespace tb
