// The CSV export: the bytes of each kind of value, the file as independent
// readers see it, and a failed or refused export that leaves files alone.
#include <QDir>
#include <QFile>
#include <cmath>
#include <unistd.h>

#include "db/Error.h"
#include "forms/testing/Peers.h"
#include "reports/Csv_Export.h"
#include "reports/Csv_Writer.h"
#include "reports/Export_Target.h"
#include "stock/Common.h"
#include "stock/testing/Workspace_Test.h"

using namespace tb;
using forms::testing::readAll;
using forms::testing::writeAll;

namespace {

// Checks the CSV export from a single field up to the finished file. Plain table tests cover the
// text of each value and the building of file names, without a database. The fixture then seeds
// three rows, runs Export_As_CSV and compares the result byte for byte, also through outside
// tools. The remaining tests make the export refuse or fail and check the message, the older file
// and the absence of temporary files.
TEST(Csv_Writer, EachKindOfValueInItsQuotedForm) {
    struct Case {
        db::Value value;
        // The expected field with its quotes but without the CRLF, which the loop adds.
        std::string field;
    };
    // Blanks are trimmed at both ends but tabs are kept, so the third text loses only its last
    // blank: the tab before it stops the trim. A byte that is not valid UTF-8 becomes the three
    // bytes of U+FFFD. Currency raw values count ten-thousandths, so 12500 gives 1.25 and 1 gives
    // 0.0001. The sum 0.1 + 0.2 is not exactly 0.3 as a double, yet must print as 0.3, and
    // negative zero loses its sign.
    const Case cases[] = {
        {db::Null{}, R"("")"},
        {"  two words  ", R"("two words")"},
        {"\ttab and blank \t ", "\"\ttab and blank \t\""},
        {R"(12" nail)", R"("12"" nail")"},
        {R"("")", R"("""""")"},
        {"a,b", R"("a,b")"},
        {"line 1\r\nline 2", "\"line 1\r\nline 2\""},
        {"S\xc3\xa4ge \xe2\x82\xac", "\"S\xc3\xa4ge \xe2\x82\xac\""},
        {std::string("bad \xff byte"), "\"bad \xef\xbf\xbd byte\""},
        {"=1+1", R"("=1+1")"},
        {2.5, R"("2.5")"},
        {0.1 + 0.2, R"("0.3")"},
        {3.0, R"("3")"},
        {1e15, R"("1E+15")"},
        {0.00001, R"("1E-05")"},
        {-0.0, R"("0")"},
        {-1234.5678, R"("-1234.5678")"},
        {db::Currency::fromRaw(12500), R"("1.25")"},
        {db::Currency::fromRaw(0), R"("0")"},
        {db::Currency::fromRaw(-5000), R"("-0.5")"},
        {db::Currency::fromRaw(30000), R"("3")"},
        {db::Currency::fromRaw(1), R"("0.0001")"},
        {std::int64_t{-42}, R"("-42")"},
        {true, R"("True")"},
    };
    for (const Case& c : cases) {
        std::string line;
        Append_Csv_Line(line, std::span<const db::Value>(&c.value, 1));
        EXPECT_EQ(line, c.field + "\r\n") << c.field;
    }
    std::string line;
    // Three values show what a single one cannot: a comma between fields and none after the last.
    const db::Value row[] = {"A100", 12.0, db::Null{}};
    Append_Csv_Line(line, row);
    EXPECT_EQ(line, "\"A100\",\"12\",\"\"\r\n");
}

TEST(Export_Target, DatedNamesAndTheNameBox) {
    // The 59 seconds are cut off, not rounded up: 16:45:59 gives 1645.
    const QDateTime when(QDate(2007, 3, 9), QTime(16, 45, 59));
    EXPECT_EQ(Dated_File_Name(Csv_Export_Target, when), "Inv-Export-03-09-07-1645.csv");
    EXPECT_EQ(Dated_File_Name(Backup_Target, QDateTime(QDate(2010, 12, 31), QTime(0, 5))),
              "Inv-Backup-12-31-10-0005.mdb");
    struct Case {
        const Target_Kind& kind;
        const char* box;
        const char* file;
    };
    // The extension test is case-sensitive and needs the dot, so stock.CSV and csv both get .csv
    // added. An extension of another kind is kept and extended, as in copy.csv.mdb. A relative
    // name goes under the folder, an absolute one stays as it is, and an empty box takes the dated
    // name.
    const Case cases[] = {
        {Csv_Export_Target, "", "/prog/Inv-Export-03-09-07-1645.csv"},
        {Backup_Target, "", "/prog/Inv-Backup-03-09-07-1645.mdb"},
        {Csv_Export_Target, "stock", "/prog/stock.csv"},
        {Csv_Export_Target, "stock.csv", "/prog/stock.csv"},
        {Csv_Export_Target, "stock.CSV", "/prog/stock.CSV.csv"},
        {Csv_Export_Target, "csv", "/prog/csv.csv"},
        {Csv_Export_Target, "/data/out/a.csv", "/data/out/a.csv"},
        {Csv_Export_Target, "sub/a", "/prog/sub/a.csv"},
        {Backup_Target, "copy.MDB", "/prog/copy.MDB.mdb"},
        {Backup_Target, "copy.mdb", "/prog/copy.mdb"},
        {Backup_Target, "copy.csv", "/prog/copy.csv.mdb"},
    };
    for (const Case& c : cases) EXPECT_EQ(Target_File(c.kind, c.box, "/prog/", when), c.file) << c.box;
    EXPECT_EQ(File_Saved_Text("Export Complete.", "/a/b.csv"),
              "Export Complete.              \r\n\r\nFile was saved at:    \r\n/a/b.csv");
}

class Csv_Export_Test : public tb::testing::Workspace_Test {
protected:
    void SetUp() override {
        Workspace_Test::SetUp();
        Common().App_Title = QStringLiteral("Tallybook");
        target = home.home() + "stock.csv";
    }

    // Rows inserted out of item-number order; an inactive one, nulls, and
    // texts that need quoting.
    void Seed() {
        Open_New_Stock_Database();
        // Prices, Min and Max are stored as raw ten-thousandths: 12500 comes out as 1.25 and
        // 990000 as 99. Qty is a plain number, so 12 stays 12. The blanks around A100 and note are
        // there to be trimmed.
        Master_DB()->exec(
            "INSERT INTO Inventory (Item_Number, Qty, Description, Vendor_Code, Standard_Price, Current_Cost,"
            " Location, List_Price, Min, Max, Active, Notes) VALUES"
            " ('Z900', 12, 'Hammer', 'ACME', 12500, 0, 'A1', -5000, 30000, NULL, 1, NULL),"
            " ('  A100 ', 2.5, '12\" nail, steel', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 0,"
            "  'line 1' || char(13, 10) || 'line 2'),"
            " ('M500', 1e15, 'S\xc3\xa4ge \xe2\x82\xac', 'TOOLCO', 10000, 20000, 'B2', 30000, 0, 990000, 1, ' note ')");
    }

    void Expect_Done(const QString& file) {
        prompts.expectMessage({.title = "Inventory Export", .text = File_Saved_Text("Export Complete.", file)});
    }

    QString target;
};

// Active is seeded but is not among the 11 columns. A NULL gives an empty field and a zero gives
// 0, as Max and Current_Cost of Z900 show. The break inside the note of A100 makes five text lines
// out of four records.
const char* const Full_File =
    "\"Item_Number\",\"Qty\",\"Description\",\"Vendor_Code\",\"Standard_Price\",\"Current_Cost\",\"Location\","
    "\"List_Price\",\"Min\",\"Max\",\"Notes\"\r\n"
    "\"Z900\",\"12\",\"Hammer\",\"ACME\",\"1.25\",\"0\",\"A1\",\"-0.5\",\"3\",\"\",\"\"\r\n"
    "\"A100\",\"2.5\",\"12\"\" nail, steel\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"line 1\r\nline 2\"\r\n"
    "\"M500\",\"1E+15\",\"S\xc3\xa4ge \xe2\x82\xac\",\"TOOLCO\",\"1\",\"2\",\"B2\",\"3\",\"0\",\"99\",\"note\"\r\n";

// Key order here is the order of insertion: Z900 stays first although A100 sorts before it. The
// inactive A100 is exported too.
TEST_F(Csv_Export_Test, TheFullFileHoldsEveryRowInKeyOrder) {
    Seed();
    Expect_Done(target);
    EXPECT_TRUE(Export_As_CSV(Export_Mode::Full, target));
    EXPECT_EQ(readAll(target), QByteArray(Full_File));
    EXPECT_EQ(desktop.yieldsWithoutInput, 3);   // one after each row
    EXPECT_EQ(desktop.yields, 3);

    // Independent readers: Python's csv module, file(1), iconv.
    const QList<QStringList> rows = forms::testing::csvRowsByPython(target);
    // The header and three records; a reader that split the quoted line break would count five.
    ASSERT_EQ(rows.size(), 4);
    for (const QStringList& row : rows) EXPECT_EQ(row.size(), 11);
    EXPECT_EQ(rows[2][2], "12\" nail, steel");
    EXPECT_EQ(rows[2][10], "line 1\r\nline 2");
    EXPECT_EQ(rows[3][2], QString::fromUtf8("S\xc3\xa4ge \xe2\x82\xac"));
    // Without its CSV test, file(1) tells the encoding and the line ends.
    EXPECT_TRUE(forms::testing::toolOutput("file", {"-e", "csv", target})
                    .contains("UTF-8 text, with CRLF line terminators"));
    // iconv stops at an invalid sequence, so equal output shows that the whole file is valid
    // UTF-8.
    EXPECT_EQ(forms::testing::toolOutput("iconv", {"-f", "UTF-8", "-t", "UTF-8", target}), readAll(target));
}

TEST_F(Csv_Export_Test, QuantitiesHoldTwoColumns) {
    Seed();
    Expect_Done(target);
    EXPECT_TRUE(Export_As_CSV(Export_Mode::Quantities, target));
    EXPECT_EQ(readAll(target),
              "\"Item_Number\",\"Qty\"\r\n\"Z900\",\"12\"\r\n\"A100\",\"2.5\"\r\n\"M500\",\"1E+15\"\r\n");
}

TEST_F(Csv_Export_Test, AnEmptyCatalogueWritesNothing) {
    // The database is open but has no items, which gives a box; having no database at all gives a
    // log entry instead, as the last test shows.
    Open_New_Stock_Database();
    ASSERT_TRUE(writeAll(target, "old"));
    prompts.expectMessage({.title = "Tallybook", .text = "There is nothing to Export"});
    EXPECT_FALSE(Export_As_CSV(Export_Mode::Full, target));
    EXPECT_EQ(readAll(target), "old");
    EXPECT_EQ(QDir(home.home()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(Csv_Export_Test, TheStockFileUnderAnyNameIsRefused) {
    Seed();
    const QString stock = home.home() + "Inventory.MDB";
    // The second name ends in .csv and differs from the stock path in every textual way, so only
    // the identity of the file can give it away.
    ASSERT_EQ(::link(stock.toLocal8Bit().constData(), (home.home() + "linked.csv").toLocal8Bit().constData()), 0);
    const QByteArray before = readAll(stock);
    for (const QString& name : {stock, home.home() + "linked.csv"}) {
        prompts.expectMessage({.title = "Tallybook", .text = "The export file cannot be the inventory database itself."});
        EXPECT_FALSE(Export_As_CSV(Export_Mode::Full, name));
    }
    EXPECT_EQ(readAll(stock), before);
}

// A failure reports the target and leaves an older file as it was, with no
// temporary file behind.
TEST_F(Csv_Export_Test, AFailureLeavesTheOldFileAndNoTemporaryFile) {
    Seed();
    const QString missing = home.home() + "no such folder/out.csv";
    // The number in the logged source follows the mode: 1 for Quantities here, 0 for Full in the
    // tests below.
    Expect_Log_Error(missing + ": Could not create the file " + missing +
                         ": No such file or directory. The file was not written; an earlier file of that name is "
                         "unchanged.",
                     "Export_As_CSV(1)");
    EXPECT_FALSE(Export_As_CSV(Export_Mode::Quantities, missing));

    // Half-way through the rows.
    ASSERT_TRUE(writeAll(target, "old"));
    // Write_Csv_File is called directly because its row callback is the place where a failure can
    // be injected.
    db::Statement query = Master_DB()->prepare(Export_Query(Export_Mode::Full));
    int rows = 0;
    EXPECT_THROW(Write_Csv_File(query, target.toStdString(),
                                [&] {
                                    // The throw comes at the second of three rows, when part of
                                    // the output has already been produced.
                                    if (++rows == 2) throw db::Error("disk full");
                                }),
                 db::Error);
    EXPECT_EQ(readAll(target), "old");
    EXPECT_EQ(QDir(home.home()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"ErrorLog.txt", "Inventory.MDB", "stock.csv"}));
}

TEST_F(Csv_Export_Test, AReadOnlyFolderIsReportedOnce) {
    // Permission bits do not bind root, so the export would succeed and the test would fail for no
    // reason.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    Seed();
    const QString folder = home.root() + "/locked";
    ASSERT_TRUE(QDir().mkpath(folder));
    // The owner can still list and enter the folder but cannot create a file in it.
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    Expect_Log_Error_From("Export_As_CSV(0)");
    EXPECT_FALSE(Export_As_CSV(Export_Mode::Full, folder + "/out.csv"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    // Without the write bit nothing inside the folder could be created or deleted afterwards.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(Csv_Export_Test, NoStockDatabaseIsReported) {
    // Neither Seed nor Open_New_Stock_Database has run, so there is no connection to query.
    Expect_Log_Error(target + ": No database is open. The file was not written; an earlier file of that name is "
                              "unchanged.",
                     "Export_As_CSV(0)");
    EXPECT_FALSE(Export_As_CSV(Export_Mode::Full, target));
    EXPECT_FALSE(QFile::exists(target));
}

}  // namespace
