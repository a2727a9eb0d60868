// Test helper: a stock database with the main window's tables, and rows.
#pragma once

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "db/Database.h"
#include "db/Statement.h"
#include "stock/Schema.h"

namespace tb::testing {

// The stock tables as the program creates them.
inline void Create_Stock_Tables(db::Database& d) {
    d.exec("BEGIN");
    d.exec(tb::Stock_Database_Ddl());
    d.exec("COMMIT");
}

inline int64_t Add_Item(db::Database& d, const std::string& item, const std::string& description, double qty,
                        bool active = true, const std::string& vendor = "", int64_t price_raw = 0) {
    auto st = d.prepare(
        "INSERT INTO Inventory (Item_Number, Description, Qty, Vendor_Code, Standard_Price, Active) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    st.bind(1, item).bind(2, description).bind(3, qty).bind(4, vendor).bind(5, db::Currency::fromRaw(price_raw));
    st.bind(6, active);
    st.run();
    return d.lastInsertRowId();
}

inline int64_t Add_History(db::Database& d, const std::string& item, int method, double qty,
                           const std::string& time_stamp) {
    auto st = d.prepare(
        "INSERT INTO History (Item_Number, Description, Qty, Method, Time_Stamp) VALUES (?1, ?2, ?3, ?4, ?5)");
    st.bind(1, item).bind(2, "D " + item).bind(3, qty).bind(4, method).bind(5, time_stamp);
    st.run();
    return d.lastInsertRowId();
}

// The rows of a query as text: columns as SQLite writes them, joined by "|",
// NULL as "-", each row ending in "\n".
inline std::string Query_Rows(db::Database& d, const std::string& sql) {
    db::Statement s = d.prepare(sql);
    std::string out;
    while (s.step()) {
        for (int i = 0; i < s.columnCount(); ++i) out += (i ? "|" : "") + (s.isNull(i) ? std::string("-") : s.text(i));
        out += "\n";
    }
    return out;
}

}  // namespace tb::testing
