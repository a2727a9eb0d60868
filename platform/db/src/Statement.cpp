/*
 * Runs one prepared SQLite statement: parameters are bound, step() moves from row to row, and the
 * column getters read the current row. A statement shares its Connection, and a null db pointer
 * there counts as closed. One that comes with a cache entry is only borrowed and goes back on
 * release; one without is finalized. Column values are read through storageType(), which checks
 * the index and the presence of a row first. value() then chooses a kind from storage and declared
 * type, while the typed getters throw on a value that does not suit them.
 */
#include "db/Statement.h"

#include <limits>

#include "Connection.h"
#include "db/Error.h"

namespace db {
namespace {

const char* const kNoDatabase = "No database is open.";
const char* const kNotFound = "Item not found in this collection.";

[[noreturn]] void invalidNull() { throw Error("Invalid use of Null"); }
[[noreturn]] void mismatch() { throw Error("Type mismatch"); }

}  // namespace

Statement::Statement(std::shared_ptr<detail::Connection> conn, sqlite3_stmt* stmt, detail::CacheEntry* entry)
    : conn_(std::move(conn)), stmt_(stmt), entry_(entry) {}

Statement::Statement(Statement&& o) noexcept
    : conn_(std::move(o.conn_)), stmt_(o.stmt_), entry_(o.entry_) {
    o.stmt_ = nullptr;
    o.entry_ = nullptr;
}

Statement& Statement::operator=(Statement&& o) noexcept {
    if (this != &o) {
        // The statement held so far must go first, or it would leak, or its cache entry would stay
        // marked as in use.
        release();
        conn_ = std::move(o.conn_);
        stmt_ = o.stmt_;
        entry_ = o.entry_;
        o.stmt_ = nullptr;
        o.entry_ = nullptr;
    }
    return *this;
}

Statement::~Statement() { release(); }

void Statement::release() noexcept {
    if (!stmt_) return;
    // A borrowed statement returns to the cache only while the connection is open. Otherwise it is
    // finalized, and the entry's pointer is cleared so that the cache keeps no dangling statement.
    if (entry_ && conn_ && conn_->db) {
        // Back to the cache, ready for the next user.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        entry_->inUse = false;
    } else {
        sqlite3_finalize(stmt_);
        if (entry_) {
            entry_->stmt = nullptr;
            entry_->inUse = false;
        }
    }
    stmt_ = nullptr;
    entry_ = nullptr;
    conn_.reset();
}

void Statement::check(int rc) const {
    if (rc != SQLITE_OK) detail::throwLast(conn_ ? conn_->db : nullptr, rc);
}

// --- binding ---

Statement& Statement::bind(int index, Null) { return bind(index, nullptr); }

// Parameter indexes start at 1, column indexes at 0. SQLite refuses to bind while a statement is
// part way through its rows, so reset() comes before a new round of binding.
Statement& Statement::bind(int index, std::nullptr_t) {
    check(sqlite3_bind_null(stmt_, index));
    return *this;
}

Statement& Statement::bind(int index, bool b) {
    check(sqlite3_bind_int(stmt_, index, b ? 1 : 0));
    return *this;
}

Statement& Statement::bind(int index, int i) {
    check(sqlite3_bind_int64(stmt_, index, i));
    return *this;
}

Statement& Statement::bind(int index, long i) {
    check(sqlite3_bind_int64(stmt_, index, static_cast<sqlite3_int64>(i)));
    return *this;
}

Statement& Statement::bind(int index, long long i) {
    check(sqlite3_bind_int64(stmt_, index, static_cast<sqlite3_int64>(i)));
    return *this;
}

Statement& Statement::bind(int index, double d) {
    check(sqlite3_bind_double(stmt_, index, d));
    return *this;
}

// The raw count of ten-thousandths is stored as an integer: 12.5 becomes 125000. Reading it as an
// amount again takes currency(), or value() on a column declared as currency.
Statement& Statement::bind(int index, Currency c) {
    check(sqlite3_bind_int64(stmt_, index, static_cast<sqlite3_int64>(c.raw)));
    return *this;
}

Statement& Statement::bind(int index, std::string_view text) {
    // A null data pointer would bind NULL: an empty text stays text.
    const char* p = text.data() ? text.data() : "";
    // SQLITE_TRANSIENT makes SQLite copy the text during the call. The DateTime overload relies on
    // this, as it passes a temporary string.
    check(sqlite3_bind_text64(stmt_, index, p, text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
    return *this;
}

Statement& Statement::bind(int index, const char* text) {
    if (!text) return bind(index, nullptr);
    return bind(index, std::string_view(text));
}

Statement& Statement::bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }

Statement& Statement::bind(int index, const DateTime& t) {
    // Stored text must read back as the same DateTime.
    if (!t.valid()) throw Error("Data type conversion error.");
    return bind(index, std::string_view(t.toString()));
}

Statement& Statement::bind(int index, const Bytes& b) {
    // An empty vector may have a null data pointer, which would bind NULL; a zero-length zeroblob
    // keeps empty bytes distinct from NULL.
    if (b.empty()) check(sqlite3_bind_zeroblob(stmt_, index, 0));
    else check(sqlite3_bind_blob64(stmt_, index, b.data(), b.size(), SQLITE_TRANSIENT));
    return *this;
}

Statement& Statement::bind(int index, const Value& v) {
    // The type held in the variant picks the matching overload above, with the same checks, so an
    // invalid DateTime throws here too.
    std::visit([&](const auto& x) { bind(index, x); }, v.variant());
    return *this;
}

int Statement::parameterCount() const { return sqlite3_bind_parameter_count(stmt_); }

// --- execution ---

bool Statement::step() {
    if (!conn_ || !conn_->db) throw Error(kNoDatabase);
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Code and message are read before the reset, which may overwrite them. The extended code is
    // preferred, and rc serves if that is zero.
    int code = sqlite3_extended_errcode(conn_->db);
    std::string msg = sqlite3_errmsg(conn_->db);
    sqlite3_reset(stmt_);
    throw Error(msg, code ? code : rc);
}

// Steps to the end, discarding any rows, and leaves the statement reset for another run.
std::int64_t Statement::run() {
    while (step()) {
    }
    // SQLite keeps the count of the last write, so a SELECT after an UPDATE of 5 rows would report
    // 5; read-only statements give 0 instead.
    std::int64_t n = sqlite3_stmt_readonly(stmt_) ? 0 : sqlite3_changes64(conn_->db);
    sqlite3_reset(stmt_);
    return n;
}

// Throws when the statement changed nothing; any count above zero is returned.
std::int64_t Statement::runOne() {
    std::int64_t n = run();
    if (n == 0) throw Error("No current record.");
    return n;
}

// Bound values survive a reset; clearBindings() is what sets them back to NULL.
void Statement::reset() {
    if (stmt_) sqlite3_reset(stmt_);
}

void Statement::clearBindings() {
    if (stmt_) sqlite3_clear_bindings(stmt_);
}

// --- columns ---

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

std::string Statement::columnName(int i) const {
    const char* n = sqlite3_column_name(stmt_, i);
    return n ? n : "";
}

std::string Statement::columnDeclType(int i) const {
    const char* t = sqlite3_column_decltype(stmt_, i);
    return t ? t : "";
}

// An expression such as a + 1 has no declared type and gives Kind::Null, as does a type name that
// declaredKind() does not know.
Kind Statement::columnKind(int i) const {
    const char* t = sqlite3_column_decltype(stmt_, i);
    return t ? declaredKind(t) : Kind::Null;
}

int Statement::columnIndex(std::string_view name) const {
    // Folds ASCII letters only; the bytes of other UTF-8 characters must match exactly.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const int n = columnCount();
    for (int i = 0; i < n; ++i) {
        const char* c = sqlite3_column_name(stmt_, i);
        std::string_view col(c ? c : "");
        if (col.size() != name.size()) continue;
        bool same = true;
        for (size_t k = 0; k < col.size() && same; ++k) same = lower(col[k]) == lower(name[k]);
        // When two columns share a name, as after a join, the leftmost wins.
        if (same) return i;
    }
    throw Error(kNotFound);
}

// The getters call this before they read, because SQLite leaves the reported type undefined once a
// value has been converted.
int Statement::storageType(int i) const {
    if (i < 0 || i >= columnCount()) throw Error(kNotFound);
    // No row ready (before the first step, or after the last): nothing to read.
    if (sqlite3_data_count(stmt_) == 0) throw Error("No current record.");
    return sqlite3_column_type(stmt_, i);
}

bool Statement::isNull(int i) const { return storageType(i) == SQLITE_NULL; }

// The storage type decides first, the declared type second. The stored integer 125000 reads as the
// amount 12.5 from a CURRENCY column, as true from a BIT column and as 125000 from a column
// without a type.
Value Statement::value(int i) const {
    switch (storageType(i)) {
    case SQLITE_INTEGER: {
        std::int64_t v = sqlite3_column_int64(stmt_, i);
        switch (columnKind(i)) {
        case Kind::Bool: return Value(v != 0);
        case Kind::Currency: return Value(Currency::fromRaw(v));
        case Kind::Double: return Value(static_cast<double>(v));
        default: return Value(v);
        }
    }
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(stmt_, i));
    case SQLITE_TEXT: {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        // The length is asked for after the text, so it counts the bytes of the UTF-8 form.
        // Passing it explicitly keeps text with embedded zeros whole.
        std::string_view s(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt_, i)));
        if (columnKind(i) == Kind::DateTime) {
            // Text that does not parse as a date is not an error here: it falls through and comes
            // back as text.
            if (auto t = DateTime::parse(s)) return Value(*t);
        }
        return Value(s);
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, i));
        int n = sqlite3_column_bytes(stmt_, i);
        // SQLite returns a null pointer for a zero-length blob, which becomes empty Bytes, not a
        // null Value.
        return Value(p ? Bytes(p, p + n) : Bytes());
    }
    default:
        return Value();
    }
}

// Any nonzero integer is true, so -1 is too; NULL and other storage types throw.
bool Statement::boolean(int i) const { return int64(i) != 0; }

// Accepts integer storage only: a stored 3.0 is a type mismatch, not 3.
std::int64_t Statement::int64(int i) const {
    switch (storageType(i)) {
    case SQLITE_INTEGER: return sqlite3_column_int64(stmt_, i);
    case SQLITE_NULL: invalidNull();
    default: mismatch();
    }
}

std::int32_t Statement::int32(int i) const {
    std::int64_t v = int64(i);
    // The range is checked before narrowing: 2147483648 throws where a plain cast would wrap.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        throw Error("Overflow");
    return static_cast<std::int32_t>(v);
}

double Statement::real(int i) const {
    switch (storageType(i)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return sqlite3_column_double(stmt_, i);
    case SQLITE_NULL: invalidNull();
    default: mismatch();
    }
}

// The declared type is not consulted: whatever integer is stored counts as ten-thousandths, so 3
// reads as 0.0003.
Currency Statement::currency(int i) const { return Currency::fromRaw(int64(i)); }

// SQLite converts numbers, so the integer 42 gives "42". NULL throws, which keeps it apart from
// empty text.
std::string Statement::text(int i) const {
    if (storageType(i) == SQLITE_NULL) invalidNull();
    const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    return std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt_, i)));
}

DateTime Statement::dateTime(int i) const {
    switch (storageType(i)) {
    case SQLITE_TEXT: {
        const char* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        std::string_view s(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt_, i)));
        // Stricter than value(): text that is no date throws a mismatch.
        if (auto t = DateTime::parse(s)) return *t;
        mismatch();
    }
    case SQLITE_NULL: invalidNull();
    default: mismatch();
    }
}

// Text is accepted as well and gives its bytes unchanged; numbers are a mismatch.
Bytes Statement::bytes(int i) const {
    switch (storageType(i)) {
    case SQLITE_BLOB:
    case SQLITE_TEXT: {
        const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, i));
        int n = sqlite3_column_bytes(stmt_, i);
        return p ? Bytes(p, p + n) : Bytes();
    }
    case SQLITE_NULL: invalidNull();
    default: mismatch();
    }
}

std::string Statement::sql() const {
    const char* s = stmt_ ? sqlite3_sql(stmt_) : nullptr;
    return s ? s : "";
}

}  // namespace db
