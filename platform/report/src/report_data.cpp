/*
 * Opens a SQLite database read-only and runs a template's queries on it, returning all rows in
 * memory as typed values. The constructor sets limits, runs the optional setup hook and then
 * installs the authorizer and the progress handler, which stay in force for each query. The
 * progress handler lets the monitor work during long queries and can stop them; that surfaces as
 * Cancelled, while other failures become an Error, with template path and line when they come from
 * a query.
 */
#include "report/report_data.h"

#include "report/error.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace report {

namespace {

Connection_Setup& setup_hook() {
    static Connection_Setup hook;
    return hook;
}

// Lets a template read and compute, nothing else.
int authorize(void*, int action, const char*, const char*, const char*, const char*) {
    // SQLite asks this while it compiles a statement. A denial makes the prepare fail with
    // SQLITE_AUTH, which query reports as not being one SELECT statement.
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE: return SQLITE_OK;
    default: return SQLITE_DENY;
    }
}

}  // namespace

void set_connection_setup(Connection_Setup setup) { setup_hook() = std::move(setup); }

int Result_Set::column_index(const QString& name) const {
    // Ignores case; among columns of the same name the first one wins.
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

Report_Data::Report_Data(const QString& db_path, const QString& template_path, Run_Monitor* monitor)
    : template_path_(template_path), monitor_(monitor) {
    // Checked beforehand so that a missing file gets its own message instead of SQLite's general
    // one.
    if (db_path.isEmpty() || !QFileInfo(db_path).isFile())
        throw Error(QStringLiteral("The report database \"%1\" is missing.").arg(db_path));
    const QByteArray p = db_path.toUtf8();
    if (sqlite3_open_v2(p.constData(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite normally hands back a handle even when opening fails. It carries the message, so
        // that is read before the handle is closed; a null handle means there was no memory for
        // it.
        const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        throw Error(QStringLiteral("The report database \"%1\" could not be opened: %2").arg(db_path, msg));
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, 0);
    // Waits up to two seconds for a lock held by another connection before a query fails as busy.
    sqlite3_busy_timeout(db_, 2000);
    try {
        // Runs before the authorizer is installed, so the hook may use statements that a template
        // may not.
        if (setup_hook()) setup_hook()(db_);
    } catch (...) {
        // The destructor does not run when a constructor throws, so the connection is closed here.
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
    sqlite3_set_authorizer(db_, authorize, nullptr);
    // Called about every 1000 steps of SQLite's virtual machine. It is given this object's
    // address, so the object must stay in place while the connection is open.
    sqlite3_progress_handler(db_, 1000, &Report_Data::on_progress, this);
}

Report_Data::~Report_Data() { sqlite3_close(db_); }

int Report_Data::on_progress(void* self) {
    auto* d = static_cast<Report_Data*>(self);
    if (!d->monitor_) return 0;
    d->monitor_->yield();
    if (d->monitor_->cancelled()) {
        // The nonzero return makes SQLite abort the statement; the flag lets query tell this from
        // a real error.
        d->interrupted_ = true;
        return 1;
    }
    return 0;
}

Result_Set Report_Data::query(const QString& sql, int line, const QStringList& money) {
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v3(db_, text.constData(), int(text.size()), 0, &stmt, &tail);
    // Finalizes the statement on every way out, exceptions included. It holds a reference to stmt,
    // and finalizing null does nothing.
    struct Finalizer {
        sqlite3_stmt*& s;
        ~Finalizer() { sqlite3_finalize(s); }
    } finalizer{stmt};
    const QString one_select = at_line(template_path_, line, QStringLiteral("the query must be one SELECT statement"));
    if (rc == SQLITE_AUTH) throw Error(one_select);
    if (rc != SQLITE_OK) {
        if (interrupted_) throw Cancelled();
        throw Error(at_line(template_path_, line, QString::fromUtf8(sqlite3_errmsg(db_))));
    }
    QByteArray rest = QByteArray(tail ? tail : "").trimmed();
    // The tail is what follows the first statement. One closing semicolon is allowed, but "SELECT
    // 1; SELECT 2" leaves "SELECT 2" and is refused.
    if (rest.startsWith(';')) rest = rest.mid(1).trimmed();
    // An empty text or a mere comment compiles without error but gives a null statement.
    if (!stmt || !rest.isEmpty() || !sqlite3_stmt_readonly(stmt)) throw Error(one_select);

    Result_Set rs;
    const int n = sqlite3_column_count(stmt);
    for (int c = 0; c < n; ++c) {
        const QString name = QString::fromUtf8(sqlite3_column_name(stmt, c));
        rs.columns << name;
        // SQLite knows a declared type only for a result that comes straight from a table column.
        // For an expression such as a sum it is null, so the column must be named in money to
        // count as money.
        const char* decl = sqlite3_column_decltype(stmt, c);
        bool is_money = decl && QByteArray(decl).trimmed().compare("CURRENCY", Qt::CaseInsensitive) == 0;
        for (const QString& m : money)
            if (m.compare(name, Qt::CaseInsensitive) == 0) is_money = true;
        rs.money.push_back(is_money);
    }
    // A misspelled money column would otherwise print its raw ten-thousandths unnoticed.
    for (const QString& m : money)
        if (rs.column_index(m) < 0)
            throw Error(at_line(template_path_, line, QStringLiteral("money column \"%1\" is not a result column").arg(m)));
    for (;;) {
        const int step = sqlite3_step(stmt);
        if (step == SQLITE_DONE) break;
        if (step != SQLITE_ROW) {
            if (interrupted_ || step == SQLITE_INTERRUPT) throw Cancelled();
            throw Error(at_line(template_path_, line, QString::fromUtf8(sqlite3_errmsg(db_))));
        }
        std::vector<Value> row;
        row.reserve(std::size_t(n));
        for (int c = 0; c < n; ++c) {
            const int type = sqlite3_column_type(stmt, c);
            // Tested before the money check, so an empty amount is allowed in a money column.
            if (type == SQLITE_NULL) {
                row.push_back(Value::null());
            } else if (rs.money[std::size_t(c)]) {
                // A real or text here would have an unclear scale, so it is refused rather than
                // converted.
                if (type != SQLITE_INTEGER)
                    throw Error(at_line(template_path_, line,
                                        QStringLiteral("column \"%1\" holds a money value that is not a whole number of ten-thousandths")
                                            .arg(rs.columns[c])));
                row.push_back(Value::of_money(sqlite3_column_int64(stmt, c)));
            } else if (type == SQLITE_INTEGER) {
                row.push_back(Value::of_integer(sqlite3_column_int64(stmt, c)));
            } else if (type == SQLITE_FLOAT) {
                row.push_back(Value::of_real(sqlite3_column_double(stmt, c)));
            } else if (type == SQLITE_TEXT) {
                row.push_back(Value::of_text(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                                               sqlite3_column_bytes(stmt, c))));
            } else {
                throw Error(at_line(template_path_, line, QStringLiteral("column \"%1\" holds binary data").arg(rs.columns[c])));
            }
        }
        rs.rows.push_back(std::move(row));
    }
    return rs;
}

}  // namespace report
