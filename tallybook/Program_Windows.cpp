#include "Program_Windows.h"

#include <stdexcept>

#include "report_windows/Report_Windows.h"
#include "windows/Frm_Main_Basic.h"

namespace tb {

std::unique_ptr<Preferences_Window> Program_Window_Factory::Frm_Preferences(QWidget* parent) {
    return Default_Window_Factory().Frm_Preferences(parent);
}

std::unique_ptr<Backup_Window> Program_Window_Factory::Frm_Backup(QWidget* parent) {
    return Default_Window_Factory().Frm_Backup(parent);
}

std::unique_ptr<Report_Options_Window> Program_Window_Factory::Frm_Report_Options(QWidget* parent) {
    return Make_Frm_Report_Options(parent);
}

std::unique_ptr<Reports_Window> Program_Window_Factory::Frm_Reports(QWidget* parent) {
    // The launcher reads the main window's Comparison menu and hands on to it.
    auto* main = qobject_cast<Frm_Main_Basic*>(parent);
    if (!main) throw std::logic_error("The report launcher opens from the main window only.");
    return Make_Frm_Reports(*main);
}

std::unique_ptr<Comparison_Report_Options_Window> Program_Window_Factory::Frm_Comparison_Report_Options(
    QWidget* parent) {
    return Make_Frm_Comparison_Report_Options(parent);
}

std::unique_ptr<Export_CSV_Window> Program_Window_Factory::Frm_Export_CSV(QWidget* parent) {
    return Default_Window_Factory().Frm_Export_CSV(parent);
}

std::unique_ptr<Sync_Mobile_Device_Window> Program_Window_Factory::Frm_Sync_Mobile_Device(QWidget* parent) {
    return Default_Window_Factory().Frm_Sync_Mobile_Device(parent);
}

std::unique_ptr<Editor_Window> Program_Window_Factory::Frm_Editor(QWidget* parent) {
    return Default_Window_Factory().Frm_Editor(parent);
}

std::unique_ptr<About_Window> Program_Window_Factory::frm_About(QWidget* parent) {
    return Default_Window_Factory().frm_About(parent);
}

}  // namespace tb
