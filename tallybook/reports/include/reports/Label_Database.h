#pragma once
// The label database (one row per label) and the label templates.
#include <QString>
#include <cstdint>
#include <vector>

#include "report/run_monitor.h"

namespace tb {

// Which labels Create_Barcode_Reports writes.
enum Label_Selector : std::int16_t {
    All_Items_By_Qty = 0,        // every active item, its Qty labels
    One_Item = 1,                // the given item (active or not), the given quantity
    All_Items_By_Barcode_Qty = 3 // every active item, its BarcodeQty labels
};

// The most labels one run prints: far more than a label printer prints in a
// day, far fewer than would fill the disk or the memory of the report.
constexpr int Max_Labels_Per_Run = 100000;

// Builds a temporary database with Barcode_Data filled for `selector` and
// returns its path. Quantities count through Nz_Double (halves away from
// zero); the one-item quantity rounds half to even. The items are read from
// the stock database in one statement before anything is written, so the
// stock file is not locked while the build yields. A run of more than
// Max_Labels_Per_Run labels is refused before any label is written, with a
// box (OK, App_Title) naming the count, and gives "". Yields through
// `monitor` at once and then at most every 50 ms; a cancel stops the build
// silently. Any failure is logged ("Barcode_Build_Data", or
// "Create_Barcode_Reports" for the table and the commit) and gives "" with
// the file deleted: no partial label run.
QString Create_Barcode_Reports(std::int16_t selector, const QString& item, double quantity, report::Run_Monitor* monitor = nullptr);

// One label template offered in the preferences: "<subfolder> - <name>".
struct Label_Template {
    QString entry;
    QString path;
};

// The *.rpt files (any case) in the subfolders of Get_Barcodes_Folder(),
// subfolders and files in name order; only the first level is searched.
std::vector<Label_Template> Label_Templates();

// The template chosen by the LabelFormat preference: the listed entry of that
// text when there is one, else "<folder>/<report>.rpt" split at the first
// " - "-style dash, blanks trimmed. "" when there is no dash or a part holds
// "/" or is "..".
QString Get_Label_Report_Path();

}  // namespace tb
