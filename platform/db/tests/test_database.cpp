/*
 * Tests opening, creating, closing and inspecting databases on real files, with a temporary folder
 * for each test. Where the details of an error matter, the failing call is followed by
 * ADD_FAILURE, so a call that wrongly succeeds is reported, and the catch block then checks the
 * fields of db::Error. Inner blocks close a database before its file is measured or opened again.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>

#include "TempDir.h"
#include "db/Database.h"
#include "db/Error.h"

namespace {

bool exists(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0;
}

// A missing file gives -1, so the checks for a size above 0 also prove that the file exists.
off_t sizeOf(const std::string& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_size : -1;
}

TEST(Database, OpenNeverCreates) {
    TempDir dir;
    const std::string p = dir.file("missing.db");
    try {
        db::Database::open(p);
        ADD_FAILURE() << "opened a missing file";
    } catch (const db::Error& e) {
        // The low byte of an extended SQLite result code is the primary code, so the check holds
        // whichever extended variant is reported.
        EXPECT_EQ(e.code & 0xff, 14);  // SQLITE_CANTOPEN
        EXPECT_EQ(e.source, "SQLite");
        EXPECT_FALSE(e.description.empty());
    }
    EXPECT_FALSE(exists(p));
    // SQLite itself takes an empty name as a request for a private temporary database, so this
    // refusal has to come from the layer.
    EXPECT_THROW(db::Database::open(""), db::Error);
}

TEST(Database, OpenRefusesAFileThatIsNoDatabase) {
    TempDir dir;
    const std::string p = dir.file("notes.txt");
    // The temporary stream is destroyed at the end of the statement, which writes the text out
    // before the file is opened.
    std::ofstream(p) << "This is not a database, just some text that is long enough to look like a header.\n";
    try {
        // SQLite normally reads the header only at the first access, so an error at this point
        // means that open already looked into the file.
        db::Database::open(p);
        ADD_FAILURE() << "opened a text file";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.description, "file is not a database");
        EXPECT_EQ(e.code & 0xff, 26);  // SQLITE_NOTADB
    }
}

TEST(Database, CreateNewIsExclusive) {
    TempDir dir;
    const std::string p = dir.file("new.db");
    {
        db::Database d = db::Database::createNew(p);
        EXPECT_TRUE(d.isOpen());
        d.exec("CREATE TABLE t(a)");
    }
    const off_t before = sizeOf(p);
    EXPECT_GT(before, 0);
    try {
        db::Database::createNew(p);
        ADD_FAILURE() << "created over an existing file";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.osError, EEXIST);
    }
    // An unchanged size shows that the refused creation did not truncate the existing file.
    EXPECT_EQ(sizeOf(p), before);
    db::Database d = db::Database::open(p);
    // The table was created as "t": the lookup ignores case.
    EXPECT_TRUE(d.tableExists("T"));
}

TEST(Database, AnEmptyFileIsAnEmptyDatabase) {
    TempDir dir;
    const std::string p = dir.file("empty.db");
    // The braces matter: with parentheses this would declare a stream named p instead of creating
    // the file. SQLite takes a zero-length file as a database without tables.
    std::ofstream{p};
    db::Database d = db::Database::open(p);
    EXPECT_FALSE(d.tableExists("t"));
    d.exec("CREATE TABLE t(a)");
    EXPECT_TRUE(d.tableExists("t"));
}

// Names that a URI would read as query, fragment, escape or scheme name that
// very file, nothing else.
TEST(Database, OddFileNamesNameThatFile) {
    TempDir dir;
    for (std::string name : {"a?mode=memory", "b#frag", "c%41d", "file:x?mode=memory", "sp ace", "quo'te\"s",
                             "ünï.db"}) {
        SCOPED_TRACE(name);
        const std::string p = dir.file(name);
        {
            db::Database d = db::Database::createNew(p);
            d.exec("CREATE TABLE t(a); INSERT INTO t VALUES (42);");
        }
        // A name read as a URI with mode=memory would leave nothing on the disk, and "c%41d" would
        // become "cAd". The size and the value read back show that the literal name was used.
        EXPECT_GT(sizeOf(p), 0);
        db::Database d = db::Database::open(p);
        auto st = d.prepare("SELECT a FROM t");
        ASSERT_TRUE(st.step());
        EXPECT_EQ(st.int64(0), 42);
        EXPECT_TRUE(d.isSameFile(p));
    }
    // A relative name starting "file:" is a file in the current folder.
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    // The names above have the folder in front, so a name that really begins with "file:" needs a
    // relative path. The working folder belongs to the whole process and is put back below for the
    // tests that follow.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    {
        db::Database d = db::Database::createNew("file:rel?x=1");
        d.exec("CREATE TABLE t(a)");
    }
    EXPECT_GT(sizeOf(dir.file("file:rel?x=1")), 0);
    ASSERT_EQ(chdir(cwd), 0);
}

// Runs in a child process which, when run as root, first becomes "nobody":
// root writes to a write-protected file anyway.
int openWriteProtected(const std::string& p) {
    // The group goes first, because after giving up the root user the process may no longer change
    // it. The return values tell the stages apart: 0 expected refusal, 1 the write succeeded, 2
    // another message, 3 the user could not be changed, 4 the open failed.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 3;
    try {
        db::Database d = db::Database::open(p);  // opens without error
        try {
            d.exec("INSERT INTO t VALUES (1)");
            return 1;
        } catch (const db::Error& e) {
            return e.description == "attempt to write a readonly database" ? 0 : 2;
        }
    } catch (const db::Error&) {
        return 4;
    }
}

TEST(Database, WriteProtectedFileOpensReadOnly) {
    TempDir dir;
    const std::string p = dir.file("ro.db");
    db::Database::createNew(p).exec("CREATE TABLE t(a)");
    // Lets the child reach the file inside the folder after it has changed its user.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(p.c_str(), 0444), 0);
    // In this style the child starts the test binary afresh instead of continuing from a fork, and
    // runs this test again up to the EXPECT_EXIT.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(openWriteProtected(p)), ::testing::ExitedWithCode(0), "");
}

TEST(Database, ClosedDatabaseSaysSo) {
    TempDir dir;
    db::Database d = db::Database::createNew(dir.file("x.db"));
    d.close();
    EXPECT_FALSE(d.isOpen());
    try {
        d.exec("SELECT 1");
        ADD_FAILURE();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.description, "No database is open.");
    }
    db::Database moved = db::Database::createNew(dir.file("y.db"));
    db::Database other = std::move(moved);
    EXPECT_TRUE(other.isOpen());
    // Uses the moved-from object on purpose: it must report an error like a closed one.
    EXPECT_THROW(moved.prepare("SELECT 1"), db::Error);
}

// Both values are read through the connection under test, because synchronous is a setting of the
// connection and is not stored in the file.
TEST(Database, UsesTheRollbackJournal) {
    TempDir dir;
    db::Database d = db::Database::createNew(dir.file("j.db"));
    auto st = d.prepare("PRAGMA journal_mode");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), "delete");
    auto sync = d.prepare("PRAGMA synchronous");
    ASSERT_TRUE(sync.step());
    EXPECT_EQ(sync.int64(0), 2);  // FULL
}

TEST(Database, ColumnsAndTableExists) {
    TempDir dir;
    db::Database d = db::Database::createNew(dir.file("c.db"));
    // CURRENCY and BIT mean nothing special to SQLite, so the kinds checked below have to be
    // derived from the declared type. The collation is not part of that type.
    d.exec("CREATE TABLE Inventory(Inventory_ID INTEGER PRIMARY KEY AUTOINCREMENT, Item_Number TEXT(255) "
           "COLLATE NOCASE, Price CURRENCY, Active BIT NOT NULL DEFAULT 0)");
    EXPECT_TRUE(d.tableExists("inventory"));
    EXPECT_FALSE(d.tableExists("Inventory_Missing"));
    auto cols = d.columns("Inventory");
    ASSERT_EQ(cols.size(), 4u);
    EXPECT_EQ(cols[0].name, "Inventory_ID");
    EXPECT_EQ(cols[0].primaryKey, 1);
    EXPECT_EQ(cols[0].kind, db::Kind::Int64);
    EXPECT_EQ(cols[1].declaredType, "TEXT(255)");
    EXPECT_EQ(cols[1].kind, db::Kind::Text);
    EXPECT_EQ(cols[2].kind, db::Kind::Currency);
    EXPECT_EQ(cols[3].kind, db::Kind::Bool);
    EXPECT_TRUE(cols[3].notNull);
    EXPECT_EQ(cols[3].defaultValue, "0");
    // A column without a default has no value here, which differs from the text "0" of the column
    // after it.
    EXPECT_FALSE(cols[2].defaultValue);
    EXPECT_TRUE(d.columns("nope").empty());
    d.exec("CREATE TABLE History(a); CREATE TABLE [odd_name](b)");
    // AUTOINCREMENT's sqlite_sequence is the engine's, not ours.
    EXPECT_EQ(d.tables(), (std::vector<std::string>{"Inventory", "History", "odd_name"}));
}

}  // namespace

namespace {

// A double-quoted name that matches no column must fail on every
// connection, read-write and read-only, not read as the text of the name.
TEST(Database, ADoubleQuotedNameIsNeverAText) {
    // SQLite can fall back to reading an unmatched double-quoted name as a string, with separate
    // switches for queries and for schema statements. The CHECK clause covers the schema side, and
    // the loop covers queries on both kinds of connection.
    TempDir dir;
    const std::string p = dir.file("lf.mdb");
    {
        db::Database d = db::Database::createNew(p);
        d.exec("CREATE TABLE \"LFTable\" (\"ITEMNUMBER\" TEXT); INSERT INTO \"LFTable\" VALUES ('A1')");
        EXPECT_THROW(d.exec("CREATE TABLE t (a TEXT CHECK (a <> \"none\"))"), db::Error);
    }
    for (bool readOnly : {false, true}) {
        db::Database d = readOnly ? db::Database::openReadOnly(p) : db::Database::open(p);
        try {
            d.prepare("SELECT \"ITEMNUMBER\", \"VENDOR\" FROM \"LFTable\"");
            ADD_FAILURE() << "a missing column read as a text";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.description, "no such column: VENDOR");
        }
        // Single quotes still make a text, so the same word is valid here.
        db::Statement ok = d.prepare("SELECT \"ITEMNUMBER\", 'VENDOR' FROM \"LFTable\"");
        ASSERT_TRUE(ok.step());
        EXPECT_EQ(ok.text(0), "A1");
        EXPECT_EQ(ok.text(1), "VENDOR");
    }
}

}  // namespace
