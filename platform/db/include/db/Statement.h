#pragma once
// A prepared SQL statement: bind, step, read columns.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "db/Bytes.h"
#include "db/Currency.h"
#include "db/DateTime.h"
#include "db/Value.h"

struct sqlite3_stmt;

namespace db {

namespace detail { struct Connection; struct CacheEntry; }

// Owns one prepared statement (finalised, or handed back to its
// connection's cache, on destruction). Move-only. Obtained from
// Database::prepare, Database::cached or Database::prepareQuery.
//
// Parameters are 1-based, columns 0-based, as in SQLite. Every binding and
// step failure throws db::Error with the engine's message.
//
// Never bind a double or text to a CURRENCY column: the column's numeric
// affinity turns 12.0 or '12' into the integer 12 (0.0012). Bind Currency.
class Statement {
public:
    Statement() = default;
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // --- binding (1-based). Each returns *this for chaining. ---
    Statement& bind(int index, Null);
    Statement& bind(int index, std::nullptr_t);
    Statement& bind(int index, bool b);                 // 0 or 1
    Statement& bind(int index, int i);
    Statement& bind(int index, long i);
    Statement& bind(int index, long long i);
    Statement& bind(int index, double d);
    Statement& bind(int index, Currency c);             // the raw integer
    Statement& bind(int index, std::string_view text);  // TEXT, copied
    Statement& bind(int index, const char* text);       // TEXT, copied; nullptr binds NULL
    Statement& bind(int index, const std::string& text);
    Statement& bind(int index, const DateTime& t);      // "YYYY-MM-DD HH:MM:SS"; an invalid
                                                        // one: "Data type conversion error."
    Statement& bind(int index, const Bytes& b);         // BLOB, copied
    Statement& bind(int index, const Value& v);         // by its kind
    // Number of parameters the statement takes.
    int parameterCount() const;

    // --- execution ---
    // Steps once: true when a row is ready, false when done. On failure the
    // statement is reset and db::Error thrown.
    bool step();
    // Steps to the end (rows are skipped), then resets (bindings stay).
    // Returns the number of rows changed (sqlite3_changes64).
    std::int64_t run();
    // As run(), but throws Error("No current record.") when no row changed:
    // for an edit or delete of a row just found (a vanished row is no error
    // to SQLite).
    std::int64_t runOne();
    // Back to the start; bindings stay. Never throws.
    void reset();
    // All parameters back to NULL.
    void clearBindings();

    // --- columns of the current row (0-based) ---
    // Reading a value while no row is ready throws Error("No current
    // record."); an index out of range throws Error("Item not found in this
    // collection.").
    int columnCount() const;
    std::string columnName(int i) const;
    // The index of the result column of that name (ASCII case ignored);
    // throws Error("Item not found in this collection.") when there is none.
    int columnIndex(std::string_view name) const;
    // The declared type of a result column ("" for an expression).
    std::string columnDeclType(int i) const;
    // The kind asked for by the declared type (declaredKind); Kind::Null for
    // an expression.
    Kind columnKind(int i) const;
    bool isNull(int i) const;
    // The value: the storage class refined by the declared type (a BIT
    // integer is a bool, a CURRENCY integer a Currency, DATETIME text in the
    // pattern a DateTime...). A stored value that does not fit its declared
    // type keeps its storage class.
    Value value(int i) const;

    // Typed readers. A NULL throws Error("Invalid use of Null"); a storage
    // class that does not convert throws Error("Type mismatch").
    bool boolean(int i) const;            // INTEGER != 0
    std::int64_t int64(int i) const;      // INTEGER
    std::int32_t int32(int i) const;      // INTEGER in int32 range, else "Overflow"
    double real(int i) const;             // REAL or INTEGER
    Currency currency(int i) const;       // INTEGER as raw ten-thousandths
    std::string text(int i) const;        // any non-null value as SQLite's text
    DateTime dateTime(int i) const;       // TEXT in the DateTime pattern
    Bytes bytes(int i) const;             // BLOB or TEXT

    // The SQL text the statement was prepared from.
    std::string sql() const;
    // The raw handle (valid while this object lives), for benchmarks and
    // engine calls the layer does not wrap.
    sqlite3_stmt* handle() const { return stmt_; }
    explicit operator bool() const { return stmt_ != nullptr; }

private:
    friend class Database;
    Statement(std::shared_ptr<detail::Connection> conn, sqlite3_stmt* stmt, detail::CacheEntry* entry);
    void release() noexcept;
    void check(int rc) const;
    int storageType(int i) const;

    std::shared_ptr<detail::Connection> conn_;
    sqlite3_stmt* stmt_ = nullptr;
    detail::CacheEntry* entry_ = nullptr;  // non-null: belongs to the cache
};

}  // namespace db
