#include "stock/Schema.h"

#include <array>

namespace tb {

namespace {

using T = Column_Type;

// Qty and BarcodeQty are doubles, while Min and Max are currency and so hold ten-thousandths: a
// minimum of 5 is stored as 50000.
constexpr std::array<Column_Def, 14> Inventory_Columns{{
    {"Inventory_ID", T::Counter},   {"Qty", T::Double},           {"Item_Number", T::Text},
    {"Description", T::Text},       {"Vendor_Code", T::Text},     {"Standard_Price", T::Currency},
    {"Current_Cost", T::Currency},  {"Location", T::Text},        {"List_Price", T::Currency},
    {"Min", T::Currency},           {"Max", T::Currency},         {"Active", T::Bit},
    {"Notes", T::Text},             {"BarcodeQty", T::Double},
}};

constexpr std::array<Column_Def, 11> Scanner_Data_Columns{{
    {"Scanner_Data_ID", T::Counter}, {"Qty", T::Double},          {"Item_Number", T::Text},
    {"Description", T::Text},        {"Vendor_Code", T::Text},    {"Standard_Price", T::Currency},
    {"Current_Cost", T::Currency},   {"Location", T::Text},       {"List_Price", T::Currency},
    {"File_Type", T::Integer},       {"Notes", T::Text},
}};

// The two quantities differ in stored scale: 3 is kept as 3 in Scanner_Qty, a double, but as 30000
// in Norvik_Qty, a currency.
constexpr std::array<Column_Def, 10> Compare_Columns{{
    {"Compare_Data_ID", T::Counter}, {"Scanner_Qty", T::Double},  {"Norvik_Qty", T::Currency},
    {"Item_Number", T::Text},        {"Description", T::Text},    {"Vendor_Code", T::Text},
    {"Standard_Price", T::Currency}, {"Current_Cost", T::Currency}, {"Location", T::Text},
    {"List_Price", T::Currency},
}};

constexpr std::array<Column_Def, 11> History_Columns{{
    {"History_ID", T::Counter},      {"Qty", T::Double},          {"Item_Number", T::Text},
    {"Description", T::Text},        {"Vendor_Code", T::Text},    {"Standard_Price", T::Currency},
    {"Current_Cost", T::Currency},   {"Location", T::Text},       {"List_Price", T::Currency},
    {"Time_Stamp", T::Date},         {"Method", T::Integer},
}};

const Table_Def Inventory{"Inventory", Inventory_Columns};
const Table_Def Scanner_Data{"Scanner_Data", Scanner_Data_Columns};
const Table_Def Compare{"Compare", Compare_Columns};
const Table_Def History{"History", History_Columns};

}  // namespace

std::string Column_Sql(const Column_Def& column) {
    const std::string c(column.name);
    switch (column.type) {
    // AUTOINCREMENT does not hand out the key of a deleted row again, so an id kept by a caller
    // cannot come to mean another row.
    case T::Counter:
        // The key constraint keeps the engine's name for it.
        return c + " INTEGER CONSTRAINT PrimaryKey PRIMARY KEY AUTOINCREMENT";
    case T::Double:
        return c + " DOUBLE";
    // SQLite ignores the length in TEXT(255), so the CHECK does the limiting. A null passes, since
    // a CHECK fails only on a false result; the same holds for the Integer case below.
    case T::Text:
        // length() counts characters, as the 255-character limit does.
        return c + " TEXT(255) COLLATE NOCASE CHECK (length(" + c + ") <= 255)";
    case T::Currency:
        // Only integers (ten-thousandths) go in; a bound double or text
        // would be a scaling fault.
        return c + " CURRENCY CHECK (typeof(" + c + ") IN ('integer','null'))";
    case T::Bit:
        return c + " BIT NOT NULL DEFAULT 0 CHECK (" + c + " IN (0,1))";
    // Year first and fixed width make text order the same as time order, which the Time_Stamp
    // indexes depend on.
    case T::Date:
        return c + " DATETIME CHECK (" + c + " IS NULL OR " + c +
               " GLOB '[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-5][0-9]')";
    case T::Integer:
        return c + " INTEGER CHECK (" + c + " BETWEEN -2147483648 AND 2147483647)";
    }
    // The switch has no default, so compilers can warn about an unhandled Column_Type; such a
    // value would get a bare column name.
    return c;
}

std::string Create_Table_Sql(const Table_Def& table) {
    std::string sql = "CREATE TABLE " + std::string(table.name) + " (";
    bool first = true;
    for (const Column_Def& column : table.columns) {
        if (!first) sql += ", ";
        first = false;
        sql += Column_Sql(column);
    }
    return sql + ")";
}

const Table_Def& Inventory_Table() { return Inventory; }
const Table_Def& Scanner_Data_Table() { return Scanner_Data; }
const Table_Def& Compare_Table() { return Compare; }
const Table_Def& History_Table() { return History; }

// Each index follows its table because SQLite must know the table first. The unique index still
// admits several null Item_Number values, as SQLite treats nulls as distinct.
std::string Stock_Database_Ddl() {
    // Item_Number inherits NOCASE from its column, so "ABC" clashes with "abc".
    return Create_Table_Sql(Inventory) + ";\n"
           "CREATE UNIQUE INDEX Item_Number ON Inventory(Item_Number);\n"
           // The grids' order (Description, then the key); Vendor_Code after
           // them lets a vendor filter that matches most items read in that
           // order without a table lookup per row.
           "CREATE INDEX Inventory_Active_Description ON Inventory(Active, Description, Inventory_ID, Vendor_Code);\n"
           // Vendor filters that match few items.
           "CREATE INDEX Inventory_Active_Vendor ON Inventory(Active, Vendor_Code);\n" +
           Create_Table_Sql(Scanner_Data) + ";\n"
           "CREATE INDEX Scanner_Data_Item_Type ON Scanner_Data(Item_Number, File_Type);\n" +
           Create_Table_Sql(Compare) + ";\n"
           "CREATE INDEX Compare_Item ON Compare(Item_Number);\n" +
           Create_Table_Sql(History) + ";\n"
           "CREATE INDEX History_Method_Time ON History(Method, Time_Stamp);\n"
           "CREATE INDEX History_Time ON History(Time_Stamp);\n"
           "PRAGMA application_id = " + std::to_string(Stock_Application_Id) + ";\n"
           "PRAGMA user_version = " + std::to_string(Stock_Schema_Version) + ";\n";
}

}  // namespace tb
