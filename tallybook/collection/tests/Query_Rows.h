// Test helper: the rows a query returns, each as its columns' texts (SQLite's
// own text of each value, "NULL" for null) joined by "|".
#pragma once

#include <string>
#include <vector>

#include "db/Database.h"
#include "db/Statement.h"

namespace tb::testing {

using Rows = std::vector<std::string>;

inline Rows Query_Rows(db::Database& database, const std::string& select) {
    Rows out;
    db::Statement s = database.prepare(select);
    while (s.step()) {
        std::string row;
        for (int i = 0; i < s.columnCount(); ++i) row += (i ? "|" : "") + (s.isNull(i) ? "NULL" : s.text(i));
        out.push_back(row);
    }
    return out;
}

}  // namespace tb::testing
