// The backup: a consistent copy of the database in use, read back by the
// sqlite3 tool; refused and failed backups that leave files alone.
#include <QDir>
#include <QFile>
#include <unistd.h>

#include "forms/testing/Peers.h"
#include "reports/Backup_Database.h"
#include "reports/Export_Target.h"
#include "stock/Common.h"
#include "stock/testing/Stock_Tables.h"
#include "stock/testing/Workspace_Test.h"

using namespace tb;
using forms::testing::readAll;
using forms::testing::sqlite3Tool;
using forms::testing::writeAll;

namespace {

// Runs Backup_Database on a real SQLite stock file and judges it by its return value, the box or
// log entry it gives, and the bytes and names left in the home folder. SetUp only fixes the two
// paths, so each test decides what lies at them. Expectations are queued before the call that
// meets them. One test covers success and the others a refusal or failure, where existing files
// must keep their content.
class Backup_Test : public tb::testing::Workspace_Test {
protected:
    void SetUp() override {
        Workspace_Test::SetUp();
        Common().App_Title = QStringLiteral("Tallybook");
        stock = home.home() + "Inventory.MDB";
        target = home.home() + "copy.mdb";
    }
    void Expect_Done() {
        // The title is the fixed text Inventory, not the App_Title set in SetUp, so a mix-up of
        // the two would show.
        prompts.expectMessage({.title = "Inventory", .text = File_Saved_Text("Backup Complete.", target)});
    }
    // Hidden files are listed so that a leftover dot-file shows. The name sort is case-sensitive,
    // which puts Inventory.MDB before copy.mdb.
    QStringList Files() const { return QDir(home.home()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    QString stock;
    QString target;
};

// While the program holds the database open, with a change not yet
// committed, the copy holds the committed rows only and is sound.
TEST_F(Backup_Test, ACopyOfTheDatabaseInUseIsConsistent) {
    db::Database& database = Open_New_Stock_Database();
    tb::testing::Add_Item(database, "A100", "Hammer", 3);
    tb::testing::Add_Item(database, "B200", "Nails", 7);
    ASSERT_TRUE(writeAll(target, "an older backup"));
    // IMMEDIATE takes the write lock at once, so C300 sits in an open transaction while the backup
    // reads. A100 and B200 were committed before it.
    database.exec("BEGIN IMMEDIATE");
    tb::testing::Add_Item(database, "C300", "Uncommitted", 1);

    Expect_Done();
    EXPECT_TRUE(Backup_Database(target));
    database.exec("ROLLBACK");

    EXPECT_EQ(sqlite3Tool(target, "PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(sqlite3Tool(target, "SELECT Item_Number FROM Inventory ORDER BY 1"), "A100\nB200\n");
    // The dump holds the schema and the rows of every table, so this also covers what the
    // Inventory query above leaves out.
    EXPECT_EQ(sqlite3Tool(target, ".dump"), sqlite3Tool(stock, ".dump"));
    EXPECT_EQ(Files(), QStringList({"Inventory.MDB", "copy.mdb"}));
}

TEST_F(Backup_Test, TheStockFileUnderAnyNameIsRefused) {
    db::Database& database = Open_New_Stock_Database();
    tb::testing::Add_Item(database, "A100", "Hammer", 3);
    // A hard link is a second name for the same file, so comparing path texts would not find it.
    ASSERT_EQ(::link(stock.toLocal8Bit().constData(), (home.home() + "linked.mdb").toLocal8Bit().constData()), 0);
    const QByteArray before = readAll(stock);
    for (const QString& name : {stock, home.home() + "linked.mdb", home.home() + "./Inventory.MDB"}) {
        prompts.expectMessage({.title = "Inventory", .text = "The backup file cannot be the inventory database itself."});
        EXPECT_FALSE(Backup_Database(name));
    }
    EXPECT_EQ(readAll(stock), before);
    EXPECT_EQ(Master_DB()->prepare("SELECT Item_Number FROM Inventory").step(), true);
    EXPECT_EQ(Files(), QStringList({"Inventory.MDB", "linked.mdb"}));
}

TEST_F(Backup_Test, AFailedCopyIsReportedAndLeavesTheOldFile) {
    struct Case {
        const char* name;
        QByteArray stock_bytes;   // empty: no stock file
        const char* description;
    };
    const Case cases[] = {
        {"missing stock file", {}, "unable to open database file"},
        {"not a database", QByteArray(4096, 'x'), "file is not a database"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass starts without a stock file; the second case then writes 4096 bytes that have
        // no SQLite header.
        QFile::remove(stock);
        if (!c.stock_bytes.isEmpty()) {
            ASSERT_TRUE(writeAll(stock, c.stock_bytes));
        }
        ASSERT_TRUE(writeAll(target, "an older backup"));
        Expect_Log_Error(target + ": " + c.description, "Backup_Database");
        EXPECT_FALSE(Backup_Database(target));
        EXPECT_EQ(readAll(target), "an older backup");
        EXPECT_FALSE(Files().join(",").contains(".tmp")) << Files().join(",").toStdString();
    }
}

TEST_F(Backup_Test, AMissingFolderIsReported) {
    Open_New_Stock_Database();
    // The folder is never created, while the stock database is open and sound, so the error can
    // only come from the target side.
    const QString missing = home.home() + "gone/copy.mdb";
    Expect_Log_Error(missing + ": Could not create the file " + missing + ": No such file or directory",
                     "Backup_Database");
    EXPECT_FALSE(Backup_Database(missing));
}

}  // namespace
