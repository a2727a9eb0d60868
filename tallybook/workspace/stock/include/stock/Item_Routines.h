#pragma once
// The small item routines that the postings, the page searches, the compare
// session and the undo share: find an item, create one, re-activate one,
// test whether a value is in the catalogue (active or not), and delete one
// journal or staged row.
//
// Each comes in two forms. The core takes the database, throws db::Error and
// opens no transaction of its own except where it says so (a savepoint when
// the caller holds one), so it composes inside a caller's transaction. The
// wrapper (the routine's own name) works on Master_DB(), traps every error,
// reports it through Log_Error under its own name and returns the failure
// value. Every value is bound; column names come from the fixed map of
// Item_Field.

#include <QString>
#include <cstdint>
#include <optional>

#include "db/Currency.h"
#include "db/Database.h"

namespace tb {

// The columns an item is searched by ("Item_Number", "Vendor",
// "Description" in the callers' words).
enum class Item_Field { Item_Number, Vendor, Description };

// "Item_Number", "Vendor_Code" or "Description".
const char* Column_Of(Item_Field field);

// The questions the entry and search actions ask about an item number
// (Yes and No, Yes the default): a missing one ("Add New Item"), an
// inactive one ("Re-activate item").
inline const QString Add_New_Item_Question =
    QStringLiteral("This item is not in the system.\r\nWould you like to add it?");
inline const QString Reactivate_Item_Question =
    QStringLiteral("This Item is already in the system. It is set as Inactive. Would you like to Re-activate it?");

// The quantity that leaves a new item's stock empty (NULL).
inline constexpr db::Currency Empty_Stock = db::Currency::fromRaw(-db::Currency::scale);

// --- cores (throw db::Error) ---

// The Inventory_ID of the first item (lowest Inventory_ID), active or not,
// whose Item_Number equals `item_number` as given (no blanks removed; case
// ignored as the column does). nullopt when there is none.
std::optional<std::int64_t> Find_Item_ID(db::Database& database, const QString& item_number);

// The first item (lowest Inventory_ID) whose column equals `value` as given.
struct Item_Match {
    std::int64_t id = 0;
    bool active = false;
    QString item_number;   // as stored ("" for NULL)
};
std::optional<Item_Match> Find_First_Item(db::Database& database, const QString& value, Item_Field field);

// Creates an active item whose Item_Number is `item_number` without
// surrounding blanks and whose Qty is `qty` (NULL for Empty_Stock); every
// other column stays empty. In one transaction (a savepoint inside the
// caller's). Returns the new Inventory_ID; 0, adding nothing, when the
// trimmed number is empty or an item with it exists (case ignored).
std::int64_t Add_Item(db::Database& database, const QString& item_number, db::Currency qty);

// Sets Active of the first item whose Item_Number equals `item_number`
// without surrounding blanks. Returns false when there is none.
bool Reactivate_Item(db::Database& database, const QString& item_number);

// Deletes the History row, or the Scanner_Data row, with this key. Returns
// the number of rows deleted (0 or 1).
std::int64_t Delete_History_Row(db::Database& database, std::int64_t history_id);
std::int64_t Delete_Scanner_Row(db::Database& database, std::int64_t scanner_data_id);

// --- the routines on Master_DB, errors logged under their own names ---

// Add_Item on Master_DB. Returns the new Inventory_ID, or 0 when nothing was
// added (number taken, empty, or an error, logged as "Add_This_Item").
// `last_added_id`, when given, takes the new id only when an item was added.
// Callers open the editor on the returned id, never on a remembered one.
std::int64_t Add_This_Item(const QString& item_number, db::Currency qty, std::int64_t* last_added_id = nullptr);

// Reactivate_Item on Master_DB; errors logged as
// "Re_Activates_This_Item_Number".
void Re_Activates_This_Item_Number(const QString& item_number);

// True when an item, active or not, has `value` (as given) in the field's
// column. False, logged ("Is_This_Item_Number_In_the_System"), on error.
bool Is_This_Item_Number_In_the_System(const QString& value, Item_Field field);

// True when the first item with `value` in the field's column is inactive;
// `item_number` then takes that item's Item_Number, and is left as it was
// otherwise. False, logged ("Is_This_Item_Number_In_the_System_As_Inactive"),
// on error.
bool Is_This_Item_Number_In_the_System_As_Inactive(const QString& value, Item_Field field, QString& item_number);

// Delete_History_Row / Delete_Scanner_Row on Master_DB. True when the
// statement ran (whether or not the row was still there); false, logged
// ("Delete_History_Data", "Delete_Scanner_Data"), on error.
bool Delete_History_Data(std::int64_t history_id);
bool Delete_Scanner_Data(std::int64_t scanner_data_id);

}  // namespace tb
