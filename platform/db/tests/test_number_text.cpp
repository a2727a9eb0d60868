// The readers of numbers in text: one shape and one blank rule for doubles,
// whole numbers and money.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "db/Currency.h"
#include "db/NumberText.h"

namespace {

// Expected where a number's magnitude is too large for a double. Such text still parses, to a
// signed infinity, although the word "inf" is refused.
constexpr double inf = std::numeric_limits<double>::infinity();

TEST(NumberText, DoublesOfTheOneShape) {
    struct Case {
        // An owning string, because some rows are built at run time with 400 repeated digits.
        std::string text;
        // An empty optional, written {} in the rows, means the text must be refused.
        std::optional<double> value;
    };
    const Case cases[] = {
        {"3", 3},           {"+3", 3},          {"  2.5  ", 2.5},     {"-2", -2},
        {"1e3", 1000},      {"1.5E-2", 0.015},  {".5", 0.5},          {"5.", 5},
        {"0.1", 0.1},       {"-0", -0.0},       {"000", 0},
        {"1e400", inf},     {"-1e400", -inf},
        {"9" + std::string(400, '9'), inf},
        // Too small for a double: 0, never infinity.
        {"1e-400", 0},      {"-1e-400", 0},
        {"0." + std::string(400, '0') + "1", 0},
        {"-0." + std::string(400, '0') + "1", 0},
        {"", {}},           {"   ", {}},        {"abc", {}},          {"inf", {}},
        {"nan", {}},        {"0x10", {}},       {"1,5", {}},          {"1.2.3", {}},
        {"1e", {}},         {".", {}},          {"+", {}},            {"--3", {}},
        {"+-3", {}},        {"- 1", {}},        {"1 2", {}},          {"3 labels", {}},
        {"\t1", {}},        {"1\n", {}},
    };
    for (const Case& c : cases) {
        const std::optional<double> v = db::parseDouble(c.text);
        // ASSERT ends the test on a mismatch, so *c.value below is read only when both sides hold
        // a value.
        ASSERT_EQ(v.has_value(), c.value.has_value()) << '"' << c.text << '"';
        if (v) {
            // Exact comparison suits the infinities too. Since -0.0 == 0, the rows for zero accept
            // either sign.
            EXPECT_EQ(*v, *c.value) << '"' << c.text << '"';
        }
    }
}

TEST(NumberText, WholeNumbersWithinTheirRange) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> value;
    };
    // Both bounds are inclusive: 32767 and -32768 are read, one step further gives nullopt. "1e3"
    // is refused although its value is whole, because exponents and fractions are not part of this
    // shape.
    const Case cases[] = {
        {"100", 100},     {" -7 ", -7},     {"+3", 3},        {"32767", 32767},   {"-32768", -32768},
        {"32768", {}},    {"-32769", {}},   {"1.5", {}},      {"1e3", {}},        {"", {}},
        {" ", {}},        {"-", {}},        {"\t1", {}},      {"1 2", {}},        {"99999999999999999999", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(db::parseWholeNumber(c.text, -32768, 32767), c.value) << '"' << c.text << '"';
    // Without bounds the full 64-bit range applies. The minimum has no positive counterpart in
    // int64, so its digits cannot be read as a positive int64 and then negated.
    EXPECT_EQ(db::parseWholeNumber("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(db::parseWholeNumber("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    // One past the maximum gives nullopt instead of wrapping around or stopping at the limit.
    EXPECT_EQ(db::parseWholeNumber("9223372036854775808"), std::nullopt);
}

// One blank rule for every kind: spaces around a number, nothing else.
TEST(NumberText, EveryReaderTakesTheSameTexts) {
    // parseWholeNumber is left out of this loop because the list includes fractions and exponents,
    // which it refuses.
    for (const char* t : {" 12 ", "12", "+12", "1.2e1", " .5", "5. "}) {
        EXPECT_TRUE(db::parseDouble(t).has_value()) << t;
        EXPECT_TRUE(db::Currency::parse(t).has_value()) << t;
    }
    for (const char* t : {"", "  ", "\t12", "12\r", "1,2", "inf", "0x1"}) {
        EXPECT_FALSE(db::parseDouble(t).has_value()) << t;
        EXPECT_FALSE(db::Currency::parse(t).has_value()) << t;
        EXPECT_FALSE(db::parseWholeNumber(t).has_value()) << t;
    }
    // parseDouble returns nullopt for blank and malformed text alike, so isBlank is what tells
    // them apart. A tab does not count as blank, matching the readers, which refuse "\t12".
    EXPECT_TRUE(db::isBlank(""));
    EXPECT_TRUE(db::isBlank("   "));
    EXPECT_FALSE(db::isBlank("\t"));
    EXPECT_FALSE(db::isBlank(" 0 "));
}

}  // namespace
