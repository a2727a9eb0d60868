/*
 * Gives SQL three functions for money held as int64 counts of ten-thousandths, so 12.5 is stored
 * as 125000. The two multiplications work in 128-bit integers and round at most once, half to
 * even, so no binary fraction error reaches the stored amount. Failures leave through
 * sqlite3_result_error and become errors of the running statement. The functions belong to the
 * connection they are registered on, so another connection needs its own registration.
 */
#include "db/MoneyFunctions.h"

#include <sqlite3.h>

#include <charconv>
#include <limits>
#include <string_view>

#include "Connection.h"
#include "DecimalText.h"
#include "db/Currency.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/NumberText.h"

namespace db {
namespace {

// The largest product of two int64 values is 2^126, which still fits. __extension__ keeps pedantic
// builds from rejecting the non-standard type.
__extension__ typedef __int128 int128;  // exact products of two int64

constexpr int128 kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr int128 kInt64Min = std::numeric_limits<std::int64_t>::min();

// The text must be fetched before its size: fetching may convert the value to UTF-8, and the byte
// count is then that of the converted form. The view points into memory owned by SQLite, so use it
// before the callback returns.
std::string_view textOf(sqlite3_value* v) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(v))) : std::string_view();
}

// p / divisor (divisor > 0), rounded half to even.
int128 roundedQuotient(int128 p, int128 divisor) {
    // With divisor 10000, -25000 gives q = -2 and r = -5000, an exact tie with q even, and stays
    // -2; -35000 gives q = -3, which is odd, and becomes -4.
    int128 q = p / divisor, r = p % divisor;  // truncated toward zero
    const int128 twice = (r < 0 ? -r : r) * 2;
    // The direction comes from p because q may be 0 and carry no sign: -6000 / 10000 truncates to
    // 0 but must round to -1.
    if (twice > divisor || (twice == divisor && q % 2 != 0)) q += p < 0 ? -1 : 1;
    return q;
}

// Sets an int64 result, or "Overflow" outside its range.
void resultInt64(sqlite3_context* ctx, int128 v) {
    // Compared while still 128 bits wide, since the cast below would silently wrap a larger value.
    if (v > kInt64Max || v < kInt64Min) {
        sqlite3_result_error(ctx, "Overflow", -1);
        return;
    }
    sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
}

// The storage class of the value, not the column's declared type, picks the conversion. Whatever
// is not null, integer or real is read as text, so '12.5' becomes 125000. Errors are caught here
// because a C++ exception must not unwind through SQLite's C code.
void toCurrency(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_value* v = argv[0];
    try {
        switch (sqlite3_value_type(v)) {
        case SQLITE_NULL: sqlite3_result_null(ctx); return;
        // The product is formed in 128 bits, so whole numbers beyond about 922 trillion end as
        // "Overflow" instead of wrapping.
        case SQLITE_INTEGER: resultInt64(ctx, int128(sqlite3_value_int64(v)) * Currency::scale); return;
        case SQLITE_FLOAT: sqlite3_result_int64(ctx, Currency::fromDouble(sqlite3_value_double(v)).raw); return;
        default: {
            const std::optional<Currency> c = Currency::parse(textOf(v));
            if (!c) throw Error("Type mismatch");
            sqlite3_result_int64(ctx, c->raw);
        }
        }
    } catch (const Error& e) {
        sqlite3_result_error(ctx, e.what(), -1);
    }
}

// Both factors carry the scale, so their product carries it twice and one division takes it out
// again: 1.5 x 2.25 is 15000 x 22500 = 337500000, which gives 33750, or 3.375. NULL is tested
// before the types, so NULL with a text gives NULL, not an error.
void moneyMul(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(argv[0]) != SQLITE_INTEGER || sqlite3_value_type(argv[1]) != SQLITE_INTEGER) {
        sqlite3_result_error(ctx, "Type mismatch", -1);
        return;
    }
    const int128 p = int128(sqlite3_value_int64(argv[0])) * sqlite3_value_int64(argv[1]);
    resultInt64(ctx, roundedQuotient(p, Currency::scale));
}

// Multiplies an amount by a plain, unscaled quantity, so an integer quantity needs no division or
// rounding. A real or a numeric text goes through its decimal digits instead.
void moneyTimes(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(argv[0]) != SQLITE_INTEGER) {
        sqlite3_result_error(ctx, "Type mismatch", -1);
        return;
    }
    const int128 money = sqlite3_value_int64(argv[0]);
    sqlite3_value* q = argv[1];
    if (sqlite3_value_type(q) == SQLITE_INTEGER) {
        resultInt64(ctx, money * sqlite3_value_int64(q));
        return;
    }
    double quantity = 0;
    if (sqlite3_value_type(q) == SQLITE_FLOAT) {
        quantity = sqlite3_value_double(q);
    } else if (std::optional<double> read = sqlite3_value_type(q) == SQLITE_TEXT ? parseDouble(textOf(q)) : std::nullopt) {
        quantity = *read;
    } else {
        sqlite3_result_error(ctx, "Type mismatch", -1);
        return;
    }
    // The quantity as the decimal number its shortest digits write (at most
    // 17 significant digits), so the product is exact before its one rounding.
    char buf[64];
    const auto written = std::to_chars(buf, buf + sizeof buf, quantity);
    detail::DecimalText d;
    if (written.ec != std::errc() || !detail::scanDecimal(std::string_view(buf, written.ptr), d)) {
        sqlite3_result_error(ctx, "Overflow", -1);  // infinity or NaN
        return;
    }
    int128 digits = 0;
    for (char c : d.digits) digits = digits * 10 + (c - '0');
    int128 product = money * (d.negative ? -digits : digits);  // below 10^37
    // Turns 0.<digits> x 10^exp10 into a whole number times 10^shift. For 2.5 the digits are 25,
    // exp10 is 1 and shift is -1, so 125000 x 25 = 3125000 is divided by 10 to give 312500.
    long long shift = d.exp10 - static_cast<long long>(d.digits.size());
    if (product == 0) {
        sqlite3_result_int64(ctx, 0);
        return;
    }
    // Stopping as soon as the product leaves int64 keeps the next multiplication inside 128 bits.
    // A further factor of ten could not bring it back, so a shift left over means overflow.
    for (; shift > 0; --shift) {
        if (product > kInt64Max || product < kInt64Min) break;
        product *= 10;
    }
    if (shift > 0) {
        sqlite3_result_error(ctx, "Overflow", -1);
        return;
    }
    // Also keeps the divisor below at 10^38 or less; 10^39 would not fit in int128.
    if (shift < -38) {
        sqlite3_result_int64(ctx, 0);  // far below half a ten-thousandth
        return;
    }
    int128 divisor = 1;
    for (; shift < 0; ++shift) divisor *= 10;
    resultInt64(ctx, roundedQuotient(product, divisor));
}

}  // namespace

void registerMoneyFunctions(Database& database) {
    sqlite3* c = database.handle();
    if (!c) throw Error("No database is open.");
    // Deterministic lets SQLite use the functions in indexes and reuse results for equal
    // arguments. Innocuous lets views and triggers call them even where the schema is not trusted.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    struct Function {
        const char* name;
        int arguments;
        void (*call)(sqlite3_context*, int, sqlite3_value**);
    };
    // SQLite refuses a call with another number of arguments while preparing, which is why the
    // callbacks index argv without looking at the count.
    for (const Function& f : {Function{"to_currency", 1, toCurrency}, Function{"money_mul", 2, moneyMul},
                              Function{"money_times", 2, moneyTimes}}) {
        const int rc = sqlite3_create_function_v2(c, f.name, f.arguments, flags, nullptr, f.call, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) detail::throwLast(c, rc);
    }
}

}  // namespace db
