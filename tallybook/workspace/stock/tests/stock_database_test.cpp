// The stock database: creation read back by the sqlite3 tool, opening,
// reserved characters, uniqueness, the history trim.
#include <QDir>
#include <QFileInfo>
#include <unistd.h>

#include "db/Error.h"
#include "stock/Common.h"
#include "stock/Item_Numbers.h"
#include "stock/Stock_Codes.h"
#include "stock/Stock_Database.h"
#include "forms/testing/Peers.h"
#include "stock/testing/Workspace_Test.h"

using namespace tb;

namespace {

// Runs the stock database functions against real files in the workspace's folders. The helpers put
// rows in through the program's current connection, while Sqlite3 looks at the same file from
// outside with the command-line tool, so that what is checked is the file and not the program's
// own view of it.
class Stock_Database_Test : public tb::testing::Workspace_Test {
protected:
    QString Sqlite3(const QString& file, const QString& sql) { return forms::testing::sqlite3Tool(file, sql); }

    // The item number is a db::Value so that a test can also store a null. Master_DB() throws when
    // no database is held, so one has to be opened first.
    void Add_Item(const db::Value& itemNumber, bool active = true) {
        db::Statement s = Master_DB()->prepare("INSERT INTO Inventory (Item_Number, Active) VALUES (?1, ?2)");
        s.bind(1, itemNumber).bind(2, active).run();
    }

    // One prepared statement is run again for each row. In a new file the rows get the keys 1 to
    // rows, which the trim tests rely on.
    void Add_History(int rows) {
        db::Statement s = Master_DB()->prepare("INSERT INTO History (Item_Number, Method) VALUES ('A', 0)");
        for (int i = 0; i < rows; ++i) s.run();
    }

    QString History_Ids() {
        db::Statement s = Master_DB()->prepare("SELECT group_concat(History_ID, ',') FROM History ORDER BY 1");
        EXPECT_TRUE(s.step());
        // group_concat over no rows gives one row holding null, which becomes an empty string; the
        // case with 0 rows compares against that.
        return s.isNull(0) ? QString() : QString::fromStdString(s.text(0));
    }

    QStringList Entries(const QString& folder) {
        // Hidden entries are listed too, so that a leftover file with a leading dot would be
        // noticed. Sorting by name makes the list comparable as a whole.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
};

// The box texts are compared exactly, with their carriage returns and the blanks before them. This
// one belongs to the check of a typed item number, the next to the check of the stored data.
const QString Expected_Item_Box =
    "Your item number contains one of the \r\nfollowing reserved characters: \r\n"
    "Double Quotes:  \"\r\nSingle Quotes:  '\r\nDash:  - \r\nPlease remove and try again.";
const QString Expected_Data_Box =
    "Your data contains one of the \r\nfollowing reserved characters: \r\n   \"  '  - \r\nThey must be removed.";

}  // namespace

TEST_F(Stock_Database_Test, FirstStartCreatesTheFourTablesReadableByTheSqliteTool) {
    ASSERT_TRUE(Open_DataBase_File());
    const QString file = home.home() + "Inventory.MDB";
    EXPECT_EQ(Get_Database_File_Name(), file);
    EXPECT_EQ(Master_DB()->path(), file.toStdString());
    // Nothing else in the folder: no temporary file, no journal.
    EXPECT_EQ(Entries(home.home()), QStringList{"Inventory.MDB"});

    EXPECT_EQ(Sqlite3(file, ".tables"), "Compare       History       Inventory     Scanner_Data\n");
    // Builds one line per table from SQLite's own column list, in column order, with a mark for
    // key and NOT NULL columns. "notnull" is quoted because it is also an SQL operator; %1 takes
    // the table name.
    const char* columns =
        "SELECT group_concat(name || ' ' || type || (CASE WHEN pk THEN ' pk' ELSE '' END) "
        "|| (CASE WHEN \"notnull\" THEN ' notnull' ELSE '' END), ', ') FROM pragma_table_info('%1')";
    EXPECT_EQ(Sqlite3(file, QString(columns).arg("Inventory")),
              "Inventory_ID INTEGER pk, Qty DOUBLE, Item_Number TEXT(255), Description TEXT(255), "
              "Vendor_Code TEXT(255), Standard_Price CURRENCY, Current_Cost CURRENCY, Location TEXT(255), "
              "List_Price CURRENCY, Min CURRENCY, Max CURRENCY, Active BIT notnull, Notes TEXT(255), "
              "BarcodeQty DOUBLE\n");
    EXPECT_EQ(Sqlite3(file, QString(columns).arg("Scanner_Data")),
              "Scanner_Data_ID INTEGER pk, Qty DOUBLE, Item_Number TEXT(255), Description TEXT(255), "
              "Vendor_Code TEXT(255), Standard_Price CURRENCY, Current_Cost CURRENCY, Location TEXT(255), "
              "List_Price CURRENCY, File_Type INTEGER, Notes TEXT(255)\n");
    EXPECT_EQ(Sqlite3(file, QString(columns).arg("Compare")),
              "Compare_Data_ID INTEGER pk, Scanner_Qty DOUBLE, Norvik_Qty CURRENCY, Item_Number TEXT(255), "
              "Description TEXT(255), Vendor_Code TEXT(255), Standard_Price CURRENCY, Current_Cost CURRENCY, "
              "Location TEXT(255), List_Price CURRENCY\n");
    EXPECT_EQ(Sqlite3(file, QString(columns).arg("History")),
              "History_ID INTEGER pk, Qty DOUBLE, Item_Number TEXT(255), Description TEXT(255), "
              "Vendor_Code TEXT(255), Standard_Price CURRENCY, Current_Cost CURRENCY, Location TEXT(255), "
              "List_Price CURRENCY, Time_Stamp DATETIME, Method INTEGER\n");
    // Indexes that SQLite makes itself for a constraint have a null sql, so this lists only those
    // made by a CREATE INDEX statement.
    EXPECT_EQ(Sqlite3(file, "SELECT name || ' ' || tbl_name FROM sqlite_master WHERE type = 'index' "
                            "AND sql IS NOT NULL ORDER BY name"),
              "Compare_Item Compare\nHistory_Method_Time History\nHistory_Time History\n"
              "Inventory_Active_Description Inventory\nInventory_Active_Vendor Inventory\nItem_Number Inventory\n"
              "Scanner_Data_Item_Type Scanner_Data\n");
    EXPECT_EQ(Sqlite3(file, "SELECT \"unique\" FROM pragma_index_list('Inventory') WHERE name = 'Item_Number'"), "1\n");
    // The journal mode "delete" removes the journal after each transaction, which fits the folder
    // listing above with its single file.
    EXPECT_EQ(Sqlite3(file, "PRAGMA application_id; PRAGMA user_version; PRAGMA journal_mode;"),
              "1413565529\n1\ndelete\n");
    // The tool, without our collation or like(), still finds rows case-blind.
    Add_Item("abc");
    EXPECT_EQ(Sqlite3(file, "SELECT count(*) FROM Inventory WHERE Item_Number = 'ABC'"), "1\n");
}

TEST_F(Stock_Database_Test, AnExistingFileIsUsedUnchanged) {
    const QString file = home.root() + "/shop.mdb";
    // The file is a valid database without a single stock table, so an opening that added missing
    // tables would show up below.
    Sqlite3(file, "CREATE TABLE Something (x); INSERT INTO Something VALUES ('kept');");
    // The bytes show that nothing at all was written; the dump shows that the content still reads
    // the same to the tool.
    const QByteArray before = forms::testing::readAll(file);
    const QString dumpBefore = Sqlite3(file, ".dump");
    // The configured path has to be set before the opening, which takes the file name from it.
    Common().Database_File = file;

    ASSERT_TRUE(Open_DataBase_File());
    EXPECT_EQ(Master_DB()->path(), file.toStdString());
    EXPECT_FALSE(Master_DB()->tableExists("Inventory"));
    EXPECT_EQ(forms::testing::readAll(file), before);
    EXPECT_EQ(Sqlite3(file, ".dump"), dumpBefore);
    // With a configured file in use, the default file is not created beside it.
    EXPECT_FALSE(QFileInfo::exists(home.home() + "Inventory.MDB"));
}

TEST_F(Stock_Database_Test, AFailedCreationShowsEachStepsBoxThenHoldsNoDatabase) {
    // A database held before goes too: the new file was to replace it.
    Open_New_Stock_Database();
    QStringList told;
    // The subscription object has to stay alive for as long as the listener is to be called, hence
    // the named variable.
    const auto subscription = Stock_DB().on_replaced([&](const QString& path) { told << path; });
    // The parent folder does not exist, so no file can be created at this path.
    Common().Database_File = home.root() + "/missing/Inventory.MDB";
    // The failure does not stop the sequence: creating the file, creating the scanner tables and
    // opening the data file each run and each log their own error.
    Expect_Log_Error_From("Create_Databas_File");
    Expect_Log_Error("No database is open.", "Create_Scanner_Tables");
    Expect_Log_Error_From("Open_Data_File");
    EXPECT_FALSE(Open_DataBase_File());
    EXPECT_THROW(Master_DB(), db::Error);
    EXPECT_FALSE(Stock_DB().is_open());
    // Losing the database is announced as well, once and with an empty path.
    EXPECT_EQ(told, QStringList{""});
    EXPECT_FALSE(QFileInfo::exists(home.root() + "/missing"));
    // Three entries in the log, in the same order.
    const QByteArray log = Error_Log();
    // Each log entry has one such line of 59 asterisks, so counting the lines counts the entries.
    EXPECT_EQ(log.count("|" + QByteArray(59, '*') + "|"), 3);
    // The position of a name in the log shows its turn, since later entries stand further down.
    EXPECT_LT(log.indexOf("Function Name: Create_Databas_File"), log.indexOf("Function Name: Create_Scanner_Tables"));
    EXPECT_LT(log.indexOf("Function Name: Create_Scanner_Tables"), log.indexOf("Function Name: Open_Data_File"));
}

TEST_F(Stock_Database_Test, ReopeningReplacesTheDatabaseWhileHoldersKeepTheOldOne) {
    Open_New_Stock_Database();
    std::shared_ptr<db::Database> first = Master_DB();
    // The weak pointer does not keep the connection alive; it tells later whether somebody else
    // still does.
    const std::weak_ptr<db::Database> watch = first;
    QStringList told;
    {
        // The inner block ends the subscription before release() is called further down.
        const auto subscription = Stock_DB().on_replaced([&](const QString& path) {
            told << path;
            EXPECT_NE(Master_DB(), first);  // the new one is in place when listeners run
        });
        const Stock_Open_Result result = Stock_DB().open(Get_Database_File_Name());
        EXPECT_TRUE(result.opened);
        EXPECT_FALSE(result.created);  // the file was there
    }
    EXPECT_EQ(told, QStringList{home.home() + "Inventory.MDB"});
    // The old connection stays usable for as long as its holder keeps it.
    EXPECT_TRUE(first->isOpen());
    EXPECT_NO_THROW(first->exec("SELECT count(*) FROM Inventory"));
    first.reset();
    // The test's pointer was the last one, so the stock database kept no reference to the
    // connection it replaced.
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(Master_DB()->isOpen());

    // A listener that is gone hears nothing; release() leaves none current.
    Stock_DB().release();
    // release() would have added a second entry if the listener were still subscribed.
    EXPECT_EQ(told.size(), 1);
    EXPECT_THROW(Master_DB(), db::Error);
}

TEST_F(Stock_Database_Test, CreationNeverReplacesAFileAndOpeningTellsWhatItCreated) {
    // create() only puts a file in place; open() is the call that makes a database current.
    EXPECT_EQ(Stock_DB().create(home.root() + "/shop.mdb"), Stock_Create_Result::Created);
    EXPECT_FALSE(Stock_DB().is_open());  // placed, not opened
    ASSERT_TRUE(forms::testing::writeAll(home.root() + "/other.mdb", "someone else's"));
    // The content is not a database, yet the answer depends only on a file being there, and its
    // bytes stay as they were.
    EXPECT_EQ(Stock_DB().create(home.root() + "/other.mdb"), Stock_Create_Result::Already_There);
    EXPECT_EQ(forms::testing::readAll(home.root() + "/other.mdb"), "someone else's");

    // For a missing file open() does both steps, and created tells the caller that it did.
    const Stock_Open_Result fresh = Stock_DB().open(home.root() + "/new.mdb");
    EXPECT_TRUE(fresh.opened);
    EXPECT_TRUE(fresh.created);
    EXPECT_TRUE(Master_DB()->tableExists("Inventory"));
    // The full list also shows that no temporary file of the creation stays behind.
    EXPECT_EQ(Entries(home.root()), (QStringList{"config", "home", "new.mdb", "other.mdb", "shop.mdb"}));
}

// Unlike a failed creation, which leaves no database held, a failed opening of an existing file
// changes nothing: the same connection object stays current.
TEST_F(Stock_Database_Test, AFailedReopenKeepsTheDatabaseHeldBefore) {
    Open_New_Stock_Database();
    const std::shared_ptr<db::Database> first = Master_DB();
    const QString notADatabase = home.root() + "/notes.txt";
    ASSERT_TRUE(forms::testing::writeAll(notADatabase, "this is not a database, but it is long enough to be read"));
    Common().Database_File = notADatabase;
    Expect_Log_Error_From("Open_Data_File");
    EXPECT_FALSE(Open_DataBase_File());
    // Compares the pointers, so closing the old database and opening it again would not pass.
    EXPECT_EQ(Master_DB(), first);
    EXPECT_TRUE(first->isOpen());
}

// Any name of the stock file counts as the stock file; the configured file
// counts too while another one is open (its re-open failed).
TEST_F(Stock_Database_Test, EveryNameOfTheStockFileIsTheStockFile) {
    Open_New_Stock_Database();
    const QString stock = home.home() + "Inventory.MDB";
    // A hard link is a second directory entry for the same file and has a resolved path of its
    // own, so comparing paths cannot recognise it; the identity of the file has to be compared.
    ASSERT_EQ(::link(stock.toLocal8Bit().constData(), (home.home() + "hard.mdb").toLocal8Bit().constData()), 0);
    ASSERT_TRUE(QFile::link(stock, home.home() + "soft.mdb"));
    ASSERT_TRUE(forms::testing::writeAll(home.home() + "other.mdb", "x"));
    // The folder has to exist, or "sub/../Inventory.MDB" would not lead to the file.
    QDir().mkpath(home.home() + "sub");
    for (const char* name : {"Inventory.MDB", "hard.mdb", "soft.mdb", "sub/../Inventory.MDB", ".//Inventory.MDB"})
        EXPECT_TRUE(Is_Stock_Database_File(home.home() + name)) << name;
    // "inventory.mdb" differs only in case and names no file on a case-sensitive file system;
    // "sub" exists but is a folder.
    for (const char* name : {"other.mdb", "missing.mdb", "inventory.mdb", "sub"})
        EXPECT_FALSE(Is_Stock_Database_File(home.home() + name)) << name;

    // other.mdb was refused a moment ago. Only the configuration changes here, so that alone makes
    // it count, while the open file goes on counting.
    Common().Database_File = home.home() + "other.mdb";   // configured, not open
    EXPECT_TRUE(Is_Stock_Database_File(home.home() + "other.mdb"));
    EXPECT_TRUE(Is_Stock_Database_File(stock));
    Stock_DB().release();
    // With nothing open, only the configured other.mdb is left, so the former stock file no longer
    // counts.
    EXPECT_FALSE(Is_Stock_Database_File(stock));
}

TEST_F(Stock_Database_Test, ReservedCharactersInTypedItemNumbers) {
    struct Case {
        const char* item;
        bool reserved;
    };
    // One reserved character is enough, wherever it stands. Blanks and the wildcards _ % * are
    // allowed, and an empty text has nothing to object to.
    const Case cases[] = {
        {"ABC123", false}, {"AB-12", true}, {"-AB", true}, {"AB-", true}, {"O'Neil", true},
        {"12\"", true},    {"", false},     {"A B_%*", false}, {"\"'-", true},
    };
    for (const Case& c : cases) EXPECT_EQ(Has_Reserved_Chars(c.item), c.reserved) << c.item;

    EXPECT_FALSE(Item_Number_Has_Invalid_Chars("ABC123"));
    // A good item number must not bring up a box, so the list of boxes is checked before the next
    // one is announced.
    EXPECT_EQ(prompts.seen().size(), 0u);
    // All three characters: one box.
    prompts.expectMessage({.title = "Invalid Character", .text = Expected_Item_Box, .icon = forms::Icon::None});
    EXPECT_TRUE(Item_Number_Has_Invalid_Chars("A\"B'C-D"));
    EXPECT_EQ(prompts.seen().size(), 1u);
}

TEST_F(Stock_Database_Test, TheStartUpCheckWarnsOnceAndPassesOverNullItemNumbers) {
    Open_New_Stock_Database();
    Add_Item(db::Null{});
    Add_Item("CLEAN1");
    Check_For_Invalid_Chars();  // nothing to say, and a null is no error
    EXPECT_EQ(prompts.seen().size(), 0u);

    // Each of the three rows holds another reserved character and one row is inactive; together
    // they still give a single box.
    Add_Item("AB-1");
    Add_Item("O'NEIL", false);
    Add_Item("12\"");
    prompts.expectMessage({.title = "Invalid Character", .text = Expected_Data_Box, .icon = forms::Icon::None});
    Check_For_Invalid_Chars();
    EXPECT_EQ(prompts.seen().size(), 1u);
}

TEST_F(Stock_Database_Test, TheStartUpCheckWithoutADatabaseIsLogged) {
    // The error is logged and does not reach the caller, so the check can run when no database is
    // held.
    Expect_Log_Error("No database is open.", "Check_For_Invalid_Chars");
    Check_For_Invalid_Chars();
}

TEST_F(Stock_Database_Test, UniquenessCountsInactiveItemsAndIgnoresCase) {
    Open_New_Stock_Database();
    Add_Item("abc");
    Add_Item("Old1", false);
    EXPECT_FALSE(Test_To_See_If_Unique("abc"));
    EXPECT_FALSE(Test_To_See_If_Unique("ABC"));
    // Old1 is inactive and written in another case; it still takes up the number.
    EXPECT_FALSE(Test_To_See_If_Unique("OLD1"));
    EXPECT_TRUE(Test_To_See_If_Unique("abc "));  // blanks count
    EXPECT_TRUE(Test_To_See_If_Unique("New1"));
    EXPECT_TRUE(Test_To_See_If_Unique("ab%"));  // no wildcards in an equality

    Master_DB()->close();
    Expect_Log_Error("No database is open.", "Test_To_See_If_Unique");
    // When the question cannot be answered the result is false, so the number is treated as taken
    // and the caller does not go on to add it.
    EXPECT_FALSE(Test_To_See_If_Unique("New1"));
}

TEST_F(Stock_Database_Test, TheTrimKeepsTheNewestRows) {
    struct Case {
        int rows;
        int keep;
        const char* left;
    };
    // Ten rows with 3 to keep leave the keys 8, 9 and 10. A table no longer than the limit stays
    // whole, and a limit of 0 or less means no trimming, not an empty table.
    const Case cases[] = {
        {10, 3, "8,9,10"}, {3, 3, "1,2,3"}, {2, 3, "1,2"}, {0, 3, ""}, {5, 1, "5"},
        {4, 0, "1,2,3,4"}, {4, -1, "1,2,3,4"},
    };
    for (const Case& c : cases) {
        Open_New_Stock_Database();
        Add_History(c.rows);
        Trim_History(*Master_DB(), c.keep);
        EXPECT_EQ(History_Ids(), c.left) << c.rows << " rows, keep " << c.keep;
        // Each case needs a new file, because its expected keys count from 1. The connection is
        // closed before its file is removed.
        Master_DB()->close();
        QFile::remove(home.home() + "Inventory.MDB");
    }
}

TEST_F(Stock_Database_Test, TheTrimGoesByKeyAcrossGaps) {
    Open_New_Stock_Database();
    Add_History(8);
    // The keys left are 1, 2, 3, 4, 6 and 8, and the newest three are 4, 6 and 8. Subtracting 3
    // from the highest key would cut at 5 and lose row 4, so the trim has to count rows.
    Master_DB()->exec("DELETE FROM History WHERE History_ID IN (5, 7)");
    Trim_History(*Master_DB(), 3);
    EXPECT_EQ(History_Ids(), "4,6,8");
}

TEST_F(Stock_Database_Test, TheTrimAtExitUsesThePreferenceAndIgnoresErrors) {
    EXPECT_NO_THROW(Trim_History_At_Exit());  // no database: nothing, no box
    Open_New_Stock_Database();
    Add_History(6);
    // The limit is read when the trim runs: of six rows, a limit of 2 leaves the keys 5 and 6.
    Common().Max_History_Size = 2;
    Trim_History_At_Exit();
    EXPECT_EQ(History_Ids(), "5,6");
}

TEST(Stock_Codes, MethodAndFileTypeTexts) {
    // Codes without a text, among them the gaps 2, 5 and 6 and the negative one, give an empty
    // string and not an error.
    const std::pair<int, const char*> methods[] = {
        {0, "Added Item"}, {1, "Subtracted Item"}, {2, ""}, {3, "Replaced Item"}, {4, "Added New Item"},
        {5, ""},           {6, ""},                {7, "Deleted Item"}, {8, ""},  {-1, ""},
    };
    for (const auto& [code, text] : methods) {
        EXPECT_EQ(Method_Display_Text(code), text) << code;
        // Several codes share the empty text, so only the others can be turned back into their
        // code.
        if (*text) {
            EXPECT_EQ(Method_From_Display_Text(text), code);
        }
    }
    // The way back needs the exact spelling, case included.
    EXPECT_EQ(Method_From_Display_Text("added item"), std::nullopt);

    const char* captions[] = {"Add to Inventory", "Subtract Inventory", "Compare Inventory",
                              "Replace Inventory", "Add New Item", "Update Pricing"};
    // The array needs an entry for every code below File_Type_Count; a new file type has to be
    // added here too.
    for (int i = 0; i < File_Type_Count; ++i) EXPECT_EQ(File_Type_Caption(i), captions[i]);
    // One past the last code and one below the first are outside the range and give an empty
    // caption.
    EXPECT_EQ(File_Type_Caption(6), "");
    EXPECT_EQ(File_Type_Caption(-1), "");
}
