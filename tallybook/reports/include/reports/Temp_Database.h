#pragma once
// The dated temporary databases of reports and labels, in the program folder.
#include <QDateTime>
#include <QString>
#include <memory>

#include "db/Database.h"

namespace db {
class ScratchDatabase;
}

namespace tb {

// "MMddyyyyHHmmss.mdb": month, day, year, hour (00-23), minute, second.
QString Temp_Database_Name(const QDateTime& when);

// A new temporary database, open, with the money functions registered and
// an in-memory journal. Closed and deleted on destruction unless release()
// handed the file on.
class Temp_Database {
public:
    // Creates Get_App_Path() + Temp_Database_Name(when) exclusively; when
    // that name is taken, "<name>_2.mdb" to "<name>_9.mdb". On any other
    // failure, or when all are taken, reports "Could not create the
    // temporary database <path>: <reason>" through Log_Error
    // ("Create_Report_Database") and returns nullptr.
    static std::unique_ptr<Temp_Database> Create(const QDateTime& when);
    ~Temp_Database();

    db::Database& db();
    QString path() const;
    // Closes the connection; the caller owns the file from now on.
    QString release();

private:
    explicit Temp_Database(std::unique_ptr<db::ScratchDatabase> scratch);
    std::unique_ptr<db::ScratchDatabase> scratch_;
};

// Deletes a file when it goes out of scope (an empty path: nothing).
class Temp_File_Guard {
public:
    explicit Temp_File_Guard(QString path = {}) : path_(std::move(path)) {}
    ~Temp_File_Guard();
    Temp_File_Guard(const Temp_File_Guard&) = delete;
    Temp_File_Guard& operator=(const Temp_File_Guard&) = delete;
    void reset(QString path) { path_ = std::move(path); }
    const QString& path() const { return path_; }

private:
    QString path_;
};

// Attaches the stock database (Master_DB's file) read-only as "stock" to a
// temporary database: only committed rows are seen, Master_DB is untouched.
void Attach_Stock(db::Database& temp);

}  // namespace tb
