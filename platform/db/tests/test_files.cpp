// Attach, backup, pending and scratch files, read by the sqlite3 tool as an
// independent reader.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TempDir.h"
#include "db/Database.h"
#include "db/Error.h"
#include "db/PendingFile.h"
#include "db/ScratchDatabase.h"
#include "db/Transaction.h"
#include "db/testing/SyncLog.h"

namespace {

// lstat does not follow links, so a dangling symbolic link counts as existing.
bool exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// Inside single quotes the shell takes everything literally except the quote itself, so that one
// closes the string, adds an escaped quote and opens it again: O'Brien becomes 'O'\''Brien'.
std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') out += "'\\''";
        else out += c;
    }
    return out + "'";
}

// Runs the sqlite3 command-line tool on a file, returns its standard output.
std::string sqliteTool(const std::string& file, const std::string& sql) {
    // Error output is folded into the result. The exit status is not checked, so a failing tool
    // shows up as a text that differs from the expected one.
    std::string cmd = "sqlite3 -batch " + shellQuote(file) + " " + shellQuote(sql) + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return "popen failed";
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

std::string readAll(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(Files, TheToolReadsWhatTheLayerWrote) {
    TempDir dir;
    const std::string p = dir.file("Inventory.MDB");
    {
        // The block closes the database before the tool reads the file and before the checks for
        // leftover journal files.
        db::Database d = db::Database::createNew(p);
        d.exec("CREATE TABLE t(s TEXT COLLATE NOCASE, c CURRENCY, dt DATETIME)");
        d.prepare("INSERT INTO t VALUES (?1, ?2, ?3)")
            .bind(1, "O'Brien \"x\" -5 100%")
            .bind(2, *db::Currency::parse("12.5"))
            .bind(3, *db::DateTime::parse("2007-02-03 14:05:09"))
            .run();
    }
    // 12.5 arrives as the integer 125000, in ten-thousandths. The quotes and the percent sign show
    // that bound text is stored unchanged.
    EXPECT_EQ(sqliteTool(p, "SELECT s, c, typeof(c), dt FROM t;"),
              "O'Brien \"x\" -5 100%|125000|integer|2007-02-03 14:05:09\n");
    EXPECT_FALSE(exists(p + "-journal"));
    EXPECT_FALSE(exists(p + "-wal"));
}

// A file another program left in WAL mode goes back to the rollback
// journal, so committed pages never sit in a -wal file beside it.
TEST(Files, OpenLeavesWalMode) {
    TempDir dir;
    const std::string p = dir.file("wal.db");
    // WAL mode is recorded in the file itself, so it is still set when the next program opens the
    // file. The tool prints the new mode, and CREATE TABLE prints nothing.
    EXPECT_EQ(sqliteTool(p, "PRAGMA journal_mode=WAL; CREATE TABLE t(a);"), "wal\n");
    {
        db::Database d = db::Database::open(p);
        d.exec("INSERT INTO t VALUES (1)");
        auto mode = d.prepare("PRAGMA journal_mode");
        ASSERT_TRUE(mode.step());
        EXPECT_EQ(mode.text(0), "delete");
        // Checked while the connection is still open, as closing the last connection would
        // normally remove the -wal file anyway.
        EXPECT_FALSE(exists(p + "-wal"));
    }
    EXPECT_EQ(sqliteTool(p, "PRAGMA journal_mode; SELECT count(*) FROM t;"), "delete\n1\n");
}

TEST(Files, AttachBindsThePathAndWhitelistsTheAlias) {
    TempDir dir;
    // The blank, # and ? would break a path that was pasted into SQL or read as a URI.
    const std::string stock = dir.file("stock #1?.db");
    {
        db::Database s = db::Database::createNew(stock);
        s.exec("CREATE TABLE Inventory(Item_Number TEXT); INSERT INTO Inventory VALUES ('A-1');");
    }
    db::Database report = db::Database::createNew(dir.file("report.db"));
    report.attach(stock, "stock", true);
    auto st = report.prepare("SELECT Item_Number FROM stock.Inventory");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), "A-1");
    // SQLite refuses to detach a database while a statement is still reading from it, so the
    // detach below depends on this reset.
    st.reset();
    try {
        report.exec("INSERT INTO stock.Inventory VALUES ('B')");
        ADD_FAILURE() << "wrote through a read-only attachment";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.description, "attempt to write a readonly database");
    }
    report.detach("stock");

    // An alias is checked by its characters and its meaning: SQL text after a semicolon, the name
    // of the connection's own database and a leading digit are all refused.
    EXPECT_THROW(report.attach(stock, "x; DROP TABLE y", true), db::Error);
    EXPECT_THROW(report.attach(stock, "main", true), db::Error);
    EXPECT_THROW(report.attach(stock, "1abc", true), db::Error);
    // Attach never creates a file.
    EXPECT_THROW(report.attach(dir.file("missing.db"), "m", false), db::Error);
    EXPECT_FALSE(exists(dir.file("missing.db")));
    // A read-write attachment writes.
    report.attach(stock, "rw", false);
    report.exec("INSERT INTO rw.Inventory VALUES ('B-2')");
    report.detach("rw");
    // One row from the setup and one written through the attachment.
    EXPECT_EQ(sqliteTool(stock, "SELECT count(*) FROM Inventory;"), "2\n");
}

TEST(Files, PendingFileCommitsOrLeavesNothing) {
    TempDir dir;
    const std::string target = dir.file("out.csv");
    std::string tmp;
    {
        db::PendingFile f(target);
        tmp = f.path();
        EXPECT_TRUE(exists(tmp));
        // rfind with position 0 tests for a prefix.
        EXPECT_EQ(tmp.rfind(dir.path() + "/", 0), 0u);  // in the target's folder
        // Plants a journal beside the temporary file, since the destructor has to remove that too.
        std::ofstream(tmp + "-journal") << "x";
    }
    EXPECT_FALSE(exists(tmp));
    EXPECT_FALSE(exists(tmp + "-journal"));
    EXPECT_FALSE(exists(target));

    // Two pending files for one target never share a name.
    db::PendingFile a(target), b(target);
    EXPECT_NE(a.path(), b.path());

    std::ofstream(target) << "old";
    std::ofstream(a.path()) << "new";
    // The rename moves the temporary file onto the target, so its old name is gone afterwards.
    a.commitReplace();
    EXPECT_TRUE(a.committed());
    EXPECT_EQ(readAll(target), "new");
    EXPECT_FALSE(exists(a.path()));

    std::ofstream(b.path()) << "other";
    // An existing target is an ordinary outcome, reported as false rather than by an exception,
    // and the temporary file is deleted at once.
    EXPECT_FALSE(b.commitNoReplace());  // the target exists: keep it
    EXPECT_EQ(readAll(target), "new");
    EXPECT_FALSE(exists(b.path()));

    const std::string fresh = dir.file("fresh.db");
    db::PendingFile c(fresh);
    std::ofstream(c.path()) << "c";
    EXPECT_TRUE(c.commitNoReplace());
    EXPECT_EQ(readAll(fresh), "c");
    EXPECT_FALSE(exists(c.path()));

    try {
        db::PendingFile bad(dir.file("no/such/folder/x"));
        ADD_FAILURE();
    } catch (const db::Error& e) {
        // osError carries the errno of the failed open, here a missing folder.
        EXPECT_EQ(e.osError, ENOENT);
    }
}

// A new file reaches the disk under its temporary name, and its folder after
// the file took its final name: never a 0-byte file under the final name
// after a power loss.
TEST(Files, PendingFileIsSyncedBeforeItTakesItsName) {
    TempDir dir;
    // The log takes its names from /proc/self/fd, where links are already resolved. The folder
    // must be in the same form, or the comparison below could fail on a linked temporary folder.
    const std::string folder = std::filesystem::canonical(dir.path()).string();
    for (bool replace : {false, true}) {
        const std::string target = folder + (replace ? "/replaced.rpt" : "/new.rpt");
        if (replace) std::ofstream(target) << "old";
        db::PendingFile f(target);
        std::ofstream(f.path()) << "text";
        // Cleared just before the commit, so the log holds the commit's own syncs.
        db::testing::clearSyncLog();
        if (replace) f.commitReplace();
        else EXPECT_TRUE(f.commitNoReplace());
        // The log keeps the name a file had at the time of the call. Finding f.path() and not the
        // target therefore proves that the content was synced before the rename or link; the
        // folder must come second.
        EXPECT_EQ(db::testing::syncLog(), (std::vector<std::string>{f.path(), folder})) << replace;
        EXPECT_EQ(readAll(target), "text");
    }
}

// Errors name the file the user asked for, not the temporary file.
TEST(Files, PendingFileErrorsNameTheTarget) {
    TempDir dir;
    const std::string target = dir.file("no/such/folder/Inventory.MDB");
    try {
        db::PendingFile bad(target);
        ADD_FAILURE();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.description, "Could not create the file " + target + ": No such file or directory");
    }
    // The temporary file is removed behind the object's back, so both commits fail when they open
    // it for syncing. Neither failure marks the object as committed, which lets one object serve
    // both rounds of the loop.
    db::PendingFile gone(dir.file("gone.csv"));
    ::unlink(gone.path().c_str());
    for (bool replace : {false, true}) {
        try {
            if (replace) gone.commitReplace();
            else gone.commitNoReplace();
            ADD_FAILURE();
        } catch (const db::Error& e) {
            // The ": " after the name matters, because the temporary name also begins with the
            // target's name.
            EXPECT_NE(e.description.find(dir.file("gone.csv") + ": "), std::string::npos) << e.description;
            EXPECT_EQ(e.description.find(".tmp"), std::string::npos) << e.description;
        }
    }
}

TEST(Files, PendingFileHonoursTheUmask) {
    TempDir dir;
    // The mask belongs to the whole process and counts only while the constructor creates the
    // file, so it is put back right after.
    mode_t old = umask(022);
    db::PendingFile f(dir.file("m"));
    umask(old);
    struct stat st {};
    ASSERT_EQ(stat(f.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);  // 0666 less the umask, not mkstemp's 0600
}

TEST(Files, BackupCopiesIntoAPendingFile) {
    TempDir dir;
    const std::string live = dir.file("Inventory.MDB");
    db::Database d = db::Database::createNew(live);
    d.exec("CREATE TABLE t(a); INSERT INTO t VALUES (1), (2);");
    const std::string target = dir.file("backup.mdb");
    std::ofstream(target) << "previous backup";
    {
        db::PendingFile pending(target);
        d.backupTo(pending);
        // The backup goes to the temporary path, so the target keeps its old content in the
        // meantime.
        EXPECT_EQ(readAll(target), "previous backup");  // untouched until commit
        pending.commitReplace();
    }
    EXPECT_EQ(sqliteTool(target, "SELECT sum(a) FROM t;"), "3\n");
    {
        db::PendingFile pending(target);
        // With this row the sum would be 6, so the 3 read below proves that the uncommitted copy
        // was dropped.
        d.exec("INSERT INTO t VALUES (3)");
        d.backupTo(pending);
    }  // not committed: the old backup stays, the temporary file goes
    EXPECT_EQ(sqliteTool(target, "SELECT sum(a) FROM t;"), "3\n");
}

TEST(Files, BackupRefusesTheLiveFile) {
    TempDir dir;
    const std::string live = dir.file("Inventory.MDB");
    db::Database d = db::Database::createNew(live);
    d.exec("CREATE TABLE t(a); INSERT INTO t VALUES (1);");
    ASSERT_EQ(symlink(live.c_str(), dir.file("link.mdb").c_str()), 0);
    // Three spellings of one file: the path itself, a symbolic link and a path with "/./".
    // Comparing names would miss the last two, so the refusal has to recognise the file itself.
    for (const std::string& target : {live, dir.file("link.mdb"), dir.path() + "/./Inventory.MDB"}) {
        SCOPED_TRACE(target);
        db::PendingFile pending(target);
        EXPECT_THROW(d.backupTo(pending), db::Error);
    }
    // The refused backups left the live table with its single row.
    EXPECT_EQ(sqliteTool(live, "SELECT count(*) FROM t;"), "1\n");
}

TEST(Files, ScratchDatabaseIsDeletedUnlessReleased) {
    TempDir dir;
    const std::string p = dir.file("report.tmp");
    {
        db::ScratchDatabase s(p);
        auto mode = s.db().prepare("PRAGMA journal_mode");
        ASSERT_TRUE(mode.step());
        // Without a journal a failed build cannot be rolled back, which is acceptable because the
        // file is then deleted.
        EXPECT_EQ(mode.text(0), "off");
        s.db().exec("CREATE TABLE r(c CURRENCY)");
        EXPECT_TRUE(exists(p));
        // The next builder picks another name.
        try {
            // Creation fails in the member initialiser, before the object exists. Its destructor
            // does not run, and the file of the first builder stays in place.
            db::ScratchDatabase clash(p);
            ADD_FAILURE();
        } catch (const db::Error& e) {
            EXPECT_EQ(e.osError, EEXIST);
        }
    }
    EXPECT_FALSE(exists(p));
    std::string kept;
    {
        db::ScratchDatabase s(p);
        s.db().exec("CREATE TABLE r(c CURRENCY); INSERT INTO r VALUES (5);");
        // release closes the database before it returns the path, so the file is complete for the
        // tool, and the destructor then leaves it alone.
        kept = s.release();
    }
    EXPECT_EQ(kept, p);
    EXPECT_EQ(sqliteTool(p, "SELECT c FROM r;"), "5\n");
}

TEST(Files, PrepareQueryReadsOnly) {
    TempDir dir;
    const std::string p = dir.file("q.db");
    db::Database::createNew(p).exec("CREATE TABLE t(a); CREATE INDEX t_a ON t(a); INSERT INTO t VALUES (1), (2);");
    db::Database d = db::Database::openReadOnly(p);
    // Recursion, a subquery and a function call must pass as reading. The rows 1 and 2 sum to 3,
    // and n runs from 1 to 3, which gives a count of 3.
    auto q = d.prepareQuery(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3) "
        "SELECT (SELECT sum(a) FROM t), upper('a'), count(*) FROM n");
    ASSERT_TRUE(q.step());
    EXPECT_EQ(q.int64(0), 3);
    EXPECT_EQ(q.text(1), "A");
    EXPECT_EQ(q.int64(2), 3);
    for (const char* bad : {
             "DELETE FROM t", "INSERT INTO t VALUES (3)", "UPDATE t SET a = 0", "DROP TABLE t",
             "CREATE TABLE u(a)", "ATTACH 'x.db' AS x", "DETACH x", "BEGIN", "COMMIT", "PRAGMA user_version",
             "PRAGMA user_version = 5", "SELECT * FROM pragma_table_info('t')", "SELECT 1; DELETE FROM t",
             "VACUUM", "ANALYZE", "REINDEX", "SAVEPOINT a", "CREATE TEMP TABLE x(a)",
         }) {
        EXPECT_THROW(d.prepareQuery(bad), db::Error) << bad;
    }
    // The authorizer is gone afterwards: ordinary statements prepare.
    EXPECT_NO_THROW(d.prepare("PRAGMA user_version"));
    // This refusal comes from the read-only connection, as its message shows, not from
    // prepareQuery.
    try {
        d.exec("DELETE FROM t");
        ADD_FAILURE();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.description, "attempt to write a readonly database");
    }
    EXPECT_EQ(sqliteTool(p, "SELECT count(*) FROM t;"), "2\n");
}

// The stamp is taken through `a` throughout and has to move both for writes made by `a` itself and
// for commits made by `b`. Reading, or asking for the stamp again, must leave it as it was.
TEST(Files, WriteStampMovesOnlyOnWrites) {
    TempDir dir;
    const std::string p = dir.file("w.db");
    db::Database a = db::Database::createNew(p);
    a.exec("CREATE TABLE t(a)");
    db::Database b = db::Database::open(p);
    const db::WriteStamp s0 = a.writeStamp();
    a.prepare("SELECT * FROM t").run();
    EXPECT_EQ(a.writeStamp(), s0);  // reads change nothing
    a.exec("INSERT INTO t VALUES (1)");
    const db::WriteStamp s1 = a.writeStamp();
    EXPECT_NE(s1, s0);  // our own write
    b.exec("INSERT INTO t VALUES (2)");
    const db::WriteStamp s2 = a.writeStamp();
    EXPECT_NE(s2, s1);  // another connection's commit
    EXPECT_EQ(a.writeStamp(), s2);
}

// A statement left stepping holds a shared lock: another connection cannot
// commit a write until it is reset.
TEST(Files, APendingReadBlocksAnotherWriter) {
    TempDir dir;
    const std::string p = dir.file("lock.db");
    db::Database reader = db::Database::createNew(p);
    reader.exec("CREATE TABLE t(a); INSERT INTO t VALUES (1), (2);");
    db::Database writer = db::Database::open(p);
    // Limits how long the writer keeps retrying for the lock, so the expected failure comes
    // quickly.
    sqlite3_busy_timeout(writer.handle(), 50);
    auto st = reader.cached("SELECT a FROM t");
    // Stops at the first of two rows, so the statement is unfinished and its shared lock stays.
    // With a rollback journal the writer needs an exclusive lock to commit.
    ASSERT_TRUE(st.step());
    try {
        writer.exec("INSERT INTO t VALUES (3)");
        ADD_FAILURE() << "wrote under a pending read";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.busy());
        EXPECT_EQ(e.description, "database is locked");
    }
    // The reset ends the read and frees the lock; the same INSERT then goes through.
    st.reset();
    EXPECT_NO_THROW(writer.exec("INSERT INTO t VALUES (3)"));
}

}  // namespace
