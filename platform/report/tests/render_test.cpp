/*
 * Runs the report engine end to end: templates held as strings and small SQLite databases go in,
 * and the rendered pages are read back with outside tools. The Render fixture gives each test its
 * own temporary directory for databases, templates, PDFs and page images. Tests of a finished PDF
 * go through render_pdf and its Outcome; those that need a chosen resolution, a page count, a
 * thrown error or a cancel call Document::prepare and work on the document directly. pdftoppm,
 * pdfinfo, pdftotext and zbarimg must be installed.
 */
#include "report/document.h"
#include "report/error.h"
#include "test_db.h"
#include "tools.h"

#include <QDir>
#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

// A label of 2 by 1 inches. It has no [data] section, so its rows come from the default query on
// Barcode_Data. The price box ends at 27 + 21.8 = 48.8 mm, the same right edge as the barcode box
// at 2 + 46.8.
const char* const label_template =
    "[label]\nformat = 1\npage = 50.8 x 25.4 mm\nfont = DejaVu Sans\n"
    "[barcode]\nbox_mm = 2 1.5 46.8 11\n"
    "[text]\nvalue = {Description}\nbox_mm = 2 15.5 46.8 4\nsize = 7\n"
    "[text]\nvalue = {Standard_Price|currency}\nbox_mm = 27 19.5 21.8 5\nsize = 10\nbold = yes\nalign = right\n";

// Value is computed as Qty * 1, and SQLite gives an expression no declared column type, so the
// money line has to name it for its integers to be read as ten-thousandths. Qty keeps its CURRENCY
// declaration and needs no such line. Total_Value comes from a query of its own and falls back to
// 0 when that returns no row.
const char* const report_template =
    "[report]\nformat = 1\ntitle = Stock List\npage = A4\nfont = DejaVu Sans 8\n"
    "[data]\nquery = SELECT *, money_value AS Value FROM (SELECT *, Qty * 1 AS money_value FROM Inventory) ORDER BY Item_Number\n"
    "money = Value\n"
    "[scalar]\nname = Total_Value\nquery = SELECT Total_Value FROM Header_Info\ndefault = 0\n"
    "[columns]\nItem_Number | Item Number | 30\nDescription | Description | 60\nQty | Qty | 14 | right | qty | sum\n"
    "Value | Value | 20 | right | currency | sum\n"
    "[summary]\nItems: {count}\nTotal retail value: {Total_Value|currency}\n";

class Render : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so no test works with an invalid
    // directory.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    // Only builds the path; nothing is created.
    QString file(const char* name) { return dir.filePath(QString::fromUtf8(name)); }
    // The file is closed, and so flushed, when f goes out of scope, before the caller hands the
    // path to the engine.
    QString write(const char* name, const char* text) {
        QFile f(file(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    }
    // Creates labels.mdb and runs `rows` as further SQL behind the CREATE TABLE. The inserts leave
    // Barcode_ID out, so SQLite numbers the rows in insertion order, which is the order the labels
    // print in.
    QString label_db(const char* rows) {
        const QString p = file("labels.mdb");
        // CREATE TABLE would fail on a table left by an earlier call in the same test.
        QFile::remove(p);
        exec_sql(p, (std::string("CREATE TABLE Barcode_Data (Barcode_ID INTEGER PRIMARY KEY, Item_Number TEXT(255) COLLATE NOCASE, "
                                 "Description TEXT(255), Standard_Price CURRENCY, List_Price CURRENCY, Location TEXT(255));") +
                     rows)
                         .c_str());
        return p;
    }
    // Rasterises a PDF at 300 dpi and decodes every page.
    QStringList pdf_barcodes(const QString& pdf) {
        // pdftoppm appends a page number and .png to this prefix.
        const QString prefix = file("page");
        bool ok = false;
        run_tool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"), pdf, prefix}, &ok);
        EXPECT_TRUE(ok);
        QStringList all;
        // pdftoppm pads page numbers to equal width, so sorting by name gives page order, and the
        // decoded texts come back in that order too.
        for (const QString& png : QDir(dir.path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name)) {
            all += decode_barcodes(dir.filePath(png));
            // Images left behind would match page*.png again and be counted by the next call in
            // the same test.
            QFile::remove(dir.filePath(png));
        }
        return all;
    }
    QTemporaryDir dir;
};

}  // namespace

// Each label is a page of its own, so three rows make three pages and the decoded list can be
// compared in row order. The numbers mix case, spaces and slashes, all of which must survive. The
// price 12990000 prints as 1,299.00.
TEST_F(Render, LabelPdfDecodesToTheItemNumbers) {
    const QString db = label_db(
        "INSERT INTO Barcode_Data (Item_Number, Description, Standard_Price) VALUES"
        " ('A100', 'Hammer', 12990000), ('bolt-7/8', 'Bolt', 2500), ('Bolt 1/2 x 3', 'Long bolt', 100);");
    const QString tpl = write("2x1.rpt", label_template);
    const Outcome o = render_pdf(tpl, db, file("labels.pdf"));
    ASSERT_TRUE(o.is_ok()) << o.text.toStdString();
    EXPECT_TRUE(o.warnings.isEmpty());
    EXPECT_EQ(run_tool(QStringLiteral("pdfinfo"), {file("labels.pdf")}).contains(QRegularExpression(QStringLiteral("Pages:\\s+3"))), true);
    EXPECT_EQ(pdf_barcodes(file("labels.pdf")), (QStringList{u"A100"_qs, u"bolt-7/8"_qs, u"Bolt 1/2 x 3"_qs}));
    const QString text = pdf_text(file("labels.pdf"));
    EXPECT_TRUE(text.contains(u"Hammer"));
    EXPECT_TRUE(text.contains(u"1,299.00"));
}

// Renders straight to an image at a label printer's coarse resolution, where the 50.8 mm page is
// only 406 dots wide. Here the barcode must decode from the engine's own pixels, with no PDF step
// between.
TEST_F(Render, LabelImagesAt203DpiDecode) {
    const QString db = label_db("INSERT INTO Barcode_Data (Item_Number, Description) VALUES ('Bolt 1/2 x 3', 'x'), ('X-1', 'y');");
    auto doc = Document::prepare(parse_template(label_template, QStringLiteral("t.rpt")), db);
    ASSERT_EQ(doc->page_count(203), 2);
    const QStringList want{u"Bolt 1/2 x 3"_qs, u"X-1"_qs};
    for (int page = 0; page < 2; ++page) {
        // The second call must not depend on anything the first one left in the document; QImage
        // compares pixel by pixel.
        const QImage first = doc->render_page(page, 203);
        EXPECT_EQ(first, doc->render_page(page, 203)) << "painting twice gives the same page";
        const QString png = file("label.png");
        ASSERT_TRUE(first.save(png));
        EXPECT_EQ(decode_barcodes(png), QStringList{want[page]});
    }
    EXPECT_TRUE(doc->warnings().isEmpty());
}

// A number that cannot be drawn as a barcode must not fail the run. The engine collects such
// labels into a single warning holding their count and the first number concerned.
TEST_F(Render, UnencodableNumbersPrintAsTextWithOneWarning) {
    const QString db = label_db(
        "INSERT INTO Barcode_Data (Item_Number, Description) VALUES ('Gr\xC3\xBC\xC3\x9F', 'a'), ('OK1', 'b'),"
        " ('ABCDEFGHIJKLM', 'c'), ('', 'd');");
    const QString tpl = write("2x1.rpt", label_template);
    const Outcome o = render_pdf(tpl, db, file("labels.pdf"));
    ASSERT_TRUE(o.is_ok()) << o.text.toStdString();
    // Fatal, because the next check indexes the list.
    ASSERT_EQ(o.warnings.size(), 1);
    // At 600 dpi the 13-letter number still fits; the other two do not encode.
    EXPECT_EQ(o.warnings[0],
              u"2 label(s) were printed without a barcode: the item number cannot be carried by the barcode or does not fit the label "
              "(first: Gr\u00fc\u00df)");
    // The template prints the description, which is just "a" for this row, so this text can only
    // come from the fallback in the barcode box.
    EXPECT_TRUE(pdf_text(file("labels.pdf")).contains(u"Gr\u00fc\u00df"));
    EXPECT_EQ(pdf_barcodes(file("labels.pdf")), (QStringList{u"OK1"_qs, u"ABCDEFGHIJKLM"_qs}));

    // At 203 dpi the 13-letter number no longer fits the box.
    auto doc = Document::prepare(parse_template(label_template, QStringLiteral("t.rpt")), db);
    // Only page index 2 is drawn, yet the warning counts three labels: the count covers the whole
    // run at this resolution, not the pages painted so far. The 46.8 mm box is about 374 dots wide
    // at 203 dpi, against about 1105 at 600.
    doc->render_page(2, 203);
    ASSERT_EQ(doc->warnings().size(), 1);
    EXPECT_TRUE(doc->warnings()[0].startsWith(u"3 label(s)"));
}

TEST_F(Render, ReportPdfShowsRowsTotalsAndSummary) {
    const QString db = file("report.mdb");
    exec_sql(db,
             "CREATE TABLE Inventory (Inventory_ID INTEGER PRIMARY KEY, Item_Number TEXT(255), Description TEXT(255), Qty CURRENCY);"
             "CREATE TABLE Header_Info (ID INTEGER PRIMARY KEY, Total_Value CURRENCY);"
             "INSERT INTO Inventory VALUES (1, 'B200', 'Nails', 25000), (2, 'A100', 'Hammer', 1234567);"
             "INSERT INTO Header_Info VALUES (1, 98765432);");
    const QString tpl = write("r.rpt", report_template);
    const Outcome o = render_pdf(tpl, db, file("r.pdf"));
    ASSERT_TRUE(o.is_ok()) << o.text.toStdString();
    const QString text = pdf_text(file("r.pdf"));
    EXPECT_TRUE(text.contains(u"Stock List"));
    // pdftotext -layout fills the gaps between columns with a varying number of spaces, hence \s+
    // between the cells.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("A100\\s+Hammer\\s+123.4567\\s+123.46"))));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("B200\\s+Nails\\s+2.5\\s+2.50"))));
    EXPECT_LT(text.indexOf(u"A100"), text.indexOf(u"B200"));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Total\\s+125.9567\\s+125.96"))));
    EXPECT_TRUE(text.contains(u"Items: 2"));
    EXPECT_TRUE(text.contains(u"Total retail value: 9,876.54"));
    EXPECT_TRUE(text.contains(u"Page 1 of 1"));
}

// Row i holds a quantity of i whole units, so the total is 300 * 301 / 2 = 45150. Header_Info
// stays empty to exercise the scalar's default.
TEST_F(Render, ManyRowsMakeNumberedPages) {
    const QString db = file("many.mdb");
    exec_sql(db,
             "CREATE TABLE Inventory (Inventory_ID INTEGER PRIMARY KEY, Item_Number TEXT(255), Description TEXT(255), Qty CURRENCY);"
             "CREATE TABLE Header_Info (ID INTEGER PRIMARY KEY, Total_Value CURRENCY);"
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)"
             " INSERT INTO Inventory SELECT i, printf('I%04d', i), 'Item', i * 10000 FROM n;");
    const QString tpl = write("r.rpt", report_template);
    const Outcome o = render_pdf(tpl, db, file("m.pdf"));
    ASSERT_TRUE(o.is_ok()) << o.text.toStdString();
    const QString text = pdf_text(file("m.pdf"));
    // The number of pages depends on font metrics, so it is read from the first footer and then
    // used to look for the last one, where arg() fills both places.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Page 1 of (\\d+)")).match(text);
    ASSERT_TRUE(m.hasMatch());
    const int pages = m.captured(1).toInt();
    EXPECT_GT(pages, 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(pages)));
    // First, middle and last row: none may be lost at a page break.
    for (const char* item : {"I0001", "I0150", "I0300"}) EXPECT_TRUE(text.contains(QString::fromUtf8(item))) << item;
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Total\\s+45150\\s+45,150.00"))));
    EXPECT_TRUE(text.contains(u"Total retail value: 0.00"));  // no Header_Info row: the default
}

// Document::prepare must find these errors itself, values included: the last two cases fail only
// because the one row holds the text "A". An unknown barcode field is reported at the line of its
// [barcode] header, 4, not at the field line, 5.
TEST_F(Render, FailuresComeBeforeAnyPage) {
    const QString db = label_db("INSERT INTO Barcode_Data (Item_Number) VALUES ('A');");
    struct Case {
        const char* tpl;
        const char* expected;
    } cases[] = {
        {"[label]\nformat = 1\npage = 50 x 25 mm\n[text]\nvalue = {Nope}\nbox_mm = 1 1 10 5\n", "t.rpt, line 5: unknown placeholder \"{Nope}\""},
        {"[label]\nformat = 1\npage = 50 x 25 mm\n[barcode]\nfield = Code\nbox_mm = 1 1 40 10\n", "t.rpt, line 4: unknown column \"Code\""},
        {"[label]\nformat = 1\npage = 50 x 25 mm\n[data]\nquery = SELECT * FROM Missing_Table\n", "t.rpt, line 5: no such table: Missing_Table"},
        {"[label]\nformat = 1\npage = 50 x 25 mm\n[text]\nvalue = {Item_Number|currency}\nbox_mm = 1 1 10 5\n",
         "t.rpt, line 5: placeholder \"{Item_Number}\": the text \"A\" is not a number"},
        {"[report]\nformat = 1\n[data]\nquery = SELECT Item_Number FROM Barcode_Data\n[columns]\nItem_Number | N | 1 | left | qty\n",
         "t.rpt, line 6: column \"Item_Number\", row 1: the text \"A\" is not a number"},
    };
    for (const Case& c : cases) {
        try {
            Document::prepare(parse_template(c.tpl, QStringLiteral("t.rpt")), db);
            // Reached only when prepare accepts the template; without it a missing error would
            // pass unnoticed.
            ADD_FAILURE() << c.tpl;
        } catch (const Error& e) {
            EXPECT_TRUE(e.text().startsWith(QString::fromUtf8(c.expected))) << e.text().toStdString();
        }
    }
    // render_pdf reports the failure through its Outcome instead of throwing, and must not leave
    // an output file behind.
    const Outcome missing = render_pdf(write("l.rpt", label_template), QString(), file("x.pdf"));
    EXPECT_EQ(missing.kind, Outcome::Kind::Failed);
    EXPECT_EQ(missing.text, u"The report database \"\" is missing.");
    EXPECT_FALSE(QFile::exists(file("x.pdf")));
}

// A table without rows gives zero pages, not one blank label.
TEST_F(Render, AnEmptyLabelRunPrintsNothing) {
    const QString db = label_db("");
    auto doc = Document::prepare(parse_template(label_template, QStringLiteral("t.rpt")), db);
    EXPECT_EQ(doc->page_count(203), 0);
}

// 31 labels overflow both layouts by design: a Letter sheet holds 3 * 10 = 30 and an A4 sheet 3 *
// 8 = 24, so each run needs a second sheet.
TEST_F(Render, SheetsPlaceLabelsAcrossThenDown) {
    std::string rows = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 31)"
                       " INSERT INTO Barcode_Data (Item_Number, Description, Standard_Price, List_Price) SELECT printf('S%03d', i), 'Item', 10000, 20000 FROM n;";
    const QString db = label_db(rows.c_str());
    for (const char* name : {"Letter 3x10.rpt", "A4 3x8.rpt"}) {
        const QString tpl = QStringLiteral(TB_DATA_DIR "/Barcodes/Sheets/") + QString::fromUtf8(name);
        const QString out = file("sheet.pdf");
        const Outcome o = render_pdf(tpl, db, out);
        ASSERT_TRUE(o.is_ok()) << o.text.toStdString();
        QStringList codes = pdf_barcodes(out);
        // Many barcodes share a page and the decoder's order within it is not relied on.
        // Zero-padded numbers sort as text in numeric order, so size, first and last can then be
        // checked.
        codes.sort();
        ASSERT_EQ(codes.size(), 31) << name;
        EXPECT_EQ(codes.first(), u"S001");
        EXPECT_EQ(codes.last(), u"S031");
        const QString text = pdf_text(out);
        EXPECT_TRUE(text.contains(u"List 2.00")) << name;
        EXPECT_TRUE(text.contains(u"1.00")) << name;
    }
    // 30 labels a Letter sheet: the 31st starts a second page.
    auto doc = Document::prepare(load_template(QStringLiteral(TB_DATA_DIR "/Barcodes/Sheets/Letter 3x10.rpt")), db);
    EXPECT_EQ(doc->page_count(300), 2);
}

// The monitor counts yield() calls and asks to cancel once there has been one. With three labels
// waiting, a count that stays at 1 shows that printing stopped before another page was reported.
TEST_F(Render, CancelStopsBetweenPages) {
    const QString db = label_db("INSERT INTO Barcode_Data (Item_Number) VALUES ('A'), ('B'), ('C');");
    struct Cancel_After_First_Page : Run_Monitor {
        int pages = 0;
        void yield() override { ++pages; }
        bool cancelled() const override { return pages >= 1; }
    } cancel;
    auto doc = Document::prepare(parse_template(label_template, QStringLiteral("t.rpt")), db);
    QPdfWriter writer(file("cancelled.pdf"));
    const Outcome o = doc->print(writer, nullptr, &cancel);
    EXPECT_EQ(o.kind, Outcome::Kind::Cancelled);
    EXPECT_EQ(cancel.pages, 1);
}
