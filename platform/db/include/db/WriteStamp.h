#pragma once
// A token that changes whenever a database's content may have changed.

#include <cstdint>

namespace db {

// (PRAGMA data_version, sqlite3_total_changes64): the first moves only on
// other connections' commits, the second on this connection's changes. Two
// equal stamps of one connection mean nothing was written in between, so a
// view can skip its requery.
struct WriteStamp {
    std::int64_t dataVersion = 0;
    std::int64_t totalChanges = 0;
    friend bool operator==(const WriteStamp&, const WriteStamp&) = default;
};

}  // namespace db
