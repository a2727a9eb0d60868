// Read-only access of a template to its report database: one SELECT per
// query, no writes, no ATTACH, no PRAGMA.
#pragma once

#include "report/run_monitor.h"
#include "report/value.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

struct sqlite3;

namespace report {

struct Result_Set {
    QStringList columns;
    std::vector<bool> money;                 // per column
    std::vector<std::vector<Value>> rows;    // rows[r][c]
    int column_index(const QString& name) const;  // -1 when absent; ignores case
};

// Registers SQL functions on a fresh connection before it is locked down
// (like(), to_currency(), money_mul() of the database layer). May throw.
using Connection_Setup = std::function<void(sqlite3*)>;

// Sets the hook that every new Report_Data runs. Empty by default.
void set_connection_setup(Connection_Setup setup);

class Report_Data {
public:
    // Opens `db_path` read-only. `template_path` names the template in
    // messages. Throws Error "The report database \"<path>\" is missing."
    // for an empty path or a missing file, and Error for an unopenable one.
    Report_Data(const QString& db_path, const QString& template_path, Run_Monitor* monitor);
    ~Report_Data();
    Report_Data(const Report_Data&) = delete;
    Report_Data& operator=(const Report_Data&) = delete;

    // Runs one query written at template line `line`; `money` names columns
    // (besides those declared CURRENCY) that hold ten-thousandths. Throws
    // Error ("<template>, line <n>: the query must be one SELECT statement",
    // SQLite's message, a bad money value) or Cancelled.
    Result_Set query(const QString& sql, int line, const QStringList& money);

private:
    sqlite3* db_ = nullptr;
    QString template_path_;
    Run_Monitor* monitor_;
    bool interrupted_ = false;
    static int on_progress(void* self);
};

}  // namespace report
