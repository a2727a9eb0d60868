// The menu commands and picture buttons that open a window, as data: which
// window, the setter it gets, whether the timers are suspended first, whether
// Timer2 runs at the end, and what follows when the window has closed.
#pragma once

#include <vector>

namespace tb {

enum class Command_Window { Preferences, Backup, Report_Options, Reports, Export_CSV, Sync_Mobile_Device, About };

enum class After_Close {
    Nothing,
    Select_Tab_Page,         // page entry of the current page
    Synch_Finished,          // inventory requery, comparison menu, display, first page
    Update_Screen_Display,
};

struct Menu_Command {
    const char* handler;      // "Preferences_Click"
    const char* action;       // objectName of the menu action or lit picture
    Command_Window window;
    int int_argument;         // Select_Page, Calling_Mode, Set_Export_Mode, Set_Process_Mode; -1 none
    const char* caption;      // Set_Caption text, nullptr none
    bool suspend;
    bool timer2;
    After_Close after;
};

const std::vector<Menu_Command>& Menu_Commands();
// The entry of a handler, nullptr when none.
const Menu_Command* Find_Command(const char* handler);

}  // namespace tb
