/*
 * Makes the temporary database a report is built in and looks after its file. Create opens and
 * prepares it, Attach_Stock joins the stock database to it, and release passes the path on, after
 * which a Temp_File_Guard can delete the file.
 */
#include "reports/Temp_Database.h"

#include <sqlite3.h>

#include <QFile>
#include <cerrno>
#include <cstring>

#include "db/Error.h"
#include "db/MoneyFunctions.h"
#include "db/ScratchDatabase.h"
#include "stock/Common.h"
#include "stock/Library.h"
#include "stock/Log_Error.h"

namespace tb {

// The name is only as fine as one second, so two calls within a second give the same name.
QString Temp_Database_Name(const QDateTime& when) { return when.toString(QStringLiteral("MMddyyyyHHmmss")) + QStringLiteral(".mdb"); }

Temp_Database::Temp_Database(std::unique_ptr<db::ScratchDatabase> scratch) : scratch_(std::move(scratch)) {}
Temp_Database::~Temp_Database() = default;

std::unique_ptr<Temp_Database> Temp_Database::Create(const QDateTime& when) {
    const QString base = Get_App_Path() + Temp_Database_Name(when);
    QString path = base;
    QString reason;
    for (int n = 1; n <= 9; ++n) {
        // Cutting four characters removes ".mdb" from the base name, so the second try ends in
        // _2.mdb and the last in _9.mdb.
        if (n > 1) path = base.left(base.size() - 4) + QStringLiteral("_%1.mdb").arg(n);
        try {
            auto scratch = std::make_unique<db::ScratchDatabase>(path.toStdString());
            try {
                // A copy of the stock: readable by its owner only.
                if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                    throw db::Error("The file permissions could not be set.");
                // A statement that fails inside the build must roll back
                // cleanly, which a missing journal does not promise.
                scratch->db().exec("PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF;");
                db::registerMoneyFunctions(scratch->db());
            } catch (const db::Error& e) {
                // The file was created but could not be prepared, so another name is not tried.
                reason = QString::fromStdString(e.description);
                break;
            }
            return std::unique_ptr<Temp_Database>(new Temp_Database(std::move(scratch)));
        } catch (const db::Error& e) {
            reason = e.osError ? QString::fromLocal8Bit(std::strerror(e.osError)) : QString::fromStdString(e.description);
            // Only a name already taken is worth another try.
            if (e.osError != EEXIST) break;
        }
    }
    Log_Error(QStringLiteral("Could not create the temporary database %1: %2").arg(path, reason), QStringLiteral("Create_Report_Database"));
    return nullptr;
}

db::Database& Temp_Database::db() { return scratch_->db(); }
QString Temp_Database::path() const { return QString::fromStdString(scratch_->path()); }
QString Temp_Database::release() { return QString::fromStdString(scratch_->release()); }

Temp_File_Guard::~Temp_File_Guard() {
    if (!path_.isEmpty() && QFile::exists(path_)) QFile::remove(path_);
}

void Attach_Stock(db::Database& temp) {
    const char* file = sqlite3_db_filename(Master_DB()->handle(), "main");
    // SQLite gives no file name for an in-memory database, and attaching an empty name would open
    // a new, empty database instead.
    if (!file || !*file) throw db::Error("The stock database has no file.");
    temp.attach(file, "stock", true);
}

}  // namespace tb
