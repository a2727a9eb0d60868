/*
 * Passes label requests from the main window on to the printing functions, proposing the current
 * inventory row's quantity where one can be read.
 */
#include "Program_Hooks.h"

#include <cstdint>
#include <optional>

#include "windows/Data_Set_Model.h"
#include "windows/Frm_Main_Basic.h"
#include "db/Error.h"
#include "reports/Label_Printing.h"
#include "stock/Readers.h"

namespace tb {

void Program_Label_Actions::Print_Barcodes_1(Frm_Main_Basic&, const QString& item, double quantity, int mode) {
    // The qualifier is needed: inside the member, the bare name would find the member itself and
    // not the free function.
    tb::Print_Barcodes_1(item, quantity, static_cast<tb::Label_Mode>(mode));
}

void Program_Label_Actions::Prompt_Barcode_Quantity(Frm_Main_Basic& window, const QString& item) {
    std::optional<double> qty;
    if (const Data_Set_Model* rows = window.DB_Inventory()) {
        try {
            if (const std::optional<db::Value> v = rows->stored_value(rows->current_row(), "Qty"))
                qty = Stored_Quantity(*v);
        } catch (const db::Error&) {
            // The row is gone: nothing to propose, the question still stands.
        }
    }
    tb::Prompt_Barcode_Quantity(item, qty);
}

}  // namespace tb
