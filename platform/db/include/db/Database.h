#pragma once
// One connection to an SQLite database file.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "db/ColumnInfo.h"
#include "db/Statement.h"
#include "db/WriteStamp.h"

struct sqlite3;

namespace db {

namespace detail { struct Connection; }
class PendingFile;

// A connection (move-only; share one as std::shared_ptr<db::Database>, e.g.
// std::make_shared<db::Database>(db::Database::open(path))). One thread per
// connection. Every failure throws db::Error; a closed or moved-from
// Database throws Error("No database is open.").
//
// Every connection: extended result codes, a 2 s busy timeout, the rollback
// journal (never WAL), synchronous FULL, double-quoted names never read as
// texts ("VENDOR" naming no column is an error, not the text VENDOR), and
// the Jet-like like() function (see db/Like.h) in place of SQLite's LIKE.
class Database {
public:
    Database() = default;
    Database(Database&&) noexcept;
    Database& operator=(Database&&) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    // Closes (see close()).
    ~Database();

    // Opens an existing database file for reading and writing; never creates
    // one. A write-protected file opens read-only (writes then fail). A
    // missing file, a file that is not a database, or any other failure
    // throws. The path is passed as an encoded file: URI, so names with
    // '?', '#', '%' or a leading "file:" name that very file.
    static Database open(const std::string& path);
    // As open(), but read-only: every write fails.
    static Database openReadOnly(const std::string& path);
    // Creates a new, empty database file (mode 0666 less the umask) and opens
    // it. An existing file is never touched: it throws with
    // osError == EEXIST. A 0-byte file is a valid empty database.
    static Database createNew(const std::string& path);

    // Closes the connection (sqlite3_close_v2: statements still alive keep
    // the engine's handle until they are destroyed). Never throws.
    void close() noexcept;
    bool isOpen() const;
    // The path given to open/createNew.
    const std::string& path() const;

    // Runs a script of statements (DDL); no parameters.
    void exec(std::string_view sql);
    // Prepares one statement. Text after the first statement (other than
    // blanks, comments or semicolons) is refused.
    Statement prepare(std::string_view sql);
    // As prepare(), from this connection's cache of statements keyed by the
    // SQL text: handed out reset with bindings cleared, handed back when the
    // Statement is destroyed. A statement whose text is already in use gets
    // a fresh uncached one.
    Statement cached(std::string_view sql);
    // Prepares one read-only query from outside (a report template):
    // SELECT only, no PRAGMA, ATTACH, transaction or write of any kind; one
    // statement. Refusals throw. Use it on a connection opened read-only.
    Statement prepareQuery(std::string_view sql);

    // Attaches another database file under an alias (letters, digits and
    // '_', not starting with a digit, not "main" or "temp"): ATTACH with the
    // file's encoded URI bound, never creating the file. readOnly attaches
    // with mode=ro.
    void attach(const std::string& path, std::string_view alias, bool readOnly);
    void detach(std::string_view alias);

    // Copies the whole main database into the pending file (online backup).
    // Refuses a pending file whose target is this database's own file (same
    // device and inode, so symlinks count), and throws when the copy fails.
    // The caller commits the pending file.
    void backupTo(PendingFile& target);
    // True when path names this database's file (same st_dev and st_ino);
    // false when it does not exist.
    bool isSameFile(const std::string& path) const;

    // See db/WriteStamp.h.
    WriteStamp writeStamp();
    // The columns of a table in order; empty when there is no such table.
    std::vector<ColumnInfo> columns(std::string_view table);
    // True when a table of that name (any case) exists in the main database.
    bool tableExists(std::string_view table);
    // The names of the main database's own tables (not the engine's
    // sqlite_ tables), in the order they were created.
    std::vector<std::string> tables();

    std::int64_t lastInsertRowId() const;
    // Rows changed by the last INSERT, UPDATE or DELETE.
    std::int64_t changes() const;
    // True while a transaction is open (not in autocommit mode).
    bool inTransaction() const;
    // The engine's handle (owned by this object), for calls the layer does
    // not wrap.
    sqlite3* handle() const;

private:
    friend class Transaction;
    static Database openUri(const std::string& path, bool readOnly);
    detail::Connection& conn() const;
    std::shared_ptr<detail::Connection> conn_;
};

// True when both paths name one existing file (same st_dev and st_ino, so
// hard links, symbolic links and other spellings of a path count); false
// when either is missing.
bool isSameFile(const std::string& a, const std::string& b);

}  // namespace db
