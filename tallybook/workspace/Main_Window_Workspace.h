// The shared workspace values and routines the main window uses (program
// title, the stock database, preferences, error log, stock-database checks).
// One place, so the window's code reads the same whatever module owns them.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

namespace db { class Database; }

namespace tallybook::mw {

QString App_Title();
void Set_App_Title(const QString& title);

// The open stock database, nullptr when none is open. Shared ownership: the
// caller must not keep it beyond the task at hand.
std::shared_ptr<db::Database> Master_DB();
// Changes whenever Master_DB is replaced.
uint64_t Master_DB_Generation();

bool Filter_Search();
int64_t Max_History_Size();

void Log_Error(const QString& text, const QString& routine);
void Load_Preferences();
// The program folder, ending in "/".
QString Get_App_Path();
void Set_Comm_Port_Open(bool open);

// The stock database routines the window's load and shut-down call.
void Open_DataBase_File();
void Check_For_Invalid_Chars();
// True, after showing its message, when text holds a reserved character.
bool Item_Number_Has_Invalid_Chars(const QString& text);
// Trims History to the newest Max_History_Size rows; errors are ignored.
void Trim_History();

}  // namespace tallybook::mw
