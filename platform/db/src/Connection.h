#pragma once
// Internal: the state shared by a Database and its Statements.

#include <sqlite3.h>

#include <string>
#include <string_view>
#include <unordered_map>

#include "db/Error.h"

namespace db::detail {

struct CacheEntry {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
};

struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// Owns the engine handle. Statements hold it by shared_ptr, so a Statement
// that outlives its Database finds the connection closed instead of freed.
struct Connection {
    sqlite3* db = nullptr;
    std::string path;
    // Statements by SQL text. Entries are never erased while the connection
    // lives, so a Statement may keep a pointer to its entry.
    std::unordered_map<std::string, CacheEntry, StringHash, std::equal_to<>> cache;
    int savepointDepth = 0;

    static constexpr size_t cacheLimit = 256;

    ~Connection() { close(); }
    void close() noexcept;
};

// Throws the connection's current error (message and extended code).
[[noreturn]] void throwLast(sqlite3* db, int rc);

// Registers the Jet-like like() on a connection.
void registerLike(sqlite3* db);

}  // namespace db::detail
