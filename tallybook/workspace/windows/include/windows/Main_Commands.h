// The menu commands and picture buttons that open a window, as data: which
// window, the setter it gets, whether the timers are suspended first, whether
// Timer2 runs at the end, and what follows when the window has closed.
#pragma once

#include <array>
#include <cstddef>

namespace tb {

// Every command that opens a window. A handler names its entry by this enum,
// so a misspelt command fails the build rather than the run.
enum class Command {
    Preferences,
    Backup_Data,
    Barcode_Settings,
    Report_Full_Inventory,
    Report_Low_Inventory,
    Report_Export_Full_File,
    Report_Export_Quantities,
    Synchronise_Synch_Mobile_Device,
    Synchronise_Send_Inventory_Only,
    About,
    ReportOn,
};
inline constexpr std::size_t Command_Count = 11;

enum class Command_Window { Preferences, Backup, Report_Options, Reports, Export_CSV, Sync_Mobile_Device, About };

enum class After_Close {
    Nothing,
    Select_Tab_Page,         // page entry of the current page
    Synch_Finished,          // inventory requery, comparison menu, display, first page
    Update_Screen_Display,
};

struct Menu_Command {
    Command command;
    Command_Window window;
    int int_argument;         // Select_Page, Calling_Mode, Set_Export_Mode, Set_Process_Mode; -1 none
    const char* caption;      // Set_Caption text, nullptr none
    bool suspend;
    bool timer2;
    After_Close after;
};

// Every command, in the order of the enum.
const std::array<Menu_Command, Command_Count>& Menu_Commands();
// The entry of a command (always there: the table is checked when built).
const Menu_Command& Command_Of(Command command);

}  // namespace tb
