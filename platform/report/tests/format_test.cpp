/*
 * Checks how typed values turn into report text and how exact decimals round. The value cases
 * parse a format word with fmt(), then call format_value() with a Number_Style that supplies the
 * separators; the Decimal test skips both and rounds directly. Money values are whole numbers of
 * ten-thousandths, so 125000 stands for 12.5.
 */
#include "report/decimal.h"
#include "report/error.h"
#include "report/format.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

// A refused format is recorded as a failure but does not stop the test; the caller then gets f as
// parse_format left it.
Format fmt(const char* text) {
    Format f;
    EXPECT_TRUE(parse_format(QString::fromUtf8(text), f)) << text;
    return f;
}

}  // namespace

// Ties go to the even digit: 2.5 gives 2 and 3.5 gives 4. The INT64_MIN case matters because its
// magnitude does not fit in int64_t, so plain negation would overflow.
TEST(Format, ValuesUnderEveryFormat) {
    const Number_Style style;
    struct Case {
        Value value;
        const char* format;
        const char* expected;
    } cases[] = {
        {Value::null(), "currency", ""},
        {Value::of_text("Bolt"), "text", "Bolt"},
        {Value::of_integer(12), "text", "12"},
        {Value::of_money(125000), "qty", "12.5"},
        {Value::of_money(120000), "qty", "12"},
        {Value::of_money(1), "qty", "0.0001"},
        {Value::of_real(2.5), "qty", "2.5"},
        {Value::of_real(0.1 + 0.2), "qty", "0.3"},
        {Value::of_real(1.00005), "qty", "1"},  // shortest digits 1.00005: the half goes to the even 1.0000
        {Value::of_money(12345678900), "currency", "1,234,567.89"},
        {Value::of_money(-12345), "currency", "-1.23"},
        {Value::of_money(12350), "currency", "1.24"},   // half to even: 1.235 -> 1.24
        {Value::of_money(12250), "currency", "1.22"},   // 1.225 -> 1.22
        {Value::of_money(-50), "currency", "0.00"},    // no minus on zero
        {Value::of_money(INT64_MIN), "currency", "-922,337,203,685,477.58"},
        {Value::of_integer(2), "currency", "2.00"},
        {Value::of_real(2.5), "integer", "2"},
        {Value::of_real(3.5), "integer", "4"},
        {Value::of_money(25000), "integer", "2"},
        {Value::of_money(123456), "number:2", "12.35"},
        {Value::of_integer(7), "number:3", "7.000"},
        {Value::of_money(30000), "signed", "+3"},
        {Value::of_money(-30000), "signed", "-3"},
        {Value::of_money(0), "signed", "0"},
        {Value::of_text("2007-07-03T14:05:09"), "date:MM/dd/yyyy", "07/03/2007"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_value(c.value, fmt(c.format), style).toStdString(), c.expected) << c.format;
}

TEST(Format, OtherSeparators) {
    Number_Style style;
    style.decimal = QStringLiteral(",");
    style.group = QStringLiteral(".");
    EXPECT_EQ(format_value(Value::of_money(12345678900), fmt("currency"), style), u"1.234.567,89");
    // An empty group separator turns grouping off; it does not fall back to a comma.
    style.group.clear();
    EXPECT_EQ(format_value(Value::of_money(12345678900), fmt("currency"), style), u"1234567,89");
}

TEST(Format, TextUnderANumericFormatFails) {
    EXPECT_THROW(format_value(Value::of_text("abc"), fmt("qty"), {}), Error);
    EXPECT_THROW(format_value(Value::of_text("abc"), fmt("currency"), {}), Error);
    EXPECT_THROW(format_value(Value::of_text("not a date"), fmt("date:yyyy"), {}), Error);
}

// The whole word must match: qty2 is refused although it begins with qty, and number: and date:
// need something after the colon.
TEST(Format, BadFormatsAreRefused) {
    Format f;
    for (const char* bad : {"money", "number:5", "number:", "date:", "qty2"}) EXPECT_FALSE(parse_format(QString::fromUtf8(bad), f)) << bad;
}

// of_scaled(25, 1) is 2.5, which rounds to 2. Rounding to more places than the value has pads with
// zeros, so 999.5 at two places is 999.50.
TEST(Decimal, RoundsHalfToEven) {
    struct Case {
        int64_t scaled;
        int places;
        const char* expected;
    } cases[] = {{25, 0, "2"}, {35, 0, "4"}, {-25, 0, "-2"}, {251, 1, "25.1"}, {2501, 1, "250.1"}, {5, 0, "0"}, {15, 0, "2"}, {995, 1, "99.5"}, {9995, 2, "999.50"}};
    for (const Case& c : cases)
        EXPECT_EQ(Decimal::of_scaled(c.scaled, 1).rounded(c.places).write(".", ""), c.expected) << c.scaled;
    // 99.995 is a tie between 99.99 and 100.00; the even choice carries through the nines and adds
    // a digit.
    EXPECT_EQ(Decimal::of_scaled(99995, 3).rounded(2).write(".", ","), "100.00");
}
