/*
 * Builds the full, low and comparison report databases from a seeded stock file, then checks them
 * at three levels: the progress calls made, the rows stored, and the text of the PDF printed from
 * them. The usual path is seed, build with a progress target, compare rows, render a shipped
 * template, search its text, delete the file. The fixture supplies the home folder that the
 * temporary files land in. Money is stored as whole ten-thousandths, which is why inserted prices
 * look 10000 times too large. Anything a build should log is announced before the build runs.
 */
#include <QFile>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>

#include "Reports_Test.h"
#include "db/Database.h"
#include "db/Error.h"
#include "report/document.h"
#include "report/template.h"
#include "reports/Report_Databases.h"
#include "reports/Temp_Database.h"

using namespace tb;
using namespace tb::testing;

namespace {

// Keeps each progress call as "message current/total", so that one list comparison checks the
// texts, the numbers and their order together.
struct Recorder : Progress_Target {
    QStringList calls;
    void Update_Status(const QString& m, std::int32_t c, std::int32_t t) override { calls << QStringLiteral("%1 %2/%3").arg(m).arg(c).arg(t); }
};

// The "-" sends the text to standard output, and -layout keeps the cells of a printed row on one
// line, which the row patterns below depend on. If the tool cannot run or prints nothing, the
// result is an empty string.
QString Pdf_Text(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Renders a shipped template on a report database into a PDF; returns its text.
QString Render(const QString& tpl, const QString& db, const QString& pdf) {
    // EXPECT, not ASSERT: the fatal form returns without a value and so does not compile in a
    // function that returns a QString.
    const report::Outcome o = report::render_pdf(tpl, db, pdf);
    EXPECT_TRUE(o.is_ok()) << o.text.toStdString();
    return Pdf_Text(pdf);
}

// Prints a shipped template on a report database into a PDF of the given
// paper (the templates print on the printer's paper); returns its text.
QString Render_On(const QString& tpl, const QString& db, const QString& pdf, QPageSize::PageSizeId paper) {
    auto doc = report::Document::prepare(report::load_template(tpl), db);
    {
        // The block ends the writer's life before the text is read, so that pdftotext sees a
        // finished file.
        QPdfWriter writer(pdf);
        writer.setResolution(600);
        writer.setPageSize(QPageSize(paper));
        const report::Outcome o = doc->print(writer, nullptr, nullptr);
        EXPECT_TRUE(o.is_ok()) << o.text.toStdString();
    }
    return Pdf_Text(pdf);
}

// The match may start anywhere in the text. \s+ spans whatever padding the layout puts between
// cells, so a pattern fixes the order of the cells but not their distance. An unescaped dot in an
// amount matches any one character.
bool Has(const QString& text, const char* pattern) { return text.contains(QRegularExpression(QString::fromUtf8(pattern))); }

}  // namespace

class Report_Databases : public Reports_Test {};

TEST_F(Report_Databases, TemporaryNamesAreMonthDayYearHourMinuteSecond) {
    // Every part is zero-padded, giving 14 digits: 07 03 2007 14 05 09. The second case covers the
    // hour 0, written 00.
    EXPECT_EQ(Temp_Database_Name(QDateTime(QDate(2007, 7, 3), QTime(14, 5, 9))), u"07032007140509.mdb");
    EXPECT_EQ(Temp_Database_Name(QDateTime(QDate(2026, 12, 31), QTime(0, 59, 1))), u"12312026005901.mdb");
}

TEST_F(Report_Databases, MoneyFunctionsAreExact) {
    auto temp = Temp_Database::Create(QDateTime(QDate(2001, 1, 1), QTime(1, 1, 1)));
    ASSERT_TRUE(temp);
    // The path is taken now because the object is gone by the time the file's absence is checked.
    const QString probe = temp->path();
    // Results are whole ten-thousandths: 3 becomes 30000, and 0.1 + 0.2, slightly above 0.3 in
    // binary, still becomes 3000. money_mul divides the product by 10000 and rounds a half to
    // even: 5 x 5000 / 10000 = 2.5 gives 2, 15 x 5000 / 10000 = 7.5 gives 8, and -7.5 gives -8.
    // NULL stays NULL.
    db::Statement s = temp->db().prepare(
        "SELECT to_currency(NULL), to_currency(3), to_currency(2.5), to_currency(0.1 + 0.2), to_currency('12.5'),"
        " money_mul(25000, 12500), money_mul(5, 5000), money_mul(15, 5000), money_mul(-15, 5000), money_mul(NULL, 1),"
        " money_mul(30000, 1)");
    ASSERT_TRUE(s.step());
    std::vector<std::string> got;
    for (int i = 0; i < s.columnCount(); ++i) got.push_back(s.isNull(i) ? "NULL" : std::to_string(s.value(i).get<std::int64_t>()));
    EXPECT_EQ(got, (std::vector<std::string>{"NULL", "30000", "25000", "3000", "125000", "31250", "2", "8", "-8", "NULL", "3"}));
    // Bad input must raise an error rather than yield a number: text that is no number, a
    // fractional argument to money_mul, a product whose result (twice the largest 64-bit integer)
    // does not fit, and an amount far out of range.
    for (const char* bad : {"SELECT to_currency('abc')", "SELECT money_mul(1.5, 2)", "SELECT money_mul(9223372036854775807, 20000)",
                            "SELECT to_currency(1e300)"})
        EXPECT_THROW(temp->db().prepare(bad).step(), db::Error) << bad;
    temp.reset();
    EXPECT_FALSE(QFile::exists(probe)) << "an unreleased temporary database is deleted";
}

TEST_F(Report_Databases, FullInventoryTablesAndPdf) {
    Seed_Stock();
    Recorder r;
    const QString path = Create_Full_Inventory_Report(r);
    // The name reads as 3 February 2007, 14:05:09, so the test depends on a fixed clock. ASSERT,
    // because everything after this reads the file.
    ASSERT_EQ(path, home.home() + QStringLiteral("02032007140509.mdb"));
    // The step number jumps from 1 to 5 here; the steps between belong to the comparison report,
    // which shares the total of 5.
    EXPECT_EQ(r.calls, (QStringList{u"Creating Report 0/5"_qs, u"Getting Data from Master Database 1/5"_qs, u"Done 5/5"_qs}));
    // Total_Cost is quantity times cost: 3 x 1.25 = 3.75 for A100 and 2.5 x 2.00 = 5 for E500. A
    // missing quantity (B200) or cost (C300) leaves the total missing too, not 0.
    EXPECT_EQ(Rows(path, "SELECT Item_Number, Scanner_Qty, Norvik_Qty, Total_Cost, Min FROM Inventory ORDER BY Inventory_ID"),
              (QStringList{u"A100|0|3|3.75|5"_qs, u"B200|0|-|-|1"_qs, u"C300|0|4|-|4"_qs, u"E500|0|2.5|5|-"_qs, u"F600|0|1|1|-"_qs}));
    // This total is at the standard price, not at cost: A100 brings 3 x 2.50 = 7.50 and E500 2.5 x
    // 10.00 = 25.00 of the 37.50.
    EXPECT_EQ(Rows(path, "SELECT Total_Value FROM Header_Info"), QStringList{u"37.5"_qs});

    // The sqlite3 tool reads the file: no function or collation of ours in the schema.
    QProcess cli;
    // The lower-case key must still find A100, so the case-blind comparison has to come from
    // something the plain tool knows as well.
    cli.start(QStringLiteral("sqlite3"), {path, QStringLiteral("SELECT count(*) FROM Inventory WHERE Item_Number = 'a100'")});
    cli.waitForFinished(30000);
    EXPECT_EQ(QString::fromUtf8(cli.readAllStandardOutput()).trimmed(), u"1");

    const QString text = Render(Shipped(u"Full_Inventory.rpt"_qs), path, home.home() + QStringLiteral("full.pdf"));
    EXPECT_TRUE(text.contains(u"Full Inventory Report"));
    EXPECT_TRUE(Has(text, "A100\\s+Hammer\\s+ACME\\s+A1\\s+3\\s+1.25\\s+2.50\\s+3.00\\s+5\\s+10\\s+3.75\\s+heavy"));
    EXPECT_TRUE(Has(text, "E500\\s+Tape\\s+ACME\\s+B2\\s+2.5\\s+2.00\\s+10.00\\s+5.00"));
    // D400 is missing from the rows above and must not reach the paper either.
    EXPECT_FALSE(text.contains(u"D400"));
    // The quantities add up as 3 + 4 + 2.5 + 1 = 10.5 and the costs as 3.75 + 5 + 1 = 9.75; rows
    // without a value add nothing.
    EXPECT_TRUE(Has(text, "Total\\s+10.5\\s+9.75"));
    EXPECT_TRUE(text.contains(u"Items: 5"));
    EXPECT_TRUE(text.contains(u"Total cost value: 9.75"));
    EXPECT_TRUE(text.contains(u"Total retail value: 37.50"));
    // The builder hands the file over to its caller, so the tests delete what they have built.
    QFile::remove(path);
}

TEST_F(Report_Databases, NoActiveItemsGiveNoHeaderRow) {
    // The only item has Active 0, so the report has nothing to list although the table is not
    // empty.
    Open_New_Stock_Database().exec("INSERT INTO Inventory (Item_Number, Qty, Standard_Price, Active) VALUES ('X', 1, 10000, 0)");
    Recorder r;
    const QString path = Create_Full_Inventory_Report(r);
    // A report without items is still a successful build; an empty path would mean failure.
    ASSERT_FALSE(path.isEmpty());
    EXPECT_TRUE(Rows(path, "SELECT * FROM Inventory").isEmpty());
    EXPECT_TRUE(Rows(path, "SELECT * FROM Header_Info").isEmpty());
    // The template has to cope with the missing header row: it prints a total of 0.00 rather than
    // failing or leaving a gap.
    const QString text = Render(Shipped(u"Full_Inventory.rpt"_qs), path, home.home() + QStringLiteral("empty.pdf"));
    EXPECT_TRUE(text.contains(u"No items."));
    EXPECT_TRUE(text.contains(u"Total retail value: 0.00"));
    QFile::remove(path);
}

TEST_F(Report_Databases, LowInventoryTakesMinAtOrAboveQty) {
    Seed_Stock();
    Recorder r;
    const QString path = Create_Low_Inventory_Report(r);
    ASSERT_FALSE(path.isEmpty());
    // A100 (Min 5, quantity 3) is low, and so is C300, where both are 4. B200 has a Min but no
    // quantity, and E500 and F600 have no Min; none of them is listed.
    EXPECT_EQ(Rows(path, "SELECT Item_Number FROM Inventory ORDER BY Inventory_ID"), (QStringList{u"A100"_qs, u"C300"_qs}));
    const QString text = Render(Shipped(u"Low_Inventory.rpt"_qs), path, home.home() + QStringLiteral("low.pdf"));
    EXPECT_TRUE(text.contains(u"Low Inventory Report"));
    // The last column is the amount to reorder, Max less quantity: 10 - 3 = 7 here and 8 - 4 = 4
    // for C300.
    EXPECT_TRUE(Has(text, "A100\\s+Hammer\\s+ACME\\s+A1\\s+3\\s+5\\s+10\\s+7"));
    EXPECT_TRUE(Has(text, "C300\\s+Saw\\s+TOOLCO\\s+A2\\s+4\\s+4\\s+8\\s+4"));
    EXPECT_LT(text.indexOf(u"A100"), text.indexOf(u"C300"));  // by vendor
    EXPECT_TRUE(text.contains(u"Items: 2"));
    QFile::remove(path);
}

// Money of a fractional quantity is the exact price times the stored Qty,
// rounded once: 1000.00 x 0.33333 prints 333.33, not 1000.00 x 0.3333.
// And the Low report compares Min with the stored Qty: a Min of 0.3333 is
// below 0.33333, while a Min equal to the Qty is low.
TEST_F(Report_Databases, MoneyOfFractionalQuantitiesIsRoundedOnce) {
    // Qty is a plain number, while costs, prices and Min are in ten-thousandths: 10000000 is
    // 1000.00 and a Min of 3333 is 0.3333. Q1 and Q2 therefore show the same quantity at four
    // decimals but differ in what is stored.
    Open_New_Stock_Database().exec(
        "INSERT INTO Inventory (Item_Number, Description, Qty, Current_Cost, Standard_Price, Min, Active) VALUES"
        " ('Q1', 'Third', 0.33333, 10000000, 20000000, 3333, 1),"
        " ('Q2', 'Even', 0.3333, 10000000, 10000000, 3333, 1),"
        " ('Q3', 'Tie', 0.00005, 10000, 30000, NULL, 1)");
    Recorder r;
    const QString full = Create_Full_Inventory_Report(r);
    ASSERT_FALSE(full.isEmpty());
    // 0.00005 and 0.00005 x 1.0000 are exactly half a ten-thousandth: to even, 0.
    EXPECT_EQ(Rows(full, "SELECT Item_Number, Norvik_Qty, Total_Cost FROM Inventory ORDER BY Inventory_ID"),
              (QStringList{u"Q1|0.3333|333.33"_qs, u"Q2|0.3333|333.3"_qs, u"Q3|0|0"_qs}));
    // 666.66 + 333.3 + 0.0002 (3 x 0.00005, half a ten-thousandth over: to even).
    EXPECT_EQ(Rows(full, "SELECT Total_Value FROM Header_Info"), QStringList{u"999.9602"_qs});
    const QString text = Render(Shipped(u"Full_Inventory.rpt"_qs), full, home.home() + QStringLiteral("fractions.pdf"));
    EXPECT_TRUE(Has(text, "Q1\\s+Third\\s+0.3333\\s+1,000.00\\s+2,000.00\\s+0.3333\\s+333.33")) << text.toStdString();
    EXPECT_TRUE(Has(text, "Q2\\s+Even\\s+0.3333\\s+1,000.00\\s+1,000.00\\s+0.3333\\s+333.30"));
    // The total adds the rounded rows, 333.33 + 333.30 + 0 = 666.63. The retail total below is the
    // stored 999.9602 shown with two decimals.
    EXPECT_TRUE(text.contains(u"Total cost value: 666.63"));
    EXPECT_TRUE(text.contains(u"Total retail value: 999.96"));
    QFile::remove(full);

    const QString low = Create_Low_Inventory_Report(r);
    ASSERT_FALSE(low.isEmpty());
    // Q1 would slip in if its quantity were rounded to 0.3333 before the comparison. Q3 has no Min
    // and cannot be low.
    EXPECT_EQ(Rows(low, "SELECT Item_Number FROM Inventory"), QStringList{u"Q2"_qs});
    const QString low_text = Render(Shipped(u"Low_Inventory.rpt"_qs), low, home.home() + QStringLiteral("low-fractions.pdf"));
    EXPECT_TRUE(Has(low_text, "Q2\\s+Even\\s+0.3333\\s+0.3333"));
    EXPECT_FALSE(low_text.contains(u"Q1"));
    QFile::remove(low);
}

// A posting made while a report is built goes through: the builders hold the
// stock file's read lock for one step at a time, never while the progress
// report runs the event loop.
TEST_F(Report_Databases, TheStockCanBeWrittenWhileAReportIsBuilt) {
    Seed_Stock();
    // Writes to the stock from inside the builder's own progress call, the moment at which a lock
    // still held would make the write fail. The error is kept as text instead of thrown, so that
    // it does not pass through the builder and change what is tested.
    struct Post_On_Progress : Progress_Target {
        int posted = 0;
        std::string error;
        void Update_Status(const QString&, std::int32_t, std::int32_t) override {
            try {
                Master_DB()->exec("UPDATE Inventory SET Qty = Qty + 1 WHERE Item_Number = 'F600'");
                ++posted;
            } catch (const db::Error& e) {
                error = e.description;
            }
        }
    };
    // The three builders share one signature, so one loop covers them. Each round deletes its
    // file, and the postings to F600 add up from round to round.
    for (QString (*build)(Progress_Target&) : {&Create_Full_Inventory_Report, &Create_Low_Inventory_Report, &Create_Comparison_Reports}) {
        Post_On_Progress progress;
        const QString path = build(progress);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(progress.error, "");
        // The full report makes three progress calls and the comparison six, so three is a floor
        // that guards against a build passing without any posting tried.
        EXPECT_GE(progress.posted, 3);
        QFile::remove(path);
    }
}

// Item numbers are the keys of every report: two numbers that differ at the
// end must never print alike, and no heading is cut. Scanners send up to 16
// characters; longer keys print in smaller type rather than elided.
TEST_F(Report_Databases, ShippedTemplatesPrintWholeItemNumbersAndHeadings) {
    const QString wide = QStringLiteral("WWWWWWWWWWWWWWWW");  // 16 of the widest letter
    // The two long numbers agree in their first 16 digits and differ only in the last two, so a
    // cut at the end would make them look the same. A Min of 50000 is 5, above all three
    // quantities, which puts every item on the low report. In Compare, one long number matches the
    // stock, one is a stray, and the number ending in 99 is left uncounted, so each of the
    // comparison templates gets a long key.
    Open_New_Stock_Database().exec(
        "INSERT INTO Inventory (Item_Number, Description, Vendor_Code, Location, Qty, Current_Cost, Standard_Price, Min, Max, Active)"
        " VALUES ('123456789012345678', 'Bolt', 'V1', 'A1', 1, 10000, 20000, 50000, 90000, 1),"
        "        ('123456789012345699', 'Nut', 'V1', 'A1', 2, 10000, 20000, 50000, 90000, 1),"
        "        ('WWWWWWWWWWWWWWWW', 'Washer', 'V1', 'A2', 3, 10000, 20000, 50000, 90000, 1);"
        "INSERT INTO Compare (Scanner_Qty, Norvik_Qty, Item_Number, Description, Vendor_Code, Standard_Price, Current_Cost, Location)"
        " VALUES (4, 10000, '123456789012345678', 'Bolt', 'V1', 20000, 10000, 'A1'),"
        "        (1, 0, '987654321098765432', 'Stray', 'V1', 20000, 10000, 'A1'),"
        "        (5, 30000, 'WWWWWWWWWWWWWWWW', 'Washer', 'V1', 20000, 10000, 'A2');");
    Recorder r;
    // The three files exist side by side until the end of the test; those built later in the same
    // second get a suffixed name.
    const QString full = Create_Full_Inventory_Report(r), low = Create_Low_Inventory_Report(r), cmp = Create_Comparison_Reports(r);
    ASSERT_FALSE(full.isEmpty() || low.isEmpty() || cmp.isEmpty());
    // One template, the database it prints, and the texts that must appear whole. The last three
    // templates all read the one comparison database.
    struct Case {
        const char* tpl;
        QString db;
        QStringList shown;
    } cases[] = {
        {"Full_Inventory.rpt", full, {u"123456789012345678"_qs, u"123456789012345699"_qs, wide, u"Item Number"_qs, u"Total Cost"_qs}},
        {"Low_Inventory.rpt", low, {u"123456789012345678"_qs, u"123456789012345699"_qs, wide, u"Reorder"_qs}},
        {"Comparison.rpt", cmp, {u"123456789012345678"_qs, wide, u"Counted"_qs, u"On Hand"_qs, u"Value"_qs}},
        {"NotInInventory.rpt", cmp, {u"987654321098765432"_qs, u"Counted"_qs}},
        {"NotScanned.rpt", cmp, {u"123456789012345699"_qs, u"On Hand"_qs}},
    };
    // Letter is the wider sheet and A4 the narrower, so columns that just fit on one may not fit
    // on the other.
    for (QPageSize::PageSizeId paper : {QPageSize::Letter, QPageSize::A4}) {
        for (const Case& c : cases) {
            const QString text = Render_On(Shipped(QString::fromUtf8(c.tpl)), c.db, home.home() + QStringLiteral("keys.pdf"), paper);
            for (const QString& s : c.shown) EXPECT_TRUE(text.contains(s)) << c.tpl << " " << paper << ": " << s.toStdString();
            // U+2026 is the ellipsis that marks shortened text; looking for it catches a cut in
            // any cell, not only in those listed.
            EXPECT_FALSE(text.contains(QChar(0x2026))) << c.tpl << " " << paper << ": something is cut\n" << text.toStdString();
        }
    }
    for (const QString& f : {full, low, cmp}) QFile::remove(f);
}

TEST_F(Report_Databases, ComparisonSplitsCountedAndUncounted) {
    Seed_Stock();
    Recorder r;
    const QString path = Create_Comparison_Reports(r);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(r.calls, (QStringList{u"Creating Report 0/5"_qs, u"Getting Data from Master Database 1/5"_qs,
                                    u"Getting Data from Comparison Database 2/5"_qs, u"Building Items Not In Inventory Report 3/5"_qs,
                                    u"Building Items Not Scanned Report 4/5"_qs, u"Done 5/5"_qs}));
    // The count under "a100" is paired with the stock item A100 regardless of case, and the row
    // keeps the spelling in lower case. Equal quantities, as for E500, are listed too.
    EXPECT_EQ(Rows(path, "SELECT Item_Number, Scanner_Qty, Norvik_Qty, Active FROM Comparison ORDER BY Comparison_ID"),
              (QStringList{u"a100|4|3|0"_qs, u"E500|2.5|2.5|0"_qs}));
    // D400, which the full report leaves out, counts as not in inventory, just like the unknown
    // ZZZ.
    EXPECT_EQ(Rows(path, "SELECT Item_Number, Scanner_Qty FROM Not_In_Inventory ORDER BY Not_In_Inventory_ID"),
              (QStringList{u"D400|1"_qs, u"ZZZ|2"_qs}));
    // F600 is described "Compare-Delete" but was not counted: it stays.
    EXPECT_EQ(Rows(path, "SELECT Item_Number FROM Not_Scanned ORDER BY Not_Scanned_ID"), (QStringList{u"B200"_qs, u"C300"_qs, u"F600"_qs}));

    const QString cmp = Render(Shipped(u"Comparison.rpt"_qs), path, home.home() + QStringLiteral("cmp.pdf"));
    // After the two quantities come the difference, 4 - 3 = +1, and its value at cost, 1 x 1.25. A
    // surplus carries a plus sign; the zero of E500 below has none.
    EXPECT_TRUE(Has(cmp, "a100\\s+Hammer\\s+A1\\s+4\\s+3\\s+\\+1\\s+1.25\\s+1.25\\s+2.50\\s+ACME"));
    EXPECT_TRUE(Has(cmp, "E500\\s+Tape\\s+B2\\s+2.5\\s+2.5\\s+0\\s+2.00\\s+0.00"));
    // Counted 4 + 2.5 = 6.5 against 3 + 2.5 = 5.5 on hand leaves +1, worth 1.25.
    EXPECT_TRUE(Has(cmp, "Total\\s+6.5\\s+5.5\\s+\\+1\\s+1.25"));
    EXPECT_TRUE(cmp.contains(u"Items counted: 2"));
    const QString nii = Render(Shipped(u"NotInInventory.rpt"_qs), path, home.home() + QStringLiteral("nii.pdf"));
    EXPECT_TRUE(Has(nii, "D400\\s+Old drill\\s+TOOLCO\\s+C1\\s+1"));
    EXPECT_TRUE(Has(nii, "Total\\s+3"));
    const QString ns = Render(Shipped(u"NotScanned.rpt"_qs), path, home.home() + QStringLiteral("ns.pdf"));
    EXPECT_TRUE(Has(ns, "F600\\s+Compare-Delete\\s+C2\\s+ACME\\s+1\\s+1.00\\s+1.00"));
    // The quantity is 4 for C300 plus 1 for F600; only F600 has a value, so the amount is 1.00.
    EXPECT_TRUE(Has(ns, "Total\\s+5\\s+1.00"));
    EXPECT_TRUE(ns.contains(u"Items: 3"));
    QFile::remove(path);
}

TEST_F(Report_Databases, AFailedStepStopsAndDeletesTheFile) {
    Seed_Stock();
    // Removing the table makes the build fail midway, after its file has been created, which is
    // the case where a leftover could remain.
    Master_DB()->exec("DROP TABLE Compare");
    Expect_Log_Error(u"no such table: stock.Compare"_qs, u"Get_Comparison_Data"_qs);
    Recorder r;
    EXPECT_EQ(Create_Comparison_Reports(r), QString());
    EXPECT_FALSE(r.calls.contains(u"Done 5/5"_qs));
    // Temporary names begin with 14 digits, with or without a suffix, so this pattern finds any
    // file the failed build left behind.
    EXPECT_TRUE(Temp_Files().filter(QRegularExpression(QStringLiteral("^\\d{14}"))).isEmpty()) << Temp_Files().join(u' ').toStdString();
}

TEST_F(Report_Databases, TakenNamesGetASuffixAndAreNeverTouched) {
    Seed_Stock();
    const QString base = home.home() + QStringLiteral("02032007140509");
    QFile f(base + QStringLiteral(".mdb"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The content is a witness: it is read back at the end to prove that the builder neither
    // opened the file for writing nor replaced it.
    f.write("not mine");
    f.close();
    Recorder r;
    const QString second = Create_Full_Inventory_Report(r);
    EXPECT_EQ(second, base + QStringLiteral("_2.mdb"));
    // With the plain name and _2 in use already, these files take _3 to _9. The next build runs
    // out of names, and its error names the last one tried.
    for (int n = 3; n <= 9; ++n) {
        QFile g(base + QStringLiteral("_%1.mdb").arg(n));
        ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    }
    Expect_Log_Error(QStringLiteral("Could not create the temporary database %1_9.mdb: File exists").arg(base), u"Create_Report_Database"_qs);
    EXPECT_EQ(Create_Low_Inventory_Report(r), QString());
    QFile back(base + QStringLiteral(".mdb"));
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), "not mine");
}

TEST_F(Report_Databases, TemporaryFilesAreTheOwnersOnly) {
    Seed_Stock();
    Recorder r;
    const QString path = Create_Low_Inventory_Report(r);
    ASSERT_FALSE(path.isEmpty());
    // Only the group and other bits are masked in, because Qt also reports the owner's and the
    // current user's rights, which are expected to be set.
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    QFile::remove(path);
}
