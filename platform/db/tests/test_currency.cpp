/*
 * Checks Currency, an amount held as a 64-bit count of ten-thousandths, at its edges: parsing,
 * rounding, overflow, conversion from double, text output and arithmetic. Most tests walk a table
 * that pairs an input with the exact raw count expected. Malformed text must give an empty
 * optional, while a well-formed amount out of range must throw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "db/Currency.h"
#include "db/Error.h"

using db::Currency;

namespace {

struct TextCase {
    const char* text;
    std::int64_t raw;
};

TEST(Currency, ParsesTextExactlyWithTiesToEven) {
    // The fifth decimal and those after it decide the rounding: 0.00025 is 2.5 units and goes to
    // the even 2, while 0.000250001 lies above the tie and gives 3. Rounding comes before the
    // range check, so 922337203685477.58074 drops to the maximum and does not overflow. Huge
    // negative exponents give 0.
    const TextCase cases[] = {
        {"0", 0},
        {"12.3456", 123456},
        {"  12.5  ", 125000},
        {"+1", 10000},
        {"-0.0012", -12},
        {".5", 5000},
        {"5.", 50000},
        {"0.00005", 0},       // half, to even (0)
        {"0.00015", 2},       // half, to even (2)
        {"0.00025", 2},
        {"0.000250001", 3},   // above half
        {"-0.00015", -2},
        {"1.23455", 12346},   // half, 5 odd -> up
        {"1.23445", 12344},
        {"1e3", 10000000},
        {"1.5E-2", 150},
        {"12345e-4", 12345},
        {"0000001.10", 11000},
        {"922337203685477.5807", std::numeric_limits<std::int64_t>::max()},
        {"-922337203685477.5808", std::numeric_limits<std::int64_t>::min()},
        {"922337203685477.58074", std::numeric_limits<std::int64_t>::max()},
        {"0.0000000000000000000000001", 0},
        {"1e-100000000000", 0},
    };
    for (const auto& c : cases) {
        auto v = Currency::parse(c.text);
        // Stops the test here on an empty optional, which the next line would dereference.
        ASSERT_TRUE(v.has_value()) << c.text;
        EXPECT_EQ(v->raw, c.raw) << c.text;
    }
}

TEST(Currency, RefusesTextOfOtherShapes) {
    // Spaces around a number are allowed, but a tab or a space inside is not. A point needs a
    // digit on at least one side, and an exponent needs digits both before and after the e.
    for (const char* t : {"", "   ", "abc", "1,5", "1.2.3", "1e", "e5", ".", "+", "- 1", "1 2", "\t1", "0x10",
                          "1e+", "12abc", "$5"}) {
        EXPECT_FALSE(Currency::parse(t).has_value()) << '"' << t << '"';
    }
}

TEST(Currency, OverflowIsAnError) {
    // The second value is 0.6 units below the minimum and rounds away from the range, so it must
    // overflow although its first four decimals still fit.
    for (const char* t : {"922337203685477.5808", "-922337203685477.58086", "1e15", "99999999999999999999",
                          "1e100000000000"}) {
        try {
            Currency::parse(t);
            ADD_FAILURE() << t << " did not overflow";
        } catch (const db::Error& e) {
            EXPECT_STREQ(e.what(), "Overflow") << t;
            EXPECT_EQ(e.description, "Overflow");
        }
    }
    const auto max = Currency::fromRaw(std::numeric_limits<std::int64_t>::max());
    EXPECT_THROW(max + Currency::fromRaw(1), db::Error);
    EXPECT_THROW(Currency::fromRaw(std::numeric_limits<std::int64_t>::min()) - Currency::fromRaw(1), db::Error);
    // The minimum has no positive counterpart in 64 bits, so its negation cannot be represented.
    EXPECT_THROW(-Currency::fromRaw(std::numeric_limits<std::int64_t>::min()), db::Error);
    EXPECT_THROW(Currency::fromInt(922337203685478), db::Error);
    // The largest whole amount that fits: times 10000 it is 9223372036854770000, and one more
    // would pass 9223372036854775807.
    EXPECT_EQ(Currency::fromInt(922337203685477).raw, 9223372036854770000);
}

// The double is first written with the fewest digits that identify it, then rounded in decimal.
// Scaling it directly would turn 0.00015 into 1.4999999999999998 units and so into 1, not 2.
TEST(Currency, FromDoubleGoesThroughShortestDigits) {
    struct Case { double d; std::int64_t raw; };
    const Case cases[] = {
        {12.3456, 123456},      // 12.3456*10000 = 123455.99999999999
        {0.00015, 2},           // 0.00015*10000 = 1.4999999999999998; tie to even
        {0.00005, 0},
        {0.00025, 2},
        {3.3 - 1.1, 22000},     // 2.1999999999999997 -> 2.2
        {-2.5, -25000},
        {1e-300, 0},
        {123456789.12345, 1234567891234},  // tie after shortest digits, 4 even
        {0.0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(Currency::fromDouble(c.d).raw, c.raw) << c.d;
    // Values that are not finite must throw as well as those too large, since no raw count can
    // stand for them.
    for (double d : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     1e15, -1e300}) {
        EXPECT_THROW(Currency::fromDouble(d), db::Error) << d;
    }
}

TEST(Currency, TextOutIsShortest) {
    struct Case { std::int64_t raw; const char* text; };
    const Case cases[] = {
        {0, "0"}, {125000, "12.5"}, {12, "0.0012"}, {-12, "-0.0012"}, {-30000, "-3"}, {123456, "12.3456"},
        {std::numeric_limits<std::int64_t>::max(), "922337203685477.5807"},
        {std::numeric_limits<std::int64_t>::min(), "-922337203685477.5808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Currency::fromRaw(c.raw).toString(), c.text);
        // Parsing the output must give back the same count, the two extremes included.
        EXPECT_EQ(Currency::parse(c.text)->raw, c.raw) << "round trip " << c.text;
    }
}

TEST(Currency, ArithmeticIsExact) {
    auto a = *Currency::parse("0.1"), b = *Currency::parse("0.2");
    // The counts 1000 and 2000 add up to exactly 3000; the same sum in doubles gives
    // 0.30000000000000004.
    EXPECT_EQ((a + b).toString(), "0.3");
    EXPECT_EQ((a - b).toString(), "-0.1");
    // An amount times a double gives a double, hence the comparison with tolerance.
    EXPECT_DOUBLE_EQ(*Currency::parse("2.5") * 4.0, 10.0);
    EXPECT_LT(a, b);
}

}  // namespace
