#include "Program_Windows.h"

#include "collection/Frm_Sync_Mobile_Device.h"
#include "reports/Label_Printing.h"

namespace tb {

std::unique_ptr<Preferences_Window> Program_Window_Factory::Frm_Preferences(QWidget* parent) {
    return Default_Window_Factory().Frm_Preferences(parent);
}

std::unique_ptr<Backup_Window> Program_Window_Factory::Frm_Backup(QWidget* parent) {
    return Default_Window_Factory().Frm_Backup(parent);
}

std::unique_ptr<Report_Options_Window> Program_Window_Factory::Frm_Report_Options(QWidget* parent) {
    return Default_Window_Factory().Frm_Report_Options(parent);
}

std::unique_ptr<Reports_Window> Program_Window_Factory::Frm_Reports(QWidget* parent) {
    return Default_Window_Factory().Frm_Reports(parent);
}

std::unique_ptr<Comparison_Report_Options_Window> Program_Window_Factory::Frm_Comparison_Report_Options(
    QWidget* parent) {
    return Default_Window_Factory().Frm_Comparison_Report_Options(parent);
}

std::unique_ptr<Export_CSV_Window> Program_Window_Factory::Frm_Export_CSV(QWidget* parent) {
    return Default_Window_Factory().Frm_Export_CSV(parent);
}

std::unique_ptr<Sync_Mobile_Device_Window> Program_Window_Factory::Frm_Sync_Mobile_Device(QWidget* parent) {
    // Yes at its label question prints every active item's BarcodeQty labels,
    // as the main window's label printing does in that mode.
    tb::Frm_Sync_Mobile_Device::Actions actions;
    actions.Print_New_Item_Labels = [] { Print_Barcodes_1(QStringLiteral("0"), 0, Label_Mode::All_Barcode_Qty); };
    return Make_Frm_Sync_Mobile_Device(parent, std::move(actions));
}

std::unique_ptr<Editor_Window> Program_Window_Factory::Frm_Editor(QWidget* parent) {
    return Default_Window_Factory().Frm_Editor(parent);
}

std::unique_ptr<About_Window> Program_Window_Factory::frm_About(QWidget* parent) {
    return Default_Window_Factory().frm_About(parent);
}

}  // namespace tb
