/*
 * Keeps one constant table that pairs each menu command with a window, its settings and the action
 * after closing. The table's order is checked at compile time, which lets Command_Of use the enum
 * value as an index.
 */
#include "windows/Main_Commands.h"

namespace tb {

namespace {

using W = Command_Window;
using A = After_Close;
using C = Command;

// Commands may share a window and differ by the number: Preferences has -1 where Barcode_Settings
// has 2.
constexpr std::array<Menu_Command, Command_Count> Commands = {{
    {C::Preferences, W::Preferences, -1, nullptr, true, true, A::Select_Tab_Page},
    {C::Backup_Data, W::Backup, -1, nullptr, true, true, A::Nothing},
    {C::Barcode_Settings, W::Preferences, 2, nullptr, true, true, A::Select_Tab_Page},
    {C::Report_Full_Inventory, W::Report_Options, 0, nullptr, true, true, A::Nothing},
    {C::Report_Low_Inventory, W::Report_Options, 1, nullptr, true, true, A::Nothing},
    {C::Report_Export_Full_File, W::Export_CSV, 0, "Export Complete Database", true, true, A::Nothing},
    {C::Report_Export_Quantities, W::Export_CSV, 1, "Export Quantities", true, true, A::Nothing},
    {C::Synchronise_Synch_Mobile_Device, W::Sync_Mobile_Device, 0, nullptr, true, true, A::Synch_Finished},
    {C::Synchronise_Send_Inventory_Only, W::Sync_Mobile_Device, 1, nullptr, true, true, A::Update_Screen_Display},
    {C::About, W::About, -1, nullptr, true, true, A::Nothing},
    {C::ReportOn, W::Reports, -1, nullptr, true, true, A::Nothing},
}};

// Each entry sits at the place of its command, so Command_Of is an index.
constexpr bool In_Enum_Order() {
    for (std::size_t i = 0; i < Commands.size(); ++i)
        if (static_cast<std::size_t>(Commands[i].command) != i) return false;
    return true;
}
static_assert(In_Enum_Order(), "Menu_Commands must list every command in the order of the enum");
// Relies on ReportOn being the last enumerator, so a new command belongs before it, with
// Command_Count raised to match.
static_assert(static_cast<std::size_t>(Command::ReportOn) + 1 == Command_Count, "Command_Count must count every command");

}  // namespace

const std::array<Menu_Command, Command_Count>& Menu_Commands() { return Commands; }

// There is no range check, so the argument must be one of the listed commands.
const Menu_Command& Command_Of(Command command) { return Commands[static_cast<std::size_t>(command)]; }

}  // namespace tb
