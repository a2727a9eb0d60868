// Read-only access of a template to its report database through the
// database layer: one SELECT per query (Database::prepareQuery), no writes,
// no ATTACH, no PRAGMA. The connection offers the layer's like() and its
// money functions (db/MoneyFunctions.h).
#pragma once

#include "report/run_monitor.h"
#include "report/value.h"

#include <QString>
#include <QStringList>
#include <vector>

#include "db/Database.h"

namespace report {

struct Result_Set {
    QStringList columns;
    std::vector<bool> money;                 // per column
    std::vector<std::vector<Value>> rows;    // rows[r][c]
    int column_index(const QString& name) const;  // -1 when absent; ignores case
};

class Report_Data {
public:
    // Opens `db_path` read-only. `template_path` names the template in
    // messages. Throws Error "The report database \"<path>\" is missing."
    // for an empty path or a missing file, and Error "The report database
    // \"<path>\" could not be opened: <reason>" for an unopenable one.
    Report_Data(const QString& db_path, const QString& template_path, Run_Monitor* monitor);
    ~Report_Data();
    Report_Data(const Report_Data&) = delete;
    Report_Data& operator=(const Report_Data&) = delete;

    // Runs one query written at template line `line`; `money` names columns
    // (besides those declared CURRENCY or MONEY) that hold ten-thousandths. Throws
    // Error ("<template>, line <n>: the query must be one SELECT statement",
    // SQLite's message, a bad money value) or Cancelled.
    Result_Set query(const QString& sql, int line, const QStringList& money);

private:
    db::Database db_;
    QString template_path_;
    Run_Monitor* monitor_;
    bool interrupted_ = false;
    static int on_progress(void* self);
};

}  // namespace report
