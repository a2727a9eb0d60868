#pragma once
// Printing of barcode labels: the entry every caller uses (the Print
// Barcodes menu, Add postings while Print_On_Scan is set, the item editor,
// the synchronisation window, the Inventory grid's quantity prompt).
#include <QString>
#include <cstdint>
#include <optional>

namespace tb {

enum class Label_Mode : std::int16_t {
    All_Qty = 1,          // every active item, as many labels as its Qty
    One_Item = 2,         // the given item, the given quantity
    All_Barcode_Qty = 3,  // every active item, as many labels as its BarcodeQty
};

// Checks the BarcodePrinter and LabelFormat preferences (a box and nothing
// more when one is missing), builds the label database, prints the chosen
// template on the barcode printer and deletes the database on every way
// out. Modes All_Qty and All_Barcode_Qty ignore item and quantity. Errors go
// to Log_Error ("Print_Barcode").
void Print_Barcodes_1(const QString& item, double quantity, Label_Mode mode);

// Asks "Barcode Quantity" for `item`, proposing the current row's Qty ("" for
// none); a number answered is rounded (halves away from zero) and, when not
// 0, printed with Print_Barcodes_1. Cancel, an empty answer or a non-number
// do nothing.
void Prompt_Barcode_Quantity(const QString& item, std::optional<double> current_qty);

// The number in an answer, read by db::parseDouble (blanks around it
// ignored, optional sign, digits with at most one ".", optional exponent); a
// number too large for a double is not a number. nullopt for anything else.
std::optional<double> Parse_Label_Quantity(const QString& answer);

}  // namespace tb
