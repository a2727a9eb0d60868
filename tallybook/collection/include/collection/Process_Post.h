#pragma once
// The posting of staged scans, as the synchronisation window runs it after
// a read-out (and the Palm exchange after its last import): every kind in a
// fixed order, each only while its check box is ticked, row by row with a
// status text and a yield after each row, until Abort_Process. The rule of
// one row is stock/Staged_Posting.h's.

#include <QString>
#include <cstdint>

#include "db/Database.h"

namespace tb {

// What the posting needs of the synchronisation window.
class Posting_Host {
public:
    virtual ~Posting_Host() = default;
    // Whether the check box of `kind` (Chk_Process_Items(kind)) is ticked,
    // and its caption.
    virtual bool Process_Item_Ticked(int kind) const = 0;
    virtual QString Process_Item_Caption(int kind) const = 0;
    // Shows the text in the status label, then yields to the event loop.
    virtual void Display_Status_Message(const QString& text) = 0;
};

// Posts new items (kind 4), item updates (5), additions (0), subtractions
// (1) and replacements (3), each kind with Process_Post_Individial_Item on
// Master_DB() unless Abort_Process is set by then; compare rows (2) are never
// posted (Include_Compare changes nothing: no caller asks for them). Ends
// with the status "Processing - Complete", also after an abort. Errors go to
// Log_Error ("Process_Post"); the kinds not begun stay staged.
void Process_Post(Posting_Host& host, bool& Include_Compare);

// Posts the staged rows of `kind` in table order when its box is ticked (an
// unticked kind's rows stay as they are), in one transaction: each row in a
// savepoint of its own, so a row is posted whole or not at all. Status
// "Processing " LB caption, then caption LB "Rec: i / n" after each row.
// Stops after the row in hand when Abort_Process is set. An error ends the
// kind: the rows before it are committed, the rest stay staged, and it is
// reported after the commit through Log_Error ("Process_Post_Individial_Item");
// a journal row that failed alone is reported as "Record_History_Transaction".
void Process_Post_Individial_Item(Posting_Host& host, std::int16_t& kind, db::Database& database);

}  // namespace tb
