/*
 * Adds exact money arithmetic to SQLite connections, working on integers that hold an amount times
 * db::Currency::scale. SQL calls to_currency to bring a value to that form and money_mul to
 * multiply two such values. Register_Money_Functions puts both on a connection;
 * Use_Report_Functions_In_Engine gives the report engine a setup routine that adds them and a
 * replacement for LIKE. Bad values become SQL errors, while a failed registration throws
 * db::Error.
 */
#include "reports/Report_Functions.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <string>

#include "db/Currency.h"
#include "db/Error.h"
#include "db/Like.h"
#include "report/report_data.h"

namespace tb {

namespace {

__extension__ typedef __int128 int128;  // exact products of two int64

void to_currency(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    // A C++ exception must not pass through SQLite's C code, so a db::Error is turned into an SQL
    // error of the running statement.
    try {
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: sqlite3_result_null(ctx); return;
        case SQLITE_INTEGER: {
            sqlite3_int64 out = 0;
            if (__builtin_mul_overflow(sqlite3_value_int64(v), db::Currency::scale, &out)) throw db::Error("Overflow");
            sqlite3_result_int64(ctx, out);
            return;
        }
        case SQLITE_FLOAT: sqlite3_result_int64(ctx, db::Currency::fromDouble(sqlite3_value_double(v)).raw); return;
        default: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
            auto c = db::Currency::parse(text ? std::string_view(text, std::size_t(sqlite3_value_bytes(v))) : std::string_view());
            if (!c) throw db::Error("Type mismatch");
            sqlite3_result_int64(ctx, c->raw);
        }
        }
    } catch (const db::Error& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

void money_mul(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // REAL and text operands are refused; they have to go through to_currency first.
    if (sqlite3_value_type(argv[0]) != SQLITE_INTEGER || sqlite3_value_type(argv[1]) != SQLITE_INTEGER) {
        sqlite3_result_error(ctx, "Type mismatch", -1);
        return;
    }
    const int128 p = int128(sqlite3_value_int64(argv[0])) * sqlite3_value_int64(argv[1]);
    const int128 scale = db::Currency::scale;
    int128 q = p / scale, r = p % scale;  // truncated toward zero
    const int128 twice = (r < 0 ? -r : r) * 2;
    // Rounds halves to even. If the scale were 10, 25 would give 2, 35 would give 4 and -35 would
    // give -4. The sign comes from p because q may be 0: -7 has q = 0 and still has to become -1.
    if (twice > scale || (twice == scale && (q % 2 != 0))) q += p < 0 ? -1 : 1;
    if (q > std::numeric_limits<sqlite3_int64>::max() || q < std::numeric_limits<sqlite3_int64>::min()) {
        sqlite3_result_error(ctx, "Overflow", -1);
        return;
    }
    sqlite3_result_int64(ctx, sqlite3_int64(q));
}

// SQLite turns "x LIKE y" into like(y, x), so the pattern is the first argument.
void like(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* pattern = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int pattern_len = sqlite3_value_bytes(argv[0]);
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const int text_len = sqlite3_value_bytes(argv[1]);
    sqlite3_result_int(ctx, db::likeMatch(std::string_view(pattern, std::size_t(pattern_len)), std::string_view(text, std::size_t(text_len))));
}

void check(sqlite3* c, int rc) {
    if (rc != SQLITE_OK) throw db::Error(sqlite3_errmsg(c), rc);
}

}  // namespace

void Register_Money_Functions(sqlite3* c) {
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    check(c, sqlite3_create_function_v2(c, "to_currency", 1, flags, nullptr, to_currency, nullptr, nullptr, nullptr));
    check(c, sqlite3_create_function_v2(c, "money_mul", 2, flags, nullptr, money_mul, nullptr, nullptr, nullptr));
}

void Use_Report_Functions_In_Engine() {
    report::set_connection_setup([](sqlite3* c) {
        Register_Money_Functions(c);
        // Replaces SQLite's built-in two-argument LIKE on the connection being set up;
        // Register_Money_Functions alone leaves LIKE as it is.
        check(c, sqlite3_create_function_v2(c, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, like, nullptr, nullptr, nullptr));
    });
}

}  // namespace tb
