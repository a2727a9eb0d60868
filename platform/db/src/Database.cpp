/*
 * Opens SQLite files, prepares statements on them and answers questions about schema, file
 * identity and changes. The open functions and createNew all end in openUri, which applies the
 * connection's settings and reads from the file before handing it out. A Database and its
 * Statements share one Connection: closing ends use through the Database at once, while the engine
 * handle lives on until the last statement is finalised. Prepared SQL passes prepareOne, which
 * takes a single statement, whereas exec runs a whole script.
 */
#include "db/Database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Connection.h"
#include "db/Error.h"
#include "db/FileUri.h"
#include "db/Identifier.h"
#include "db/PendingFile.h"

namespace db {
namespace detail {

// Finalised entries stay in the map with a null statement, because a Statement still in use keeps
// a pointer to its entry. A second call finds db null and does nothing.
void Connection::close() noexcept {
    if (!db) return;
    for (auto& [sql, entry] : cache) {
        if (!entry.inUse && entry.stmt) {
            sqlite3_finalize(entry.stmt);
            entry.stmt = nullptr;
        }
    }
    // Statements still held elsewhere keep the handle alive until they are
    // finalised; close_v2 defers the close until then.
    sqlite3_close_v2(db);
    db = nullptr;
}

// Call it before another engine call on the connection replaces the error. rc stands in when there
// is no handle or the connection records no error.
void throwLast(sqlite3* db, int rc) {
    int code = db ? sqlite3_extended_errcode(db) : rc;
    if (code == SQLITE_OK) code = rc;
    std::string msg = db && sqlite3_errcode(db) != SQLITE_OK ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw Error(msg, code);
}

}  // namespace detail

namespace {

const char* const kNoDatabase = "No database is open.";

bool isBlank(const char* p, const char* end) {
    for (; p < end; ++p)
        if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r' && *p != '\f' && *p != '\v') return false;
    return true;
}

// Prepares the first statement of sql and refuses any further statement.
sqlite3_stmt* prepareOne(sqlite3* db, std::string_view sql, unsigned flags) {
    // The engine takes lengths as int; this bound keeps both casts below in range.
    if (sql.size() > 1000000000) throw Error("The SQL text is too long.");
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), flags, &stmt, &tail);
    if (rc != SQLITE_OK) detail::throwLast(db, rc);
    if (!stmt) throw Error("The SQL text holds no statement.");
    const char* end = sql.data() + sql.size();
    // The tail may hold only blanks, semicolons and comments: preparing it
    // must give no statement.
    while (tail && tail < end && !isBlank(tail, end)) {
        sqlite3_stmt* extra = nullptr;
        const char* next = nullptr;
        rc = sqlite3_prepare_v2(db, tail, static_cast<int>(end - tail), &extra, &next);
        if (extra) sqlite3_finalize(extra);
        // A tail that does not advance, as at an embedded NUL, would loop forever, so it counts as
        // further text. A second statement with a syntax error gets the same message as a valid
        // one.
        if (rc != SQLITE_OK || extra || next == tail) {
            sqlite3_finalize(stmt);
            throw Error("Only one SQL statement is allowed.");
        }
        tail = next;
    }
    return stmt;
}

void runSimple(sqlite3* db, const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        std::string msg = err ? err : sqlite3_errstr(rc);
        sqlite3_free(err);
        throw Error(msg, sqlite3_extended_errcode(db));
    }
}

// The alias becomes part of the SQL text in attach and detach, so it is held to ASCII letters,
// digits and underscores. main and temp are refused in any letter case because the engine has
// schemas of those names already.
bool validAlias(std::string_view a) {
    if (a.empty() || a.size() > 64) return false;
    if ((a[0] >= '0' && a[0] <= '9')) return false;
    for (char c : a) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    auto lower = [](std::string_view s) {
        std::string out(s);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    };
    std::string l = lower(a);
    return l != "main" && l != "temp";
}

// The engine calls this while compiling a statement, for each access it needs. BEGIN and ATTACH
// have to be stopped here, since sqlite3_stmt_readonly counts them as read-only.
int queryAuthorizer(void*, int action, const char*, const char*, const char*, const char*) {
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

}  // namespace

Database::Database(Database&& o) noexcept : conn_(std::move(o.conn_)) {}

Database& Database::operator=(Database&& o) noexcept {
    if (this != &o) {
        close();
        conn_ = std::move(o.conn_);
    }
    return *this;
}

Database::~Database() { close(); }

void Database::close() noexcept {
    if (conn_) conn_->close();
}

bool Database::isOpen() const { return conn_ && conn_->db; }

const std::string& Database::path() const {
    static const std::string none;
    return conn_ ? conn_->path : none;
}

// Throws for a Database that was never opened, was closed or was moved from, so callers may use
// the handle without a test.
detail::Connection& Database::conn() const {
    if (!conn_ || !conn_->db) throw Error(kNoDatabase);
    return *conn_;
}

sqlite3* Database::handle() const { return conn_ ? conn_->db : nullptr; }

Database Database::openUri(const std::string& path, bool readOnly) {
    // The engine would take an empty name as a request for a temporary database.
    if (path.empty()) throw Error("unable to open database file", SQLITE_CANTOPEN);
    auto c = std::make_shared<detail::Connection>();
    c->path = path;
    const std::string uri = fileUri(path, readOnly);
    // Without SQLITE_OPEN_CREATE a missing file is an error. NOMUTEX drops the engine's own
    // locking, so two threads must not use one connection at the same time.
    int flags = (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_URI |
                SQLITE_OPEN_NOMUTEX;
#ifdef SQLITE_OPEN_EXRESCODE
    flags |= SQLITE_OPEN_EXRESCODE;
#endif
    int rc = sqlite3_open_v2(uri.c_str(), &c->db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // A failed open can still give a handle, which holds the message, so text and code are
        // read before it is closed.
        std::string msg = c->db ? sqlite3_errmsg(c->db) : sqlite3_errstr(rc);
        int code = c->db ? sqlite3_extended_errcode(c->db) : rc;
        sqlite3_close_v2(c->db);
        c->db = nullptr;
        throw Error(msg, code);
    }
    Database d;
    d.conn_ = std::move(c);
    try {
        sqlite3* db = d.conn_->db;
        sqlite3_extended_result_codes(db, 1);
        // Waits up to two seconds for another connection's lock before a call fails as busy.
        sqlite3_busy_timeout(db, 2000);
        // A double-quoted name is always a name: one that matches no column
        // fails instead of reading as a text (the engine's legacy default).
        // Stored schemas that rely on the old reading still load.
        for (int option : {SQLITE_DBCONFIG_DQS_DML, SQLITE_DBCONFIG_DQS_DDL})
            if (int rc = sqlite3_db_config(db, option, 0, nullptr); rc != SQLITE_OK) detail::throwLast(db, rc);
        detail::registerLike(db);
        // open_v2 accepts any file; the first read tells a database from
        // anything else.
        d.cached("PRAGMA schema_version").run();
        if (!readOnly) {
            Statement mode = d.cached("PRAGMA journal_mode");
            if (mode.step() && mode.text(0) == "wal") {
                // The read has to end first: the engine refuses to leave WAL mode while another
                // statement is active.
                mode.reset();
                d.exec("PRAGMA journal_mode=DELETE");
            }
        }
        d.exec("PRAGMA synchronous=FULL");
    } catch (...) {
        d.close();
        throw;
    }
    return d;
}

Database Database::open(const std::string& path) { return openUri(path, false); }

Database Database::openReadOnly(const std::string& path) { return openUri(path, true); }

Database Database::createNew(const std::string& path) {
    if (path.empty()) throw Error("unable to open database file", SQLITE_CANTOPEN);
    // O_EXCL makes the existence test and the creation one step, so a file already there is left
    // alone. The engine opens an empty file as an empty database.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        int e = errno;
        throw Error("Could not create the file " + path + ": " + std::strerror(e), SQLITE_CANTOPEN, e);
    }
    ::close(fd);
    try {
        return open(path);
    } catch (...) {
        ::unlink(path.c_str());
        throw;
    }
}

void Database::exec(std::string_view sql) {
    detail::Connection& c = conn();
    std::string text(sql);
    runSimple(c.db, text.c_str());
}

Statement Database::prepare(std::string_view sql) {
    detail::Connection& c = conn();
    return Statement(conn_, prepareOne(c.db, sql, 0), nullptr);
}

// Keeps one statement per exact SQL text, so varying values belong in parameters. A request made
// while that statement is in use gets an uncached one of its own, as sharing would disturb the
// rows being read.
Statement Database::cached(std::string_view sql) {
    detail::Connection& c = conn();
    auto it = c.cache.find(sql);
    if (it != c.cache.end()) {
        detail::CacheEntry& e = it->second;
        if (!e.inUse) {
            if (!e.stmt) e.stmt = prepareOne(c.db, sql, SQLITE_PREPARE_PERSISTENT);
            e.inUse = true;
            return Statement(conn_, e.stmt, &e);
        }
        return Statement(conn_, prepareOne(c.db, sql, 0), nullptr);
    }
    // Prepared before the entry is made, so SQL that fails leaves nothing in the cache.
    sqlite3_stmt* stmt = prepareOne(c.db, sql, SQLITE_PREPARE_PERSISTENT);
    // A full cache evicts nothing, since Statements may point to its entries; the new statement
    // simply stays outside it.
    if (c.cache.size() >= detail::Connection::cacheLimit) return Statement(conn_, stmt, nullptr);
    detail::CacheEntry& e = c.cache[std::string(sql)];
    e.stmt = stmt;
    e.inUse = true;
    return Statement(conn_, stmt, &e);
}

Statement Database::prepareQuery(std::string_view sql) {
    detail::Connection& c = conn();
    sqlite3_set_authorizer(c.db, queryAuthorizer, nullptr);
    sqlite3_stmt* stmt = nullptr;
    try {
        stmt = prepareOne(c.db, sql, 0);
    } catch (...) {
        sqlite3_set_authorizer(c.db, nullptr, nullptr);
        throw;
    }
    sqlite3_set_authorizer(c.db, nullptr, nullptr);
    if (!sqlite3_stmt_readonly(stmt)) {
        sqlite3_finalize(stmt);
        throw Error("Only a query that reads data is allowed.");
    }
    return Statement(conn_, stmt, nullptr);
}

void Database::attach(const std::string& path, std::string_view alias, bool readOnly) {
    if (!validAlias(alias)) throw Error("Invalid identifier: " + std::string(alias));
    std::string sql = "ATTACH ?1 AS ";
    sql += quoted(alias);
    Statement st = prepare(sql);
    // ATTACH reads the bound text as a URI because openUri set SQLITE_OPEN_URI; this is how
    // readOnly reaches the attached file.
    st.bind(1, fileUri(path, readOnly));
    st.run();
    // Reads from the attached file once. If that fails the alias is detached again, and an error
    // from the detach is dropped so that the caller sees the first one.
    try {
        sql = "PRAGMA ";
        sql += quoted(alias);
        sql += ".schema_version";
        prepare(sql).run();
    } catch (...) {
        try { detach(alias); } catch (...) {}
        throw;
    }
}

void Database::detach(std::string_view alias) {
    if (!validAlias(alias)) throw Error("Invalid identifier: " + std::string(alias));
    std::string sql = "DETACH ";
    sql += quoted(alias);
    prepare(sql).run();
}

bool isSameFile(const std::string& a, const std::string& b) {
    // Comparing device and inode matches links and different spellings of one path. A path that
    // cannot be examined counts as a different file.
    struct stat sa {}, sb {};
    if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool Database::isSameFile(const std::string& other) const {
    detail::Connection& c = conn();
    const char* mine = sqlite3_db_filename(c.db, "main");
    return mine && db::isSameFile(mine, other);
}

// Copies the main database into the pending file in one pass; the caller still has to commit it.
// Both of its names are checked, because either could lead back to the source.
void Database::backupTo(PendingFile& target) {
    detail::Connection& c = conn();
    if (isSameFile(target.target()) || isSameFile(target.path()))
        throw Error("A database cannot be backed up over itself.");
    Database dest = open(target.path());
    sqlite3_backup* b = sqlite3_backup_init(dest.handle(), "main", c.db, "main");
    if (!b) detail::throwLast(dest.handle(), sqlite3_errcode(dest.handle()));
    int rc = sqlite3_backup_step(b, -1);
    // Releases the backup object, so it must run after a failed step too. It does not report a
    // busy or locked step, which is why rc is tested first.
    int fin = sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) {
        std::string msg = sqlite3_errstr(rc);
        if (sqlite3_errcode(dest.handle()) != SQLITE_OK) msg = sqlite3_errmsg(dest.handle());
        throw Error(msg, rc);
    }
    if (fin != SQLITE_OK) detail::throwLast(dest.handle(), fin);
    dest.close();
}

WriteStamp Database::writeStamp() {
    detail::Connection& c = conn();
    Statement st = cached("PRAGMA data_version");
    WriteStamp w;
    if (st.step()) w.dataVersion = st.int64(0);
    w.totalChanges = sqlite3_total_changes64(c.db);
    return w;
}

std::vector<ColumnInfo> Database::columns(std::string_view table) {
    Statement st = cached(
        "SELECT cid, name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?1)");
    st.bind(1, table);
    std::vector<ColumnInfo> out;
    while (st.step()) {
        ColumnInfo ci;
        ci.position = static_cast<int>(st.int64(0));
        ci.name = st.text(1);
        ci.declaredType = st.isNull(2) ? std::string() : st.text(2);
        ci.kind = declaredKind(ci.declaredType);
        ci.notNull = st.int64(3) != 0;
        // The default arrives as SQL text, so a text default still has its quotes.
        if (!st.isNull(4)) ci.defaultValue = st.text(4);
        ci.primaryKey = static_cast<int>(st.int64(5));
        out.push_back(std::move(ci));
    }
    return out;
}

bool Database::tableExists(std::string_view table) {
    Statement st = cached(
        "SELECT EXISTS(SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE)");
    st.bind(1, table);
    return st.step() && st.int64(0) != 0;
}

std::vector<std::string> Database::tables() {
    // This runs on the registered like(), where '*' is the wildcard; a '%' would stand for itself
    // and the engine's internal tables would be listed too.
    Statement st = cached(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite[_]*' ORDER BY rowid");
    std::vector<std::string> out;
    while (st.step()) out.push_back(st.text(0));
    return out;
}

std::int64_t Database::lastInsertRowId() const { return sqlite3_last_insert_rowid(conn().db); }

// Counts the last completed INSERT, UPDATE or DELETE; a SELECT in between does not reset it.
std::int64_t Database::changes() const { return sqlite3_changes64(conn().db); }

// Asks the engine instead of keeping a flag, so the answer stays right when an error makes the
// engine roll back by itself.
bool Database::inTransaction() const { return sqlite3_get_autocommit(conn().db) == 0; }

}  // namespace db
