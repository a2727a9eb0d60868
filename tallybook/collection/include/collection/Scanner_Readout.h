#pragma once
// The read-out of the scanner in its cradle: its five scan files (0 add,
// 1 subtract, 2 compare, 3 replace, 4 add new item) and its item file (5)
// staged in Scanner_Data, record by record, for the posting.
//
// Rows of kinds 0, 1, 3 and 4 that an earlier run left unposted are kept;
// every other staged row goes first. Repeated scans of one item in one file
// are summed into one row of this read-out. Each scan file is staged in one
// transaction and cleared on the scanner only after it was read completely
// (its count and every record read, no Abort, no error) and committed; a
// file that was not is rolled back and left on the scanner, and the user is
// told which files will be read again. The item file is committed as read
// and never cleared. Reading an item back never changes a stock quantity,
// and a field that differs from the catalogue only by the scanner's cut or
// rounding is staged as stored, so an item that did not change on the
// scanner stages nothing.

#include "collection/Sync_Host.h"

namespace tb {

// Reads files 0 to 5 through one protocol object on the host's link (the
// port must be open). Status per file "Reading " LB caption, then caption LB
// "Rec: j / n"; on the scanner's display "Sending", the caption and
// "Rec:j/n". With `Show_Result`, ends with "Read from Scanner - Aborted" or
// "Read from Scanner - Complete". An Abort ends the run after the current
// file. Errors (database, protocol, Cipher) go to Log_Error ("Save_Record")
// and end the read-out; the file in hand is not staged.
void Save_Record(Sync_Host& host, bool Show_Result);

}  // namespace tb
