#pragma once
// A throw-away database file (report and label builders).

#include <string>

#include "db/Database.h"

namespace db {

// Creates a new database file with Database::createNew (an existing file
// throws with osError == EEXIST: try the next name), journal off and
// synchronous off, for speed. A failure cannot be rolled back, so the file
// is deleted instead: the destructor closes the connection and deletes the
// file unless release() handed it on.
class ScratchDatabase {
public:
    explicit ScratchDatabase(const std::string& path);
    ~ScratchDatabase();
    ScratchDatabase(const ScratchDatabase&) = delete;
    ScratchDatabase& operator=(const ScratchDatabase&) = delete;

    Database& db() { return db_; }
    const std::string& path() const { return path_; }
    // Closes the connection and gives up ownership of the file: the caller
    // now owns it. Returns its path.
    std::string release();

private:
    std::string path_;
    Database db_;
    bool released_ = false;
};

}  // namespace db
