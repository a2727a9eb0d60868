/*
 * Builds the exception that carries an SQLite code and an errno beside its text, and recognises
 * lock conflicts.
 */
#include "db/Error.h"

#include <sqlite3.h>

namespace db {

Error::Error(const std::string& description_, int code_, int osError_)
    : std::runtime_error(description_), code(code_), osError(osError_), description(description_) {}

bool Error::busy() const {
    // Extended codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
    // 0xff is 5, SQLITE_BUSY.
    int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

}  // namespace db
