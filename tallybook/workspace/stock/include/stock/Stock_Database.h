#pragma once
// The stock database: its file, codes, item-number rules, opening and the
// history trim at exit.

#include <QString>
#include <cstdint>
#include <optional>

#include "db/Database.h"
#include "db/PendingFile.h"

namespace tb {

// Method codes of History. 2, 5 and 6 are not used.
inline constexpr std::int32_t Method_Added = 0;
inline constexpr std::int32_t Method_Subtracted = 1;
inline constexpr std::int32_t Method_Replaced = 3;
inline constexpr std::int32_t Method_Added_New_Item = 4;
inline constexpr std::int32_t Method_Deleted = 7;

// "Added Item", "Subtracted Item", "Replaced Item", "Added New Item",
// "Deleted Item"; "" for a code without a display text.
QString Method_Display_Text(std::int64_t method);
// The code of a display text; nullopt for any other text.
std::optional<std::int32_t> Method_From_Display_Text(const QString& text);

// File_Type codes of Scanner_Data; also the scanner's file numbers and the
// order of the synchronisation window's "process" check boxes.
inline constexpr std::int32_t File_Type_Add = 0;
inline constexpr std::int32_t File_Type_Subtract = 1;
inline constexpr std::int32_t File_Type_Compare = 2;
inline constexpr std::int32_t File_Type_Replace = 3;
inline constexpr std::int32_t File_Type_Add_New_Item = 4;
inline constexpr std::int32_t File_Type_Update_Pricing = 5;
inline constexpr std::int32_t File_Type_Count = 6;

// "Add to Inventory", "Subtract Inventory", "Compare Inventory",
// "Replace Inventory", "Add New Item", "Update Pricing"; "" otherwise.
QString File_Type_Caption(std::int64_t fileType);

// The box texts of the reserved-character checks.
extern const QString Invalid_Item_Number_Text;
extern const QString Invalid_Stored_Data_Text;
inline const QString Invalid_Character_Title = QStringLiteral("Invalid Character");

// True when the text holds a double quote, a single quote or a dash.
bool Has_Reserved_Chars(const QString& itemNumber);
// As Has_Reserved_Chars, showing the "Invalid Character" box once when true.
bool Item_Number_Has_Invalid_Chars(const QString& itemNumber);

// The Database_File preference, or Get_App_Path() + "Inventory.MDB" while
// that is empty.
QString Get_Database_File_Name();

// Creates the stock database when its file is missing (built under a
// temporary name, moved into place only when complete, never over a file
// that appeared meanwhile), opens it and makes it Master_DB, calls
// Common().Point_Data_Views, then closes the database it replaced. Each
// failing step goes to Log_Error with its own routine name; a failed open
// keeps the Master_DB held before. Returns true when a database was opened.
bool Open_DataBase_File();

// Creates an empty database under a temporary name beside `path` and makes
// it Master_DB. nullopt (logged, "Create_Databas_File") on failure. The
// pending file deletes itself unless committed.
std::optional<db::PendingFile> Create_Databas_File(const QString& path);

// Creates the four tables and their indexes in Master_DB, all or nothing.
// False (logged, "Create_Scanner_Tables") on failure.
bool Create_Scanner_Tables();

// Warns once ("Invalid Character") when a stored item number holds a
// reserved character. Changes nothing; errors are logged
// ("Check_For_Invalid_Chars").
void Check_For_Invalid_Chars();

// True when no Inventory row, active or not, has this item number (compared
// without case). False, logged ("Test_To_See_If_Unique"), on error.
bool Test_To_See_If_Unique(const QString& itemNumber);

// Deletes all but the newest `keep` History rows (by History_ID); nothing
// when `keep` is below 1. Throws db::Error.
void Trim_History(db::Database& database, std::int32_t keep);
// The trim of the shut-down: Trim_History(Master_DB, Max_History_Size),
// every error ignored.
void Trim_History_At_Exit();

}  // namespace tb
