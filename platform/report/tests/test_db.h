// Builds small SQLite files for the engine's tests.
#pragma once

#include <QFileInfo>
#include <QString>
#include <gtest/gtest.h>

#include "db/Database.h"
#include "db/Error.h"

// Runs a script on the file, creating it when missing.
inline void exec_sql(const QString& path, const char* sql) {
    try {
        const std::string p = path.toStdString();
        db::Database d = QFileInfo::exists(path) ? db::Database::open(p) : db::Database::createNew(p);
        d.exec(sql);
    } catch (const db::Error& e) {
        ADD_FAILURE() << e.what();
    }
}
