/*
 * Opens the report database read-only and turns a template's SELECT into a Result_Set of typed
 * cells. The constructor also installs a progress handler, through which the Run_Monitor can stop
 * a statement while it runs. query() prepares the statement, settles which columns are money, then
 * steps through the rows and converts every value with cell(). Database errors inside query()
 * leave as an Error with template path and line, or as Cancelled when the work was stopped.
 */
#include "report/report_data.h"

#include "report/error.h"

#include <QFileInfo>
#include <sqlite3.h>

#include "db/Error.h"
#include "db/MoneyFunctions.h"

namespace report {

// Ignores case; of two result columns with the same name the first one wins, and -1 means no such
// column.
int Result_Set::column_index(const QString& name) const {
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

Report_Data::Report_Data(const QString& db_path, const QString& template_path, Run_Monitor* monitor)
    : template_path_(template_path), monitor_(monitor) {
    if (db_path.isEmpty() || !QFileInfo(db_path).isFile())
        throw Error(QStringLiteral("The report database \"%1\" is missing.").arg(db_path));
    try {
        db_ = db::Database::openReadOnly(db_path.toStdString());
        db::registerMoneyFunctions(db_);
    } catch (const db::Error& e) {
        throw Error(QStringLiteral("The report database \"%1\" could not be opened: %2")
                        .arg(db_path, QString::fromStdString(e.description)));
    }
    // Belt and braces beside prepareQuery's authorizer: no schema tricks, no
    // second database.
    sqlite3_db_config(db_.handle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_limit(db_.handle(), SQLITE_LIMIT_ATTACHED, 0);
    // SQLite calls back about every 1000 virtual machine steps and keeps the raw `this`, so the
    // object must stay at its address while statements run.
    sqlite3_progress_handler(db_.handle(), 1000, &Report_Data::on_progress, this);
}

Report_Data::~Report_Data() = default;

// A non-zero return makes SQLite abort the running statement. interrupted_ is set first, so that
// query() can tell a cancelled run from a real database error.
int Report_Data::on_progress(void* self) {
    auto* d = static_cast<Report_Data*>(self);
    if (!d->monitor_) return 0;
    d->monitor_->yield();
    if (d->monitor_->cancelled()) {
        d->interrupted_ = true;
        return 1;
    }
    return 0;
}

namespace {

// One cell as the report shows it: money as ten-thousandths, whole numbers,
// reals and texts by their storage class.
Value cell(const db::Statement& st, int c, bool money, const QString& column, const QString& template_path, int line) {
    if (st.isNull(c)) return Value::null();
    const db::Value v = st.value(c);
    // An integer in a money column is taken as ten-thousandths already: 12500 stands for 1.25.
    // Reals and texts are refused here rather than rounded.
    if (money) {
        if (const auto* m = v.getIf<db::Currency>()) return Value::of_money(m->raw);
        if (const auto* i = v.getIf<std::int64_t>()) return Value::of_money(*i);
        throw Error(at_line(template_path, line,
                            QStringLiteral("column \"%1\" holds a money value that is not a whole number of ten-thousandths").arg(column)));
    }
    switch (v.kind()) {
    case db::Kind::Int64: return Value::of_integer(v.get<std::int64_t>());
    case db::Kind::Bool: return Value::of_integer(st.int64(c));
    case db::Kind::Currency: return Value::of_money(v.get<db::Currency>().raw);
    case db::Kind::Double: return Value::of_real(v.get<double>());
    case db::Kind::Text: return Value::of_text(QString::fromStdString(v.get<std::string>()));
    case db::Kind::DateTime: return Value::of_text(QString::fromStdString(st.text(c)));
    case db::Kind::Null:
    case db::Kind::Bytes: break;
    }
    throw Error(at_line(template_path, line, QStringLiteral("column \"%1\" holds binary data").arg(column)));
}

}  // namespace

Result_Set Report_Data::query(const QString& sql, int line, const QStringList& money) {
    const QString one_select = at_line(template_path_, line, QStringLiteral("the query must be one SELECT statement"));
    db::Statement st;
    try {
        st = db_.prepareQuery(sql.toStdString());
    } catch (const db::Error& e) {
        if (interrupted_) throw Cancelled();
        // Refusals of the layer carry no engine code; the authorizer's, SQLITE_AUTH.
        if (e.code == 0 || (e.code & 0xff) == SQLITE_AUTH) throw Error(one_select);
        throw Error(at_line(template_path_, line, QString::fromStdString(e.description)));
    }

    Result_Set rs;
    const int n = st.columnCount();
    for (int c = 0; c < n; ++c) {
        const QString name = QString::fromStdString(st.columnName(c));
        rs.columns << name;
        // A column is money when the statement reports it so or when the template's money list
        // names it.
        bool is_money = st.columnKind(c) == db::Kind::Currency;
        for (const QString& m : money)
            if (m.compare(name, Qt::CaseInsensitive) == 0) is_money = true;
        rs.money.push_back(is_money);
    }
    // Checked before the first step, so a misspelt money column fails even when the query returns
    // no rows.
    for (const QString& m : money)
        if (rs.column_index(m) < 0)
            throw Error(at_line(template_path_, line, QStringLiteral("money column \"%1\" is not a result column").arg(m)));
    try {
        while (st.step()) {
            std::vector<Value> row;
            row.reserve(std::size_t(n));
            for (int c = 0; c < n; ++c) row.push_back(cell(st, c, rs.money[std::size_t(c)], rs.columns[c], template_path_, line));
            rs.rows.push_back(std::move(row));
        }
    } catch (const db::Error& e) {
        if (interrupted_ || (e.code & 0xff) == SQLITE_INTERRUPT) throw Cancelled();
        throw Error(at_line(template_path_, line, QString::fromStdString(e.description)));
    }
    return rs;
}

}  // namespace report
