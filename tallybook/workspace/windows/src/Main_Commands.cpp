#include "windows/Main_Commands.h"

#include <cstring>

namespace tb {

const std::vector<Menu_Command>& Menu_Commands() {
    using W = Command_Window;
    using A = After_Close;
    static const std::vector<Menu_Command> commands = {
        {"Preferences_Click", "Preferences", W::Preferences, -1, nullptr, true, true, A::Select_Tab_Page},
        {"Backup_Data_Click", "Backup_Data", W::Backup, -1, nullptr, true, true, A::Nothing},
        {"Barcode_Settings_Click", "Barcode_Settings", W::Preferences, 2, nullptr, true, true, A::Select_Tab_Page},
        {"Report_Full_Inventory_Click", "Report_Full_Inventory", W::Report_Options, 0, nullptr, true, true,
         A::Nothing},
        {"Report_Low_Inventory_Click", "Report_Low_Inventory", W::Report_Options, 1, nullptr, true, true,
         A::Nothing},
        {"Report_Export_Full_File_Click", "Report_Export_Full_File", W::Export_CSV, 0, "Export Complete Database",
         true, true, A::Nothing},
        {"Report_Export_Quantities_Click", "Report_Export_Quantities", W::Export_CSV, 1, "Export Quantities", true,
         true, A::Nothing},
        {"Synchronise_Synch_Mobile_Device_Click", "Synchronise_Synch_Mobile_Device", W::Sync_Mobile_Device, 0,
         nullptr, true, true, A::Synch_Finished},
        {"Synchronise_Send_Inventory_Only_Click", "Synchronise_Send_Inventory_Only", W::Sync_Mobile_Device, 1,
         nullptr, true, true, A::Update_Screen_Display},
        {"About_Click", "About", W::About, -1, nullptr, true, true, A::Nothing},
        {"ReportOn_Click", "ReportOn", W::Reports, -1, nullptr, true, true, A::Nothing},
    };
    return commands;
}

const Menu_Command* Find_Command(const char* handler) {
    for (const Menu_Command& c : Menu_Commands())
        if (std::strcmp(c.handler, handler) == 0) return &c;
    return nullptr;
}

}  // namespace tb
