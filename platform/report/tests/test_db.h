// Builds small SQLite files for the engine's tests.
#pragma once

#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

// Opening creates the file if needed. The function returns void because ASSERT_EQ requires it; a
// failed open leaves this function only, and the caller carries on.
inline void exec_sql(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    EXPECT_EQ(rc, SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(db);
}
