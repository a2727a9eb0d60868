// The grid model over a real stock database file.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "windows/Data_Set_Model.h"
#include "stock/testing/Stock_Tables.h"
#include "db/Error.h"
#include "stock/Stock_Database.h"
#include "stock/testing/Workspace_Test.h"

using namespace tb;
using namespace tb::testing;

namespace {

// On Workspace_Test for its fake prompts: the model reports read failures
// through Log_Error.
class Data_Set_Model_Test : public Workspace_Test {
protected:
    void SetUp() override {
        Workspace_Test::SetUp();
        ASSERT_TRUE(dir_.isValid());
        path_ = (dir_.path() + "/Inventory.MDB").toStdString();
        {
            auto created = db::Database::createNew(path_);
            Create_Stock_Tables(created);
        }
        ASSERT_TRUE(stock_.open(QString::fromStdString(path_)).opened);
        database_ = stock_.current();
    }
    QString cell(Data_Set_Model& v, int row, int col, int role = Qt::DisplayRole) {
        return v.data(v.index(row, col), role).toString();
    }
    Sql_Query inventory(bool filter = false, const std::string& text = "",
                        Search_Column col = Search_Column::Item_Number) {
        return Inventory_List_Query(sort_, col, filter, text);
    }

    QTemporaryDir dir_;
    std::string path_;
    Stock_Database stock_;
    std::shared_ptr<db::Database> database_;   // stock_'s current database
    Grid_Sort_State sort_{false, "Description", "Description"};
};

}  // namespace

TEST_F(Data_Set_Model_Test, ShowsActiveRowsInOrderWithDisplayAndRawValues) {
    Add_Item(*database_, "B-2", "pears", 2.5, true, "V1", 123450);
    Add_Item(*database_, "A-1", "Apples", 12, true, "V2", 10000);
    Add_Item(*database_, "C-3", "apricots", 1, false);
    Data_Set_Model view(Inventory_Data_Set(), stock_);
    EXPECT_TRUE(view.requery(inventory()));
    ASSERT_EQ(view.rowCount(), 2);   // the inactive item is hidden
    EXPECT_EQ(cell(view, 0, 1), "A-1");   // "Apples" sorts before "pears" without case
    EXPECT_EQ(cell(view, 0, 3), "12");
    EXPECT_EQ(cell(view, 1, 3), "2.5");
    EXPECT_EQ(cell(view, 1, 6), "12.34");   // currency, ties to even
    EXPECT_EQ(view.data(view.index(1, 6), Data_Set_Model::Raw_Role).toLongLong(), 123450);
    EXPECT_EQ(view.data(view.index(0, 0), Data_Set_Model::Raw_Role).toLongLong(), 2);
    EXPECT_EQ(cell(view, 0, 13), "Yes");
    EXPECT_EQ(cell(view, 0, 4), "");   // unbound column
    EXPECT_EQ(view.headerData(6, Qt::Horizontal).toString(), "Standard Price");
    EXPECT_EQ(view.current_row(), 0);
}

TEST_F(Data_Set_Model_Test, TypedPatternsAreBoundAndFollowJetWildcards) {
    Add_Item(*database_, "O'BRIEN", "quote", 1);
    Add_Item(*database_, "50%OFF", "percent", 1);
    Add_Item(*database_, "500", "five hundred", 1);
    Add_Item(*database_, "X1", "x", 1);
    Add_Item(*database_, "\xC3\xA9T\xC3\xA9", "accented", 1);   // letters beyond ASCII compare exactly
    database_->exec("INSERT INTO Inventory (Item_Number, Description, Active) VALUES (NULL, 'no number', 1)");
    Data_Set_Model view(Inventory_Data_Set(), stock_);
    struct Case { const char* text; int rows; } cases[] = {
        {"O'B", 1}, {"50%", 1}, {"5", 2}, {"*", 5}, {"", 5}, {"?1", 1}, {"#", 2}, {"[OX]", 2}, {"[!OX]", 3},
        {"o'brien", 1}, {"O'BRIEN", 1}, {"O'BRIENX", 0}, {"x", 1}, {"50%O", 1}, {"\"; DROP TABLE Inventory; --", 0},
        {"\xC3\xA9", 1}, {"\xC3\x89", 0},
    };
    for (const Case& c : cases) {
        view.requery(inventory(true, c.text));
        EXPECT_EQ(view.rowCount(), c.rows) << c.text;
    }
    EXPECT_TRUE(database_->tableExists("Inventory"));
}

TEST_F(Data_Set_Model_Test, PlainPrefixesFindWhatTheJetPatternFinds) {
    // The fast range form of a plain prefix must match exactly the rows of
    // the pattern prefix + "*", on every searched column.
    const char* values[] = {"ab", "AB", "aB-1", "abc", "a", "b", "Ab\xC3\xA9", "\xC3\xA9" "ab", "ab ", " ab", "a\x7F", "zz"};
    int n = 0;
    for (const char* v : values) {
        const std::string item = "I" + std::to_string(n++);
        Add_Item(*database_, item, v, 1, true, v);
    }
    database_->exec("INSERT INTO Inventory (Item_Number, Description, Vendor_Code, Active) VALUES ('N', NULL, NULL, 1)");
    Data_Set_Model view(Inventory_Data_Set(), stock_);
    for (Search_Column col : {Search_Column::Vendor_Code, Search_Column::Description}) {
        for (const char* prefix : {"ab", "AB", "a", "Ab\xC3\xA9", "\xC3\xA9", " ", "zz", "abcd", "a\x7F"}) {
            auto st = database_->prepare(std::string("SELECT count(*) FROM Inventory WHERE Active = 1 AND ") +
                                         Column_Name(col) + " LIKE ?1");
            st.bind(1, std::string(prefix) + "*");
            ASSERT_TRUE(st.step());
            const auto expected = st.int64(0);
            view.requery(inventory(true, prefix, col));
            EXPECT_EQ(view.rowCount(), expected) << Column_Name(col) << " " << prefix;
        }
    }
}

TEST_F(Data_Set_Model_Test, SkipsTheSelectUntilSomethingItShowsMayHaveChanged) {
    Add_Item(*database_, "A", "a", 1);
    Data_Set_Model view(Inventory_Data_Set(), stock_);
    view.requery(inventory());
    EXPECT_FALSE(view.requery(inventory()));
    EXPECT_EQ(view.queries_run(), 1);

    Add_Item(*database_, "B", "b", 1);   // a write through the same connection
    EXPECT_TRUE(view.requery(inventory()));
    EXPECT_EQ(view.rowCount(), 2);

    {   // a commit by another connection moves only data_version
        auto other = db::Database::open(path_);
        Add_Item(other, "C", "c", 1);
    }
    EXPECT_TRUE(view.requery(inventory()));
    EXPECT_EQ(view.rowCount(), 3);

    EXPECT_TRUE(view.requery(inventory(true, "A")));   // other query text or values
    EXPECT_EQ(view.rowCount(), 1);
    EXPECT_FALSE(view.requery(inventory(true, "A")));
    ASSERT_TRUE(stock_.open(QString::fromStdString(path_)).opened);   // the database object was replaced
    database_ = stock_.current();
    EXPECT_TRUE(view.requery(inventory(true, "A")));

    // A skipped requery still puts the current row back on row 0.
    view.requery(inventory());
    ASSERT_TRUE(view.move_to_row(2));
    EXPECT_FALSE(view.requery(inventory()));
    EXPECT_EQ(view.current_row(), 0);
}

TEST_F(Data_Set_Model_Test, MovesToKeysReadsManyBlocksAndSurvivesDeletedRows) {
    for (int i = 0; i < 200; ++i) Add_Item(*database_, "I" + std::to_string(i), "d" + std::to_string(1000 + i), i);
    Data_Set_Model view(Inventory_Data_Set(), stock_);
    view.requery(inventory());
    ASSERT_EQ(view.rowCount(), 200);
    EXPECT_EQ(cell(view, 199, 1), "I199");
    EXPECT_EQ(cell(view, 65, 1), "I65");
    EXPECT_EQ(cell(view, 0, 1), "I0");

    EXPECT_TRUE(view.move_to_key(131));
    EXPECT_EQ(view.current_row(), 130);
    EXPECT_EQ(view.current_key(), 131);
    EXPECT_FALSE(view.move_to_key(100000));
    EXPECT_EQ(view.current_row(), 130);   // an absent key moves nothing

    Data_Set_Model fresh(Inventory_Data_Set(), stock_);
    fresh.requery(inventory());
    database_->exec("DELETE FROM Inventory WHERE Inventory_ID = 11");
    EXPECT_EQ(cell(fresh, 10, 1), "");   // deleted since the requery: empty, no error
    EXPECT_EQ(cell(fresh, 11, 1), "I11");
    EXPECT_EQ(fresh.stored_value(12, "Qty")->get<double>(), 12.0);
    EXPECT_FALSE(fresh.stored_value(10, "Qty"));
}

TEST_F(Data_Set_Model_Test, FailedQueryKeepsTheRowsAndNoDatabaseShowsNone) {
    Add_Item(*database_, "A", "a", 1);
    Data_Set_Model view(Inventory_Data_Set(), stock_);
    view.requery(inventory());
    EXPECT_THROW(view.requery(Sql_Query{"SELECT Inventory_ID FROM No_Such_Table", {}}), db::Error);
    EXPECT_EQ(view.rowCount(), 1);
    EXPECT_EQ(cell(view, 0, 1), "A");

    stock_.release();
    EXPECT_FALSE(view.requery(inventory()));
    EXPECT_EQ(view.rowCount(), 0);
}

TEST_F(Data_Set_Model_Test, HistoryShowsMethodTextsAndTheNewestRowsUpToTheLimit) {
    for (int i = 0; i < 150; ++i) {
        char ts[32];
        std::snprintf(ts, sizeof ts, "2026-01-%02d %02d:%02d:00", 1 + i / 60, (i / 60) % 24, i % 60);
        Add_History(*database_, "I" + std::to_string(i), i % 2 == 0 ? 0 : 7, 1, ts);
    }
    Data_Set_Model view(History_Data_Set(), stock_);
    Grid_Sort_State newest{true, "Time_Stamp", "Time_Stamp"};
    view.requery(History_List_Query(Page::Add, newest, 50));
    ASSERT_EQ(view.rowCount(), 50);
    EXPECT_EQ(cell(view, 0, 1), "I148");   // newest addition first
    EXPECT_EQ(cell(view, 0, 6), "Added Item");
    EXPECT_EQ(view.data(view.index(0, 6), Data_Set_Model::Raw_Role).toLongLong(), 0);
    EXPECT_EQ(cell(view, 0, 7), "01/03/2026 02:28:00");
    view.requery(History_List_Query(Page::History, newest, 1000));
    EXPECT_EQ(view.rowCount(), 150);
    EXPECT_EQ(cell(view, 0, 6), "Deleted Item");
    view.requery(History_List_Query(Page::History, newest, -1));
    EXPECT_EQ(view.rowCount(), 0);
}

TEST_F(Data_Set_Model_Test, AReplacedDatabaseIsQueriedAgainAndItsCellsRead) {
    Add_Item(*database_, "A", "a", 1);
    Data_Set_Model view(Inventory_Data_Set(), stock_);
    view.requery(inventory());
    ASSERT_EQ(view.rowCount(), 1);
    // Another stock file, opened fresh: its write stamp may equal the old one's.
    std::string other_path = (dir_.path() + "/Other.MDB").toStdString();
    {
        auto other = db::Database::createNew(other_path);
        Create_Stock_Tables(other);
        Add_Item(other, "B", "b", 1);
        Add_Item(other, "C", "c", 1);
    }
    EXPECT_EQ(cell(view, 0, 1), "A");
    ASSERT_TRUE(stock_.open(QString::fromStdString(other_path)).opened);
    // The rows read from the old file are gone at once: the cell is read anew.
    EXPECT_EQ(cell(view, 0, 1), "B");
    EXPECT_TRUE(view.requery(inventory()));
    EXPECT_EQ(view.rowCount(), 2);
}

TEST_F(Data_Set_Model_Test, AForeignWriteLockCostsOnePaintOneBusyWaitAndOneReport) {
    for (int i = 0; i < 200; ++i) Add_Item(*database_, "I" + std::to_string(1000 + i), "d" + std::to_string(1000 + i), i);
    Data_Set_Model view(Inventory_Data_Set(), stock_);
    view.setObjectName("DB_Inventory");
    ASSERT_TRUE(view.requery(inventory()));
    EXPECT_EQ(cell(view, 0, 1), "I1000");   // the first block is read while the file is free
    const int busy_ms = 300;                 // the connection's busy timeout, shortened for the test
    sqlite3_busy_timeout(database_->handle(), busy_ms);

    // Another program holds the write lock (a second Tallybook, the sqlite3 tool, a HotSync fill).
    auto other = db::Database::open(path_);
    other.exec("BEGIN EXCLUSIVE");
    QElapsedTimer paint;
    paint.start();
    EXPECT_EQ(cell(view, 1, 1), "I1001");   // rows read before stay
    for (int row : {64, 65, 130, 199}) EXPECT_EQ(cell(view, row, 1), "") << row;   // other blocks: empty
    EXPECT_FALSE(view.stored_value(150, "Qty"));
    EXPECT_LT(paint.elapsed(), 2 * busy_ms) << "every cell waited out the busy timeout again";
    EXPECT_TRUE(prompts.seen().empty());   // no box in the middle of a paint
    Expect_Log_Error("database is locked", "DB_Inventory");
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.seen().size(), 1u);
    EXPECT_EQ(cell(view, 70, 1), "");       // still failed: no second wait, no second box
    QCoreApplication::processEvents();
    EXPECT_EQ(prompts.seen().size(), 1u);

    // Once the lock is gone, the next requery reads again, also one that
    // skips its SELECT because nothing was written.
    other.exec("ROLLBACK");
    EXPECT_FALSE(view.requery(inventory()));
    EXPECT_EQ(cell(view, 130, 1), "I1130");
}
