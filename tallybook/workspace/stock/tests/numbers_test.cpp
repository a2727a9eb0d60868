// The two readers of numbers in boxes: the leading number of a quantity box
// and the whole-text number of the editor's fields.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>

#include "stock/Numbers.h"

using namespace tb;

// Contrasts two readers of typed numbers. Leading_Number skips blanks, takes the number it finds
// at the start and gives 0 when there is none, so its 0 can also mean "no number".
// Number_From_Text needs the whole text, exponent included, and otherwise returns nullopt.
TEST(Numbers, LeadingNumberReadsTheNumberAtTheStart) {
    struct Case {
        const char* text;
        double expected;
    };
    // An exponent is not read, so "1e3" gives 1, and a second point ends the number: "3.25.7"
    // gives 3.25. Only blanks are skipped, so a leading tab gives 0.
    const Case cases[] = {
        {"3", 3},          {"2.5", 2.5},      {"  7", 7},         {"12abc", 12},     {"12 abc", 12},
        {"1e3", 1},        {"1.5e3", 1.5},    {"5.", 5},          {".5", 0.5},       {"-.5x", -0.5},
        {"+4", 4},         {"-2", -2},        {"0012", 12},       {"3.25.7", 3.25},  {"1,000", 1},
        {"", 0},           {"   ", 0},        {"abc", 0},         {".", 0},          {"-", 0},
        {"+", 0},          {"- 3", 0},        {"\t3", 0},         {"x3", 0},         {"inf", 0},
        {"nan", 0},        {"0x10", 0},       {"0.1", 0.1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Leading_Number(std::string(c.text)), c.expected) << '"' << c.text << '"';
        EXPECT_EQ(Leading_Number(QString::fromLatin1(c.text)), c.expected) << '"' << c.text << '"';
    }
    // Digits beyond the range of double are no number.
    EXPECT_EQ(Leading_Number(std::string(400, '9')), 0);
}

TEST(Numbers, NumberFromTextTakesTheWholeTextOrNothing) {
    struct Case {
        const char* text;
        std::optional<double> expected;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // A number too large for double comes back as infinity, not as nullopt, so callers must test
    // for it; the word "inf" is refused.
    const Case cases[] = {
        {"3", 3},           {" 2.5 ", 2.5},    {"+4", 4},          {"-.5", -0.5},     {"5.", 5},
        {"1e3", 1000},      {"1.5E-2", 0.015}, {"-2e+1", -20},     {"1e999", inf},    {"-1e999", -inf},
        {"", std::nullopt}, {"   ", std::nullopt},  {"12abc", std::nullopt}, {"1,000", std::nullopt},
        {"\t3", std::nullopt}, {"3\t", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt},
        {"1e", std::nullopt}, {".", std::nullopt}, {"- 3", std::nullopt}, {"0x10", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Number_From_Text(c.text), c.expected) << '"' << c.text << '"';
}
