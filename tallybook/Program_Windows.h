// The program's window factory: the windows that need more than the
// workspace's windows library (the reports, the collection) are made here;
// every other window comes from Default_Window_Factory().
#pragma once

#include "windows/Window_Factory.h"

namespace tb {

class Program_Window_Factory final : public Window_Factory {
public:
    std::unique_ptr<Preferences_Window> Frm_Preferences(QWidget* parent) override;
    std::unique_ptr<Backup_Window> Frm_Backup(QWidget* parent) override;
    std::unique_ptr<Report_Options_Window> Frm_Report_Options(QWidget* parent) override;
    std::unique_ptr<Reports_Window> Frm_Reports(QWidget* parent) override;
    std::unique_ptr<Comparison_Report_Options_Window> Frm_Comparison_Report_Options(QWidget* parent) override;
    std::unique_ptr<Export_CSV_Window> Frm_Export_CSV(QWidget* parent) override;
    std::unique_ptr<Sync_Mobile_Device_Window> Frm_Sync_Mobile_Device(QWidget* parent) override;
    std::unique_ptr<Editor_Window> Frm_Editor(QWidget* parent) override;
    std::unique_ptr<About_Window> frm_About(QWidget* parent) override;
};

}  // namespace tb
