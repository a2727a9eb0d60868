#pragma once
// One field value as the database hands it over.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "db/Bytes.h"
#include "db/Currency.h"
#include "db/DateTime.h"

namespace db {

struct Null {
    friend constexpr bool operator==(Null, Null) { return true; }
};

// The kinds of Value, in the order of the variant's alternatives.
enum class Kind { Null, Bool, Int64, Double, Currency, Text, DateTime, Bytes };

// A field value: null, Boolean, integer (Jet's 16/32-bit integers and
// counters arrive as int64), double, Currency, UTF-8 text, DateTime or Bytes.
class Value {
public:
    using Variant = std::variant<Null, bool, std::int64_t, double, Currency, std::string, DateTime, Bytes>;

    Value() = default;
    Value(Null) {}
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(std::int64_t{i}) {}
    Value(long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(long long i) : v_(static_cast<std::int64_t>(i)) {}
    Value(double d) : v_(d) {}
    Value(Currency c) : v_(c) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(DateTime t) : v_(t) {}
    Value(Bytes b) : v_(std::move(b)) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    const Variant& variant() const { return v_; }

    // Pointer to the held alternative, or nullptr when it holds another.
    template <class T> const T* getIf() const { return std::get_if<T>(&v_); }
    // The held alternative; throws Error("Type mismatch") when it holds
    // another (and "Invalid use of Null" when null).
    template <class T> const T& get() const {
        if (const T* p = std::get_if<T>(&v_)) return *p;
        throwMismatch();
    }

    friend bool operator==(const Value&, const Value&) = default;

private:
    [[noreturn]] void throwMismatch() const;
    Variant v_;
};

// The name of a kind ("Null", "Bool", "Int64", ...), for messages and tests.
const char* kindName(Kind k);

// The kind a declared column type asks for: compared case-insensitively up
// to "(" with blanks trimmed. BIT/BOOLEAN/YESNO -> Bool, CURRENCY/MONEY ->
// Currency, DATETIME/DATE -> DateTime, DOUBLE/FLOAT/REAL -> Double,
// INTEGER/INT/LONG/COUNTER/BIGINT/SMALLINT -> Int64,
// TEXT/VARCHAR/CHAR/MEMO/LONGTEXT -> Text, BLOB/LONGBINARY/BINARY -> Bytes.
// Kind::Null means "none or unknown": the storage class decides.
Kind declaredKind(std::string_view declaredType);

}  // namespace db
