/*
 * Passes the window's requests on to the shared state and routines in tb, so window code needs
 * only the mw names. Values are read from tb::Common() at each call, not cached here. The one
 * piece of state kept here is a counter that lets callers notice a replaced database by comparing
 * generations.
 */
#include "Main_Window_Workspace.h"

#include "workspace/Common.h"
#include "workspace/Library.h"
#include "workspace/Log_Error.h"
#include "workspace/Preferences.h"
#include "workspace/Stock_Database.h"

namespace tallybook::mw {
namespace {
uint64_t g_generation = 0;
}

QString App_Title() { return tb::Common().App_Title; }
void Set_App_Title(const QString& title) { tb::Common().App_Title = title; }

std::shared_ptr<db::Database> Master_DB() { return tb::Common().Master_DB_Handle; }

uint64_t Master_DB_Generation() {
    // Open_DataBase_File announces every new Master_DB through this hook.
    auto& hook = tb::Common().Point_Data_Views;
    // Installed only when the hook is empty. The lambda captures nothing and the counter lives as
    // long as the program, so the hook can't outlast what it uses.
    if (!hook) hook = [](const QString&) { ++g_generation; };
    return g_generation;
}

bool Filter_Search() { return tb::Common().Filter_Search; }
int64_t Max_History_Size() { return tb::Common().Max_History_Size; }

void Log_Error(const QString& text, const QString& routine) { tb::Log_Error(text, routine); }
void Load_Preferences() { tb::Load_Preferences(); }
QString Get_App_Path() { return tb::Get_App_Path(); }
void Set_Comm_Port_Open(bool open) { tb::Common().Comm_Port_Open = open; }

void Open_DataBase_File() {
    Master_DB_Generation();   // the hook is in place before the database changes
    tb::Open_DataBase_File();
}
void Check_For_Invalid_Chars() { tb::Check_For_Invalid_Chars(); }
bool Item_Number_Has_Invalid_Chars(const QString& text) { return tb::Item_Number_Has_Invalid_Chars(text); }
void Trim_History() { tb::Trim_History_At_Exit(); }

}  // namespace tallybook::mw
