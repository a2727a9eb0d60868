// Test helper: a stock database with the main window's tables, and rows.
#pragma once

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "db/Database.h"
#include "db/Statement.h"

namespace tallybook::testing {

// The stock tables as the program creates them (key columns are rowid
// aliases; currency and bit columns as the database layer stores them).
inline void Create_Stock_Tables(db::Database& d) {
    // These tables are looser than the program's DDL: there are no CHECK constraints and no unique
    // index on Item_Number, so a test may store duplicates or odd values without being refused.
    // Compare is not created. Keys come without AUTOINCREMENT, so the key of a deleted last row
    // can be given out again.
    d.exec(R"sql(
CREATE TABLE Inventory (Inventory_ID INTEGER PRIMARY KEY, Item_Number TEXT COLLATE NOCASE,
  Description TEXT COLLATE NOCASE, Qty DOUBLE, Location TEXT COLLATE NOCASE, Standard_Price CURRENCY,
  Vendor_Code TEXT COLLATE NOCASE, Current_Cost CURRENCY, List_Price CURRENCY, "Min" DOUBLE, "Max" DOUBLE,
  Notes TEXT COLLATE NOCASE, Label_Qty INTEGER, Active BIT NOT NULL DEFAULT 0);
CREATE INDEX Inventory_Active_Description ON Inventory(Active, Description);
CREATE TABLE History (History_ID INTEGER PRIMARY KEY, Vendor_Code TEXT COLLATE NOCASE,
  Item_Number TEXT COLLATE NOCASE, Description TEXT COLLATE NOCASE, Qty DOUBLE, Standard_Price CURRENCY,
  Current_Cost CURRENCY, Location TEXT COLLATE NOCASE, List_Price CURRENCY, Time_Stamp DATETIME, Method INTEGER);
CREATE INDEX History_Method_Time ON History(Method, Time_Stamp);
CREATE INDEX History_Time ON History(Time_Stamp);
CREATE TABLE Scanner_Data (Scanner_Data_ID INTEGER PRIMARY KEY, Item_Number TEXT COLLATE NOCASE,
  Description TEXT COLLATE NOCASE, Qty DOUBLE, Current_Cost CURRENCY, Standard_Price CURRENCY,
  Location TEXT COLLATE NOCASE, File_Type INTEGER);
)sql");
}

// price_raw is in ten-thousandths, so 123456 stands for 12.3456. Columns not named in the INSERT,
// such as Location, stay null.
inline int64_t Add_Item(db::Database& d, const std::string& item, const std::string& description, double qty,
                        bool active = true, const std::string& vendor = "", int64_t price_raw = 0) {
    auto st = d.prepare(
        "INSERT INTO Inventory (Item_Number, Description, Qty, Vendor_Code, Standard_Price, Active) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    st.bind(1, item).bind(2, description).bind(3, qty).bind(4, vendor).bind(5, db::Currency::fromRaw(price_raw));
    st.bind(6, active);
    st.run();
    // Inventory_ID is an alias of the rowid, so this is the new row's key. It has to be read
    // before another insert on the same connection.
    return d.lastInsertRowId();
}

// The description is made from the item number, "A1" giving "D A1". time_stamp is bound as the
// given text, so it should have the form "YYYY-MM-DD HH:MM:SS", which also sorts by time.
inline int64_t Add_History(db::Database& d, const std::string& item, int method, double qty,
                           const std::string& time_stamp) {
    auto st = d.prepare(
        "INSERT INTO History (Item_Number, Description, Qty, Method, Time_Stamp) VALUES (?1, ?2, ?3, ?4, ?5)");
    st.bind(1, item).bind(2, "D " + item).bind(3, qty).bind(4, method).bind(5, time_stamp);
    st.run();
    return d.lastInsertRowId();
}

}  // namespace tallybook::testing
