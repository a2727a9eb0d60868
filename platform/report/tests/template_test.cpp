/*
 * Feeds template text to parse_template and checks either the resulting report or label
 * definition, or the text of the Error it throws. Bad input goes through error_of, and most
 * expected messages carry a line number counted from the top of the text, so inserting a line in a
 * sample shifts them. The last tests use load_template to read from disk, including the templates
 * that ship with the program.
 */
#include "report/error.h"
#include "report/template.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

const char* const good_report =
    "# a report\n"
    "[report]\n"
    "format = 1\n"
    "title = \"Stock \"\"now\"\"\"\n"
    "page = 100 x 150 mm\n"
    "orientation = landscape\n"
    "margins_mm = 5 6 7 8\n"
    "font = DejaVu Sans 8\n"
    "group = \"\"\n"
    "[data]\n"
    "query = SELECT * FROM Inventory\n"
    "  ORDER BY Item_Number\n"
    "money = Value\n"
    "[scalar]\n"
    "name = Total_Value\n"
    "query = SELECT Total_Value FROM Header_Info\n"
    "default = 0\n"
    "[columns]\n"
    "Item_Number | Item Number | 30\n"
    "Norvik_Qty | Qty | 14 | right | qty | sum\n"
    "[summary]\n"
    "Items: {count}\n";

// The name t.rpt is fixed because the expected messages begin with it. Text that parses gives "(no
// error)", which matches no expected message.
QString error_of(const std::string& text) {
    try {
        parse_template(QByteArray::fromStdString(text), QStringLiteral("t.rpt"));
    } catch (const Error& e) {
        return e.text();
    }
    return QStringLiteral("(no error)");
}

}  // namespace

TEST(Template, ReadsAReport) {
    const Template t = parse_template(good_report, QStringLiteral("t.rpt"));
    ASSERT_FALSE(t.is_label());
    const Report_Def& r = t.report();
    // Inside a quoted value a doubled quote stands for one quote character.
    EXPECT_EQ(r.title, u"Stock \"now\"");
    EXPECT_EQ(r.orientation, QPageLayout::Landscape);
    EXPECT_DOUBLE_EQ(r.margins_mm[3], 8);
    EXPECT_EQ(r.font.family, u"DejaVu Sans");
    EXPECT_DOUBLE_EQ(r.font.size, 8);
    // A quoted empty value is accepted and kept as empty text, not refused as a missing value.
    EXPECT_TRUE(r.style.group.isEmpty());
    // An indented line continues the one before it: its indentation is dropped and the two are
    // joined by a single space.
    EXPECT_EQ(r.data.query, u"SELECT * FROM Inventory ORDER BY Item_Number");
    EXPECT_EQ(r.data.line, 11);
    EXPECT_EQ(r.data.money, QStringList{u"Value"_qs});
    ASSERT_EQ(r.scalars.size(), 1u);
    ASSERT_EQ(r.columns.size(), 2u);
    EXPECT_EQ(r.columns[1].align, Align::Right);
    EXPECT_EQ(r.columns[1].total, Column_Def::Total::Sum);
    EXPECT_EQ(r.columns[1].format.kind, Format::Kind::Qty);
    EXPECT_EQ(r.columns[1].line, 20);
    ASSERT_EQ(r.summary.size(), 1u);
    // The width is still 100 although the orientation is landscape: the page size keeps the order
    // written in the template and is not swapped. The tolerance allows for floating-point unit
    // conversion.
    EXPECT_NEAR(r.page.size.size(QPageSize::Millimeter).width(), 100, 1e-6);
}

TEST(Template, BomAndCrLfAreAccepted) {
    // The byte order mark must be skipped before the first line is read, or that line would no
    // longer start with "#".
    std::string text = std::string("\xEF\xBB\xBF") + good_report;
    std::string crlf;
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    const Template t = parse_template(QByteArray::fromStdString(crlf), QStringLiteral("t.rpt"));
    EXPECT_EQ(t.report().columns.size(), 2u);
    // A carriage return left at the end of the first query line would show up in the joined text.
    EXPECT_EQ(t.report().data.query, u"SELECT * FROM Inventory ORDER BY Item_Number");
}

TEST(Template, ReadsALabelSheet) {
    // The measures fill a Letter sheet evenly. Across, 4.7625 + 2 * 69.85 + 66.675 = 211.1375 mm,
    // which leaves 4.7625 of 215.9 on the right. Down, 12.7 + 10 * 25.4 = 266.7 mm, which leaves
    // 12.7 of 279.4 at the bottom.
    const Template t = parse_template(
        "[label]\nformat = 1\nsheet = Letter\ngrid = 3 x 10\nlabel = 66.675 x 25.4 mm\npitch = 69.85 x 25.4 mm\n"
        "origin = 4.7625 x 12.7 mm\noutline = yes\n[barcode]\nbox_mm = 2 1.5 46.8 11\nhrt = none\n"
        "[text]\nvalue = {Description}\nbox_mm = 2 15.5 46.8 4\nsize = 7\nfit = shrink\n"
        "[text]\nvalue = {Standard_Price|currency}\nbox_mm = 27 19.5 21.8 5\nbold = yes\nalign = right\n",
        QStringLiteral("l.rpt"));
    ASSERT_TRUE(t.is_label());
    const Label_Def& l = t.label();
    EXPECT_TRUE(l.sheet);
    EXPECT_EQ(l.columns, 3);
    EXPECT_EQ(l.rows, 10);
    EXPECT_TRUE(l.outline);
    // The barcode section is optional, so its presence is asserted before the pointer-like access
    // below.
    ASSERT_TRUE(l.barcode);
    EXPECT_FALSE(l.barcode->hrt_below);
    // The sample names no barcode field, so this is the default.
    EXPECT_EQ(l.barcode->field, u"Item_Number");
    ASSERT_EQ(l.texts.size(), 2u);
    EXPECT_TRUE(l.texts[0].shrink);
    EXPECT_TRUE(l.texts[1].bold);
    // The sample has no [data] section; a label then gets this default query, while a report
    // without one is an error.
    EXPECT_EQ(l.data.query, u"SELECT * FROM Barcode_Data ORDER BY Barcode_ID");
}

TEST(Template, BadLinesNameTheFileLineAndWord) {
    const std::string head = "[report]\nformat = 1\n[data]\nquery = SELECT 1 AS a\n";
    struct Case {
        std::string text;
        const char* expected;
    } cases[] = {
        {"[report]\nformat = 1\ncolour = red\n", "t.rpt, line 3: unknown key \"colour\" in [report]"},
        {"[report]\nformat = 1\nformat = 1\n", "t.rpt, line 3: duplicate key \"format\""},
        {"[report]\ntitle = x\n", "t.rpt, line 1: missing key \"format\" in [report]"},
        {"[report]\nformat = 2\n", "t.rpt, line 2: unsupported format \"2\""},
        {"[data]\nquery = SELECT 1\n", "t.rpt, line 1: the first section must be [report] or [label]"},
        {head + "[colums]\n", "t.rpt, line 5: unknown section [colums]"},
        {head + "[columns]\na | A | wide\n", "t.rpt, line 6: bad width \"wide\""},
        {head + "[columns]\na | A | 0\n", "t.rpt, line 6: bad width \"0\""},
        {head + "[columns]\na | A | 3 | middle\n", "t.rpt, line 6: bad align \"middle\""},
        {head + "[columns]\na | A | 3 | left | money\n", "t.rpt, line 6: bad format \"money\""},
        {head + "[columns]\na | A | 3 | left | qty | avg\n", "t.rpt, line 6: bad total \"avg\""},
        {head + "[columns]\na | A | 3 | left | qty | sum | squeeze\n", "t.rpt, line 6: bad fit \"squeeze\""},
        {head + "[columns]\na | A\n", "t.rpt, line 6: a column is field"},
        {head + "[columns]\na | A | 3\n[summary]\nItems: {count\n", "t.rpt, line 8: unclosed \"{\""},
        {head + "[columns]\na | A | 3\n[summary]\n{count|number:7}\n", "t.rpt, line 8: bad format \"number:7\""},
        {head + "[columns]\na | A | 3\n[data]\nquery = SELECT 2\n", "t.rpt, line 7: duplicate section [data]"},
        {"[report]\nformat = 1\n[columns]\na | A | 3\n[data]\nquery = SELECT 1\n", "t.rpt, line 5: section [data] out of order"},
        {head, "t.rpt, line 1: missing section [columns]"},
        {"[report]\nformat = 1\n[columns]\na | A | 3\n", "t.rpt, line 1: missing section [data]"},
        {"[report]\nformat = 1\npage = 10 x 20\n", "t.rpt, line 3: bad page \"10 x 20\""},
        {"[report]\nformat = 1\nmargins_mm = 1 2\n", "t.rpt, line 3: bad margins_mm"},
        {"[report]\nformat = 1\ntitle = \"open\n", "t.rpt, line 3: unclosed quote"},
        {"  indented\n", "t.rpt, line 1: a continued line needs a line before it"},
        {"title = x\n", "t.rpt, line 1: \"title = x\" stands before the first section"},
        {"[report]\nformat = 1\njust words\n", "t.rpt, line 3: expected \"key = value\""},
        {"[label]\nformat = 1\n", "t.rpt, line 1: a label template needs either \"page\""},
        {"[label]\nformat = 1\npage = 50 x 25 mm\ngrid = 3 x 1\n", "t.rpt, line 4: key \"grid\" belongs to a sheet"},
        {"[label]\nformat = 1\nsheet = A5\ngrid = 1 x 1\nlabel = 1 x 1 mm\npitch = 1 x 1 mm\norigin = 0 x 0 mm\n", "t.rpt, line 3: bad sheet \"A5\""},
        {"[label]\nformat = 1\npage = 50 x 25 mm\n[barcode]\nbox_mm = 1 2 3\n", "t.rpt, line 5: bad box_mm"},
        {"[label]\nformat = 1\npage = 50 x 25 mm\n[barcode]\nbox_mm = 1 2 3 4\nsymbology = code39\n", "t.rpt, line 6: bad symbology \"code39\""},
        {"[label]\nformat = 1\npage = 50 x 25 mm\n[text]\nvalue = x\nbox_mm = 1 1 1 1\nbold = maybe\n", "t.rpt, line 7: bad bold \"maybe\""},
        {"[label]\nformat = 1\npage = 50 x 25 mm\n[text]\nvalue = x\n", "t.rpt, line 4: missing key \"box_mm\" in [text]"},
    };
    for (const Case& c : cases) {
        const QString e = error_of(c.text);
        // Only the start is compared, so an expected text may stop before the message ends.
        EXPECT_TRUE(e.startsWith(QString::fromUtf8(c.expected))) << "got: " << e.toStdString() << "\nwanted: " << c.expected;
    }
}

TEST(Template, ForeignBinaryFilesAreRefused) {
    // The length is given explicitly: eight leading bytes plus the four letters of "rest".
    const std::string ole("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest", 12);
    // The length 22 is 9 + 11 for the two text lines, then the zero byte and a newline. Without it
    // the string would end at the zero byte and hold a valid beginning only.
    const std::string nul("[report]\nformat = 1\n\0\n", 22);
    // The bytes FC DF are not valid UTF-8, so a well-formed template in another encoding is
    // refused with the same message.
    const std::string latin1 = "[report]\nformat = 1\ntitle = Gr\xFC\xDF\n";
    for (const std::string& text : {ole, nul, latin1})
        EXPECT_EQ(error_of(text).toStdString(), "t.rpt is a binary file, not a text template; replace it with a text template.") << text.size();
}

TEST(Template, CommentsAndSemicolonsInValues) {
    // "#" and ";" begin a comment only at the start of a line. Within a query or a column heading
    // they are kept, including the semicolon that ends the query.
    const Template t = parse_template(
        "; comment\n[report]\nformat = 1\n[data]\n# another\nquery = SELECT '#;' AS a;\n[columns]\na | A # not a comment | 1\n",
        QStringLiteral("t.rpt"));
    EXPECT_EQ(t.report().data.query, u"SELECT '#;' AS a;");
    EXPECT_EQ(t.report().columns[0].heading, u"A # not a comment");
}

TEST(Template, MissingFileIsReported) {
    try {
        load_template(QStringLiteral("/nonexistent/x.rpt"));
        FAIL();
    } catch (const Error& e) {
        // The message gives the full path and no line number, since nothing was read.
        EXPECT_EQ(e.text(), u"The report template \"/nonexistent/x.rpt\" is missing.");
    }
}

TEST(Template, ShippedTemplatesParse) {
    // TB_DATA_DIR must be defined by the build as a string literal, because it is joined to "/" at
    // compile time.
    const QString root = QStringLiteral(TB_DATA_DIR "/");
    int reports = 0, labels = 0;
    // The names are listed by hand, so a new shipped template is checked only once it is added
    // here and the counts below are raised.
    for (const char* name : {"Full_Inventory.rpt", "Low_Inventory.rpt", "Comparison.rpt", "NotInInventory.rpt", "NotScanned.rpt",
                             "Barcodes/Thermal/2x1 Price.rpt", "Barcodes/Thermal/2x1 Plain.rpt", "Barcodes/Sheets/Letter 3x10.rpt",
                             "Barcodes/Sheets/A4 3x8.rpt"}) {
        const Template t = load_template(root + QString::fromUtf8(name));
        (t.is_label() ? labels : reports) += 1;
    }
    EXPECT_EQ(reports, 5);
    EXPECT_EQ(labels, 4);
}
