/*
 * Describes the columns of three data sets and formats raw currency amounts as text. Each layout
 * function returns a reference to a static table that is built on the first call and shared by all
 * callers, so it stays valid until the program ends and cannot be changed through that reference.
 * Currency_Display stands apart and keeps no state.
 */
#include "windows/Grid_Columns.h"

#include <cstdio>
#include <cstdlib>

namespace tb {

// The first column is also the key named at the top of the layout. "Barcodes" has a caption but no
// field, and the closing Unbound column has neither, so code that reads fields by name must expect
// an empty one.
const Data_Set_Layout& Inventory_Data_Set() {
    static const Data_Set_Layout layout{
        "Inventory", "Inventory_ID",
        {
            {"Inventory_ID", "Inventory_ID", Cell_Kind::Number, 78},
            {"Item Number", "Item_Number", Cell_Kind::Text, 110},
            {"Description", "Description", Cell_Kind::Text, 190},
            {"Qty", "Qty", Cell_Kind::Number, 50},
            {"Barcodes", "", Cell_Kind::Barcode, 62},
            {"Location", "Location", Cell_Kind::Text, 80},
            {"Standard Price", "Standard_Price", Cell_Kind::Currency, 90},
            {"Vendor", "Vendor_Code", Cell_Kind::Text, 80},
            {"Current Cost", "Current_Cost", Cell_Kind::Currency, 84},
            {"List Price", "List_Price", Cell_Kind::Currency, 74},
            {"Min", "Min", Cell_Kind::Number, 44},
            {"Max", "Max", Cell_Kind::Number, 44},
            {"Notes", "Notes", Cell_Kind::Text, 160},
            {"Active", "Active", Cell_Kind::Yes_No, 48},
            {"", "", Cell_Kind::Unbound, 20},
        }};
    return layout;
}

// The price columns use their field names as captions here, while the Inventory layout writes them
// with a space.
const Data_Set_Layout& History_Data_Set() {
    static const Data_Set_Layout layout{
        "History", "History_ID",
        {
            {"History_ID", "History_ID", Cell_Kind::Number, 70},
            {"Item Number", "Item_Number", Cell_Kind::Text, 110},
            {"Description", "Description", Cell_Kind::Text, 180},
            {"Qty", "Qty", Cell_Kind::Number, 50},
            {"Standard_Price", "Standard_Price", Cell_Kind::Currency, 100},
            {"Current_Cost", "Current_Cost", Cell_Kind::Currency, 90},
            {"Method", "Method", Cell_Kind::Method, 112},
            {"Time Stamp", "Time_Stamp", Cell_Kind::Date_Time, 130},
            {"Vendor", "Vendor_Code", Cell_Kind::Text, 80},
            {"", "", Cell_Kind::Unbound, 20},
        }};
    return layout;
}

// "Cost" shows Current_Cost and "Price" shows Standard_Price, so look up these columns by field
// and not by caption.
const Data_Set_Layout& Compare_Data_Set() {
    static const Data_Set_Layout layout{
        "Scanner_Data", "Scanner_Data_ID",
        {
            {"Scanner_Data_ID", "Scanner_Data_ID", Cell_Kind::Number, 100},
            {"Item Number", "Item_Number", Cell_Kind::Text, 110},
            {"Description", "Description", Cell_Kind::Text, 190},
            {"Qty", "Qty", Cell_Kind::Number, 50},
            {"Cost", "Current_Cost", Cell_Kind::Currency, 74},
            {"Price", "Standard_Price", Cell_Kind::Currency, 74},
            {"Location", "Location", Cell_Kind::Text, 80},
            {"File_Type", "File_Type", Cell_Kind::Number, 60},
            {"", "", Cell_Kind::Unbound, 20},
        }};
    return layout;
}

// The raw amount counts ten-thousandths, so dividing by 100 gives cents and a remainder that
// decides the rounding.
std::string Currency_Display(int64_t raw) {
    bool negative = raw < 0;
    // Magnitude in unsigned arithmetic, so INT64_MIN has one too.
    uint64_t mag = negative ? uint64_t(0) - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
    uint64_t cents = mag / 100;
    uint64_t rest = mag % 100;
    // A remainder of exactly 50 goes to the even cent: 12350 is 123 cents and 50, giving "1.24",
    // and 12450 is 124 cents and 50, also giving "1.24".
    if (rest > 50 || (rest == 50 && (cents % 2) == 1)) ++cents;
    char buf[32];
    // The sign is dropped when the rounded amount is zero: -50 gives "0.00" but -51 gives "-0.01".
    std::snprintf(buf, sizeof buf, "%s%llu.%02llu", negative && cents != 0 ? "-" : "",
                  static_cast<unsigned long long>(cents / 100), static_cast<unsigned long long>(cents % 100));
    return buf;
}

}  // namespace tb
