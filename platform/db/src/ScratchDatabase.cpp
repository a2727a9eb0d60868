#include "db/ScratchDatabase.h"

#include <unistd.h>

namespace db {

ScratchDatabase::ScratchDatabase(const std::string& path) : path_(path), db_(Database::createNew(path)) {
    try {
        // No journal, no syncs: a failure deletes the file instead of
        // rolling back.
        db_.exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
    } catch (...) {
        db_.close();
        ::unlink(path_.c_str());
        throw;
    }
}

ScratchDatabase::~ScratchDatabase() {
    db_.close();
    if (!released_) {
        ::unlink(path_.c_str());
        ::unlink((path_ + "-journal").c_str());
    }
}

std::string ScratchDatabase::release() {
    db_.close();
    released_ = true;
    return path_;
}

}  // namespace db
