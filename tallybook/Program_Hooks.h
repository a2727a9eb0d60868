// The program's own implementations of the actions the main window calls
// outside itself, for the parts that exist: label printing.
#pragma once

#include "windows/Main_Window_Hooks.h"

namespace tb {

// Prints labels through the label database and the barcode printer.
class Program_Label_Actions final : public Label_Actions {
public:
    void Print_Barcodes_1(Frm_Main_Basic&, const QString& item, double quantity, int mode) override;
    // Asks how many labels to print for `item`, proposing the Qty of the
    // Inventory grid's current row.
    void Prompt_Barcode_Quantity(Frm_Main_Basic& window, const QString& item) override;
};

}  // namespace tb
