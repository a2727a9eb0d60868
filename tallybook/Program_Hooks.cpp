#include "Program_Hooks.h"

#include "reports/Label_Printing.h"

namespace tallybook {

void Program_Label_Actions::Print_Barcodes_1(Frm_Main_Basic&, const QString& item, double quantity, int mode) {
    tb::Print_Barcodes_1(item, quantity, static_cast<tb::Label_Mode>(mode));
}

}  // namespace tallybook
