#pragma once
// The exchange databases of the Palm road: seven files in "Palm Support
// Files" under the program folder, each one table "LFTable", and the one
// list of that table's columns (the shipped files are made from it, the
// imports and the refill name its columns, the tests build handheld tables
// from it).

#include <QString>
#include <array>
#include <cstdint>
#include <span>

#include "kit/FieldInfo.h"

namespace tb {

// The exchange files, in the order the full exchange receives them
// (Ordered.MDB is only ever sent).
enum class Exchange_File { AddNew, ItemList, AddTo, Subtract, Replace, Compare, Ordered };
inline constexpr std::array<Exchange_File, 7> All_Exchange_Files{
    Exchange_File::AddNew,  Exchange_File::ItemList, Exchange_File::AddTo,  Exchange_File::Subtract,
    Exchange_File::Replace, Exchange_File::Compare,  Exchange_File::Ordered,
};

// The table every exchange file holds.
inline constexpr char Exchange_Table[] = "LFTable";
// The folder below the program folder.
inline constexpr char Palm_Support_Folder[] = "Palm Support Files";

// One column of LFTable: its name, its field as the table driver declares
// it (type, width, decimals), and the Scanner_Data and Inventory column it
// stands for (nullptr: none).
struct Exchange_Column {
    const char* name;
    LodeFieldType type;
    std::uint16_t width;
    std::uint8_t decimals;
    const char* stock;
};

// The columns of LFTable in order; the item list has Edit as well. Texts
// are as wide as the stock's texts, so nothing is cut on the way to the
// handheld; numbers are doubles.
inline constexpr std::array<Exchange_Column, 9> Exchange_Columns{{
    {"ITEMNUMBER", kFieldText, 255, 0, "Item_Number"},
    {"DESC", kFieldText, 255, 0, "Description"},
    {"QTY", kFieldNumeric, 19, 7, "Qty"},
    {"COST", kFieldNumeric, 19, 7, "Current_Cost"},
    {"LIST", kFieldNumeric, 19, 7, "List_Price"},
    {"PRICE", kFieldNumeric, 19, 7, "Standard_Price"},
    {"LOCATION", kFieldText, 255, 0, "Location"},
    {"VENDOR", kFieldText, 255, 0, "Vendor_Code"},
    {"Edit", kFieldLogical, 1, 0, nullptr},
}};

// The columns of one file's table: all nine for the item list, the first
// eight for the others.
std::span<const Exchange_Column> Exchange_Table_Columns(Exchange_File file);

// "AddNew.MDB", "ItemList.MDB", "AddTo.MDB", "Subtract.MDB", "Replace.MDB",
// "Compare.MDB", "Ordered.MDB".
QString Exchange_File_Name(Exchange_File file);

// Get_App_Path() + "Palm Support Files/" + the file's name: absolute.
QString Exchange_File_Path(Exchange_File file);

}  // namespace tb
