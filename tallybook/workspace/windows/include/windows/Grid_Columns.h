// The columns of the main window's grids: caption, bound column, how a cell
// is shown and its fixed width. The captions are the ones the grids show.
#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <vector>

namespace tb {

enum class Cell_Kind { Number, Text, Currency, Method, Date_Time, Yes_No, Barcode, Unbound };

struct Column_Layout {
    QString caption;
    std::string column;   // bound column; empty for an unbound one (empty Sort_Field)
    Cell_Kind kind;
    int width;            // pixels at 96 dpi
};

struct Data_Set_Layout {
    std::string table;    // "Inventory", "History", "Scanner_Data"
    std::string key;      // its INTEGER PRIMARY KEY column
    std::vector<Column_Layout> columns;
};

const Data_Set_Layout& Inventory_Data_Set();
const Data_Set_Layout& History_Data_Set();
const Data_Set_Layout& Compare_Data_Set();

// A currency amount in ten-thousandths as a grid shows it, with two
// decimals, ties to even ("12.35", "-0.50"); locale-independent. Numbers are
// shown as Double_Text (stock/Double_Text.h) writes them.
std::string Currency_Display(int64_t ten_thousandths);

}  // namespace tb
