/*
 * Prints barcode labels by building a temporary report database and running the preview window
 * over it in direct-print mode. Print_Barcodes_1 checks the settings first, so a missing printer
 * or label format ends the run before any file is made. Prompt_Barcode_Quantity asks for a number
 * and hands it to Print_Barcodes_1 for a single item. Printer, format and title come from the
 * shared Common() state.
 */
#include "reports/Label_Printing.h"

#include <QFileInfo>
#include <cmath>

#include "db/NumberText.h"
#include "forms/Printers.h"
#include "forms/Prompts.h"
#include "report/printer_catalog.h"
#include "reports/Label_Database.h"
#include "reports/Run_Progress.h"
#include "reports/Temp_Database.h"
#include "reports/frm_Preview_Report.h"
#include "stock/Common.h"
#include "stock/Double_Text.h"
#include "stock/Log_Error.h"
#include "stock/Readers.h"

namespace tb {

namespace {

void Box(const QString& text) { forms::message(text, Common().App_Title, forms::Buttons::Ok, forms::Answer::Ok, forms::Icon::None); }

// The return after the switch covers a value outside the named modes, which is then treated as all
// items by quantity.
std::int16_t Selector_Of(Label_Mode mode) {
    switch (mode) {
    case Label_Mode::All_Qty: return All_Items_By_Qty;
    case Label_Mode::One_Item: return One_Item;
    case Label_Mode::All_Barcode_Qty: return All_Items_By_Barcode_Qty;
    }
    return All_Items_By_Qty;
}

}  // namespace

void Print_Barcodes_1(const QString& item, double quantity, Label_Mode mode) {
    try {
        const Common_State& c = Common();
        if (c.BarcodePrinter.isEmpty()) {
            Box(QStringLiteral("No barcode printer is selected in preferences and settings."));
            return;
        }
        const QStringList names = forms::printerCatalog();
        const int found = report::find_printer(names, c.BarcodePrinter);
        if (found < 0) {
            Box(QStringLiteral("No barcode printer is detected.  Please select a different printer in Preferences and Settings."));
            return;
        }
        // The name stored is the catalogue entry that matched, not the text from the settings.
        Set_Current_Printer_Name(names[found]);
        if (c.LabelFormat.isEmpty()) {
            Box(QStringLiteral("No default barcode format is detected.\r\nCheck Preferences and Settings"));
            return;
        }
        QString path;
        {
            // The inner braces destroy the progress dialog before the report window opens.
            Run_Progress progress(nullptr);
            path = Create_Barcode_Reports(Selector_Of(mode), item, quantity, &progress);
        }
        if (path.isEmpty()) return;  // logged, or cancelled
        Temp_File_Guard guard(path);  // outlives the window that reads it
        frm_Preview_Report window;
        window.Set_Local_Report_Database(path);
        // False sends the window down Run_Print, after which it closes itself and runModal
        // returns.
        window.Set_Print_Preview_Mode(false);
        const QString report = Get_Label_Report_Path();
        window.Set_Report_Name(report);
        window.Set_Printer_Driver_Name(Common().BarcodePrinter);
        if (report.isEmpty() || !QFileInfo::exists(report))
            Box(QStringLiteral("Unable to locate the report"));
        else
            forms::runModal(window);
    } catch (const std::exception& e) {
        Log_Error(e, QStringLiteral("Print_Barcode"));
    }
}

// Text that does not parse and a number that is not finite both give nullopt. Zero is a valid
// result here; the caller filters it out.
std::optional<double> Parse_Label_Quantity(const QString& answer) {
    const std::optional<double> v = db::parseDouble(answer.toStdString());
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return v;
}

// A cancelled prompt, an unusable answer and a zero each end without a message. Without a current
// quantity the input starts empty.
void Prompt_Barcode_Quantity(const QString& item, std::optional<double> current_qty) {
    const std::optional<QString> answer = forms::prompts().input(QStringLiteral("Please enter the number you'd like to print."),
                                                                 QStringLiteral("Barcode Quantity"),
                                                                 current_qty ? QString::fromStdString(Double_Text(*current_qty)) : QString());
    if (!answer) return;
    const std::optional<double> number = Parse_Label_Quantity(*answer);
    if (!number) return;
    const double n = Nz_Double(db::Value(*number));
    if (n != 0) Print_Barcodes_1(item, n, Label_Mode::One_Item);
}

}  // namespace tb
