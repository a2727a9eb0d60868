/*
 * Pins down how date-times and typed values behave. Text is parsed into fields only when it has
 * the exact stored shape and names a real date, and the fields print back to the same text. A
 * value takes its kind from the C++ type it is built from, a column from its declared SQL type,
 * and reading a value as another kind throws.
 */
#include <gtest/gtest.h>

#include "db/DateTime.h"
#include "db/Error.h"
#include "db/Value.h"

namespace {

TEST(DateTime, ParsesOnlyTheStoredPattern) {
    auto t = db::DateTime::parse("2007-02-03 14:05:09");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->year, 2007);
    EXPECT_EQ(t->month, 2);
    EXPECT_EQ(t->day, 3);
    EXPECT_EQ(t->hour, 14);
    EXPECT_EQ(t->minute, 5);
    EXPECT_EQ(t->second, 9);
    EXPECT_EQ(t->toString(), "2007-02-03 14:05:09");
    EXPECT_TRUE(db::DateTime::parse("2000-02-29 23:59:59"));
    // These fail on shape or on range. 1900 is divisible by 100 but not by 400, so it has no 29
    // February, while 2000 above has one.
    for (const char* bad : {"", "2007-02-03", "2007-02-03T14:05:09", "2007-2-03 14:05:09", "2007-02-03 24:00:00",
                            "2007-13-01 00:00:00", "1900-02-29 00:00:00", "2007-04-31 00:00:00",
                            "2007-02-03 14:05:09 ", "2007-02-03 14:60:00", "abcd-ef-gh ij:kl:mn"}) {
        EXPECT_FALSE(db::DateTime::parse(bad)) << bad;
    }
}

TEST(DateTime, RoundTripsThroughLocalTime) {
    auto t = *db::DateTime::parse("2021-07-15 08:30:00");
    EXPECT_EQ(db::DateTime::fromTimeT(t.toTimeT()), t);
    EXPECT_LT(*db::DateTime::parse("2021-07-15 08:30:00"), *db::DateTime::parse("2021-07-15 08:30:01"));
    EXPECT_TRUE(db::DateTime::now().valid());
}

TEST(Value, HoldsEveryKind) {
    EXPECT_EQ(db::Value().kind(), db::Kind::Null);
    EXPECT_EQ(db::Value(nullptr).kind(), db::Kind::Null);
    EXPECT_EQ(db::Value(true).kind(), db::Kind::Bool);
    EXPECT_EQ(db::Value(5).kind(), db::Kind::Int64);
    EXPECT_EQ(db::Value(std::int64_t{5}).kind(), db::Kind::Int64);
    EXPECT_EQ(db::Value(2.5).kind(), db::Kind::Double);
    EXPECT_EQ(db::Value(db::Currency::fromRaw(1)).kind(), db::Kind::Currency);
    // C++ converts a string literal to bool more readily than to std::string, so this catches
    // "abc" turning into a Bool.
    EXPECT_EQ(db::Value("abc").kind(), db::Kind::Text);
    EXPECT_EQ(db::Value(std::string("abc")).kind(), db::Kind::Text);
    EXPECT_EQ(db::Value(db::DateTime{}).kind(), db::Kind::DateTime);
    EXPECT_EQ(db::Value(db::Bytes{1, 2}).kind(), db::Kind::Bytes);

    db::Value v("x");
    EXPECT_EQ(v.get<std::string>(), "x");
    EXPECT_EQ(v.getIf<double>(), nullptr);
    try {
        (void)v.get<double>();
        ADD_FAILURE();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.description, "Type mismatch");
    }
    // Null has its own error text, so a caller can tell a missing value from one of the wrong
    // kind.
    try {
        (void)db::Value().get<double>();
        ADD_FAILURE();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.description, "Invalid use of Null");
    }
}

TEST(Value, KindFromDeclaredType) {
    struct Case { const char* decl; db::Kind kind; };
    // Letter case and a bracketed length do not matter, but the word must match as a whole:
    // INTEGERX gives Null, although SQLite's own affinity rule would find INT in it and treat it
    // as an integer.
    const Case cases[] = {
        {"BIT", db::Kind::Bool},          {"boolean", db::Kind::Bool},        {"YesNo", db::Kind::Bool},
        {"CURRENCY", db::Kind::Currency}, {"money", db::Kind::Currency},      {"DATETIME", db::Kind::DateTime},
        {"date", db::Kind::DateTime},     {"DOUBLE", db::Kind::Double},       {"Float", db::Kind::Double},
        {"REAL", db::Kind::Double},       {"INTEGER", db::Kind::Int64},       {"int", db::Kind::Int64},
        {"LONG", db::Kind::Int64},        {"COUNTER", db::Kind::Int64},       {"BIGINT", db::Kind::Int64},
        {"SMALLINT", db::Kind::Int64},    {"TEXT(255)", db::Kind::Text},      {"text (50)", db::Kind::Text},
        {"VARCHAR(10)", db::Kind::Text},  {"CHAR", db::Kind::Text},           {"MEMO", db::Kind::Text},
        {"LONGTEXT", db::Kind::Text},     {"BLOB", db::Kind::Bytes},          {"LONGBINARY", db::Kind::Bytes},
        {"BINARY(16)", db::Kind::Bytes},  {"", db::Kind::Null},               {"NUMERIC", db::Kind::Null},
        {"DOUBLE PRECISION", db::Kind::Null}, {"INTEGERX", db::Kind::Null},
    };
    for (const auto& c : cases) EXPECT_EQ(db::declaredKind(c.decl), c.kind) << c.decl;
}

}  // namespace
