#pragma once
// Moving rows between the exchange files and the stock database: the import
// of a received file into Scanner_Data, the emptying of a file, and the
// refill of the item list from Inventory.

#include <cstdint>
#include <string>
#include <vector>

#include "collection/Exchange_Files.h"
#include "db/Database.h"

namespace tb {

// The File_Type a received file is staged as: AddNew 4, ItemList 5, AddTo 0,
// Subtract 1, Replace 3, Compare 2. Ordered.MDB is never imported: -1.
std::int32_t Exchange_File_Type(Exchange_File file);

// Stages the rows of a received exchange file in `stock`'s Scanner_Data as
// that file's File_Type, in the handheld's order, copying its columns as
// they stand (nulls stay null, texts are not trimmed): AddNew all eight,
// ItemList all but QTY and only rows whose Edit is a number other than 0,
// the others ITEMNUMBER and QTY. Prices become exact currency (a double
// through its shortest digits, halves to even). The file is read whole and
// closed before the rows go in, all in one transaction, with a yield
// without user input after each row. Returns the Scanner_Data_IDs made, in
// order; the file is left as it is.
//
// Throws db::Error, staging nothing: a missing or damaged file, a missing
// column ("no such column"), a quantity or price that is text or binary
// ("Type mismatch"), an integer price out of range ("Overflow"), a text of
// more than 255 characters (the table's check), a busy database.
std::vector<std::int64_t> Import_Exchange_File(db::Database& stock, Exchange_File file);

// Deletes every row of the file's table. Throws db::Error (a missing file is
// never created).
void Empty_Exchange_File(Exchange_File file);

// Empties the item list's table and fills it from Inventory, active and
// inactive items alike in Inventory_ID order (Edit left at its default;
// prices as doubles, nulls kept), in one transaction on `stock` with the
// file attached (never created); the file is detached on every path.
// Throws db::Error.
void Refill_Item_List(db::Database& stock);

// The number of rows in Inventory. Throws db::Error.
std::int64_t Catalogue_Size(db::Database& stock);

// The path of an exchange file as the database layer takes it (file-system
// bytes).
std::string Exchange_Path_Bytes(Exchange_File file);

}  // namespace tb
