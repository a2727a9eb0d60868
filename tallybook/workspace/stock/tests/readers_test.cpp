// The null-safe readers over every kind of field value.
#include <limits>

#include "db/Error.h"
#include "stock/Double_Text.h"
#include "stock/Readers.h"
#include "stock/testing/Workspace_Test.h"

using namespace tb;
using db::Currency;
using db::Value;

namespace {

// The text must be a valid amount, because the parse result is dereferenced directly. Starting
// from text keeps the four decimals exact, with no double in between.
Currency C(const char* text) { return *Currency::parse(text); }

// Returns the description of the db::Error that the call throws, or empty text when it throws
// nothing, so a missing error fails the comparison. Other exception types pass through and fail
// the test.
std::string Error_Of(auto&& call) {
    try {
        call();
    } catch (const db::Error& e) {
        return e.description;
    }
    return "";
}

}  // namespace

TEST(Readers, NzString) {
    struct Case {
        Value value;
        const char* expected;
    };
    // Only spaces are trimmed at the ends; the tab and carriage return inside them stay. 3.3 - 1.1
    // is really 2.1999999999999997 and 0.1 + 0.2 is 0.30000000000000004, so doubles must be cut to
    // 15 significant digits to give "2.2" and "0.3".
    const Case cases[] = {
        {Value(), ""},
        {Value("  word  "), "word"},
        {Value(" \tword\r "), "\tword\r"},
        {Value("   "), ""},
        {Value(42), "42"},
        {Value(-7LL), "-7"},
        {Value(3.3 - 1.1), "2.2"},
        {Value(0.1 + 0.2), "0.3"},
        {Value(12.5), "12.5"},
        {Value(1.0), "1"},
        {Value(C("12.3456")), "12.3456"},
        {Value(C("-0.0012")), "-0.0012"},
        {Value(C("7")), "7"},
        {Value(true), "True"},
        {Value(false), "False"},
        {Value(db::DateTime{2007, 2, 3, 14, 5, 9}), "02/03/2007 14:05:09"},
        {Value("12\" 'x' -%_"), "12\" 'x' -%_"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Nz_String(c.value), QString::fromUtf8(c.expected)) << db::kindName(c.value.kind());
    }
    EXPECT_EQ(Nz_String(Value(db::Bytes{' ', 'a', 'b', ' '})), "ab");
}

TEST(Readers, NzCurrency) {
    struct Case {
        Value value;
        std::int64_t raw;
    };
    // raw counts ten-thousandths, so "12.3456" is 123456. "0.00015" is 1.5 units and "0.00025" is
    // 2.5, and both go to the even 2. Values that are no number give 0 here instead of an error.
    const Case cases[] = {
        {Value(), 0},
        {Value(""), 0},
        {Value("  "), 0},
        {Value("abc"), 0},
        {Value("12,5"), 0},
        {Value("12.3456"), 123456},
        {Value(" 12.5 "), 125000},
        {Value("0.00005"), 0},      // halves to even
        {Value("0.00015"), 2},
        {Value("0.00025"), 2},
        {Value("-0.00015"), -2},
        {Value("1e2"), 1000000},
        {Value(12.3456), 123456},   // through its shortest digits, not 12.3456 * 10000
        {Value(0.00015), 2},
        {Value(7), 70000},
        {Value(C("3.25")), 32500},
        {Value(true), 0},
        {Value(db::DateTime{2007, 2, 3, 0, 0, 0}), 0},
        {Value(db::Bytes{'1'}), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Nz_Currency(c.value).raw, c.raw) << db::kindName(c.value.kind()) << " " << Nz_String(c.value).toStdString();
    }
    // Too large is an error, unlike text that is no number: a silent 0 or a wrapped amount would
    // pass for a real one.
    EXPECT_EQ(Error_Of([] { Nz_Currency(Value("1e20")); }), "Overflow");
    EXPECT_EQ(Error_Of([] { Nz_Currency(Value(std::numeric_limits<std::int64_t>::max())); }), "Overflow");
    EXPECT_EQ(Error_Of([] { Nz_Currency(Value(std::numeric_limits<double>::infinity())); }), "Overflow");
    // The largest amount there is: times 10000 it is exactly the top of 64 bits.
    EXPECT_EQ(Nz_Currency(Value("922337203685477.5807")).raw, std::numeric_limits<std::int64_t>::max());
}

TEST(Readers, NzDoubleAndNzLongRoundHalvesAwayFromZero) {
    struct Case {
        Value value;
        double expected;
    };
    // Unlike Nz_Currency, a half moves away from zero: 2.5 gives 3 and -2.5 gives -3. Currency
    // values follow the same rule as doubles and text.
    const Case cases[] = {
        {Value(), 0},           {Value(""), 0},          {Value("   "), 0},
        {Value(2.5), 3},        {Value(-2.5), -3},       {Value(2.4999), 2},
        {Value("7.49"), 7},     {Value(" 7.5 "), 8},     {Value("-0.5"), -1},
        {Value("1e3"), 1000},   {Value(12), 12},         {Value(C("2.5")), 3},
        {Value(C("-2.5")), -3}, {Value(C("2.4999")), 2}, {Value(C("-0.4999")), 0},
    };
    for (const Case& c : cases) {
        const std::string what = db::kindName(c.value.kind()) + std::string(" ") + Nz_String(c.value).toStdString();
        // Nz_Double also returns a whole number, so one expected value serves both readers.
        EXPECT_EQ(Nz_Double(c.value), c.expected) << what;
        EXPECT_EQ(Nz_Long(c.value), static_cast<std::int32_t>(c.expected)) << what;
    }
}

TEST(Readers, NzDoubleAndNzLongRefuseWhatIsNotANumber) {
    // Nz_Currency reads these same values as 0, so swapping one reader for another changes whether
    // a bad field stops the caller.
    const Value mismatches[] = {Value("abc"), Value("12,5"), Value(true), Value(db::DateTime{2007, 2, 3, 0, 0, 0}),
                                Value(db::Bytes{'1'})};
    for (const Value& v : mismatches) {
        EXPECT_EQ(Error_Of([&] { Nz_Double(v); }), "Type mismatch") << db::kindName(v.kind());
        EXPECT_EQ(Error_Of([&] { Nz_Long(v); }), "Type mismatch") << db::kindName(v.kind());
    }
    EXPECT_EQ(Nz_Long(Value("2147483647")), 2147483647);
    EXPECT_EQ(Nz_Long(Value(-2147483648LL)), std::numeric_limits<std::int32_t>::min());
    // The range is checked after rounding: 2147483647.5 becomes 2147483648, one past the top. The
    // whole number just before it still passes.
    EXPECT_EQ(Error_Of([] { Nz_Long(Value("2147483647.5")); }), "Overflow");
    EXPECT_EQ(Error_Of([] { Nz_Long(Value(1e10)); }), "Overflow");
    EXPECT_EQ(Error_Of([] { Nz_Long(Value(C("-2147483648.5"))); }), "Overflow");
    EXPECT_EQ(Nz_Double(Value(1e10)), 1e10);
    EXPECT_EQ(Error_Of([] { Nz_Double(Value("1e400")); }), "Overflow");
}

TEST(Readers, KeysReadOverTheirWholeRange) {
    // Keys past 32 bits are read exactly, where Nz_Long would overflow.
    EXPECT_EQ(Nz_Key(Value(std::int64_t{4294967296})), 4294967296);
    // A double cannot hold this value exactly and would round it to 2^63, so a key must not pass
    // through one.
    EXPECT_EQ(Nz_Key(Value(std::numeric_limits<std::int64_t>::max())), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(Nz_Key(Value("4294967297")), 4294967297);
    // Null and blank both read as 0, so the result alone does not tell a missing key from a stored
    // 0.
    EXPECT_EQ(Nz_Key(Value()), 0);
    EXPECT_EQ(Nz_Key(Value("  ")), 0);
    EXPECT_EQ(Error_Of([] { Nz_Key(Value("abc")); }), "Type mismatch");
    EXPECT_EQ(Error_Of([] { Nz_Key(Value(1e19)); }), "Overflow");
}

TEST(Readers, TextOfABoxIsAText) {
    // The blanks stay in the value; trimming is left to the reader, as the next check shows.
    EXPECT_EQ(Text_Value(QString::fromUtf8(" 12 € ")), Value(" 12 € "));
    EXPECT_EQ(Nz_Currency(Text_Value(" 12.5")).raw, 125000);
}

TEST(Double_Text, WritesWhatTheFormsRuntimeWrites) {
    // Fifteen significant digits with trailing zeros dropped. The exponent form starts at 1e15 and
    // below 0.0001, so 123456789012345 is still written out in full. Negative zero loses its sign.
    struct D { double v; const char* text; } doubles[] = {
        {12, "12"}, {2.5, "2.5"}, {-3, "-3"}, {0, "0"}, {-0.0, "0"}, {1e15, "1e+15"},
        {123456789012345, "123456789012345"}, {0.0001, "0.0001"}, {0.00001, "1e-05"},
        {1.0 / 3, "0.333333333333333"}, {0.1 + 0.2, "0.3"}, {-1e300, "-1e+300"},
    };
    for (const D& d : doubles) {
        EXPECT_EQ(Double_Text(d.v), d.text) << d.v;
        EXPECT_EQ(Nz_String(Value(d.v)), QString::fromLatin1(d.text)) << d.v;  // the field reader says the same
    }
}
