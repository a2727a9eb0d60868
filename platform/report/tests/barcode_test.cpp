/*
 * Checks how text becomes Code 128 bars, which text is refused, and how many printer dots a module
 * gets.
 */
#include "report/barcode.h"

#include <gtest/gtest.h>

using namespace report;

TEST(Barcode, EncodesPrintableAscii) {
    const auto code = encode_code128(QStringLiteral("Bolt 1/2 x 3"));
    ASSERT_TRUE(code);
    // Start 11, twelve characters at 11 each, check 11 and stop 13 make 167.
    EXPECT_EQ(code->modules, 167);
    int covered = 0;
    for (const Bar& b : code->bars) {
        EXPECT_GE(b.start, 0);
        EXPECT_LE(b.start + b.width, code->modules);
        covered += b.width;
    }
    EXPECT_GT(covered, code->modules / 3);
}

TEST(Barcode, RefusesWhatCannotBeCarried) {
    for (const QString& text : {QString(), QStringLiteral("Gr\u00fc\u00df"), QStringLiteral("a\tb"), QString(61, u'Z')})
        EXPECT_FALSE(encode_code128(text)) << text.toStdString();
}

TEST(Barcode, ModulesSnapToWholeDots) {
    struct Case {
        int modules;
        double box_dots, dpi;
        int expected;
    } cases[] = {
        {167, 374, 203, 2},   // 46.8 mm at 203 dpi: fits at 2 dots
        {178, 374, 203, 0},   // a 13-letter number does not
        {167, 1105, 600, 5},  // 600 dpi: 6 dots is too wide, 5 is not below the minimum
        {50, 1105, 600, 6},
        {300, 1105, 600, 0},
    };
    // For 300 modules at 600 dpi, 5 dots (0.212 mm) is the least above 0.19 mm, yet needs 1500 of
    // 1105 dots, hence 0.
    for (const Case& c : cases) EXPECT_EQ(fit_module_dots(c.modules, c.box_dots, c.dpi, 0.25, 0.19), c.expected) << c.modules << "@" << c.dpi;
}
