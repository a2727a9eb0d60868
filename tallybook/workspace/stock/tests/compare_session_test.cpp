// The compare session on the stock database: staging counts, building
// Compare (checked against a set-based query in the sqlite3 tool), the stock
// update, the session's end, the menu's question and the totals.
#include <QFile>
#include <QLocale>

#include "db/Error.h"
#include "db/Statement.h"
#include "forms/testing/Peers.h"
#include "stock/Common.h"
#include "stock/Compare_Session.h"
#include "stock/Compare_Totals.h"
#include "stock/Comparison_Table.h"
#include "stock/Stock_Database.h"
#include "stock/testing/Comparison_Peer.h"
#include "stock/testing/Workspace_Test.h"

using namespace tb;

namespace {

// Works on a new stock database for each test. Rows are written through the program's connection
// and read back with the sqlite3 tool, which sees only what has been committed to the file.
class Compare_Session_Test : public tb::testing::Workspace_Test {
protected:
    // The base SetUp must come first: it resets the common state, which would undo the title set
    // here. Expected error boxes take their title from it.
    void SetUp() override {
        Workspace_Test::SetUp();
        Common().App_Title = QStringLiteral("Tallybook");
        db = &Open_New_Stock_Database();
    }
    QString File() const { return QString::fromStdString(db->path()); }
    QString Tool(const QString& sql) { return forms::testing::sqlite3Tool(File(), sql); }
    // Rows of a query, "|"-joined, as the sqlite3 tool prints them.
    QString Compare_Rows() {
        // Scanner_Qty is printed to four decimals to hide binary noise. Norvik_Qty is a whole
        // number of ten-thousandths, so a stock of 3 shows as 30000.
        return Tool("SELECT Item_Number, printf('%.4f', Scanner_Qty), Norvik_Qty, Description, Vendor_Code, Location,"
                    " Standard_Price, Current_Cost, List_Price FROM Compare ORDER BY Compare_Data_ID");
    }
    // Looks the item up just before staging it, so lookup and staging see the same catalogue.
    void Stage(const char* item, std::int32_t quantity) {
        const QString number = QString::fromUtf8(item);
        Stage_Compare_Count(*db, number, quantity, Find_Compare_Item(*db, number));
    }
    // Borrowed from Stock_DB(), which lets the database go in TearDown.
    db::Database* db = nullptr;
};

}  // namespace

TEST_F(Compare_Session_Test, CountsAccumulatePerItemAndTakeTheCatalogueFieldsOfTheirFirstStaging) {
    // The A100 row has File_Type 0, so counts must not be added to it. The D400 row has File_Type
    // 2, so the next count must grow it.
    db->exec(
        "INSERT INTO Inventory (Item_Number, Description, Vendor_Code, Location, Qty, Standard_Price, Current_Cost,"
        " List_Price, Notes, Active) VALUES"
        " ('A100', 'Hammer', 'ACME', 'A1', 3, 25000, 12500, 30000, 'heavy', 1),"
        " ('D400', 'Old drill', 'TOOLCO', 'C1', 7, 10000, 10000, NULL, NULL, 0);"
        // A staged addition of the same item, and an earlier handheld count
        // with a fractional quantity.
        "INSERT INTO Scanner_Data (Item_Number, Qty, File_Type) VALUES ('A100', 4, 0), ('D400', 1.25, 2);");
    // 1 + 2 + 5 gives one row of 8, spelled as in the first call.
    Stage("A100", 1);
    Stage("a100", 2);   // item numbers compare without case
    Stage("A100", 5);
    Stage("D400", 2);   // grows the handheld's row
    Stage("ZZZ", 3);    // unknown: only the count
    // Unknown at the count, added to the catalogue before it is staged.
    const std::optional<Compare_Catalogue_Item> none = Find_Compare_Item(*db, "NEW1");
    EXPECT_FALSE(none);
    db->exec("INSERT INTO Inventory (Item_Number, Description, Vendor_Code, Location, Standard_Price, Active)"
             " VALUES ('NEW1', 'Fresh', 'V9', 'L9', 5000, 1)");
    // The lookup passed in is empty, yet the row must take vendor, description and location from
    // the catalogue as it now stands. The price of 5000 is not taken over and stays NULL.
    Stage_Compare_Count(*db, "NEW1", 1, none);

    // ifnull shows NULL as "-", so a missing value cannot pass for an empty text. D400 becomes
    // 1.25 + 2 = 3.25 and keeps its NULL fields, because its row was there before the staging.
    EXPECT_EQ(Tool("SELECT Item_Number, Qty, File_Type, ifnull(Vendor_Code, '-'), ifnull(Description, '-'),"
                   " ifnull(Standard_Price, '-'), ifnull(Current_Cost, '-'), ifnull(Location, '-'),"
                   " ifnull(List_Price, '-'), ifnull(Notes, '-') FROM Scanner_Data ORDER BY Scanner_Data_ID"),
              "A100|4.0|0|-|-|-|-|-|-|-\n"
              "D400|3.25|2|-|-|-|-|-|-|-\n"
              "A100|8.0|2|ACME|Hammer|25000|12500|A1|30000|heavy\n"
              "ZZZ|3.0|2|-|-|-|-|-|-|-\n"
              "NEW1|1.0|2|V9|Fresh|-|-|L9|-|-\n");
    // The lookup finds inactive items too and ignores case, so a caller has to check Active
    // itself.
    const std::optional<Compare_Catalogue_Item> drill = Find_Compare_Item(*db, "d400");
    ASSERT_TRUE(drill);
    EXPECT_FALSE(drill->Active);
}

TEST_F(Compare_Session_Test, TheBuildMatchesASetBasedQueryOfTheSqliteTool) {
    // Each item covers a case: a100 is spelled two ways with more than four decimals, B200 has no
    // stock quantity, D400 is inactive, zzz is unknown with a NULL count first, one number is
    // blank, and E500 also has a staged addition. For a100 the counts round to 1.0000, 2.5000 and
    // 0.3334, which makes 3.8334.
    db->exec(
        "INSERT INTO Inventory (Item_Number, Description, Vendor_Code, Location, Qty, Standard_Price, Current_Cost,"
        " List_Price, Active) VALUES"
        " ('A100', 'Hammer', 'ACME', 'A1', 3, 25000, 12500, 30000, 1),"
        " ('B200', 'Nails', 'ACME', 'B1', NULL, NULL, 20000, NULL, 1),"
        " ('D400', 'Old drill', 'TOOLCO', 'C1', 7, 10000, 10000, NULL, 0),"
        " ('E500', 'Tape', 'ACME', 'B2', 2.5, 100000, 20000, NULL, 1);"
        "INSERT INTO Scanner_Data (Item_Number, Qty, File_Type, Description, Vendor_Code, Location, Standard_Price,"
        " Current_Cost, List_Price) VALUES"
        " ('a100', 1.00004, 2, 'hand', 'H', 'x', 1, 2, 3),"
        " ('B200', 2, 2, NULL, NULL, NULL, NULL, NULL, NULL),"
        " ('A100', 2.5, 2, NULL, NULL, NULL, NULL, NULL, NULL),"
        " ('D400', 1, 2, 'Drill (counted)', 'TC', 'C9', 5000, NULL, 7000),"
        " ('zzz', NULL, 2, 'Unknown', NULL, NULL, NULL, NULL, NULL),"
        " ('ZZZ', 4, 2, 'Other text', NULL, NULL, NULL, NULL, NULL),"
        " ('  ', 9, 2, NULL, NULL, NULL, NULL, NULL, NULL),"
        " ('E500', 6, 0, NULL, NULL, NULL, NULL, NULL, NULL),"
        " ('E500', 1.5, 2, NULL, NULL, NULL, NULL, NULL, NULL),"
        " ('a100', 0.33336, 2, NULL, NULL, NULL, NULL, NULL, NULL);"
        // Rows left from the last build go first.
        "INSERT INTO Compare (Scanner_Qty, Item_Number) VALUES (99, 'OLD');");

    Rebuild_Comparison_Table();

    // The peer: the same table by one set-based query.
    const QString peer = Tool(QStringLiteral("SELECT Item_Number, printf('%.4f', Scanner_Qty), Norvik_Qty, Description,"
                                             " Vendor_Code, Location, Standard_Price, Current_Cost, List_Price FROM (") +
                              QString::fromLatin1(tb::testing::Comparison_Peer_Select) + ") ORDER BY First_Row");
    // Both sides are sorted by build order, so this checks the order of the rows as well. The
    // literal rows below then pin the peer, so a mistake shared by build and query would still
    // show.
    EXPECT_EQ(Compare_Rows(), peer);
    // What the peer is: spelled as first counted, inactive items at 0.
    EXPECT_EQ(peer,
              "a100|3.8334|30000|Hammer|ACME|A1|25000|12500|30000\n"
              "B200|2.0000|0|Nails|ACME|B1|0|20000|0\n"
              "D400|1.0000|0|Drill (counted)|TC|C9|5000|0|7000\n"
              "zzz|4.0000|0|Unknown|||0|0|0\n"
              "E500|1.5000|25000|Tape|ACME|B2|100000|20000|0\n");
    // One yield per compare row (the blank one too), none taking user input.
    EXPECT_EQ(desktop.yieldsWithoutInput, 9);
    // Ten rows are staged, and E500's addition of 6 is not a compare row, which leaves nine.
    EXPECT_EQ(desktop.yields, 9);
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(Compare_Session_Test, ARowThatCannotBeAddedIsReportedAndTheOthersAreBuilt) {
    // RAISE(ABORT) undoes only the failing insert and leaves the transaction open, so the build
    // can go on to C3.
    db->exec(
        "CREATE TRIGGER t BEFORE INSERT ON Compare WHEN NEW.Item_Number = 'BAD' BEGIN SELECT RAISE(ABORT, 'x'); END;"
        "INSERT INTO Scanner_Data (Item_Number, Qty, File_Type) VALUES ('A1', 1, 2), ('BAD', 1, 2), ('C3', 1, 2),"
        " ('BAD', 2, 2);");
    // Two reports are expected: BAD never reached Compare, so its second row is tried as a new
    // item and fails again.
    Expect_Log_Error("x", "Post_Compare_Records");
    Expect_Log_Error("x", "Post_Compare_Records");
    Rebuild_Comparison_Table();
    EXPECT_EQ(Tool("SELECT Item_Number FROM Compare ORDER BY Compare_Data_ID"), "A1\nC3\n");
}

TEST_F(Compare_Session_Test, AFailureOfTheBuildItselfKeepsTheRowsBuiltSoFar) {
    db->exec("INSERT INTO Inventory (Item_Number, Active) VALUES ('A1', 1);"
             "INSERT INTO Scanner_Data (Item_Number, Qty, File_Type) VALUES ('A1', 1, 2), ('B2', 1, 2), ('C3', 1, 2);");
    // After the first row the catalogue can no longer be read.
    desktop.onYield = [this] {
        // The yield runs in the middle of the build and on the same connection, so the rename
        // takes effect before B2 is looked up.
        if (desktop.yields == 1) db->exec("ALTER TABLE Inventory RENAME TO Inventory_Gone");
    };
    // The routine named is the build, not the single row as in the test above, since a failed
    // lookup ends the whole run.
    Expect_Log_Error("no such table: Inventory", "Post_Comparison_Table");
    Rebuild_Comparison_Table();
    EXPECT_EQ(Tool("SELECT Item_Number FROM Compare"), "A1\n");
}

TEST_F(Compare_Session_Test, ARowFailingAfterTheEngineRolledBackEndsTheBuild) {
    db->exec(
        "CREATE TRIGGER t BEFORE INSERT ON Compare WHEN NEW.Item_Number = 'BAD' BEGIN SELECT RAISE(ABORT, 'x'); END;"
        "INSERT INTO Scanner_Data (Item_Number, Qty, File_Type) VALUES ('A1', 1, 2), ('BAD', 1, 2), ('C3', 1, 2);");
    // As after a full disk: the whole transaction is gone when BAD fails.
    desktop.onYield = [this] {
        // Ends the build's own transaction from outside, which also takes away the A1 row already
        // added.
        if (desktop.yields == 1) db->exec("ROLLBACK");
    };
    // The same trigger error is now reported by the build and not by the row. Going on without a
    // transaction would commit C3 by itself and leave a partial table.
    Expect_Log_Error("x", "Post_Comparison_Table");
    Rebuild_Comparison_Table();
    // Zero shows both that A1 went with the rollback and that C3 was not tried afterwards.
    EXPECT_EQ(Tool("SELECT count(*) FROM Compare"), "0\n");
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(Compare_Session_Test, TheStockBecomesTheSumOfTheCounts) {
    db->exec(
        "INSERT INTO Inventory (Item_Number, Qty, Active) VALUES ('X1', 5, 1), ('E5', 9, 1), ('N0', 4, 1),"
        " ('IN', 1, 0), ('KEEP', 12, 1);"
        "INSERT INTO Scanner_Data (Item_Number, Qty, File_Type) VALUES"
        " ('x1', 3, 2), ('X1', 4, 2),"        // two rows, other case
        " ('E5', NULL, 2), ('E5', NULL, 2),"  // only empty counts: 0, never empty
        " ('N0', 2, 0),"                      // a staged addition is no count
        " ('IN', 2.5, 2);"                    // an inactive item takes its count too
        "INSERT INTO Compare (Scanner_Qty, Item_Number) VALUES (7, 'X1');");
    // Three items have compare rows: X1, E5 and IN. KEEP has none and keeps its 12.
    EXPECT_EQ(Set_Stock_From_Counts(*db), 3);
    // quote() prints NULL as a word, so E5's 0.0 is seen to be a real zero. SQL's sum over nothing
    // but NULLs would be NULL.
    EXPECT_EQ(Tool("SELECT Item_Number, quote(Qty) FROM Inventory ORDER BY Inventory_ID"),
              "X1|7.0\nE5|0.0\nN0|4.0\nIN|2.5\nKEEP|12.0\n");
    // The counts, Compare and the journal stay.
    EXPECT_EQ(Tool("SELECT (SELECT count(*) FROM Scanner_Data), (SELECT count(*) FROM Compare),"
                   " (SELECT count(*) FROM History)"),
              "6|1|0\n");
    // It can run again.
    EXPECT_TRUE(Update_Inventory_Stock_Counts());
    // The quantity is set, not added: a second run gives 7 again and not 14.
    EXPECT_EQ(Tool("SELECT Qty FROM Inventory WHERE Item_Number = 'X1'"), "7.0\n");
}

TEST_F(Compare_Session_Test, ANewSessionDeletesTheCountsAndCompareOnly) {
    db->exec("INSERT INTO Scanner_Data (Item_Number, Qty, File_Type) VALUES ('A', 1, 2), ('B', 1, 0), ('C', 1, 2);"
             "INSERT INTO Compare (Scanner_Qty, Item_Number) VALUES (1, 'A');");
    EXPECT_TRUE(Compare_Rows_Exist(File()));
    Clear_Compare_Session(*db);
    // B has File_Type 0, a staged addition, and so outlives the session.
    EXPECT_EQ(Tool("SELECT Item_Number, File_Type FROM Scanner_Data; SELECT count(*) FROM Compare"), "B|0\n0\n");
    EXPECT_FALSE(Compare_Rows_Exist(File()));
}

TEST_F(Compare_Session_Test, TheMenuQuestionNeverCreatesAFile) {
    const QString missing = home.home() + "Elsewhere.MDB";
    // SQLite by default creates a missing file when it opens one, so the error alone is not enough
    // and the file's absence is checked too.
    EXPECT_THROW(Compare_Rows_Exist(missing), db::Error);
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_F(Compare_Session_Test, TotalsSumCostAndPriceTimesTheCount) {
    // With no compare rows the read gives zero rows and does not throw.
    EXPECT_EQ(Read_Compare_Totals(*db).rows, 0);
    db->exec("INSERT INTO Scanner_Data (Item_Number, Qty, File_Type, Current_Cost, Standard_Price) VALUES"
             " ('A', 2, 2, 12500, 25000), ('B', 0.5, 2, NULL, 10000), ('C', NULL, 2, 10000, 10000),"
             " ('D', 100, 0, 10000, 10000)");
    const Compare_Totals t = Read_Compare_Totals(*db);
    // C counts as a row although its NULL quantity adds nothing. D has File_Type 0 and is left
    // out.
    EXPECT_EQ(t.rows, 3);
    // Sums stay in ten-thousandths. The cost is 2 × 12500, with B's NULL cost taken as 0. The
    // price is 2 × 25000 + 0.5 × 10000 = 55000.
    EXPECT_DOUBLE_EQ(t.cost, 25000);
    EXPECT_DOUBLE_EQ(t.price, 55000);
}

TEST(Compare_Total_Text, RoundsToCentsInDecimalThenFormatsInTheLocale) {
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QLocale c = QLocale::c();
    const QLocale de(QLocale::German, QLocale::Germany);
    // The locale is held by reference, so the three locales above must outlive the cases.
    struct Case {
        // Zero rows show a plain "0.00" whatever the sum is, while one row with a sum of zero
        // shows "$0.00".
        std::int64_t rows;
        // Fractional on purpose: 26850 is exactly 2.685 and goes to the even cent, 2.68, but the
        // extra half unit in 26850.5 lifts it past the tie to 2.69.
        double sum;   // ten-thousandths
        const QLocale& locale;
        QString shown;
    } cases[] = {
        {0, 123456, us, QStringLiteral("0.00")},
        {1, 26750, us, QStringLiteral("$2.68")},      // 2.675: the binary double would show 2.67
        {1, 26850, us, QStringLiteral("$2.68")},      // ties to even
        {1, 26850.5, us, QStringLiteral("$2.69")},
        {1, 0, us, QStringLiteral("$0.00")},
        {1, -12345000, us, QStringLiteral("($1,234.50)")},
        {1, -26750, us, QStringLiteral("($2.68)")},
        {2, 12345000, c, QStringLiteral("1234.50")},   // no symbol, no grouping
        {2, 12345000, de, QStringLiteral("1.234,50\u00a0€")},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Compare_Total_Text(k.rows, k.sum, k.locale), k.shown) << k.sum;
    }
    // A sum too large to convert must throw, so that no wrong amount is shown.
    EXPECT_THROW(Compare_Total_Text(1, 1e30, us), db::Error);
}
